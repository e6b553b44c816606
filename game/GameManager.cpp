#include "game/GameManager.h"

#include "game/LanguageMgr.h"
#include "game/OwnInstance.h"
#include "game/TableReader.h"
#include "game/UI/UIManager.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Scene.h"

void GameManager::CreationStep()
{
    TakeOverInstance(I, *this);
    GetScene().SetTargetFrameRate(kFrameRate);
}

void GameManager::DestructionStep()
{
    ReleaseInstance(I, *this);
}

void GameManager::StartStep()
{
    if (tableReader == nullptr) {
        StopStartUp("GameManager: the play screen gives the start-up no table reader");
        return;
    }
    tableReader->OnStart();
    if (tableReader->Failure()) {
        StopStartUp(*tableReader->Failure());
        return;
    }
    tableReader->OnStart_Language();
    if (tableReader->Failure()) {
        StopStartUp(*tableReader->Failure());
        return;
    }
    if (LanguageMgr::I == nullptr) {
        StopStartUp("GameManager: the play screen has no LanguageMgr to choose the language");
        return;
    }
    LanguageMgr::I->OnStart();
    if (UIManager::I == nullptr) {
        StopStartUp("GameManager: the play screen has no UIManager to open the title screen");
        return;
    }
    UIManager::I->OnBegin();
}

void GameManager::StopStartUp(const std::string& message)
{
    GetLog().Error(message);
    if (rt::Platform* platform = GetScene().GetServices().platform)
        platform->Fail(message);
}
