// Tables that no JSON number type can hold or that are megabytes of garbage, given to every
// program that reads them: each stops with one short message that names the file and the place.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace {

struct ProgramOnTables {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;   // --data DIR follows
    std::string messagePrefix;   // what the program puts before the reader's message
    bool reportOnStdout;
};
void PrintTo(const ProgramOnTables& row, std::ostream* os)
{
    *os << row.name;
}

const std::string kStoryTable = "_Project/Resources/Story/Story.json";
const std::string kLanguageTable = "_Project/Resources/Story/Multilingualism.json";

class HostileTables : public ::testing::TestWithParam<ProgramOnTables> {
protected:
    e2e::ProgramResult RunOn(const std::filesystem::path& data)
    {
        std::vector<std::string> arguments = GetParam().arguments;
        arguments.push_back("--data");
        arguments.push_back(data.string());
        return e2e::Run(e2e::ProgramPath(GetParam().program), arguments, Environment());
    }
    // The player's save and log folders in the test's own, away from the account's game.
    std::map<std::string, std::string> Environment() const
    {
        return {{"SDL_AUDIODRIVER", "dummy"}, {"XDG_DATA_HOME", (folder / "data-home").string()},
                {"XDG_STATE_HOME", (folder / "state-home").string()}};
    }
    const std::string& Said(const e2e::ProgramResult& result) const
    {
        return GetParam().reportOnStdout ? result.output : result.errors;
    }

    e2e::TemporaryFolder folder;
};

TEST_P(HostileTables, NumberBeyondAnyNumberTypeIsOneMessageWithThePlaceAndExitTwo)
{
    std::filesystem::path data = e2e::CopyContent(folder);
    std::string story = e2e::ReadFile(data / kStoryTable);
    size_t id = story.find("\"id\": 1,");
    ASSERT_NE(id, std::string::npos);
    story.replace(id, 8, "\"id\": -1e309,");
    e2e::WriteFile(data / kStoryTable, story);
    size_t lineStart = story.rfind('\n', id) + 1;
    // Only ASCII stands before the id on its line, so its column is its byte on the line.
    std::string place = std::to_string(std::count(story.begin(), story.begin() + id, '\n') + 1) + ":" +
                        std::to_string(id - lineStart + 7);

    e2e::ProgramResult result = RunOn(data);

    EXPECT_EQ(result.exitStatus, 2) << result.errors;
    EXPECT_NE(Said(result).find(GetParam().messagePrefix + "Story/Story.json:" + place + ": the number -1e309 is out of range"),
              std::string::npos)
        << Said(result);
}

TEST_P(HostileTables, MegabytesOfGarbageGiveAShortMessage)
{
    std::filesystem::path data = e2e::CopyContent(folder);
    e2e::WriteFile(data / kLanguageTable, "{\"Interface\": \"" + std::string(2'000'000, 'x'));
    std::filesystem::path logFile = folder / "log.txt";

    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath(GetParam().program), [&] {
        std::vector<std::string> arguments = GetParam().arguments;
        arguments.insert(arguments.end(), {"--data", data.string(), "--log", logFile.string()});
        return arguments;
    }(), Environment());

    EXPECT_EQ(result.exitStatus, 2) << result.errors.substr(0, 500);
    EXPECT_NE(Said(result).find("Story/Multilingualism.json:1:2000016: syntax error"), std::string::npos)
        << Said(result).substr(0, 500);
    EXPECT_LT(result.output.size() + result.errors.size(), 2000u);
    EXPECT_LT(std::filesystem::file_size(logFile), 20'000u);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, HostileTables,
    ::testing::Values(ProgramOnTables{"Storyplayer", "storyplayer", {"--headless", "--frames", "30"}, "storyplayer: ", false},
                      ProgramOnTables{"Lint", "storytool", {"lint"}, "", true},
                      ProgramOnTables{"Simulate", "storytool", {"simulate", "--story", "2"},
                                      "story 2: 0 lines shown, 0 chapters, 0 cards entered, 0.0 s simulated in 0.00 s (0x): did not "
                                      "reach its end: ",
                                      true},
                      ProgramOnTables{"SimulateFromTitle", "storytool", {"simulate", "--from-title"},
                                      "the game did not reach its end: ", true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(HostileNames, ControlCharactersInAnIconNameReachTheLogEscaped)
{
    e2e::TemporaryFolder folder;
    std::filesystem::path data = e2e::CopyContent(folder);
    std::string story = e2e::ReadFile(data / kStoryTable);
    const std::string icon = R"("icon": "我")";
    size_t at = story.find(icon);
    ASSERT_NE(at, std::string::npos);
    story.replace(at, icon.size(), R"("icon": "我\u0000\u001b[2J")");
    e2e::WriteFile(data / kStoryTable, story);
    std::filesystem::path logFile = folder / "log.txt";

    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"),
                                         {"--headless", "--frames", "5", "--data", data.string(), "--save-dir",
                                          (folder / "saves").string(), "--log", logFile.string()});

    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    std::string log = e2e::ReadFile(logFile);
    EXPECT_NE(log.find("o.icon:  我\\0\\x1b[2J\n"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find('\0'), std::string::npos);
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
}

} // namespace
