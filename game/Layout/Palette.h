#pragma once

// The colours of the play screen, in one place so the screens look like one game.

#include "runtime/Math.h"

namespace palette {

constexpr rt::Colour Ink{0.23f, 0.20f, 0.33f, 1};          // text on paper
constexpr rt::Colour Paper{0.99f, 0.96f, 0.90f, 1};        // panels
constexpr rt::Colour Shade{0, 0, 0, 0.45f};               // behind overlays
constexpr rt::Colour Accent{0.91f, 0.48f, 0.36f, 1};       // buttons, highlights
constexpr rt::Colour DayLight{1.0f, 0.97f, 0.92f, 1};
constexpr rt::Colour NightLight{0.45f, 0.50f, 0.85f, 1};

} // namespace palette

namespace interface_text {

// Ids of the "Interface" rows of the multilingual table that the screens show.
constexpr int Start = 1;
constexpr int Continue = 2;
constexpr int Stories = 3;
constexpr int Settings = 4;
constexpr int Quit = 5;
constexpr int GameTitle = 6;
constexpr int Back = 7;
constexpr int AutoPlay = 8;
constexpr int History = 9;
constexpr int Language = 10;
constexpr int MusicVolume = 17;
constexpr int SoundVolume = 18;
constexpr int Emotes = 19;
constexpr int Close = 20;
constexpr int BackToTitle = 21;
constexpr int ChooseStory = 22;
constexpr int ChooseChapter = 23;
constexpr int ReadEssay = 24;
constexpr int EssayFullText = 35;

} // namespace interface_text
