// The real storytool lint, run as an author would run it: on the shipped content, on a copy an
// author broke, on a table that is no JSON at all, and on a folder that holds no content.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRunner.h"
#include "tests/common/MessagePosition.h"

namespace {

using e2e::OutputLines;
using e2e::ProgramResult;
using nlohmann::json;

const std::regex kCountLine(R"(\d+ errors?, \d+ warnings?)");

class StorytoolLint : public ::testing::Test {
protected:
    ProgramResult Lint(const std::filesystem::path& data, std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments = {"lint", "--data", data.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return e2e::Run(e2e::ProgramPath("storytool"), arguments);
    }

    std::filesystem::path StoryTable(const std::filesystem::path& data) const
    {
        return data / "_Project/Resources/Story/Story.json";
    }

    e2e::TemporaryFolder folder;
};

// The content that ships must be clean: an author who adds a line and sees a warning knows it is theirs.
TEST_F(StorytoolLint, ShippedContentHasNoErrorsAndNoWarnings)
{
    ProgramResult result = Lint(e2e::SourceDataFolder());
    EXPECT_EQ(result.output, "no problems found\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.errors, "");
}

TEST_F(StorytoolLint, BrokenCopyPrintsOneLinePerProblemACountAndExitsOne)
{
    std::filesystem::path data = e2e::CopyContent(folder);
    json story = json::parse(e2e::ReadFile(StoryTable(data)));
    ASSERT_GT(story["Story_02"].size(), 17u);
    story["Story_02"][17]["name"] = "没有这个人";
    e2e::WriteFile(StoryTable(data), story.dump(2));
    const std::string icon = story["Role"][0]["icon"];
    std::filesystem::remove(data / "_Project/Resources/Sprite/Role" / (icon + ".png"));
    std::filesystem::path logFile = folder / "lint.log";

    ProgramResult result = Lint(data, {"--log", logFile.string()});

    std::vector<std::string> lines = OutputLines(result.output);
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    // Each finding names the value at fault by the line and column an editor jumps to.
    const std::string text = e2e::ReadFile(StoryTable(data));
    auto finding = [&](const std::string& placeAndMessage) -> std::string {
        for (const std::string& line : lines)
            if (auto position = test_support::PositionOf(line); position && position->rest == placeAndMessage)
                return test_support::TextAt(text, position->line, position->column);
        return "<no line ends with: " + placeAndMessage + ">";
    };
    EXPECT_TRUE(finding("Story_02[17].name: \"没有这个人\" is neither a role, a place nor a chapter title").starts_with("\"没有这个人\""))
        << result.output;
    EXPECT_TRUE(finding("Role[0].icon: the picture \"Sprite/Role/" + icon + "\" does not exist (no .png, .jpg or .jpeg file)")
                    .starts_with("\"" + icon + "\""))
        << result.output;
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines.back(), kCountLine)) << lines.back();
    EXPECT_EQ(result.errors, "") << "the report goes to stdout, the diagnostic log to its file";
    EXPECT_NE(e2e::ReadFile(logFile).find("StoryLint::Check() "), std::string::npos);
}

// The shipped table broken in three rows as an author might break it, the layout left as it is.
TEST_F(StorytoolLint, FaultsOfTypeInThreeRowsAreThreeMessagesEachAtItsValueAndThePlayerStopsAtTheFirst)
{
    std::filesystem::path data = e2e::CopyContent(folder);
    std::string text = e2e::ReadFile(StoryTable(data));
    const json shipped = json::parse(text);
    auto rowOf = [&](const std::string& array, const std::string& name) {
        for (size_t row = 0; row < shipped[array].size(); ++row)
            if (shipped[array][row]["name"] == name)
                return row;
        ADD_FAILURE() << "the shipped " << array << " has no row " << name;
        return size_t(0);
    };
    struct Break {
        std::string before, after;   // unique in the shipped table
        size_t faultInAfter;         // where the value at fault begins in `after`
        std::string placeAndMessage;
        std::pair<size_t, size_t> position;
    };
    std::vector<Break> breaks = {
        {"{\"id\": 2, \"name\": \"小雨\"", "{\"id\": \"2\", \"name\": \"小雨\"", 7,
         "Role[" + std::to_string(rowOf("Role", "小雨")) + "].id: expected an integer that fits 32 bits, found a text", {}},
        {"{\"id\": 6, \"name\": \"客厅\", \"icon\": \"客厅\", ", "{\"id\": 6, \"name\": \"客厅\", ", 0,
         "Place[" + std::to_string(rowOf("Place", "客厅")) + "]: the member \"icon\" is missing", {}},
        // Chinese text stands before the fault on its line.
        {"\"info\": \"早上六点半，窗外还是灰蒙蒙的。\", \"para\": \"\"", "\"info\": \"早上六点半，窗外还是灰蒙蒙的。\", \"para\": 0", 65,
         "Story_02[1].para: expected a text, found a number", {}},
    };
    for (Break& broken : breaks) {
        size_t at = text.find(broken.before);
        ASSERT_NE(at, std::string::npos) << broken.before;
        ASSERT_EQ(text.find(broken.before, at + 1), std::string::npos) << broken.before;
        text.replace(at, broken.before.size(), broken.after);
    }
    for (Break& broken : breaks)
        broken.position = test_support::LineAndColumnOfByte(text, text.find(broken.after) + broken.faultInAfter);
    e2e::WriteFile(StoryTable(data), text);

    ProgramResult result = Lint(data);

    std::vector<std::string> expected;
    for (const Break& broken : breaks)
        expected.push_back("Story/Story.json:" + std::to_string(broken.position.first) + ":" + std::to_string(broken.position.second) +
                           ": " + broken.placeAndMessage);
    expected.push_back("3 errors, 0 warnings");
    EXPECT_EQ(OutputLines(result.output), expected);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_TRUE(test_support::TextAtPositionOf(text, expected[0]).starts_with("\"2\", \"name\": \"小雨\""));
    EXPECT_TRUE(test_support::TextAtPositionOf(text, expected[1]).starts_with("{\"id\": 6, \"name\": \"客厅\""));
    EXPECT_TRUE(test_support::TextAtPositionOf(text, expected[2]).starts_with("0}"));
    size_t lineStart = text.rfind('\n', text.find(breaks[2].after)) + 1;
    EXPECT_LT(breaks[2].position.second, text.find(breaks[2].after) + breaks[2].faultInAfter - lineStart + 1)
        << "the column counts characters, not bytes";

    ProgramResult played = e2e::Run(e2e::ProgramPath("storyplayer"),
                                    {"--headless", "--frames", "5", "--data", data.string(), "--save-dir",
                                     (folder / "saves").string(), "--log", (folder / "played.log").string()},
                                    {{"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(played.exitStatus, 2);
    EXPECT_NE(played.errors.find("storyplayer: " + expected[0] + "\n"), std::string::npos) << played.errors;
    EXPECT_EQ(played.errors.find(breaks[1].placeAndMessage), std::string::npos) << played.errors;
}

TEST_F(StorytoolLint, TableThatIsNoJsonIsReportedWithItsPlaceAndExitsTwo)
{
    std::filesystem::path data = e2e::CopyContent(folder);
    e2e::WriteFile(StoryTable(data), "{\n  \"Role\": [,]\n}\n");

    ProgramResult result = Lint(data);

    std::vector<std::string> lines = OutputLines(result.output);
    EXPECT_EQ(result.exitStatus, 2) << result.output;
    ASSERT_GE(lines.size(), 2u) << result.output;
    EXPECT_TRUE(lines.front().starts_with("Story/Story.json:2:12: syntax error")) << lines.front();
    EXPECT_TRUE(std::regex_match(lines.back(), kCountLine)) << lines.back();
}

TEST_F(StorytoolLint, FolderWithoutContentIsRefusedOnStderrWithExitTwo)
{
    ProgramResult result = Lint(folder.Path());
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.errors.find("does not hold _Project/Resources"), std::string::npos) << result.errors;
}

} // namespace
