// Where the real storyplayer writes its diagnostic log when a player starts it: a file in the
// state folder, the previous run's beside it, errors also on the terminal, which otherwise stays
// quiet. And the programs' --version and storytool's --help.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <sys/stat.h>

#include "ProgramRunner.h"

namespace {

using e2e::ProgramResult;

class StoryplayerLog : public ::testing::Test {
protected:
    e2e::TemporaryFolder folder;
    std::filesystem::path saves = folder / "saves";

    // A player's start: no --log.
    ProgramResult Play(std::map<std::string, std::string> environment)
    {
        environment.try_emplace("LANG", "en_GB.UTF-8");
        environment.try_emplace("LANGUAGE", "");
        environment.try_emplace("LC_ALL", "");
        environment.try_emplace("HOME", (folder / "home").string());
        // The sanitizers' own report would be the only thing on the terminal.
        environment.try_emplace("LSAN_OPTIONS", "suppressions=" STORYPLAYER_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0");
        return e2e::Run(e2e::ProgramPath("storyplayer"), {"--headless", "--frames", "5", "--data",
                                                          e2e::SourceDataFolder().string(), "--save-dir", saves.string()},
                        environment);
    }
};

TEST_F(StoryplayerLog, GoesToTheStateFolderAndKeepsThePreviousRun)
{
    auto state = folder / "state";
    ProgramResult first = Play({{"XDG_STATE_HOME", state.string()}});
    ASSERT_EQ(first.exitStatus, 0) << first.errors;
    EXPECT_EQ(first.errors, "") << "nothing but errors on the terminal";
    EXPECT_EQ(first.output, "");
    auto log = state / "storyplayer" / "storyplayer.log";
    std::string firstRun = e2e::ReadFile(log);
    EXPECT_NE(firstRun.find("当前游戏语言: English"), std::string::npos) << firstRun;

    e2e::WriteFile(log, "the first run\n");
    ProgramResult second = Play({{"XDG_STATE_HOME", state.string()}});
    ASSERT_EQ(second.exitStatus, 0) << second.errors;
    EXPECT_EQ(e2e::ReadFile(state / "storyplayer" / "storyplayer.log.old"), "the first run\n");
    EXPECT_NE(e2e::ReadFile(log).find("当前游戏语言: English"), std::string::npos);
}

struct StateHomeCase {
    const char* name;
    std::string stateHome;   // "" unsets it
};

class StoryplayerLogWithoutStateHome : public StoryplayerLog, public ::testing::WithParamInterface<StateHomeCase> {};

TEST_P(StoryplayerLogWithoutStateHome, GoesToTheHomesLocalStateFolder)
{
    ProgramResult result = Play({{"XDG_STATE_HOME", GetParam().stateHome}});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_TRUE(std::filesystem::exists(folder / "home" / ".local" / "state" / "storyplayer" / "storyplayer.log"));
}

INSTANTIATE_TEST_SUITE_P(StateHomes, StoryplayerLogWithoutStateHome,
                         ::testing::Values(StateHomeCase{"Unset", ""},
                                           // Relative paths are invalid in the base-directory rules.
                                           StateHomeCase{"Relative", "relative/state"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(StoryplayerLog, ErrorsAlsoReachTheTerminal)
{
    e2e::WriteFile(saves / "progress.sqlite3", "this is not a saved game");
    auto state = folder / "state";
    ProgramResult result = Play({{"XDG_STATE_HOME", state.string()}});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_NE(result.errors.find("moved it to"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("当前游戏语言"), std::string::npos) << "only the errors: " << result.errors;
    EXPECT_NE(e2e::ReadFile(state / "storyplayer" / "storyplayer.log").find("moved it to"), std::string::npos);
}

TEST_F(StoryplayerLog, AStateFolderThatCannotBeWrittenLeavesTheGamePlayable)
{
    // A file where the folder should be: no permissions trick that root would ignore.
    e2e::WriteFile(folder / "state", "not a folder");
    ProgramResult result = Play({{"XDG_STATE_HOME", (folder / "state").string()}});
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_NE(result.errors.find("log"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("当前游戏语言: English"), std::string::npos) << "the log went to the terminal instead";
}

TEST_F(StoryplayerLog, AGivenLogFileThatCannotBeOpenedStopsTheGameByName)
{
    e2e::WriteFile(folder / "state", "not a folder");
    ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"),
                                    {"--headless", "--frames", "5", "--log", (folder / "state" / "log.txt").string()});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.errors.find((folder / "state").string()), std::string::npos) << result.errors;
}

TEST(Programs, TellTheirVersion)
{
    for (std::string program : {"storyplayer", "storytool"}) {
        ProgramResult result = e2e::Run(e2e::ProgramPath(program), {"--version"});
        EXPECT_EQ(result.exitStatus, 0) << program;
        EXPECT_EQ(result.output, program + " " + STORYPLAYER_VERSION + "\n");
    }
}

TEST(Programs, StorytoolsHelpListsEachCommandOnOneLine)
{
    ProgramResult result = e2e::Run(e2e::ProgramPath("storytool"), {"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    std::string commands = result.output.substr(result.output.find("Subcommands:"));
    for (const char* command : {"lint", "simulate", "translate"}) {
        auto line = commands.find(std::string("\n  ") + command + " ");
        ASSERT_NE(line, std::string::npos) << command << " in " << result.output;
        auto end = commands.find('\n', line + 1);
        EXPECT_LE(end - line - 1, 100u) << "one short line: " << commands.substr(line + 1, end - line - 1);
    }
}

struct NoFontCase {
    const char* name;
    bool writeConfiguration;   // an empty one, or none at all where FONTCONFIG_FILE points

    friend void PrintTo(const NoFontCase& row, std::ostream* out) { *out << row.name; }
};

class NoInstalledFont : public ::testing::TestWithParam<NoFontCase> {};

TEST_P(NoInstalledFont, TheOneMessageNamesTheGamesOwnFontFolder)
{
    e2e::TemporaryFolder folder;
    if (GetParam().writeConfiguration)
        e2e::WriteFile(folder / "fonts.conf",
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n");
    ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"),
                                    {"--headless", "--frames", "5", "--data", e2e::SourceDataFolder().string(),
                                     "--save-dir", (folder / "saves").string(), "--log", (folder / "log").string()},
                                    {{"FONTCONFIG_FILE", (folder / "fonts.conf").string()}, {"STORYPLAYER_FONT", ""}});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.errors.find((e2e::SourceDataFolder() / "fonts").string()), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("fonts-noto-cjk"), std::string::npos) << result.errors;
    // Nothing but the game's own message: fontconfig is not asked to load what is not there.
    EXPECT_TRUE(result.errors.starts_with("storyplayer: No font")) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Configurations, NoInstalledFont,
                         ::testing::Values(NoFontCase{"AnEmptyConfiguration", true},
                                           // A system with no fonts configured has no fonts.conf.
                                           NoFontCase{"NoConfigurationAtAll", false}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
