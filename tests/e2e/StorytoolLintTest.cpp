// The real storytool lint, run as an author would run it: on the shipped content, on a copy an
// author broke, on a table that is no JSON at all, and on a folder that holds no content.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRunner.h"

namespace {

using e2e::ProgramResult;
using nlohmann::json;

std::vector<std::string> OutputLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& wanted)
{
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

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
    EXPECT_TRUE(Contains(lines, "Story/Story.json: Story_02[17].name: \"没有这个人\" is neither a role, a place nor a chapter title"))
        << result.output;
    EXPECT_TRUE(Contains(lines, "Story/Story.json: Role[0].icon: the picture \"Sprite/Role/" + icon +
                                    "\" does not exist (no .png, .jpg or .jpeg file)"))
        << result.output;
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines.back(), kCountLine)) << lines.back();
    EXPECT_EQ(result.errors, "") << "the report goes to stdout, the diagnostic log to its file";
    EXPECT_NE(e2e::ReadFile(logFile).find("StoryLint::Check() "), std::string::npos);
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
