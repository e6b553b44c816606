#include "game/UI/BackKey.h"

#include "game/Model/Card.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/SettingPanel.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "game/UI/Panel/StoryPanel.h"
#include "game/UI/UIManager.h"
#include "runtime/Input.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Button.h"

namespace {

bool IsOpened(const rt::ScreenObject* screen)
{
    return screen != nullptr && screen->IsShownSelf();
}

template <typename Panel>
Panel* PanelOf(const rt::ScreenObject* screen)
{
    return screen != nullptr ? screen->FindInDescendants<Panel>(true) : nullptr;
}

bool Press(rt::Button* button)
{
    if (button == nullptr)
        return false;
    button->Click();
    return true;
}

} // namespace

void BackKey::FrameStep()
{
    if (GetScene().GetInput().GetKeyDown(rt::Key::Escape))
        CloseTopmostScreen();
}

bool BackKey::CloseTopmostScreen()
{
    UIManager* screens = UIManager::I;
    if (screens == nullptr)
        return false;
    // A transition is under way behind the black screen; the screens it shows and hides are
    // not the player's to close.
    if (IsOpened(screens->BlackScreenPanel))
        return false;

    if (IsOpened(screens->SettingPanel))
        if (auto* settings = PanelOf<SettingPanel>(screens->SettingPanel))
            return Press(settings->exitButton);
    if (IsOpened(screens->StoryBacktrackPanel))
        if (auto* history = PanelOf<StoryBacktrackPanel>(screens->StoryBacktrackPanel))
            return Press(history->exitButton);
    if (IsOpened(screens->StoryPanel))
        if (auto* selection = PanelOf<StoryPanel>(screens->StoryPanel)) {
            // The chapter list's back button leads to the story list, which closes next time.
            if (IsOpened(selection->chapterButtonsParent)) {
                selection->OnClick_ExitStory();
                return true;
            }
            return Press(selection->exitButton);
        }
    if (screens->IsOpenedCardInfoPanel()) {
        // The panel has no button of its own: a press on any card closes it, and so does this.
        for (Card* card : TheatreMgr::I->GetAllCards())
            card->RestoreHeightAni();
        screens->HideCardInfoPanel();
        return true;
    }
    return false;
}
