#pragma once

// The one play screen: every manager and screen object of the game, where it stands, what it
// shows. The only place that knows positions, templates, colours and label ids.

#include <string>

#include "runtime/ScreenObject.h"

// The layout function that Scene::Load runs.
rt::Builder PlayScreenLayout();

// The game's name as the title screen shows it, in the language chosen now; "" until the
// tables are read.
std::string WindowTitle();
// The player's language now, as a language tag: "zh-CN", "zh-TW", "en" or "ja".
std::string LanguageTag();

// Reading aloud on from the first frame (SelfVoicing.h): the player asked for it at start-up,
// or the system has a screen reader running.
void SwitchOnSelfVoicingAtStart();
