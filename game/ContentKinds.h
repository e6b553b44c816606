#pragma once

// The vocabulary the content and the game share: the numbers the tables and the managers' lists
// use for the kinds of card, of card text and of language, the words of a story line that direct
// the stage, and what the content must fit (the room on the table, the theme song). The game
// acts on these and the authors' lint checks the tables against the same ones, so a check can
// never drift from what the game does.
// The words and numbers here are part of the content's format: doc/contract.md lists them.

#include <string_view>

namespace content {

// --- Card kinds: the values of DataPool::AllCards
inline constexpr int kRoleCardKind = 1;
inline constexpr int kPlaceCardKind = 2;

// --- Card text kinds: the keys of LanguageMgr::CardLanguages and the type of GetCardText
inline constexpr int kRoleNameText = 1;
inline constexpr int kRoleInfoText = 2;
inline constexpr int kPlaceNameText = 3;
inline constexpr int kPlaceInfoText = 4;

// --- Language indexes: the values of LanguageMgr::languageIndex, in the settings' order
inline constexpr int kSimplifiedChinese = 1;
inline constexpr int kTraditionalChinese = 2;
inline constexpr int kEnglish = 3;
inline constexpr int kJapanese = 4;
inline constexpr int kFirstLanguage = kSimplifiedChinese;
inline constexpr int kLastLanguage = kJapanese;

// Either script of Chinese.
inline constexpr bool IsChinese(int languageIndex)
{
    return languageIndex == kSimplifiedChinese || languageIndex == kTraditionalChinese;
}

// --- Words of a story line, compared exactly
// "action": the card of the line's name enters or leaves the table.
inline constexpr std::string_view kEnter = "进入";
inline constexpr std::string_view kLeave = "离开";
// "para": the keyword, the separator and a count act on the following lines at once.
inline constexpr std::string_view kTogetherEnter = "一起进入";
inline constexpr std::string_view kTogetherLeave = "一起离开";
inline constexpr char kGroupSeparator = '_';
// "bgm": the music fades out.
inline constexpr std::string_view kStopMusic = "停";
// "para" or "name": the stage light.
inline constexpr std::string_view kNight = "天黑";
inline constexpr std::string_view kDay = "天亮";
inline constexpr std::string_view kSwitchLight = "我的房间_夜";
// "para": the essay page for that line.
inline constexpr std::string_view kShowEssay = "（展示作文原文）";

// --- What the content must fit
// How many cards of each kind the table has places for at once.
inline constexpr int kRoleCardPlaces = 5;
inline constexpr int kPlaceCardPlaces = 3;
// The clip the title screen plays. The layout loads it by this path, not through a row of the
// story table, so the music folder must hold it even when no row names it.
inline constexpr std::string_view kThemeSong = "Audio/BGM/主题";

} // namespace content
