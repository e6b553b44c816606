#pragma once

// The arrays of the two tables that come in families, each named once: the four stories, which
// both tables hold by the same name (the story table their lines, the multilingual table their
// texts), and the four kinds of card text. The reader, lint, the string tables and the proof
// all walk these, so an array added or renamed is one row here and no check can miss it.

#include <string_view>
#include <vector>

#include "game/ContentKinds.h"
#include "game/TableReader.h"

namespace content {

struct StoryArray {
    int storyNumber;          // the key of DataPool::Stories and LanguageMgr::StoryLanguages
    std::string_view name;    // the array's name in both tables: "Story_01"
    std::vector<TableReader::StoryStruct> TableReader::TableRoot::*lines;
    std::vector<TableReader::LanguageStruct> TableReader::MultilingualismRoot::*texts;
};

inline constexpr StoryArray kStoryArrays[] = {
    {1, "Story_01", &TableReader::TableRoot::Story_01, &TableReader::MultilingualismRoot::Story_01},
    {2, "Story_02", &TableReader::TableRoot::Story_02, &TableReader::MultilingualismRoot::Story_02},
    {3, "Story_03", &TableReader::TableRoot::Story_03, &TableReader::MultilingualismRoot::Story_03},
    {4, "ExtraStory_01", &TableReader::TableRoot::ExtraStory_01, &TableReader::MultilingualismRoot::ExtraStory_01},
};

struct CardTextArray {
    int kind;                 // the card text kind: the key of LanguageMgr::CardLanguages
    std::string_view name;    // "RoleName"
    std::vector<TableReader::LanguageStruct> TableReader::MultilingualismRoot::*texts;
};

inline constexpr CardTextArray kCardTextArrays[] = {
    {kRoleNameText, "RoleName", &TableReader::MultilingualismRoot::RoleName},
    {kRoleInfoText, "RoleInfo", &TableReader::MultilingualismRoot::RoleInfo},
    {kPlaceNameText, "PlaceName", &TableReader::MultilingualismRoot::PlaceName},
    {kPlaceInfoText, "PlaceInfo", &TableReader::MultilingualismRoot::PlaceInfo},
};

// The story's array, "" for a number no story has.
inline constexpr std::string_view StoryArrayName(int storyNumber)
{
    for (const StoryArray& array : kStoryArrays)
        if (array.storyNumber == storyNumber)
            return array.name;
    return "";
}

// The card text kind's array, "" for a kind there is none of.
inline constexpr std::string_view CardTextArrayName(int kind)
{
    for (const CardTextArray& array : kCardTextArrays)
        if (array.kind == kind)
            return array.name;
    return "";
}

} // namespace content
