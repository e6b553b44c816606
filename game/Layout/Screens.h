#pragma once

// The builders of the parts of the play screen; PlayScreen.cpp puts them together.

namespace rt {
class ScreenObject;
}
class ReloadNotice;
class TheatreMgr;
class UIManager;

// On a tall screen the dialogue takes this much of its bottom, the table the rest above it.
inline constexpr float kTallDialogueArea = 860;

// The managers the builders of the stage and the interface wire their objects into.
struct Managers {
    TheatreMgr& stage;
    UIManager& screens;
};

// Every manager under "Managers", with the audio channels and the title theme.
Managers BuildManagers(rt::ScreenObject& root);

// The camera, the stage light, the table with its card positions, entry and exit points, and the
// card templates; wires them into stage.
void BuildStage(rt::ScreenObject& root, TheatreMgr& stage);

// The dialogue screen inside the interface canvas; returns the screen object, with its MainUI
// wired to every label, picture and button.
rt::ScreenObject& BuildDialogueScreen(rt::ScreenObject& interface);

// The card description panel over the table.
rt::ScreenObject& BuildCardInfoPanel(rt::ScreenObject& interface);

// The title screen: background, the game's title, the five buttons.
rt::ScreenObject& BuildTitleScreen(rt::ScreenObject& interface);

// The black screen of the transitions, over everything.
rt::ScreenObject& BuildBlackScreen(rt::ScreenObject& interface);

// Story and chapter selection, over the title screen.
rt::ScreenObject& BuildStoryScreen(rt::ScreenObject& interface);

// The settings, over the title or the history screen.
rt::ScreenObject& BuildSettingScreen(rt::ScreenObject& interface);

// The history screen, over the dialogue screen.
rt::ScreenObject& BuildHistoryScreen(rt::ScreenObject& interface);

// The authors' notice of a saved table that cannot be read, over every screen; hidden.
ReloadNotice& BuildReloadNotice(rt::ScreenObject& root);
