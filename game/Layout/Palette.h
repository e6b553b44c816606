#pragma once

// The colours of the play screen, in one place so the screens look like one game.

#include "runtime/Math.h"

namespace palette {

constexpr rt::Colour Ink{0.23f, 0.20f, 0.33f, 1};          // text on paper
constexpr rt::Colour Paper{0.99f, 0.96f, 0.90f, 1};        // panels
constexpr rt::Colour Shade{0, 0, 0, 0.45f};               // behind overlays
constexpr rt::Colour Accent{0.91f, 0.48f, 0.36f, 1};       // buttons, highlights
constexpr rt::Colour Wall{0.96f, 0.88f, 0.78f, 1};         // the room behind the table
constexpr rt::Colour Floor{0.55f, 0.40f, 0.30f, 1};        // the floor under it
constexpr rt::Colour DayLight{1.0f, 0.97f, 0.92f, 1};
constexpr rt::Colour NightLight{0.45f, 0.50f, 0.85f, 1};
constexpr rt::Colour Pencil{0.27f, 0.26f, 0.38f, 1};        // handwriting on the essay paper
constexpr rt::Colour PrintedGreen{0.41f, 0.63f, 0.43f, 1};  // what is printed on it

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
// The words on the essay page and on the title screen's open book.
constexpr int EssayHeading = 36;
constexpr int EssayClassCaption = 37;
constexpr int EssayClass = 38;
constexpr int EssayNameCaption = 39;
constexpr int EssayPupil = 40;
constexpr int EssayTitle = 41;
constexpr int EssayOpening = 42;
constexpr int ProgressNotKept = 43;
constexpr int SaveMovedAside = 44;
constexpr int ProgressKeptByAnotherCopy = 45;
// Reading aloud: the settings' row, what is said when it is switched on, and the names of the
// controls that show only a picture, for the page's screen reader and the voice.
constexpr int SelfVoicing = 46;
constexpr int SelfVoicingOn = 47;
constexpr int NextLine = 48;
constexpr int PreviousLanguage = 49;
constexpr int NextLanguage = 50;
// The stories' titles and their short names, on the story selection's buttons.
constexpr int ClassroomStoryTitle = 11;
constexpr int HomeStoryTitle = 12;
constexpr int DownstairsStoryTitle = 13;
constexpr int ExtraStoryTitle = 16;
constexpr int StoryOne = 27;
constexpr int StoryTwo = 28;
constexpr int StoryThree = 29;
constexpr int ExtraStory = 26;

} // namespace interface_text
