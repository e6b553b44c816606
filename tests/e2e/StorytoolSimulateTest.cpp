// storytool simulate, run as an author would: a story played to its end, a broken one reported.

#include <gtest/gtest.h>

#include <regex>

#include "ProgramRunner.h"

namespace {

TEST(StorytoolSimulate, PlaysAStoryToItsEndAndPrintsItsSummaryAndTheTotal)
{
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storytool"), {"simulate", "--story", "4", "--data", e2e::SourceDataFolder().string()});
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_TRUE(std::regex_search(result.output, std::regex(R"(story 4: \d+ lines shown, 2 chapters, \d+ cards entered, [0-9.]+ s simulated in [0-9.]+ s \(\d+x\))")))
        << result.output;
    EXPECT_NE(result.output.find("total: "), std::string::npos) << result.output;
}

TEST(StorytoolSimulate, AStoryThatCannotBePlayedToItsEndExitsNonZeroAndSaysWhy)
{
    e2e::TemporaryFolder folder;
    auto data = e2e::CopyContent(folder);
    e2e::WriteFile(data / "_Project/Resources/Story/Story.json", "{ broken");
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storytool"), {"simulate", "--story", "1", "--data", data.string()});
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_NE(result.output.find("did not reach its end"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Story/Story.json:1:3: syntax error while parsing object key"), std::string::npos) << result.output;
}

TEST(StorytoolSimulate, NeverTouchesThePlayersSavedProgress)
{
    e2e::TemporaryFolder home;
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storytool"), {"simulate", "--story", "4", "--data", e2e::SourceDataFolder().string()},
                                         {{"XDG_DATA_HOME", (home / "share").string()}, {"HOME", home.Path().string()}});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_FALSE(std::filesystem::exists(home / "share" / "storyplayer")) << "no save folder was made";
}

} // namespace

namespace {

TEST(StorytoolSimulate, PlaysTheWholeGameFromTheTitleBackToTheTitle)
{
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storytool"), {"simulate", "--from-title", "--data", e2e::SourceDataFolder().string()},
                                         {}, 600);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    const std::string& out = result.output;
    for (const char* expected : {"start pressed on the title screen", "story 1 starts at chapter 0", "story 2 starts at chapter 0",
                                 "story 3 starts at chapter 0", "title shown", "total: "})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    EXPECT_LT(out.find("story 3 starts"), out.rfind("title shown")) << "the title comes back after the last story";
}

} // namespace
