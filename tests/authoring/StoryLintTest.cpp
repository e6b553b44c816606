// The story lint over real files: a small valid content folder (two tables, pictures, clips),
// broken one fault at a time, must give exactly the lines that point the author at the fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "authoring/PlayScreenTexts.h"
#include "authoring/StoryLint.h"
#include "game/ContentKinds.h"
#include "tests/common/HostileFiles.h"
#include "tests/common/MessagePosition.h"
#include "tests/game/support/Content.h"
#include "runtime/Log.h"
#include "runtime/TemporaryFolder.h"

namespace {

using nlohmann::json;
using game_test::CardRow;
using game_test::LanguageRow;
using game_test::LanguageTexts;
using game_test::MusicRow;
using game_test::SoundRow;
using game_test::StoryLine;
using Lines = std::vector<std::string>;

// The texts of a line in the four languages; none for a line without text.
LanguageTexts LineTexts(const std::string& info)
{
    // A line without text must have a row that is empty in every language. Building the texts from
    // an empty info would give "EN " and "JA ", which the lint reports as texts for a line without
    // text, so even valid content would have findings.
    if (info.empty())
        return {};
    // The first text has to be the info itself, because the lint compares SimChinese with the
    // line's info. The other three need only be non-empty: "你好" gives "你好", "你好（繁）", "EN 你好" and
    // "JA 你好".
    return {info, info + "（繁）", "EN " + info, "JA " + info};
}

// These names are keys in both tables. ValidContent first puts an empty array under each name in
// both of them and then appends the lines, and the Interface table has to hold a title row for
// each story.
const std::vector<std::string> kStories = {"Story_01", "Story_02", "Story_03", "ExtraStory_01"};

// Everything a content folder holds; tests change it before it is written.
struct Content : game_test::FixtureContent {
    // A line at the end of a story, with its texts in the multilingual table.
    void AppendLine(const std::string& story, const StoryLine& line) { FixtureContent::AppendLine(story, line, LineTexts(line.info)); }
    // A line before the others, with its texts.
    void PrependLine(const std::string& story, const StoryLine& line) { FixtureContent::PrependLine(story, line, LineTexts(line.info)); }
    // A role with its picture and both its texts.
    void AddRole(const std::string& name)
    {
        // The id is the number of roles before the push plus one, so the first role added to the
        // valid content gets 3 and stands at Role[2]. The name is also the icon, which is why the
        // picture below is stored under the same name.
        story["Role"].push_back(CardRow(int(story["Role"].size()) + 1, name, name, name + "的介绍"));
        // Repeated ids of 0 do no harm here: the lint finds these rows by their SimChinese text,
        // which has to equal the role's name, or its info in "RoleInfo". Without both rows the
        // added role would bring "has no row" errors into the expected lines.
        languages["RoleName"].push_back(LanguageRow(0, {name, name, "EN " + name, "JA " + name}));
        languages["RoleInfo"].push_back(LanguageRow(0, {name + "的介绍", name + "的介紹", "About " + name, "JA " + name}));
        // The picture has to exist and have a readable size, or the role's icon would be a finding
        // of its own. No line naming the role is added, so a test that appends none gets the "no
        // line names the role" warning.
        files["Sprite/Role/" + name + ".png"] = game_test::kOnePixelPng;
    }
    // Works as AddRole does, with the place tables and the place picture folder. Here too the
    // caller has to append a line naming the card, or the lint warns that no line names the place.
    void AddPlace(const std::string& name)
    {
        story["Place"].push_back(CardRow(int(story["Place"].size()) + 1, name, name, name + "的介绍"));
        languages["PlaceName"].push_back(LanguageRow(0, {name, name, "EN " + name, "JA " + name}));
        languages["PlaceInfo"].push_back(LanguageRow(0, {name + "的介绍", name + "的介紹", "About " + name, "JA " + name}));
        files["Sprite/Place/" + name + ".png"] = game_test::kOnePixelPng;
    }
};

// Two roles, two places, an emote, two pieces of music (one the title theme), a sound, and four
// stories that use every one of them: group actions both ways, day and night, the essay page,
// music stopping, and a chapter row written in its Traditional Chinese form.
Content ValidContent()
{
    Content content;
    // The cases point at these rows by position, such as Role[1] for 小红 or BGM[1] for 校园, so a new
    // row belongs at the end of its array. The clip of BGM[0] is looked for twice, once for the
    // row and once as the title screen's theme song, so a fault in it gives two errors.
    content.story = {
        {"Role", {CardRow(1, "阿明", "阿明", "阿明的介绍"), CardRow(2, "小红", "小红", "小红的介绍")}},
        {"Place", {CardRow(1, "学校", "学校", "学校的介绍"), CardRow(2, "我的房间", "我的房间", "我的房间的介绍")}},
        {"Emoji", {CardRow(1, "开心", "开心", "笑")}},
        {"BGM", {MusicRow(1, "主题", "Theme", "主题"), MusicRow(2, "校园", "School", "校园")}},
        {"Sound", {SoundRow(1, "门", "Door", "开门")}},
    };
    // A line may name a chapter by its title in another language than Simplified Chinese, as
    // Story_02 does below. The English titles do not begin with 第, and the case
    // ChapterTitleThatDoesNotBeginWithTheMark relies on that. The SimChinese texts of the role,
    // place and emote rows have to equal the names and infos of the story table exactly, since
    // they are the keys.
    content.languages = {
        {"Chapter",
         {LanguageRow(1, {"第一章 上学", "第一章 上學", "Chapter 1: School", "第一章 学校へ"}),
          LanguageRow(2, {"第二章 回家", "第二章 回家", "Chapter 2: Home", "第二章 帰り道"}),
          LanguageRow(3, {"第三章 风筝", "第三章 風箏", "Chapter 3: The Kite", "第三章 たこ"}),
          LanguageRow(4, {"第四章 雨", "第四章 雨", "Chapter 4: Rain", "第四章 あめ"}),
          LanguageRow(5, {"第五章 番外", "第五章 番外", "Chapter 5: Aside", "第五章 番外編"})}},
        {"Emoji", {LanguageRow(1, {"开心", "開心", "Happy", "うれしい"})}},
        {"RoleName", {LanguageRow(1, {"阿明", "阿明", "Ming", "ミン"}), LanguageRow(2, {"小红", "小紅", "Hong", "ホン"})}},
        {"RoleInfo",
         {LanguageRow(1, {"阿明的介绍", "阿明的介紹", "About Ming", "ミンについて"}),
          LanguageRow(2, {"小红的介绍", "小紅的介紹", "About Hong", "ホンについて"})}},
        {"PlaceName", {LanguageRow(1, {"学校", "學校", "School", "学校"}), LanguageRow(2, {"我的房间", "我的房間", "My room", "わたしの部屋"})}},
        {"PlaceInfo",
         {LanguageRow(1, {"学校的介绍", "學校的介紹", "About the school", "学校について"}),
          LanguageRow(2, {"我的房间的介绍", "我的房間的介紹", "About my room", "部屋について"})}},
    };
    // Ids 1 to 16: the story titles 11, 12, 13 and 16, and a closing line at position 14.
    json interface = json::array();
    // An id is one more than the row's index: id 12, the title of Story_02, stands at
    // Interface[11], which is the row StoryTitleIdMissing edits. Ids above 16 are free, so 40 can
    // stand for one that no row has.
    for (int id = 1; id <= 16; ++id)
        interface.push_back(LanguageRow(id, {"界面" + std::to_string(id), "介面" + std::to_string(id), "UI " + std::to_string(id),
                                    "画面" + std::to_string(id)}));
    content.languages["Interface"] = interface;
    // AppendLine then adds the line and its texts at the same index of the two arrays. The lint
    // compares their lengths and pairs row i with line i, so a test that changes one array alone
    // gets findings about the other. Story_01 ends with 12 entries in each.
    for (const std::string& story : kStories) {
        content.story[story] = json::array();
        content.languages[story] = json::array();
    }

    // The fault cases find lines by the numbers at the right, so a line inserted among these would
    // shift both the edits and the expected places. New lines are better appended to another
    // story, or the cases have to be renumbered with them.
    content.AppendLine("Story_01", {.bgm = "校园", .name = "第一章 上学", .info = "第一天", .para = "天亮"});   // 0
    content.AppendLine("Story_01", {.name = "学校", .action = "进入", .info = "到了学校"});                    // 1
    // The count 2 takes along the next two lines, 3 and 4. Each of those has a card action and
    // carries no sound, music or stage direction, because the lint warns that such things are not
    // played on a line taken along.
    content.AppendLine("Story_01", {.info = "大家来了", .para = "一起进入_2"});                                 // 2
    content.AppendLine("Story_01", {.name = "阿明", .action = "进入"});                                        // 3
    content.AppendLine("Story_01", {.name = "小红", .action = "进入"});                                        // 4
    // No other line plays 门 or shows 开心. A case that changes one of them here therefore gets two
    // lines: the error at this line and the warning that the table's entry is no longer used.
    content.AppendLine("Story_01", {.sound = "门", .name = "阿明", .emotion = "开心", .info = "你好"});         // 5
    content.AppendLine("Story_01", {.name = "第二章 回家", .info = "放学"});                                    // 6
    content.AppendLine("Story_01", {.name = "我的房间", .action = "进入", .info = "回到房间", .para = "天黑"}); // 7
    content.AppendLine("Story_01", {.info = "大家走了", .para = "一起离开_2"});                                 // 8
    content.AppendLine("Story_01", {.name = "阿明", .action = "离开"});                                        // 9
    content.AppendLine("Story_01", {.name = "小红", .action = "离开"});                                        // 10
    // The name is empty, which makes this the line for the case of an action on narration. It also
    // has music and a stage direction, so that when a group action reaches it, each of them gives
    // its own warning.
    content.AppendLine("Story_01", {.bgm = "停", .info = "结束", .para = "（展示作文原文）"});                   // 11
    // The line that keeps the title theme from being reported as music no line plays. Its name is
    // the TraChinese title of Chapter[2], so the valid content also proves that a chapter row is
    // recognised in that form.
    content.AppendLine("Story_02", {.bgm = "主题", .name = "第三章 風箏", .info = "第二个故事"});
    // No line of Story_03 has a card action, so its table is still empty at the end. The Stage
    // cases append their lines here: the first one gets index 2, and cards are counted from zero.
    content.AppendLine("Story_03", {.name = "第四章 雨", .info = "下雨了", .para = "我的房间_夜"});
    content.AppendLine("Story_03", {.name = "小红", .info = "小红说话"});
    content.AppendLine("ExtraStory_01", {.name = "第五章 番外", .info = "番外"});

    for (const char* picture : {"Sprite/Role/阿明.png", "Sprite/Role/小红.png", "Sprite/Place/学校.png",
                                "Sprite/Place/我的房间.png", "Sprite/Emoji/开心.png"})
        content.files[picture] = game_test::kOnePixelPng;
    // Four bytes are enough for a clip, since the valid content gives no findings with them: the
    // lint asks for the file and does not decode it. Pictures differ, because their size is read,
    // so they need the bytes of a real one.
    for (const char* clip : {"Audio/BGM/主题.ogg", "Audio/BGM/校园.ogg", "Audio/Sound/开门.ogg"})
        content.files[clip] = "OggS";
    return content;
}

// --- Positions: every finding in a table begins with the line and column of the value it names

const std::string kStoryFile = "Story/Story.json";
// Both paths serve twice: under the resource folder they find the file, and they are the file name
// with which a finding begins. PositionsChecked looks the table's text up by that name, so the two
// have to stay the same.
const std::string kLanguageFile = "Story/Multilingualism.json";

// The tables are read back from the disk because a position counts lines and columns in the file
// as it was written, not in the json value. It has to run while the folder still exists. A file
// that cannot be opened gets no entry, and PositionsChecked then leaves its findings as they are.
std::map<std::string, std::string> ReadTableTexts(const std::filesystem::path& resourceRoot)
{
    std::map<std::string, std::string> texts;
    for (const std::string& file : {kStoryFile, kLanguageFile}) {
        std::ifstream stream(resourceRoot / file, std::ios::binary);
        if (!stream)
            continue;
        std::ostringstream text;
        text << stream.rdbuf();
        texts[file] = text.str();
    }
    return texts;
}

// How the text of a value begins: a scalar as written, an object or an array by its bracket.
std::string Beginning(const json& value)
{
    // The inside of an object or array is not compared, since dump() writes it without the file's
    // spaces and line breaks. A scalar has one form in both places: the name 阿强 gives the text
    // with its quotation marks, and 17 gives 17.
    if (value.is_object())
        return "{";
    if (value.is_array())
        return "[";
    return value.dump();
}

// How the value that a finding's place names begins; a place the table lacks is shown by what
// would hold it (a missing member by its row).
std::string BeginningAt(const json& table, const std::string& place)
{
    // Splits a place into array, index and member: "Story_01[5].name" gives "Story_01", "5" and
    // "name". Index and member may be absent, and the array name may be empty, so that a finding
    // without a place still matches and falls through to the whole table.
    static const std::regex form(R"(^([A-Za-z_0-9]*)(?:\[(\d+)\])?(?:\.([A-Za-z_0-9]+))?$)");
    std::smatch parts;
    // The check with contains() has to come before the lookup below, because operator[] on a const
    // json may not be asked for a key that is absent. A finding about the table as a whole, such
    // as a missing array, ends here and has to point at the table's opening bracket.
    if (!std::regex_match(place, parts, form) || parts[1].str().empty() || !table.is_object() || !table.contains(parts[1].str()))
        return Beginning(table);
    const json& array = table[parts[1].str()];
    // A finding about the whole array has no index: "Story_01: has 11 rows" has to point at the
    // "[" of that array. An index past the end is answered in the same way, which also keeps the
    // lookup below within the array.
    if (!parts[2].matched || !array.is_array() || std::stoul(parts[2].str()) >= array.size())
        return Beginning(array);
    const json& row = array[std::stoul(parts[2].str())];
    // A finding that names a row alone, such as "Interface[4]: the member "English" is missing",
    // points at the "{" of that row, because the absent member has no position of its own.
    if (!parts[3].matched || !row.is_object() || !row.contains(parts[3].str()))
        return Beginning(row);
    return Beginning(row[parts[3].str()]);
}

// The report's lines with the position of each finding in a readable table held to the table's
// text and then written "L:C": a case names its fault by place and message, and every position
// it gives is still checked against where the value stands. A line whose position is wrong says
// what stands there instead. Syntax errors keep their numbers: their own tests give them exactly.
Lines PositionsChecked(const Lines& lines, const std::map<std::string, std::string>& tableTexts)
{
    // The place counts only when ": " follows it directly at the start of the message.
    // "Role[1].id: expected an integer" yields "Role[1].id", while "the array "Chapter" is
    // missing" has a space after its first word and yields no place.
    static const std::regex placeFirst(R"(^([A-Za-z_0-9]+(?:\[\d+\])?(?:\.[A-Za-z_0-9]+)?): )");
    Lines checked;
    for (const std::string& line : lines) {
        auto position = test_support::PositionOf(line);
        auto text = position ? tableTexts.find(position->file) : tableTexts.end();
        // Parsing without exceptions gives a discarded value for a table with a syntax error. A
        // line without a position and a line about another file get the same value on purpose, so
        // the single test below passes all three kinds on unchanged.
        json table = text != tableTexts.end() ? json::parse(text->second, nullptr, false) : json(json::value_t::discarded);
        if (table.is_discarded()) {
            checked.push_back(line);
            continue;
        }
        std::smatch place;
        // The match holds iterators into position->rest, so that string has to stay unchanged
        // until the place has been copied out by str(). Without a place the empty text makes
        // BeginningAt answer with the table's own beginning.
        std::string expected = BeginningAt(table, std::regex_search(position->rest, place, placeFirst) ? place[1].str() : "");
        std::string there = test_support::TextAt(text->second, position->line, position->column);
        // The text at the position runs on past the value, so just its start is compared. A
        // position one column off fails already, since it would begin with a space or in the
        // middle of the value. The line then keeps its real numbers and so cannot equal an
        // expected "L:C" line, and the failure shows what stands there.
        if (there.starts_with(expected))
            checked.push_back(position->file + ":L:C: " + position->rest);
        else
            checked.push_back(line + " <- points at " + there.substr(0, 60) + " instead of " + expected);
    }
    return checked;
}

// What a test needs after the run. It is all copied out of the resource folder and the log,
// because both are locals of Lint and are gone when the run is returned.
struct LintRun {
    LintReport report;
    Lines logErrors;
    std::map<std::string, std::string> tableTexts;   // as written into the resource folder

    // Parses the table anew for each finding and returns a fresh list at each call. Tests that
    // look at the length or the exact text of a message use report.Lines() instead.
    Lines CheckedLines() const { return PositionsChecked(report.Lines(), tableTexts); }
};

// Writes the content into a fresh resource folder and lints it as the screens with those label
// ids would use it; `prepare` may add what the content cannot say, such as links.
LintRun Lint(const Content& content, const std::vector<int>& labelInterfaceIds = {},
             const std::function<void(const std::filesystem::path&)>& prepare = {})
{
    // The order matters: the content is written first, so that `prepare` finds the folders in
    // place and can put something else where a written file stands, and the lint runs last. An
    // empty `prepare` is skipped, since calling an empty std::function throws.
    rt::test::TemporaryFolder folder;
    content.WriteTo(folder);
    if (prepare)
        prepare(folder.Path());
    rt::Log log;
    // The sink is shared with the log and kept here so its lines can be read after the run. It has
    // to be added before Check, or errors logged during the run would be lost.
    auto capture = std::make_shared<rt::CaptureSink>();
    log.AddSink(capture);
    // A braced list is evaluated from left to right, so the lint has finished before the tables
    // are read back. The logged errors start empty and are filled in by the next statement, when
    // the sink has received them all.
    LintRun run{StoryLint::Check(folder.Path(), log, labelInterfaceIds), {}, ReadTableTexts(folder.Path())};
    run.logErrors = capture->ErrorLines();
    return run;
}

// --- One fault at a time

struct Fault {
    // Becomes part of the test's name, so it may hold only ASCII letters and digits and has to
    // differ from the other names in its group.
    std::string name;
    // Gets a ValidContent of its own, so a case may change it freely without touching the others.
    // It runs before anything is written to disk.
    std::function<void(Content&)> change;
    // The whole report in its order, follow-on findings included: one line too many or too few
    // fails the case.
    Lines expected;
};
// GoogleTest finds this by the type of its argument, so it has to stand in the namespace of Fault.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Fault& fault, std::ostream* os)
{
    *os << fault.name;
}

class StoryLintFault : public ::testing::TestWithParam<Fault> {};

TEST_P(StoryLintFault, GivesExactlyTheLinesThatNameTheFaultAndWhereItStands)
{
    // ValidContentHasNoFindings proves that the starting point gives an empty report, so whatever
    // is found here comes from the one change. When that test fails too, look there first.
    Content content = ValidContent();
    GetParam().change(content);
    LintRun run = Lint(content);
    EXPECT_EQ(run.CheckedLines(), GetParam().expected);
}

// A reference into the story table, to be used at once: adding lines can invalidate it. The row
// has to exist, because operator[] on a json array that is not const fills the gap with nulls
// instead of failing. The multilingual table is not touched, so changing a line's info through it
// also makes the two tables differ.
json& Line(Content& content, const std::string& story, size_t row)
{
    return content.story[story][row];
}

// A finding in a table: "L:C" stands for its line and column, which PositionsChecked holds to the table.
const std::string kStoryTable = kStoryFile + ":L:C: ";
// Has to stand after kLanguageFile, as the constant above stands after kStoryFile: strings at
// namespace scope are built in the order of their definitions within a file, and an earlier one
// would read a string that does not exist yet.
const std::string kLanguageTable = kLanguageFile + ":L:C: ";

// Each case changes one member of one line. A second expected line is the consequence elsewhere:
// renaming Story_01[6] leaves Chapter[1] named by no line, and a changed emote, music or sound
// leaves its entry unused. The warnings about entries come before the findings in the lines, and
// those of the multilingual table follow.
INSTANTIATE_TEST_SUITE_P(
    StoryLines, StoryLintFault,
    ::testing::Values(
        Fault{"NameThatIsNothing", [](Content& c) { Line(c, "Story_01", 5)["name"] = "阿强"; },
              {kStoryTable + "Story_01[5].name: \"阿强\" is neither a role, a place nor a chapter title"}},
        Fault{"ChapterRowMissingFromTheChapterArray", [](Content& c) { Line(c, "Story_01", 6)["name"] = "第二章 放学"; },
              {kStoryTable + "Story_01[6].name: \"第二章 放学\" begins with 第 but is no chapter title of \"Chapter\" in Story/Multilingualism.json",
               kLanguageTable + "Chapter[1]: warning: no line of Story/Story.json names this chapter"}},
        Fault{"ChapterTitleThatDoesNotBeginWithTheMark", [](Content& c) { Line(c, "Story_01", 6)["name"] = "Chapter 2: Home"; },
              {kStoryTable + "Story_01[6].name: \"Chapter 2: Home\" is a chapter title but does not begin with 第, so the chapter list does "
                   "not count it"}},
        Fault{"UnknownAction", [](Content& c) { Line(c, "Story_01", 1)["action"] = "进来"; },
              {kStoryTable + "Story_01[1].action: \"进来\" is no card action (only \"进入\", \"离开\" or \"\")"}},
        Fault{"ActionOnNarration", [](Content& c) { Line(c, "Story_01", 11)["action"] = "进入"; },
              {kStoryTable + "Story_01[11].action: \"进入\" moves no card: the line's name is empty"}},
        Fault{"ActionOnAChapterRow", [](Content& c) { Line(c, "Story_01", 0)["action"] = "离开"; },
              {kStoryTable + "Story_01[0].action: \"离开\" moves no card: the line's name \"第一章 上学\" is no role or place"}},
        Fault{"UnknownEmotion", [](Content& c) { Line(c, "Story_01", 5)["emotion"] = "开森"; },
              {kStoryTable + "Emoji[0].name: warning: no line shows the emote \"开心\"",
               kStoryTable + "Story_01[5].emotion: \"开森\" is no emote of \"Emoji\""}},
        Fault{"UnknownMusic", [](Content& c) { Line(c, "Story_01", 0)["bgm"] = "操场"; },
              {kStoryTable + "BGM[1].abbreviation: warning: no line plays the music \"校园\"",
               kStoryTable + "Story_01[0].bgm: \"操场\" is no music of \"BGM\" (nor \"停\", which fades the music out)"}},
        Fault{"UnknownSound", [](Content& c) { Line(c, "Story_01", 5)["sound"] = "铃"; },
              {kStoryTable + "Sound[0].abbreviation: warning: no line plays the sound \"门\"", kStoryTable + "Story_01[5].sound: \"铃\" is no sound of \"Sound\""}},
        Fault{"UnknownStageDirection", [](Content& c) { Line(c, "Story_01", 5)["para"] = "天暗"; },
              {kStoryTable + "Story_01[5].para: warning: \"天暗\" is no stage direction, so it does nothing"}}),
    [](const auto& testCase) { return testCase.param.name; });

INSTANTIATE_TEST_SUITE_P(
    GroupActions, StoryLintFault,
    ::testing::Values(
        Fault{"WithoutCount", [](Content& c) { Line(c, "Story_01", 2)["para"] = "一起进入"; },
              {kStoryTable + "Story_01[2].para: \"一起进入\" needs \"_\" and the number of following lines it acts on, as in \"一起进入_2\""}},
        Fault{"CountThatIsNoDecimalNumber", [](Content& c) { Line(c, "Story_01", 2)["para"] = "一起进入_两"; },
              {kStoryTable + "Story_01[2].para: \"一起进入_两\": the count \"两\" is not a decimal number"}},
        Fault{"NegativeCount", [](Content& c) { Line(c, "Story_01", 8)["para"] = "一起离开_-2"; },
              {kStoryTable + "Story_01[8].para: \"一起离开_-2\": the count \"-2\" is not a decimal number"}},
        // Cut to the three lines that follow, so the last one is taken along without a card action.
        Fault{"CountPastTheEndOfTheStory", [](Content& c) { Line(c, "Story_01", 8)["para"] = "一起离开_5"; },
              {kStoryTable + "Story_01[8].para: \"一起离开_5\" acts on 5 lines, but only 3 follow in Story_01",
               kStoryTable + "Story_01[11].action: the line is acted on by the group action of Story_01[8] but has no card action (\"进入\" or "
                   "\"离开\")",
               kStoryTable + "Story_01[11].bgm: warning: \"停\" is never played: the line is acted on by the group action of Story_01[8]",
               kStoryTable + "Story_01[11].para: warning: \"（展示作文原文）\" is never carried out: the line is acted on by the group action "
                   "of Story_01[8]"}},
        Fault{"LineTakenAlongWithoutCardAction", [](Content& c) { Line(c, "Story_01", 2)["para"] = "一起进入_3"; },
              {kStoryTable + "Story_01[5].action: the line is acted on by the group action of Story_01[2] but has no card action (\"进入\" or "
                   "\"离开\")",
               kStoryTable + "Story_01[5].sound: warning: \"门\" is never played: the line is acted on by the group action of Story_01[2]"}},
        Fault{"ChapterRowTakenAlong", [](Content& c) { Line(c, "Story_01", 5)["para"] = "一起进入_1"; },
              {kStoryTable + "Story_01[6].name: the chapter row is acted on by the group action of Story_01[5], so it is never shown when the "
                   "story is played through"}},
        Fault{"FieldsAfterTheCount", [](Content& c) { Line(c, "Story_01", 2)["para"] = "一起进入_2_慢"; },
              {kStoryTable + "Story_01[2].para: warning: \"一起进入_2_慢\": what follows the count is ignored"}},
        Fault{"CountOfNoLines", [](Content& c) { Line(c, "Story_01", 5)["para"] = "一起离开_0"; },
              {kStoryTable + "Story_01[5].para: warning: \"一起离开_0\" acts on no line"}}),
    [](const auto& testCase) { return testCase.param.name; });

// A story is entered at a chapter row, so a story without one gives an error, and lines before the
// first one give a warning. Where the chapter row is lost, its title in the multilingual table is
// left without a line as well, which is the second finding.
INSTANTIATE_TEST_SUITE_P(
    Chapters, StoryLintFault,
    ::testing::Values(
        Fault{"StoryWithoutChapterRow", [](Content& c) { Line(c, "Story_03", 0)["name"] = ""; },
              {kStoryTable + "Story_03: has no chapter row, so the story cannot be entered",
               kLanguageTable + "Chapter[3]: warning: no line of Story/Story.json names this chapter"}},
        Fault{"EmptyStory",
              [](Content& c) {
                  // Both arrays are emptied together. Were the story's array emptied alone, the
                  // different number of rows in the multilingual table would be a further finding.
                  c.story["ExtraStory_01"] = json::array();
                  c.languages["ExtraStory_01"] = json::array();
              },
              {kStoryTable + "ExtraStory_01: has no chapter row, so the story cannot be entered",
               kLanguageTable + "Chapter[4]: warning: no line of Story/Story.json names this chapter"}},
        Fault{"LinesBeforeTheFirstChapterRow", [](Content& c) { c.PrependLine("Story_03", {.info = "开场白"}); },
              {kStoryTable + "Story_03[0]: warning: the lines before the first chapter row, Story_03[1], are never shown: a story is entered at "
                   "a chapter row"}}),
    [](const auto& testCase) { return testCase.param.name; });

// The indexes count on from the two lines Story_03 has already: the first appended line is [2], so
// the sixth card to enter stands at [7]. Cards that Story_01 leaves on its table play no part,
// because each story starts with an empty one.
INSTANTIATE_TEST_SUITE_P(
    Stage, StoryLintFault,
    ::testing::Values(
        Fault{"MoreRoleCardsThanTheTableHolds",
              [](Content& c) {
                  // The four new roles and the two of the valid content make six, one more than
                  // the table holds. Each of them is named by an appended line below, so no
                  // warning about unused roles joins the expected finding.
                  for (const char* role : {"甲", "乙", "丙", "丁"})
                      c.AddRole(role);
                  for (const char* role : {"阿明", "小红", "甲", "乙", "丙", "丁"})
                      c.AppendLine("Story_03", {.name = role, .action = "进入"});
              },
              {kStoryTable + "Story_03[7].action: \"丁\" enters while 5 role cards are on the table already (阿明, 小红, 甲, 乙, 丙); the table "
                   "holds at most 5"}},
        // Every entry over the limit is reported, each naming only as many cards as the table holds.
        Fault{"FarMoreRoleCardsNameAFewAndCountTheRest",
              [](Content& c) {
                  // Eight roles enter at [2] to [9]. A card over the limit still counts as lying
                  // on the table, so the sixth, seventh and eighth find 5, 6 and 7 cards there.
                  // Five names are written out and the others are counted: none more, then "and 1
                  // more", then "and 2 more".
                  for (const char* role : {"甲", "乙", "丙", "丁", "戊", "己"})
                      c.AddRole(role);
                  for (const char* role : {"阿明", "小红", "甲", "乙", "丙", "丁", "戊", "己"})
                      c.AppendLine("Story_03", {.name = role, .action = "进入"});
              },
              {kStoryTable + "Story_03[7].action: \"丁\" enters while 5 role cards are on the table already (阿明, 小红, 甲, 乙, 丙); the table "
                   "holds at most 5",
               kStoryTable + "Story_03[8].action: \"戊\" enters while 6 role cards are on the table already (阿明, 小红, 甲, 乙, 丙 and 1 "
                   "more); the table holds at most 5",
               kStoryTable + "Story_03[9].action: \"己\" enters while 7 role cards are on the table already (阿明, 小红, 甲, 乙, 丙 and 2 "
                   "more); the table holds at most 5"}},
        Fault{"FarMorePlaceCardsNameAFewAndCountTheRest",
              [](Content& c) {
                  // The same with places, of which the table holds 3: five enter at [2] to [6], so
                  // the fourth finds 3 cards at [5] and the fifth finds 4 at [6].
                  for (const char* place : {"操场", "食堂", "公园"})
                      c.AddPlace(place);
                  for (const char* place : {"学校", "我的房间", "操场", "食堂", "公园"})
                      c.AppendLine("Story_03", {.name = place, .action = "进入"});
              },
              {kStoryTable + "Story_03[5].action: \"食堂\" enters while 3 place cards are on the table already (学校, 我的房间, 操场); the table "
                   "holds at most 3",
               kStoryTable + "Story_03[6].action: \"公园\" enters while 4 place cards are on the table already (学校, 我的房间, 操场 and 1 "
                   "more); the table holds at most 3"}},
        Fault{"MorePlaceCardsThanTheTableHolds",
              [](Content& c) {
                  c.AddPlace("操场");
                  c.AddPlace("食堂");
                  for (const char* place : {"学校", "我的房间", "操场", "食堂"})
                      c.AppendLine("Story_03", {.name = place, .action = "进入"});
              },
              {kStoryTable + "Story_03[5].action: \"食堂\" enters while 3 place cards are on the table already (学校, 我的房间, 操场); the table "
                   "holds at most 3"}},
        // Counted from the start: a group action's lines enter too, and the table is empty at each story's start.
        Fault{"GroupActionCountsTowardsTheLimit",
              [](Content& c) {
                  for (const char* role : {"甲", "乙", "丙", "丁"})
                      c.AddRole(role);
                  // 小红 enters at [2], the group action stands at [3] and takes along [4] to [8].
                  // Its last line brings the sixth card. The message lists the cards in the order
                  // they came, so 小红 is named before the cards of the group.
                  c.AppendLine("Story_03", {.name = "小红", .action = "进入"});
                  c.AppendLine("Story_03", {.info = "大家都来了", .para = "一起进入_5"});
                  for (const char* role : {"阿明", "甲", "乙", "丙", "丁"})
                      c.AppendLine("Story_03", {.name = role, .action = "进入"});
              },
              {kStoryTable + "Story_03[8].action: \"丁\" enters while 5 role cards are on the table already (小红, 阿明, 甲, 乙, 丙); the table "
                   "holds at most 5"}},
        Fault{"PlaceCardLandsOnAnother",
              [](Content& c) {
                  // 学校 takes position 0 and 我的房间 position 1. When 学校 has left, one place card
                  // remains, so the next one is put at position 1, on top of 我的房间, although
                  // position 0 is free. Entering a card that has left is otherwise in order, so
                  // this is the one finding.
                  c.AppendLine("Story_03", {.name = "学校", .action = "进入"});
                  c.AppendLine("Story_03", {.name = "我的房间", .action = "进入"});
                  c.AppendLine("Story_03", {.name = "学校", .action = "离开"});
                  c.AppendLine("Story_03", {.name = "学校", .action = "进入"});
              },
              {kStoryTable + "Story_03[5].action: warning: \"学校\" is put at place position 1, where \"我的房间\" stands already: a new place "
                   "card takes the position numbered by the place cards on the table, not a free one"}},
        Fault{"LeavingACardThatIsNotOnTheTable", [](Content& c) { c.AppendLine("Story_03", {.name = "阿明", .action = "离开"}); },
              {kStoryTable + "Story_03[2].action: warning: \"阿明\" leaves but is not on the table when the story is played from its start"}},
        Fault{"EnteringACardThatIsOnTheTable",
              [](Content& c) {
                  c.AppendLine("Story_03", {.name = "小红", .action = "进入"});
                  c.AppendLine("Story_03", {.name = "小红", .action = "进入"});
              },
              {kStoryTable + "Story_03[3].action: warning: \"小红\" enters but is on the table already"}}),
    [](const auto& testCase) { return testCase.param.name; });

// Rows pushed directly, without AddRole or AddPlace, borrow a picture or clip and an info that
// exist already, so that just the member at fault is reported. The second place called 阿明 has no
// row in "PlaceName", hence its second error. It counts as used, because lines name 阿明. An emptied
// icon also leaves the old picture named by no place.
INSTANTIATE_TEST_SUITE_P(
    Entries, StoryLintFault,
    ::testing::Values(
        Fault{"RoleAndPlaceShareAName",
              [](Content& c) { c.story["Place"].push_back(CardRow(3, "阿明", "学校", "学校的介绍")); },
              {kStoryTable + "Place[2].name: \"阿明\" is also the name of Role[0]; a card's name must be unique across \"Role\" and \"Place\"",
               kStoryTable + "Place[2].name: \"阿明\" has no row in \"PlaceName\" of Story/Multilingualism.json"}},
        Fault{"RoleNameThatCountsAsAChapterRow", [](Content& c) { c.AddRole("第一"); },
              {kStoryTable + "Role[2].name: \"第一\" begins with 第, so every line naming it counts as a chapter row",
               kStoryTable + "Role[2].name: warning: no line names the role \"第一\""}},
        Fault{"RoleWithoutName", [](Content& c) { c.story["Role"].push_back(CardRow(3, "", "阿明", "阿明的介绍")); },
              {kStoryTable + "Role[2].name: a role needs a name: lines name its card by it"}},
        Fault{"RoleNameThatIsAChapterTitle", [](Content& c) { c.AddRole("Chapter 2: Home"); },
              {kStoryTable + "Role[2].name: \"Chapter 2: Home\" is also a chapter title, so lines naming it are shown as chapter rows",
               kStoryTable + "Role[2].name: warning: no line names the role \"Chapter 2: Home\""}},
        Fault{"PlaceWithoutPicture", [](Content& c) { c.story["Place"][1]["icon"] = ""; },
              {kStoryTable + "Place[1].icon: no picture is named (the icon is empty)",
               "Sprite/Place/我的房间.png: warning: no place names this picture"}},
        Fault{"SoundWithoutAbbreviation",
              [](Content& c) {
                  // The clip 开门 is there already, and two rows may use the same one. The empty
                  // abbreviation gives just its own warning, with none added about a sound that no
                  // line plays.
                  c.story["Sound"].push_back({{"id", 2}, {"abbreviation", ""}, {"name", ""}, {"sound", "开门"}, {"info", ""}});
              },
              {kStoryTable + "Sound[1].abbreviation: warning: an empty abbreviation cannot be named by a line (\"\" means no sound)"}},
        Fault{"RoleNamedByNoLine", [](Content& c) { c.AddRole("小刚"); }, {kStoryTable + "Role[2].name: warning: no line names the role \"小刚\""}},
        Fault{"PlaceNamedByNoLine", [](Content& c) { c.AddPlace("操场"); },
              {kStoryTable + "Place[2].name: warning: no line names the place \"操场\""}},
        Fault{"EmoteWithTheNameOfAnEarlierOne", [](Content& c) { c.story["Emoji"].push_back(CardRow(2, "开心", "开心", "")); },
              {kStoryTable + "Emoji[1].name: warning: \"开心\" is also the name of Emoji[0]; lines show the first"}},
        Fault{"MusicWithTheAbbreviationOfAnEarlierOne",
              [](Content& c) {
                  // A line that names 校园 gets BGM[1], the first with that abbreviation. The later
                  // row is reported as a double, and not a second time as music that no line
                  // plays.
                  c.story["BGM"].push_back({{"id", 3}, {"abbreviation", "校园"}, {"name", ""}, {"bgm", "主题"}, {"info", ""}});
              },
              {kStoryTable + "BGM[2].abbreviation: warning: \"校园\" is also the abbreviation of BGM[1]; lines play the first"}},
        Fault{"SoundWithTheAbbreviationOfAnEarlierOne",
              [](Content& c) {
                  c.story["Sound"].push_back({{"id", 2}, {"abbreviation", "门"}, {"name", ""}, {"sound", "开门"}, {"info", ""}});
              },
              {kStoryTable + "Sound[1].abbreviation: warning: \"门\" is also the abbreviation of Sound[0]; lines play the first"}},
        Fault{"MusicCalledStop",
              [](Content& c) {
                  // Story_01[11] has 停 as its music, but that fades the music out and does not
                  // choose this row. The row is reported for its abbreviation alone.
                  c.story["BGM"].push_back({{"id", 3}, {"abbreviation", "停"}, {"name", ""}, {"bgm", "主题"}, {"info", ""}});
              },
              {kStoryTable + "BGM[2].abbreviation: warning: \"停\" cannot be named by a line (\"停\" fades the music out)"}}),
    [](const auto& testCase) { return testCase.param.name; });

// A finding at a row has a position in the table, while one about a file begins with the file's
// path and has none. A fault that keeps a row from naming its picture leaves that file unused, as
// with the icon that has a ".." step. The erased theme song gives two errors, from its row and
// from the title screen.
INSTANTIATE_TEST_SUITE_P(
    Resources, StoryLintFault,
    ::testing::Values(
        Fault{"MissingPicture", [](Content& c) { c.files.erase("Sprite/Role/小红.png"); },
              {kStoryTable + "Role[1].icon: the picture \"Sprite/Role/小红\" does not exist (no .png, .jpg or .jpeg file)"}},
        Fault{"PictureThatIsNoPicture", [](Content& c) { c.files["Sprite/Place/学校.png"] = "not a picture"; },
              {kStoryTable + "Place[0].icon: Sprite/Place/学校.png is not a PNG or JPEG picture whose size can be read"}},
        Fault{"PictureOutsideTheResourceFolder", [](Content& c) { c.story["Emoji"][0]["icon"] = "../../开心"; },
              {kStoryTable + "Emoji[0].icon: the picture \"Sprite/Emoji/../../开心\" leaves the resource folder: it has a \"..\" step",
               "Sprite/Emoji/开心.png: warning: no emote names this picture"}},
        Fault{"MissingClip", [](Content& c) { c.files.erase("Audio/Sound/开门.ogg"); },
              {kStoryTable + "Sound[0].sound: the clip \"Audio/Sound/开门\" does not exist (no .ogg, .wav, .mp3 or .flac file)"}},
        Fault{"MissingThemeSong", [](Content& c) { c.files.erase("Audio/BGM/主题.ogg"); },
              {kStoryTable + "BGM[0].bgm: the clip \"Audio/BGM/主题\" does not exist (no .ogg, .wav, .mp3 or .flac file)",
               "Audio/BGM/主题: the title screen's theme song does not exist (no .ogg, .wav, .mp3 or .flac file)"}},
        // A picture in the loader's first extension wins, so the second file of the same name is never loaded.
        Fault{"FilesNoRowNames",
              [](Content& c) {
                  // 旧.png has no row, and 阿明.jpg loses to the .png of the same name. The file that
                  // begins with a dot is passed over without a warning, and the clip inside a
                  // subfolder shows that the search goes into folders below the first.
                  c.files["Sprite/Role/旧.png"] = game_test::kOnePixelPng;
                  c.files["Sprite/Role/阿明.jpg"] = game_test::kOnePixelPng;
                  c.files["Sprite/Role/.hidden"] = "";
                  c.files["Audio/Sound/旧/敲门.ogg"] = "OggS";
              },
              {"Sprite/Role/旧.png: warning: no role names this picture", "Sprite/Role/阿明.jpg: warning: no role names this picture",
               "Audio/Sound/旧/敲门.ogg: warning: no sound entry names this clip"}}),
    [](const auto& testCase) { return testCase.param.name; });

INSTANTIATE_TEST_SUITE_P(
    MultilingualTable, StoryLintFault,
    ::testing::Values(
        Fault{"StoryArrayWithARowTooFew", [](Content& c) { c.languages["Story_01"].erase(11); },
              {kLanguageTable + "Story_01: has 11 rows, but Story_01 of Story/Story.json has 12 lines; row i holds the text of line i"}},
        // Every later row differs after a missing one; the first is where the author has to look.
        Fault{"StoryArrayMissingARowInTheMiddle", [](Content& c) { c.languages["Story_01"].erase(5); },
              {kLanguageTable + "Story_01: has 11 rows, but Story_01 of Story/Story.json has 12 lines; row i holds the text of line i",
               kLanguageTable + "Story_01[5].SimChinese: \"放学\" differs from the line's info \"你好\" in Story/Story.json"}},
        Fault{"SimplifiedTextDiffersFromTheLine", [](Content& c) { c.languages["Story_02"][0]["SimChinese"] = "第二个故事！"; },
              {kLanguageTable + "Story_02[0].SimChinese: \"第二个故事！\" differs from the line's info \"第二个故事\" in Story/Story.json"}},
        Fault{"LineTextMissingInOneLanguage", [](Content& c) { c.languages["Story_01"][5]["Japanese"] = ""; },
              {kLanguageTable + "Story_01[5].Japanese: missing: every text is given in all four languages"}},
        Fault{"TextForALineWithoutText", [](Content& c) { c.languages["Story_01"][3]["English"] = "Ming comes in"; },
              {kLanguageTable + "Story_01[3].English: the line has no text in Story/Story.json, so this row is empty in every language"}},
        Fault{"InterfaceTextMissingInOneLanguage", [](Content& c) { c.languages["Interface"][0]["TraChinese"] = ""; },
              {kLanguageTable + "Interface[0].TraChinese: missing: every text is given in all four languages"}},
        Fault{"ChapterTitleMissingInOneLanguage", [](Content& c) { c.languages["Chapter"][2]["English"] = ""; },
              {kLanguageTable + "Chapter[2].English: missing: every text is given in all four languages"}},
        Fault{"StoryTitleIdMissing", [](Content& c) { c.languages["Interface"][11]["id"] = 40; },
              {kLanguageTable + "Interface: no row has the id 12, the title of Story_02 on the black screen"}},
        Fault{"TooFewInterfaceRowsForTheClosingLine",
              [](Content& c) {
                  // The rows of the four story titles are kept, so that their ids are still found
                  // and the short table is the only fault. The rows are gathered in a separate
                  // array, since the loop reads the one that is replaced afterwards.
                  json titles = json::array();
                  for (const json& row : c.languages["Interface"])
                      if (row["id"] == 11 || row["id"] == 12 || row["id"] == 13 || row["id"] == 16)
                          titles.push_back(row);
                  c.languages["Interface"] = titles;
              },
              {kLanguageTable + "Interface: has 4 rows, but the closing line after the last story is read from the row at position 14"}},
        Fault{"InterfaceIdOfAnEarlierRow", [](Content& c) { c.languages["Interface"][0]["id"] = 11; },
              {kLanguageTable + "Interface[10].id: warning: 11 is also the id of Interface[0], which is the one shown"}},
        Fault{"RoleNameWithoutRow", [](Content& c) { c.languages["RoleName"].erase(1); },
              {kStoryTable + "Role[1].name: \"小红\" has no row in \"RoleName\" of Story/Multilingualism.json"}},
        Fault{"RoleInfoWithoutRow", [](Content& c) { c.languages["RoleInfo"][0]["SimChinese"] = "阿明的简介"; },
              {kStoryTable + "Role[0].info: \"阿明的介绍\" has no row in \"RoleInfo\" of Story/Multilingualism.json",
               kLanguageTable + "RoleInfo[0].SimChinese: warning: \"阿明的简介\" is the info of no role in Story/Story.json"}},
        Fault{"PlaceNameWithoutRow", [](Content& c) { c.languages["PlaceName"].erase(0); },
              {kStoryTable + "Place[0].name: \"学校\" has no row in \"PlaceName\" of Story/Multilingualism.json"}},
        Fault{"EmoteWithoutRow", [](Content& c) { c.languages["Emoji"] = json::array(); },
              {kStoryTable + "Emoji[0].name: \"开心\" has no row in \"Emoji\" of Story/Multilingualism.json"}},
        Fault{"RowForNoRole", [](Content& c) { c.languages["RoleName"].push_back(LanguageRow(3, {"小刚", "小剛", "Gang", "ガン"})); },
              {kLanguageTable + "RoleName[2].SimChinese: warning: \"小刚\" is the name of no role in Story/Story.json"}},
        Fault{"RowForNoPlaceInfo", [](Content& c) { c.languages["PlaceInfo"].push_back(LanguageRow(3, {"操场", "操場", "Field", "校庭"})); },
              {kLanguageTable + "PlaceInfo[2].SimChinese: warning: \"操场\" is the info of no place in Story/Story.json"}},
        Fault{"KeyOfALaterRow", [](Content& c) { c.languages["RoleName"].push_back(LanguageRow(3, {"阿明", "阿明", "Min", "ミン"})); },
              {kLanguageTable + "RoleName[0].SimChinese: warning: \"阿明\" is also the key of RoleName[2], the later row, which is the one shown"}},
        Fault{"ChapterTitleOfAnEarlierRow",
              [](Content& c) { c.languages["Chapter"].push_back(LanguageRow(6, {"第六章 下雪", "第六章 下雪", "Chapter 1: School", "第六章 雪"})); },
              {kLanguageTable + "Chapter[5].English: warning: \"Chapter 1: School\" is also a title of Chapter[0], which is the one found",
               kLanguageTable + "Chapter[5]: warning: no line of Story/Story.json names this chapter"}}),
    [](const auto& testCase) { return testCase.param.name; });

// --- A text of any length in a table gives a line of a few hundred bytes

// Each message quotes at most a few texts of the table, each cut to its start.
constexpr size_t kLongestLine = 2048;

// One member of the tables that takes a text of any length. The change may cause other findings
// too, such as a key without its row: those are held to the length limit but need not quote the
// text.
struct LongText {
    std::string name;
    std::function<void(Content&, const std::string& text)> change;
    std::string place;   // where the finding that quotes it stands
};
void PrintTo(const LongText& row, std::ostream* os)
{
    *os << row.name;
}

class StoryLintLongText : public ::testing::TestWithParam<LongText> {};

TEST_P(StoryLintLongText, IsQuotedByItsStartInALineOfBoundedLength)
{
    // Each 长 takes three bytes in UTF-8, so the text is 60,000 bytes long, about thirty times what
    // a line may have. A message that quoted it whole even once would go over the limit.
    std::string text;
    for (int character = 0; character < 20000; ++character)
        text += "长";
    Content content = ValidContent();
    GetParam().change(content, text);
    LintRun run = Lint(content);

    // The length alone would also be right for a lint that said nothing. So one line has to stand
    // at the expected place and quote the text's start, with the "…" directly after whole
    // characters.
    bool quoted = false;
    for (const std::string& line : run.report.Lines()) {
        EXPECT_LE(line.size(), kLongestLine) << line.substr(0, 300);
        quoted = quoted || (line.find(GetParam().place + ": ") != std::string::npos && line.find("长长长…") != std::string::npos);
    }
    // Refused names are also written to the log, and the same limit holds there. The failure
    // messages are cut as well, so that a line that is too long does not flood the test's output.
    for (const std::string& line : run.logErrors)
        EXPECT_LE(line.size(), kLongestLine) << line.substr(0, 300);
    EXPECT_TRUE(quoted) << testing::PrintToString(run.report.Lines()).substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoryLintLongText,
    ::testing::Values(
        LongText{"LineName", [](Content& c, const std::string& text) { Line(c, "Story_01", 5)["name"] = text; }, "Story_01[5].name"},
        LongText{"CardAction", [](Content& c, const std::string& text) { Line(c, "Story_01", 1)["action"] = text; }, "Story_01[1].action"},
        LongText{"Emotion", [](Content& c, const std::string& text) { Line(c, "Story_01", 5)["emotion"] = text; }, "Story_01[5].emotion"},
        LongText{"Music", [](Content& c, const std::string& text) { Line(c, "Story_01", 0)["bgm"] = text; }, "Story_01[0].bgm"},
        LongText{"Sound", [](Content& c, const std::string& text) { Line(c, "Story_01", 5)["sound"] = text; }, "Story_01[5].sound"},
        LongText{"StageDirection", [](Content& c, const std::string& text) { Line(c, "Story_01", 5)["para"] = text; }, "Story_01[5].para"},
        LongText{"GroupCount", [](Content& c, const std::string& text) { Line(c, "Story_01", 2)["para"] = "一起进入_" + text; },
                 "Story_01[2].para"},
        LongText{"RoleName", [](Content& c, const std::string& text) { c.story["Role"][0]["name"] = text; }, "Role[0].name"},
        LongText{"PictureName", [](Content& c, const std::string& text) { c.story["Role"][0]["icon"] = text; }, "Role[0].icon"},
        LongText{"PictureNameLeavingTheFolder", [](Content& c, const std::string& text) { c.story["Role"][0]["icon"] = "../" + text; },
                 "Role[0].icon"},
        LongText{"KeyOfTheLanguageTable", [](Content& c, const std::string& text) { c.languages["RoleName"][0]["SimChinese"] = text; },
                 "RoleName[0].SimChinese"},
        LongText{"LineTextThatDiffers", [](Content& c, const std::string& text) { c.languages["Story_01"][5]["SimChinese"] = text; },
                 "Story_01[5].SimChinese"},
        // The message names every card on the table.
        LongText{"CardsOnAFullTable",
                 [](Content& c, const std::string& text) {
                     // Runs up to and including the limit, so one role more than the table holds
                     // enters: with 5 places that is six roles at Story_03[2] to [7], and the last
                     // gives the finding. The number at the end makes the names differ, although
                     // they look alike once cut. Should the limit change, the expected place has
                     // to change with it.
                     for (int role = 0; role <= content::kRoleCardPlaces; ++role) {
                         std::string name = text + std::to_string(role);
                         c.story["Role"].push_back(game_test::CardRow(int(c.story["Role"].size()) + 1, name, "阿明", "阿明的介绍"));
                         c.AppendLine("Story_03", {.name = name, .action = "进入"});
                     }
                 },
                 "Story_03[7].action"}),
    [](const auto& testCase) { return testCase.param.name; });

// --- The whole run

TEST(StoryLint, ValidContentHasNoFindings)
{
    // The ground of the fault cases: they expect exact lists of findings, which holds only as long
    // as the unchanged content gives none.
    LintRun run = Lint(ValidContent());
    EXPECT_EQ(run.CheckedLines(), Lines{});
    EXPECT_EQ(run.report.Summary(), "no problems found");
    EXPECT_EQ(run.report.ExitStatus(), 0);
}

TEST(StoryLint, ReportsEveryProblemOfOneRunAndCountsThem)
{
    // Four changes give seven findings. The renamed chapter row counts three times: an unknown
    // name, a story without a chapter row, and an unused chapter title. The unknown sound gives an
    // error and the warning about 门. The erased picture and the emptied text give one error each.
    // That makes 5 errors and 2 warnings.
    Content content = ValidContent();
    Line(content, "Story_02", 0)["name"] = "阿强";
    Line(content, "Story_01", 5)["sound"] = "铃";
    content.files.erase("Sprite/Place/我的房间.png");
    content.languages["Story_03"][1]["English"] = "";
    LintRun run = Lint(content);

    EXPECT_EQ(run.CheckedLines(),
              (Lines{kStoryTable + "Place[1].icon: the picture \"Sprite/Place/我的房间\" does not exist (no .png, .jpg or .jpeg file)",
                     kStoryTable + "Sound[0].abbreviation: warning: no line plays the sound \"门\"",
                     kStoryTable + "Story_01[5].sound: \"铃\" is no sound of \"Sound\"",
                     kStoryTable + "Story_02[0].name: \"阿强\" is neither a role, a place nor a chapter title",
                     kStoryTable + "Story_02: has no chapter row, so the story cannot be entered",
                     kLanguageTable + "Chapter[2]: warning: no line of Story/Story.json names this chapter",
                     kLanguageTable + "Story_03[1].English: missing: every text is given in all four languages"}));
    EXPECT_EQ(run.report.ErrorCount(), 5);
    EXPECT_EQ(run.report.WarningCount(), 2);
    EXPECT_EQ(run.report.Summary(), "5 errors, 2 warnings");
    // The exit status is 1 when there are errors but both tables could be read. A table that
    // cannot be read gives 2, and a run with nothing but warnings gives 0.
    EXPECT_EQ(run.report.ExitStatus(), 1);
}

TEST(StoryLint, WarningsAloneLeaveTheExitStatusZero)
{
    // AddRole supplies the row, the texts and the picture, so what remains is the single warning
    // that no line names the role. The summary counts it as "1 warning", in the singular.
    Content content = ValidContent();
    content.AddRole("小刚");
    LintRun run = Lint(content);
    EXPECT_EQ(run.report.Summary(), "0 errors, 1 warning");
    EXPECT_EQ(run.report.ExitStatus(), 0);
}

TEST(StoryLint, NameLeavingTheResourceFolderIsRefusedAndLoggedAsTheGameLogsIt)
{
    Content content = ValidContent();
    content.story["Role"][0]["icon"] = "../阿明";
    LintRun run = Lint(content);
    // Only the first finding is compared. With the changed icon the file 阿明.png is no longer named
    // by a role, which brings a warning that this test is not about.
    EXPECT_EQ(run.CheckedLines().front(),
              kStoryTable + "Role[0].icon: the picture \"Sprite/Role/../阿明\" leaves the resource folder: it has a \"..\" step");
    EXPECT_EQ(run.logErrors, Lines{"Resource \"Sprite/Role/../阿明\" refused: it has a \"..\" step"});
}

TEST(StoryLint, PictureReachedThroughALinkOutOfTheResourceFolderIsRefused)
{
    // A folder of its own with a real picture in it: the link leads to a file that could be read,
    // so the refusal comes from leaving the resource folder and not from a missing file. It has to
    // live until the lint has run.
    rt::test::TemporaryFolder outside;
    outside.Write("阿明.png", game_test::kOnePixelPng);
    Content content = ValidContent();
    content.story["Role"][0]["icon"] = "外/阿明";
    // The link is made after the content is written, when Sprite/Role exists. It links the folder
    // and not the picture itself, so the lint has to notice a link in the middle of the path.
    LintRun run = Lint(content, {}, [&](const std::filesystem::path& root) {
        std::filesystem::create_directory_symlink(outside.Path(), root / "Sprite/Role/外");
    });
    // Stops the test here when nothing was found, because front() on an empty list is undefined.
    // The message is compared by its start, since it goes on with the path of the temporary
    // folder, which differs between runs.
    ASSERT_FALSE(run.CheckedLines().empty());
    EXPECT_TRUE(run.CheckedLines().front().starts_with(
        kStoryTable + "Role[0].icon: the picture \"Sprite/Role/外/阿明\" leaves the resource folder: it leads through a link to "))
        << run.CheckedLines().front();
    EXPECT_EQ(run.report.ErrorCount(), 1);
}

// What stands where a row's picture or clip should be and would not be read by the game: the row
// says why, where "does not exist" said nothing of it, and a FIFO never holds the lint up.
struct UnusableFile {
    std::string name;
    std::string file;   // under the resource folder
    // Gets the full path and puts its thing where ValidContent has already written a proper file.
    // The name in the table stays as it was, so the finding is about what stands there.
    std::function<void(const std::filesystem::path&)> make;
    Lines expected;
};
void PrintTo(const UnusableFile& row, std::ostream* os)
{
    *os << row.name;
}

class StoryLintUnusableFile : public ::testing::TestWithParam<UnusableFile> {};

TEST_P(StoryLintUnusableFile, IsAnErrorAtTheRowThatNamesIt)
{
    // The path is known only inside `prepare`, and the FIFO has to exist first, so the object is
    // made there and kept here until the lint is done. It is made for folders and ordinary files
    // as well, which keeps the test the same for all cases.
    std::optional<test_support::FifoRelease> release;
    LintRun run = Lint(ValidContent(), {}, [&](const std::filesystem::path& root) {
        GetParam().make(root / GetParam().file);
        release.emplace(root / GetParam().file);
    });
    EXPECT_FALSE(release->Finish()) << "the lint blocked on the FIFO";
    EXPECT_EQ(run.CheckedLines(), GetParam().expected);
}

// The returned function runs long after this call, when the test case is carried out, so it has to
// own the bytes: they are moved into it instead of being referred to.
std::function<void(const std::filesystem::path&)> Written(std::string bytes)
{
    return [bytes = std::move(bytes)](const std::filesystem::path& file) { test_support::WriteBytes(file, bytes); };
}

// The picture of 20000x20000 has a proper header and is refused for its size, so the message gives
// the measured numbers and the limits. For the theme song the folder is met twice, at the row of
// BGM and for the title screen, and the second finding has no position in a table.
INSTANTIATE_TEST_SUITE_P(
    Resources, StoryLintUnusableFile,
    ::testing::Values(
        UnusableFile{"PictureThatIsAFifo", "Sprite/Role/小红.png", test_support::MakeFifo,
                     {kStoryTable + "Role[1].icon: the picture \"Sprite/Role/小红\" cannot be read: Sprite/Role/小红.png is a FIFO, not a regular file"}},
        UnusableFile{"PictureThatIsAFolder", "Sprite/Role/小红.png", test_support::MakeFolder,
                     {kStoryTable + "Role[1].icon: the picture \"Sprite/Role/小红\" cannot be read: Sprite/Role/小红.png is a folder, not a regular file"}},
        UnusableFile{"PictureLargerThanTheGameTakes", "Sprite/Role/小红.png", Written(test_support::GreyPng(20000, 20000, 4)),
                     {kStoryTable + "Role[1].icon: Sprite/Role/小红.png is 20000x20000 pixels, larger than the game takes (at most 7680 a "
                                    "side and 8294400 pixels in all)"}},
        UnusableFile{"ClipThatIsAFifo", "Audio/Sound/开门.ogg", test_support::MakeFifo,
                     {kStoryTable + "Sound[0].sound: the clip \"Audio/Sound/开门\" cannot be read: Audio/Sound/开门.ogg is a FIFO, not a regular file"}},
        UnusableFile{"ThemeSongThatIsAFolder", "Audio/BGM/主题.ogg", test_support::MakeFolder,
                     {kStoryTable + "BGM[0].bgm: the clip \"Audio/BGM/主题\" cannot be read: Audio/BGM/主题.ogg is a folder, not a regular file",
                      "Audio/BGM/主题: the title screen's theme song cannot be read: Audio/BGM/主题.ogg is a folder, not a regular file"}}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(StoryLint, PictureLinkedToADeviceIsRefused)
{
    // Reading /dev/zero does not come to an end, so the link has to be refused before the file is
    // read. It bears the name that the row asks for, so no warning about an unused picture is
    // added and exactly one line is expected.
    Content content = ValidContent();
    LintRun run = Lint(content, {}, [&](const std::filesystem::path& root) { test_support::LinkToDevZero(root / "Sprite/Role/小红.png"); });
    ASSERT_EQ(run.CheckedLines().size(), 1u);
    EXPECT_TRUE(run.CheckedLines().front().starts_with(
        kStoryTable + "Role[1].icon: the picture \"Sprite/Role/小红\" leaves the resource folder: it leads through a link to /dev/zero"))
        << run.CheckedLines().front();
}

// The screens' own pictures are named by the layout, not by a row: one the game would not take is
// an error of its file; one that is missing is drawn as a plain panel and says nothing.
TEST(StoryLint, PicturesTheScreensDrawMustBeOnesTheGameTakes)
{
    // Calls Check directly, because Lint has no parameter for the pictures the screens draw.
    rt::test::TemporaryFolder folder;
    ValidContent().WriteTo(folder);
    // One pixel over the limit for a side, while the 7681 pixels in all are far below the limit
    // for the area. So the side has to be checked on its own.
    test_support::WriteBytes(folder.Path() / "Sprite/UI/Back.png", test_support::GreyPng(7681, 1));
    test_support::WriteBytes(folder.Path() / "Sprite/UI/Fine.png", game_test::kOnePixelPng);
    test_support::MakeFifo(folder.Path() / "Sprite/UI/Pipe.png");
    test_support::FifoRelease release(folder.Path() / "Sprite/UI/Pipe.png");
    rt::Log log;
    // Two of the four names give a finding: the small picture can be used, and the missing one is
    // passed over. The findings name files and not places in a table, so they are compared as they
    // are.
    LintReport report = StoryLint::Check(folder.Path(), log, {}, {"Sprite/UI/Back", "Sprite/UI/Fine", "Sprite/UI/Missing", "Sprite/UI/Pipe"});
    EXPECT_FALSE(release.Finish()) << "the lint blocked on the FIFO";
    EXPECT_EQ(report.Lines(), (Lines{"Sprite/UI/Back.png: the screens draw this picture, but it is 7681x1 pixels, larger than the game "
                                     "takes (at most 7680 a side and 8294400 pixels in all)",
                                     "Sprite/UI/Pipe.png: the screens draw this picture, but it is a FIFO, not a regular file"}));
}

TEST(StoryLint, ThePlayScreenNamesThePicturesItDraws)
{
    // Reads the data in the source tree itself, whose path the build passes in as a macro. The
    // test only reads there and writes nothing.
    const std::filesystem::path shipped = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data" / "_Project" / "Resources";
    rt::Log log;
    PlayScreenContent screens = ReadPlayScreen(shipped, log);
    for (const char* picture : {"Sprite/UI/TitleBackground", "Sprite/UI/Table", "Sprite/UI/DialogueBox", "Sprite/UI/EssayPage"})
        EXPECT_NE(std::find(screens.pictures.begin(), screens.pictures.end(), picture), screens.pictures.end()) << picture;
    // The ids can be asked for in two ways, alone or together with the pictures. The tests below
    // use the first, so both have to give the same list in the same order.
    EXPECT_EQ(screens.interfaceIds, InterfaceIdsOfPlayScreen(shipped, log));
}

TEST(StoryLint, EveryInterfaceIdALabelShowsNeedsARow)
{
    // The valid content has rows with the ids 1 to 16, so 3 and 16 are found and 40 is the one
    // reported.
    LintRun run = Lint(ValidContent(), {3, 40, 16});
    EXPECT_EQ(run.CheckedLines(), Lines{kLanguageTable + "Interface: no row has the id 40, which a label of the play screen shows"});
}

// The pictures carry no words: the essay page and the title screen's book show interface rows
// through labels of the play screen, which the checker reads from the play screen itself.
TEST(StoryLint, TheWordsOverThePicturesAreRowsThePlayScreenAsksFor)
{
    const std::filesystem::path shipped = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data" / "_Project" / "Resources";
    rt::Log log;
    std::vector<int> ids = InterfaceIdsOfPlayScreen(shipped, log);
    // The play screen may ask for other rows too. These seven have to be among them, or a row lost
    // from the table would not be noticed by the check further down.
    for (int id = 36; id <= 42; ++id)
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "no label shows the interface row " << id;

    // The table is changed in a copy, so the data in the source tree stays as it is. The whole
    // folder is copied because the lint also looks for the pictures and clips.
    rt::test::TemporaryFolder copy;
    std::filesystem::copy(shipped, copy.Path(), std::filesystem::copy_options::recursive);
    json table = json::parse(std::ifstream(copy.Path() / "Story" / "Multilingualism.json"));
    json& rows = table["Interface"];
    // `rows` refers into `table`, so erasing here changes what is written out below. Only the row
    // with id 41 goes, and the others keep their ids.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const json& row) { return row["id"] == 41; }), rows.end());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the lint opens it. dump(1) lays the table out anew, which is why the positions are
    // checked against the copy and not against the shipped file.
    std::ofstream(copy.Path() / "Story" / "Multilingualism.json") << table.dump(1);

    LintReport report = StoryLint::Check(copy.Path(), log, ids);
    // The report has to hold this finding and no other, so the test also fails when the shipped
    // stories, texts, pictures or clips get a finding of their own.
    EXPECT_EQ(PositionsChecked(report.Lines(), ReadTableTexts(copy.Path())), Lines{kLanguageTable + "Interface: no row has the id 41, which a label of the play screen shows"});
}

// --- Tables that cannot be read

TEST(StoryLint, UnreadableStoryTableIsReportedAndTheMultilingualTableStillChecked)
{
    Content content = ValidContent();
    // The stray bracket is the twelfth character of the second line: two spaces, "Role" with its
    // quotation marks up to 8, the colon at 9, a space, "[" at 11 and "}" at 12. That is the 2:12
    // expected below, which PositionsChecked leaves as it is because the table cannot be parsed.
    content.storyText = "{\n  \"Role\": [}\n";
    content.languages["Interface"][3]["English"] = "";
    content.files["Sprite/Role/旧.png"] = game_test::kOnePixelPng;   // unknown whether named: no warning
    LintRun run = Lint(content);

    Lines lines = run.CheckedLines();
    // The lines are read by index below, so a wrong number of them has to end the test here.
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(lines[0].starts_with("Story/Story.json:2:12: syntax error")) << lines[0];
    EXPECT_EQ(lines[1], kLanguageTable + "Interface[3].English: missing: every text is given in all four languages");
    EXPECT_TRUE(run.report.HasUnreadableTable());
    // An unreadable table outweighs the ordinary errors: the run has two errors and still gives 2,
    // not 1.
    EXPECT_EQ(run.report.ExitStatus(), 2);
    EXPECT_EQ(run.report.Summary(), "2 errors, 0 warnings");
}

TEST(StoryLint, WithoutTheStoryTableEachLineTextIsInAllLanguagesOrInNone)
{
    Content content = ValidContent();
    // This is valid JSON of the wrong kind, so unlike a syntax error its position is checked: it
    // has to point at the "[".
    content.storyText = "[]";
    content.languages["Story_01"][3]["Japanese"] = "ミンが来た";   // a line without text, but one language has one
    content.languages["Story_01"][5]["English"] = "";
    LintRun run = Lint(content);
    // Whether a line has text can no longer be looked up, so the rows are judged by themselves.
    // Row 3 has a text in Japanese only and lacks the other three. Row 5 lacks just the English
    // one. Rows that are empty in every language are accepted.
    EXPECT_EQ(run.CheckedLines(), (Lines{kStoryTable + "expected an object holding the table's arrays, found an array",
                                         kLanguageTable + "Story_01[3].SimChinese: missing: every text is given in all four languages",
                                         kLanguageTable + "Story_01[3].TraChinese: missing: every text is given in all four languages",
                                         kLanguageTable + "Story_01[3].English: missing: every text is given in all four languages",
                                         kLanguageTable + "Story_01[5].English: missing: every text is given in all four languages"}));
}

TEST(StoryLint, UnreadableMultilingualTableStillChecksTheStoryTableAgainstTheFolders)
{
    Content content = ValidContent();
    // The file itself can still be parsed, but without this array the table counts as unreadable.
    // The finding has no place to name, so it points at the opening bracket of the table.
    content.languages.erase("Chapter");
    content.files.erase("Sprite/Role/小红.png");
    // The story table was read, so it is known that no row names this clip and the warning is
    // given. With an unreadable story table the warning is left out.
    content.files["Audio/BGM/旧曲.ogg"] = "OggS";
    LintRun run = Lint(content);

    // The chapter rows cannot be told from unknown names without the chapter titles, so none is reported.
    EXPECT_EQ(run.CheckedLines(), (Lines{kLanguageTable + "the array \"Chapter\" is missing",
                                         kStoryTable + "Role[1].icon: the picture \"Sprite/Role/小红\" does not exist (no .png, .jpg or .jpeg file)",
                                         "Audio/BGM/旧曲.ogg: warning: no music entry names this clip"}));
    EXPECT_EQ(run.report.ExitStatus(), 2);
}

TEST(StoryLint, MemberOfTheWrongTypeIsTheReadersMessage)
{
    Content content = ValidContent();
    // The row is the chapter row of Story_02, yet no finding follows about a story without one:
    // the checks that need the whole story table do not run on a table that was not read.
    Line(content, "Story_02", 0)["name"] = 17;
    LintRun run = Lint(content);
    EXPECT_EQ(run.CheckedLines(), Lines{kStoryTable + "Story_02[0].name: expected a text, found a number"});
    EXPECT_EQ(run.report.ExitStatus(), 2);
}

// A fault of type in one row hides neither the faults of other rows nor those of the other table.
TEST(StoryLint, FaultsOfTypeInSeveralRowsAreEachAnError)
{
    Content content = ValidContent();
    // An id written as a text is refused even though it holds a number. Together with the next two
    // changes this puts two faults into the story table and one into the multilingual table, and
    // reading goes on after each of them.
    content.story["Role"][1]["id"] = "2";
    Line(content, "Story_02", 0)["name"] = 17;
    content.languages["Interface"][4].erase("English");
    LintRun run = Lint(content);
    EXPECT_EQ(run.CheckedLines(), (Lines{kStoryTable + "Role[1].id: expected an integer that fits 32 bits, found a text",
                                         kStoryTable + "Story_02[0].name: expected a text, found a number",
                                         kLanguageTable + "Interface[4]: the member \"English\" is missing"}));
    EXPECT_EQ(run.report.Summary(), "3 errors, 0 warnings");
    EXPECT_EQ(run.report.ExitStatus(), 2);
}

TEST(StoryLint, MissingTableFileNamesWhatWasLookedFor)
{
    // An empty folder, so both tables are missing. There is no file to give a position in, so each
    // message begins with the resource's name and the first two lines can be compared as they are.
    // More findings may follow, which is why the number of lines is only a lower bound.
    rt::test::TemporaryFolder folder;
    rt::Log log;
    LintReport report = StoryLint::Check(folder.Path(), log);
    Lines lines = report.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("Story/Story: no such resource (looked for Story/Story.json, Story/Story.txt")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Story/Multilingualism: no such resource")) << lines[1];
    EXPECT_EQ(report.ExitStatus(), 2);
}

} // namespace
