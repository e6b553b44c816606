// The translators' files: what an export holds, how a file is read back, and what an import
// refuses, writes and leaves alone.
#include "authoring/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/Tool/TextFile.h"
#include "runtime/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using authoring::StringEntry;
using authoring::StringFormat;
using Json = nlohmann::ordered_json;

const fs::path kShipped = fs::path(STORYPLAYER_SOURCE_DIR) / "data" / "_Project" / "Resources";

authoring::LanguageColumn English() { return *authoring::FindLanguageColumn("en"); }

// A copy of the shipped tables that an import may change.
class StringTableTest : public ::testing::Test {
protected:
    StringTableTest()
    {
        fs::create_directories(root / "Story");
        for (const char* table : {"Story.json", "Multilingualism.json"})
            fs::copy_file(kShipped / "Story" / table, root / "Story" / table);
    }

    std::string LanguageTable() const { return ReadTextFile(root / "Story" / "Multilingualism.json", root, 1 << 26).Value(); }
    Json LanguageJson() const { return Json::parse(LanguageTable()); }

    fs::path Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder.Path() / name, std::ios::binary) << text;
        return folder.Path() / name;
    }

    std::vector<StringEntry> Exported() const { return authoring::CollectStrings(root, English()).Value(); }

    rt::test::TemporaryFolder folder;
    fs::path root = folder.Path() / "Resources";
};

TEST(LanguageColumns, NamesAndCodesFindTheColumnsTranslatorsFill)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"English", "English"}, {"en", "English"},         {"en_GB.UTF-8", "English"}, {"ja", "Japanese"},
        {"Japanese", "Japanese"}, {"zh_TW", "TraChinese"}, {"zh-Hant", "TraChinese"},  {"TraChinese", "TraChinese"}};
    for (const auto& [name, column] : cases) {
        auto found = authoring::FindLanguageColumn(name);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->column, column) << name;
    }
    for (const char* source : {"SimChinese", "zh_CN", "fr", ""})
        EXPECT_FALSE(authoring::FindLanguageColumn(source)) << source << " is no column to translate into";
}

TEST(LanguageTableLayout, TheShippedTableIsWrittenBackByteForByte)
{
    const std::string text = ReadTextFile(kShipped / "Story" / "Multilingualism.json", kShipped, 1 << 26).Value();
    EXPECT_EQ(authoring::FormatLanguageTable(Json::parse(text)), text)
        << "an import must change only the cells it edits";
}

TEST_F(StringTableTest, AnExportCarriesEachTextWithItsContext)
{
    std::vector<StringEntry> entries = Exported();
    ASSERT_FALSE(entries.empty());
    auto find = [&](const std::string& context) {
        auto found = std::find_if(entries.begin(), entries.end(), [&](const StringEntry& e) { return e.Context() == context; });
        return found != entries.end() ? *found : StringEntry{};
    };
    const StringEntry start = find("Interface:1");
    EXPECT_EQ(start.source, "开始游戏");
    EXPECT_EQ(start.translation, "Start");
    const StringEntry classroom = find("Story_01:2");
    EXPECT_EQ(classroom.speaker, "教室");
    EXPECT_EQ(classroom.picture, "Sprite/Place/教室.png");
    const StringEntry name = find("RoleName:2");
    EXPECT_EQ(name.source, "小雨");
    EXPECT_EQ(name.picture, "Sprite/Role/小雨.png");
    for (const auto& entry : entries)
        EXPECT_FALSE(entry.source.empty()) << entry.Context() << ": rows without a source have nothing to translate";
}

TEST_F(StringTableTest, BothFormatsReadBackWhatWasWritten)
{
    std::vector<StringEntry> entries = Exported();
    // Texts that the formats must carry through their quoting.
    entries[0].translation = "a \"quoted\", comma\nand a second line\\ with a backslash";
    entries[1].translation = "";
    for (StringFormat format : {StringFormat::Po, StringFormat::Csv}) {
        const std::string text = format == StringFormat::Po ? authoring::WritePo(entries, English(), "2026-12-24 16:20+0000")
                                                            : authoring::WriteCsv(entries, English());
        auto read = authoring::ReadStringFile(text, format, "texts");
        ASSERT_TRUE(read) << read.ErrorMessage();
        EXPECT_EQ(read->language.column, "English");
        ASSERT_EQ(read->entries.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(read->entries[i].Context(), entries[i].Context());
            EXPECT_EQ(read->entries[i].source, entries[i].source);
            EXPECT_EQ(read->entries[i].translation, entries[i].translation) << entries[i].Context();
        }
    }
}

TEST(StringFiles, BrokenFilesAreRefusedWithTheirLine)
{
    const std::string header = "msgid \"\"\nmsgstr \"Language: en\\n\"\n\n";
    const std::vector<std::tuple<std::string, StringFormat, std::string>> cases = {
        {header + "msgctxt \"Interface:1\"\nmsgid \"开始游戏\"\nmsgstr \"Start\n", StringFormat::Po, "texts:6:"},
        {header + "msgctxt \"Interface\"\nmsgid \"开始游戏\"\nmsgstr \"Start\"\n", StringFormat::Po, "texts:4:"},
        {header + "msgctxt \"Interface:1\"\nmsgid \"a\"\nmsgid_plural \"b\"\n", StringFormat::Po, "plural"},
        {"msgid \"\"\nmsgstr \"Language: fr\\n\"\n", StringFormat::Po, "no language"},
        {"msgctxt \"Interface:1\"\nmsgid \"a\"\nmsgstr \"b\"\n", StringFormat::Po, "no header"},
        {"array,id,speaker,picture,source,French\r\n", StringFormat::Csv, "texts:1:"},
        {"array,id,speaker,picture,source,English\r\nInterface,one,,,a,b\r\n", StringFormat::Csv, "texts:2:"},
        {"array,id,speaker,picture,source,English\r\nInterface,1,,,\"a,b\r\n", StringFormat::Csv, "never closed"},
        {"array,id,speaker,picture,source,English\r\nInterface,1,,a,b\r\n", StringFormat::Csv, "expected 6 fields"},
    };
    for (const auto& [text, format, expected] : cases) {
        auto read = authoring::ReadStringFile(text, format, "texts");
        ASSERT_FALSE(read) << text;
        EXPECT_NE(read.ErrorMessage().find(expected), std::string::npos) << read.ErrorMessage();
    }
}

TEST(StringFiles, MarkupTagsMustOpenAndCloseInOrder)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"plain", true},
        {"<b>bold</b> and <color=#ff0000>red <i>italic</i></color>", true},
        {"<size=40>big</size>", true},
        {"a < b > c and <unknown>", true},   // not markup: shown as written
        {"<b>never closed", false},
        {"closes </i> nothing", false},
        {"<b><i>crossed</b></i>", false},
    };
    for (const auto& [text, balanced] : cases)
        EXPECT_EQ(!authoring::UnbalancedTags(text).has_value(), balanced) << text;
}

TEST_F(StringTableTest, AnImportChangesExactlyTheEditedCells)
{
    std::vector<StringEntry> entries = Exported();
    const Json before = LanguageJson();
    entries[0].translation = "Begin";
    entries[5].translation = "<b>Edited</b>";
    const fs::path file = Write("en.po", authoring::WritePo(entries, English(), "2026-12-24 16:20+0000"));
    auto report = authoring::ImportStrings(root, file);
    ASSERT_TRUE(report) << report.ErrorMessage();
    EXPECT_EQ(report->changed, 2);
    EXPECT_TRUE(report->stale.empty());

    Json after = LanguageJson();
    Json expected = before;
    for (const auto& edited : {entries[0], entries[5]})
        for (auto& row : expected[edited.array])
            if (row["id"] == edited.id)
                row["English"] = edited.translation;
    EXPECT_EQ(after, expected);
}

TEST_F(StringTableTest, StaleRowsAreReportedAndTheRestImported)
{
    std::vector<StringEntry> entries = Exported();
    entries[0].source = "开始新游戏";   // the author changed the source after the export
    entries[0].translation = "New game";
    entries[1].translation = "Go on";
    const fs::path file = Write("en.csv", authoring::WriteCsv(entries, English()));
    auto report = authoring::ImportStrings(root, file);
    ASSERT_TRUE(report) << report.ErrorMessage();
    ASSERT_EQ(report->stale.size(), 1u);
    EXPECT_NE(report->stale[0].find("Interface:1"), std::string::npos) << report->stale[0];
    EXPECT_EQ(report->changed, 1);
    EXPECT_EQ(LanguageJson()["Interface"][0]["English"], "Start");
    EXPECT_EQ(LanguageJson()["Interface"][1]["English"], "Go on");
}

TEST_F(StringTableTest, EmptyAndFuzzyTranslationsLeaveTheCellAsItWas)
{
    std::vector<StringEntry> entries = Exported();
    entries[0].translation = "";
    std::string po = authoring::WritePo(entries, English(), "2026-12-24 16:20+0000");
    // A translator's editor marks an unsure text fuzzy; it is not taken.
    const std::string second = "msgctxt \"Interface:2\"";
    po.replace(po.find(second), second.size(), "#, fuzzy\n" + second);
    po.replace(po.find("msgstr \"Continue\""), std::string("msgstr \"Continue\"").size(), "msgstr \"Onward\"");
    auto report = authoring::ImportStrings(root, Write("en.po", po));
    ASSERT_TRUE(report) << report.ErrorMessage();
    EXPECT_EQ(report->untranslated, 2);
    EXPECT_EQ(report->changed, 0);
    EXPECT_EQ(LanguageJson()["Interface"][0]["English"], "Start");
    EXPECT_EQ(LanguageJson()["Interface"][1]["English"], "Continue");
}

TEST_F(StringTableTest, AFileThatDoesNotMatchTheTableIsRefusedWholeAndNothingIsWritten)
{
    const std::string tableBefore = LanguageTable();
    struct Case {
        std::string name;
        std::function<void(std::vector<StringEntry>&)> edit;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"unknown row", [](auto& e) { e[3].id = 9999; }, "Interface:9999: the table has no such row"},
        {"unknown array", [](auto& e) { e[3].array = "Story_09"; }, "Story_09:4: the table has no such row"},
        {"row twice", [](auto& e) { e.push_back(e[0]); }, "Interface:1: the row is given twice"},
        {"unbalanced tags", [](auto& e) { e[2].translation = "<b>Stories"; }, "Interface:3: the tag <b> is never closed"},
    };
    for (const auto& c : cases) {
        std::vector<StringEntry> entries = Exported();
        entries[0].translation = "Begin";   // a good edit that must not be written either
        c.edit(entries);
        auto report = authoring::ImportStrings(root, Write("en.po", authoring::WritePo(entries, English(), "2026-12-24 16:20+0000")));
        ASSERT_FALSE(report) << c.name;
        EXPECT_NE(report.ErrorMessage().find(c.expected), std::string::npos) << c.name << ": " << report.ErrorMessage();
        EXPECT_EQ(LanguageTable(), tableBefore) << c.name;
    }
}

} // namespace
