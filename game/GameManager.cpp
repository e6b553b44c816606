#include "game/GameManager.h"

#include <string_view>
#include <vector>

#include "game/Audio/AudioMgr.h"
#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/OwnInstance.h"
#include "game/TableReader.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/MainUI.h"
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

std::string GameManager::MissingManagers()
{
    const std::pair<std::string_view, const rt::Behaviour*> managers[] = {
        {"DataPool", DataPool::I}, {"LanguageMgr", LanguageMgr::I}, {"UIManager", UIManager::I},
        {"MainUI", MainUI::I},     {"AudioMgr", AudioMgr::I},       {"TheatreMgr", TheatreMgr::I},
    };
    std::string missing;
    for (const auto& [name, instance] : managers)
        if (instance == nullptr)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    return missing;
}

void GameManager::StartStep()
{
    if (tableReader == nullptr) {
        StopStartUp("GameManager: the play screen gives the start-up no table reader");
        return;
    }
    // Checked once, here, before anything runs: from now on every manager is taken as given.
    if (std::string missing = MissingManagers(); !missing.empty()) {
        StopStartUp("GameManager: the play screen has no " + missing + ", and the game needs every one of its managers");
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
    LanguageMgr::I->OnStart();
    UIManager::I->OnBegin();
}

void GameManager::StopStartUp(const std::string& message)
{
    GetLog().Error(message);
    if (rt::Platform* platform = GetScene().GetServices().platform)
        platform->Fail(message);
}
