#include "game/UI/Panel/StoryBacktrackPanel.h"

#include <functional>
#include <utility>

#include "game/LanguageMgr.h"
#include "game/TheatreMgr.h"
#include "game/UI/MultilingualismText.h"
#include "game/UI/Slip/StoryBacktrackTextSlip.h"
#include "game/UI/UIManager.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/ScrollView.h"

namespace {

void Wire(rt::Button* button, std::function<void()> handler)
{
    if (button != nullptr)
        button->onClick.AddListener(std::move(handler));
}

} // namespace

void StoryBacktrackPanel::CreationStep()
{
    Wire(backToMainPageBtn, [this] { OnClick_BackToMainPage(); });
    Wire(settingBtn, [this] { OnClick_Setting(); });
    Wire(exitButton, [this] { OnClick_Exit(); });
}

void StoryBacktrackPanel::ShowStoryBacktrack()
{
    if (textParent == nullptr)
        return;
    // The old rows go at the end of the frame: they are still children while the new ones are
    // added, and gone before anything is drawn.
    for (rt::ScreenObject* row : textParent->Children())
        row->Destroy();
    if (storyBacktrackTextTemplate == nullptr)
        return;

    for (const TheatreMgr::StoryBacktrackStruct& data : TheatreMgr::I->StoryBacktrack) {
        rt::ScreenObject& row = GetScene().Copy(*storyBacktrackTextTemplate, *textParent);
        if (auto* slip = row.Get<StoryBacktrackTextSlip>()) {
            // The style follows the entry's texts, not the kind of its line: an emote makes a role
            // row even under a chapter's name.
            if (!data.emoji.empty())
                slip->ShowRole(data.name, data.emoji, data.info);
            else if (LanguageMgr::I->CheckChapterText(data.name) != nullptr)
                slip->ShowChapterRow(data.name, data.info);
            else
                slip->ShowPlace(data.name, data.info);
        }
        GetLog().Info("ShowStoryBacktrack() data.name: " + data.name);
    }
    ScrollToNewest();
}

void StoryBacktrackPanel::RefreshMultilingualismText()
{
    for (MultilingualismText* label : Object().FindAllInDescendants<MultilingualismText>())
        label->Refresh();
}

void StoryBacktrackPanel::OnClick_BackToMainPage()
{
    // Nothing is saved: the record was saved at the last chapter row.
    TheatreMgr::I->ClearTableCards();
    UIManager::I->OnBegin();
}

void StoryBacktrackPanel::OnClick_Setting()
{
    // The history and the dialogue screen stay shown beneath: closing the settings sees the
    // dialogue screen and rebuilds this list in the language then chosen.
    if (UIManager::I->SettingPanel != nullptr)
        UIManager::I->SettingPanel->Show();
}

void StoryBacktrackPanel::OnClick_Exit()
{
    Object().Hide();
}

void StoryBacktrackPanel::ScrollToNewest()
{
    for (rt::ScreenObject* above = textParent->Parent(); above != nullptr; above = above->Parent())
        if (auto* view = above->Get<rt::ScrollView>()) {
            view->SetVerticalNormalizedPosition(1);
            return;
        }
}
