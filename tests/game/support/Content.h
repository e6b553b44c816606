#pragma once

// A fixture content folder: the story table, the multilingual table and the picture and audio
// files, built in memory row by row and written into a temporary resource folder. A test changes
// any of it before it is written; a broken table is given as its text instead.
//
//     FixtureContent content = FixtureContent::Empty();
//     content.AddRole("阿明", {"阿明", "阿明（繁）", "Ming", "アミン"});
//     content.SetStory(1, {{{.name = "第一章"}, {}}, {{.info = "你好"}, {"你好", "你好", "Hello", "こんにちは"}}});
//     content.WriteTo(folder);

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/TemporaryFolder.h"

namespace game_test {

// A 1x1 PNG: the resource loader reads real picture headers.
inline const std::string kOnePixelPng = std::string(
    "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
    "\0\0\0\x0aIDATx\x9c\x63\0\x01\0\0\x05\0\x01\x0d\x0a\x2d\xb4\0\0\0\0IEND\xae\x42\x60\x82",
    67);
// The audio loader only reads the container's magic.
inline const std::string kOggClip = "OggS";

// Language indexes of LanguageMgr.
inline constexpr int kSimplifiedChinese = 1;
inline constexpr int kTraditionalChinese = 2;
inline constexpr int kEnglish = 3;
inline constexpr int kJapanese = 4;

inline std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// A row of a story; designated initialisers name the members in the table's order.
struct StoryLine {
    std::string bgm = "";
    std::string sound = "";
    std::string name = "";
    std::string action = "";
    std::string emotion = "";
    std::string info = "";
    std::string para = "";
};

// A row's texts in the multilingual table, in its column order.
struct LanguageTexts {
    std::string simplified = "";
    std::string traditional = "";
    std::string english = "";
    std::string japanese = "";
};

// A story line with the texts the multilingual table gives it.
struct FixtureLine {
    StoryLine line = {};
    LanguageTexts texts = {};
};

inline nlohmann::json StoryRow(int id, const StoryLine& line)
{
    return {{"id", id},           {"bgm", line.bgm},         {"sound", line.sound}, {"name", line.name},
            {"action", line.action}, {"emotion", line.emotion}, {"info", line.info},   {"para", line.para}};
}
inline nlohmann::json LanguageRow(int id, const LanguageTexts& texts)
{
    return {{"id", id}, {"SimChinese", texts.simplified}, {"TraChinese", texts.traditional}, {"English", texts.english}, {"Japanese", texts.japanese}};
}
// A role, place or emote row of the story table.
inline nlohmann::json CardRow(int id, const std::string& name, const std::string& icon, const std::string& info)
{
    return {{"id", id}, {"name", name}, {"icon", icon}, {"info", info}};
}
inline nlohmann::json MusicRow(int id, const std::string& abbreviation, const std::string& name, const std::string& clip)
{
    return {{"id", id}, {"abbreviation", abbreviation}, {"name", name}, {"bgm", clip}, {"info", ""}};
}
inline nlohmann::json SoundRow(int id, const std::string& abbreviation, const std::string& name, const std::string& clip)
{
    return {{"id", id}, {"abbreviation", abbreviation}, {"name", name}, {"sound", clip}, {"info", ""}};
}

// Rows numbered from 1 in list order.
inline nlohmann::json LanguageRows(const std::vector<LanguageTexts>& rows)
{
    nlohmann::json table = nlohmann::json::array();
    int id = 1;
    for (const LanguageTexts& row : rows)
        table.push_back(LanguageRow(id++, row));
    return table;
}

// The array of story `number` (1 to 4) in both tables; the fourth is the extra story.
inline std::string StoryArray(int number)
{
    return number == 4 ? "ExtraStory_01" : "Story_0" + std::to_string(number);
}

struct FixtureContent {
    nlohmann::json story;
    nlohmann::json languages;
    std::map<std::string, std::string> files;   // path under the resource folder -> bytes
    std::optional<std::string> storyText;       // replaces the story table's JSON
    std::optional<std::string> languageText;

    // Both tables with every array the game reads, all empty, and no files.
    static FixtureContent Empty()
    {
        FixtureContent content;
        content.story = nlohmann::json::object();
        for (const char* array : {"Role", "Place", "Emoji", "BGM", "Sound"})
            content.story[array] = nlohmann::json::array();
        content.languages = nlohmann::json::object();
        for (const char* array : {"Interface", "Chapter", "Emoji", "RoleName", "RoleInfo", "PlaceName", "PlaceInfo"})
            content.languages[array] = nlohmann::json::array();
        for (int number = 1; number <= 4; ++number) {
            content.story[StoryArray(number)] = nlohmann::json::array();
            content.languages[StoryArray(number)] = nlohmann::json::array();
        }
        return content;
    }

    // --- Stories: the lines in the story table, their texts under the same ids
    void SetStory(int number, const std::vector<FixtureLine>& lines)
    {
        story[StoryArray(number)] = nlohmann::json::array();
        languages[StoryArray(number)] = nlohmann::json::array();
        for (const FixtureLine& line : lines)
            AppendLine(StoryArray(number), line.line, line.texts);
    }
    void AppendLine(const std::string& array, const StoryLine& line, const LanguageTexts& texts)
    {
        int id = int(story[array].size()) + 1;
        story[array].push_back(StoryRow(id, line));
        languages[array].push_back(LanguageRow(id, texts));
    }
    void PrependLine(const std::string& array, const StoryLine& line, const LanguageTexts& texts)
    {
        story[array].insert(story[array].begin(), StoryRow(0, line));
        languages[array].insert(languages[array].begin(), LanguageRow(0, texts));
    }

    // --- Cards: a row numbered after the others, and its picture
    void AddRole(const std::string& name, const std::string& info = "") { AddCard("Role", name, info); }
    void AddPlace(const std::string& name, const std::string& info = "") { AddCard("Place", name, info); }
    void AddEmote(const std::string& name, const std::string& info = "") { AddCard("Emoji", name, info); }
    void AddCard(const std::string& array, const std::string& name, const std::string& info)
    {
        story[array].push_back(CardRow(int(story[array].size()) + 1, name, name, info));
        AddPictures(array, {name});
    }

    // --- Files
    // "Sprite/<kind>/<name>.png" for every name.
    void AddPictures(const std::string& kind, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            files["Sprite/" + kind + "/" + name + ".png"] = kOnePixelPng;
    }
    // "Audio/<kind>/<name>.ogg" for every name.
    void AddClips(const std::string& kind, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            files["Audio/" + kind + "/" + name + ".ogg"] = kOggClip;
    }

    void WriteTo(const rt::test::TemporaryFolder& folder) const
    {
        folder.Write("Story/Story.json", storyText.value_or(story.dump(2)));
        folder.Write("Story/Multilingualism.json", languageText.value_or(languages.dump(2)));
        for (const auto& [path, bytes] : files)
            folder.Write(path, bytes);
    }
};

} // namespace game_test
