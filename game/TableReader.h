#pragma once

// Reads the two JSON tables of the game once at start-up: the story table into the registry
// (DataPool) and the multilingual table into the language manager (LanguageMgr). GameManager
// reaches it through its tableReader field and drives the four loading steps.
//
// A table that cannot be read leaves the registry or the language manager as it was and records
// the reason (Failure()); GameManager then stops start-up with that message. The reading itself
// (text to table or message) is static, so tools and tests can use it without a play screen.
// The arrays and members read here are the tables' format: doc/contract.md lists them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/TableJson.h"
#include "runtime/Behaviour.h"
#include "runtime/Result.h"

class TableReader : public rt::Behaviour {
public:
    // --- Row kinds of the story table ("Story/Story"); members named and ordered as in the table
    struct RoleStruct {
        int id = 0;
        std::string name;
        std::string icon;   // picture under "Sprite/Role/"
        std::string info;
    };
    struct PlaceStruct {
        int id = 0;
        std::string name;
        std::string icon;   // picture under "Sprite/Place/"
        std::string info;
    };
    struct EmojiStruct {
        int id = 0;
        std::string name;
        std::string icon;   // picture under "Sprite/Emoji/"
        std::string info;
    };
    struct BGMStruct {
        int id = 0;
        std::string abbreviation;
        std::string name;
        std::string bgm;    // clip under "Audio/BGM/"
        std::string info;
    };
    struct SoundStruct {
        int id = 0;
        std::string abbreviation;
        std::string name;
        std::string sound;  // clip under "Audio/Sound/"
        std::string info;
    };
    struct StoryStruct {
        int id = 0;
        std::string bgm;
        std::string sound;
        std::string name;
        std::string action;
        std::string emotion;
        std::string info;
        std::string para;
    };

    // --- Row kind of the multilingual table ("Story/Multilingualism")
    struct LanguageStruct {
        int id = 0;
        std::string SimChinese;
        std::string TraChinese;
        std::string English;
        std::string Japanese;
    };

    // --- The two tables as read
    struct TableRoot {
        std::vector<RoleStruct> Role;
        std::vector<PlaceStruct> Place;
        std::vector<EmojiStruct> Emoji;
        std::vector<BGMStruct> BGM;
        std::vector<SoundStruct> Sound;
        std::vector<StoryStruct> Story_01;
        std::vector<StoryStruct> Story_02;
        std::vector<StoryStruct> Story_03;
        std::vector<StoryStruct> ExtraStory_01;
    };
    struct MultilingualismRoot {
        std::vector<LanguageStruct> Interface;
        std::vector<LanguageStruct> Chapter;
        std::vector<LanguageStruct> Emoji;
        std::vector<LanguageStruct> RoleName;
        std::vector<LanguageStruct> RoleInfo;
        std::vector<LanguageStruct> PlaceName;
        std::vector<LanguageStruct> PlaceInfo;
        std::vector<LanguageStruct> Story_01;
        std::vector<LanguageStruct> Story_02;
        std::vector<LanguageStruct> Story_03;
        std::vector<LanguageStruct> ExtraStory_01;
    };

    // --- Loading, in the order GameManager calls them
    // Reads the story table into DataPool::I: cards, emotes, music, sounds, then OnStart_Story().
    void OnStart();
    // Adds the four stories to DataPool::I->Stories under the story numbers 1 to 4.
    void OnStart_Story();
    // Reads the multilingual table into LanguageMgr::I, then OnStart_Language_Story().
    void OnStart_Language();
    // Adds the line texts of the four stories to LanguageMgr::I->StoryLanguages.
    void OnStart_Language_Story();

    // Why a table could not be loaded, naming the resource and the place; none while all went well.
    const std::optional<std::string>& Failure() const { return failure; }

    // --- Reading without a play screen: the table, or the first fault as one message
    // "<resourceName>:<line>:<column>: <place>: <what>"
    static rt::Result<TableRoot> ReadTableRoot(std::string_view text, std::string_view resourceName);
    static rt::Result<MultilingualismRoot> ReadMultilingualismRoot(std::string_view text, std::string_view resourceName);
    // The same reading with every fault of the table and where its values stand, for the
    // authors' tools.
    static table_json::TableReading<TableRoot> ReadStoryTable(std::string_view text, std::string_view resourceName);
    static table_json::TableReading<MultilingualismRoot> ReadMultilingualTable(std::string_view text,
                                                                               std::string_view resourceName);

    // The resource paths of the two tables.
    static constexpr std::string_view kStoryTable = "Story/Story";
    static constexpr std::string_view kMultilingualTable = "Story/Multilingualism";

private:
    // The text of a table resource and the name messages give it ("Story/Story.json").
    struct TableText {
        std::string name;
        std::string text;
    };
    rt::Result<TableText> LoadTableText(std::string_view path);
    // Keeps the first failure only: a later one would follow from it.
    void RecordFailure(std::string message);

    TableRoot Table;
    MultilingualismRoot Multilingualism;
    std::optional<std::string> failure;
};
