// The real storyplayer program, run as a player would run it: headless, in a window on a virtual
// display, with broken content and a broken save.

#include <gtest/gtest.h>

#include <regex>

#include "ProgramRunner.h"

namespace {

using e2e::ProgramResult;


const std::map<std::string, std::string> kEnglishSystem = {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en_GB.UTF-8"}};

class Storyplayer : public ::testing::Test {
protected:
    e2e::TemporaryFolder folder;
    std::filesystem::path saves = folder / "saves";
    std::filesystem::path logFile = folder / "log.txt";

    ProgramResult RunHeadless(const std::filesystem::path& data, std::vector<std::string> extra = {},
                              std::map<std::string, std::string> environment = kEnglishSystem)
    {
        std::vector<std::string> arguments = {"--headless", "--frames", "5", "--data", data.string(), "--save-dir",
                                              saves.string(), "--log", logFile.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return e2e::Run(e2e::ProgramPath("storyplayer"), arguments, environment);
    }
    std::string Log() const { return e2e::ReadFile(logFile); }
};

TEST_F(Storyplayer, HeadlessRunReadsBothTablesChoosesTheLanguageAndExitsCleanly)
{
    ProgramResult result = RunHeadless(e2e::SourceDataFolder());
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    std::string log = Log();
    EXPECT_NE(log.find("o.icon:  "), std::string::npos) << log;
    EXPECT_NE(log.find("当前游戏语言: English"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST_F(Storyplayer, SystemLanguageIsReadFromTheEnvironment)
{
    ProgramResult result = RunHeadless(e2e::SourceDataFolder(), {}, {{"LANGUAGE", ""}, {"LC_ALL", "zh_TW.UTF-8"}});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_NE(Log().find("当前游戏语言: ChineseTraditional"), std::string::npos);
}

struct BrokenTable {
    const char* name;
    std::string file;
    std::string content;
    std::string expectedInMessage;   // a regular expression
};

class StoryplayerWithBrokenContent : public Storyplayer, public ::testing::WithParamInterface<BrokenTable> {};

TEST_P(StoryplayerWithBrokenContent, StopsWithOneClearMessageAndExitStatusTwo)
{
    auto data = e2e::CopyContent(folder);
    e2e::WriteFile(data / "_Project/Resources/Story" / GetParam().file, GetParam().content);
    ProgramResult result = RunHeadless(data);
    EXPECT_EQ(result.exitStatus, 2) << result.errors;
    EXPECT_TRUE(std::regex_search(result.errors, std::regex(GetParam().expectedInMessage))) << result.errors;
    EXPECT_EQ(result.errors.find("AddressSanitizer"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, StoryplayerWithBrokenContent,
    ::testing::Values(
        BrokenTable{"bad_json", "Story.json", "{\n  \"Role\": [\n    {\"id\": 1,,}\n  ]\n}\n", "storyplayer: Story/Story.json:3:14: syntax error while parsing object key"},
        BrokenTable{"missing_array", "Story.json",
                    R"({"Role": [], "Place": [], "Emoji": [], "BGM": [], "Sound": [], "Story_01": [], "Story_03": [], "ExtraStory_01": []})",
                    "storyplayer: Story/Story.json:1:1: the array \"Story_02\" is missing"},
        BrokenTable{"number_where_a_text_belongs", "Story.json",
                    R"({"Role": [{"id": 1, "name": 7, "icon": "a", "info": ""}], "Place": [], "Emoji": [], "BGM": [], "Sound": [],
                        "Story_01": [], "Story_02": [], "Story_03": [], "ExtraStory_01": []})",
                    R"(storyplayer: Story/Story.json:1:29: Role\[0\]\.name: expected a text)"},
        BrokenTable{"multilingual_table_not_json", "Multilingualism.json", "not a table", "storyplayer: Story/Multilingualism.json:1:2: syntax error"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Storyplayer, MissingStoryTableIsNamed)
{
    auto data = e2e::CopyContent(folder);
    std::filesystem::remove(data / "_Project/Resources/Story/Story.json");
    ProgramResult result = RunHeadless(data);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.errors.find("Story/Story"), std::string::npos) << result.errors;
}

TEST_F(Storyplayer, MissingContentFolderIsNamed)
{
    ProgramResult result = RunHeadless(folder / "nowhere");
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.errors.find("nowhere"), std::string::npos) << result.errors;
}

TEST_F(Storyplayer, CorruptSaveIsMovedAsideAndTheGameStartsWithEmptyProgress)
{
    e2e::WriteFile(saves / "progress.sqlite3", "this is not a saved game");
    ProgramResult result = RunHeadless(e2e::SourceDataFolder());
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_NE(Log().find("moved it to"), std::string::npos) << Log();
    bool keptTheBrokenFile = false;
    for (auto& entry : std::filesystem::directory_iterator(saves))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            keptTheBrokenFile = e2e::ReadFile(entry.path()) == "this is not a saved game";
    EXPECT_TRUE(keptTheBrokenFile) << "the player's old file is kept, not deleted";
}

TEST_F(Storyplayer, BadFlagsExitWithStatusTwo)
{
    ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"), {"--window", "huge"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.errors.find("--window"), std::string::npos);
}

TEST_F(Storyplayer, HeadlessScreenshotDrawsTheTitleScreen)
{
    auto picture = folder / "title.png";
    ProgramResult result = RunHeadless(e2e::SourceDataFolder(), {"--screenshot", picture.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 10000u) << "a drawn title screen, not an empty picture";
}

TEST_F(Storyplayer, OpensAWindowOnADisplayAndSavesItsLastFrame)
{
    e2e::VirtualDisplay display;
    if (display.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    auto picture = folder / "window.png";
    auto environment = kEnglishSystem;
    environment["DISPLAY"] = display.Display();
    environment["SDL_AUDIODRIVER"] = "dummy";
    // The X server's GL driver leaves a few bytes behind in a library it has unloaded by the
    // time the leak check runs, where no suppression can name it.
    environment["ASAN_OPTIONS"] = "detect_leaks=0";
    ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"),
                               {"--frames", "30", "--data", e2e::SourceDataFolder().string(), "--save-dir", saves.string(),
                                "--log", logFile.string(), "--screenshot", picture.string(), "--window", "960x540"},
                               environment);
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 5000u);
}

} // namespace
