// The proof over the shipped content, measured by the fixed-width measurer (a CJK character one
// font size wide, any other half of one) so that it runs without fonts: every screen counts what
// it gave, a text too long for its frame is reported, and a play screen that lacks a field the
// proof reads makes the proof fail as incomplete, naming the field, instead of checking less and
// saying that everything fits.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "authoring/TextProof.h"
#include "game/Layout/PlayScreen.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/BlackScreenPanel.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "game/UI/Panel/StoryPanel.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/text/TextMeasurer.h"

namespace {

using nlohmann::json;

const std::filesystem::path kShippedContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";
constexpr int kEnglish = 3;

struct Printed {
    int status = -1;
    std::string output;
    std::string errors;
};

Printed Print(const ProofReport& report)
{
    std::ostringstream output, errors;
    Printed printed;
    printed.status = PrintProofReport(report, output, errors);
    printed.output = output.str();
    printed.errors = errors.str();
    return printed;
}

int CountOf(const ProofReport& report, const std::string& screen)
{
    for (const ProofScreenCount& count : report.screens)
        if (count.screen == screen)
            return count.texts;
    return -1;
}

json ReadJson(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    return json::parse(stream);
}

class TextProof : public ::testing::Test {
protected:
    // The English column of the shipped content, on the play screen `layout` builds.
    ProofReport Proof(const std::filesystem::path& content = kShippedContent, rt::Builder layout = {})
    {
        ProofSetup setup;
        setup.contentFolder = content;
        setup.measurer = &measurer;
        setup.languageIndex = kEnglish;
        setup.layout = std::move(layout);
        return ProofTexts(setup);
    }

    rt::FixedWidthTextMeasurer measurer;
};

TEST_F(TextProof, EveryScreenCountsTheTextsItGaveAndTheCountsMakeTheTotal)
{
    ProofReport report = Proof();
    ASSERT_TRUE(report.failure.empty()) << report.failure;
    EXPECT_TRUE(report.unchecked.empty()) << report.unchecked.front();

    const json languages = ReadJson(kShippedContent / "_Project/Resources/Story/Multilingualism.json");
    const int names = int(languages["RoleName"].size() + languages["PlaceName"].size());
    EXPECT_EQ(CountOf(report, "cards on the table"), names) << "every role's and place's name, once each";
    EXPECT_EQ(CountOf(report, "card panel"), names + int(languages["RoleInfo"].size() + languages["PlaceInfo"].size()));
    for (const char* screen : {"interface labels", "dialogue screen", "history", "story selection", "black screen"})
        EXPECT_GT(CountOf(report, screen), 0) << screen;
    const int sum = std::accumulate(report.screens.begin(), report.screens.end(), 0,
                                    [](int total, const ProofScreenCount& count) { return total + count.texts; });
    EXPECT_EQ(sum, report.textsChecked);

    Printed printed = Print(report);
    EXPECT_NE(printed.output.find("\ncards on the table: " + std::to_string(names) + " texts\n"), std::string::npos)
        << printed.output;
    EXPECT_TRUE(printed.errors.empty()) << printed.errors;
}

TEST_F(TextProof, ATextTooLongForItsFrameIsReportedWithTheFrameAndTheExitStatusIsOne)
{
    rt::test::TemporaryFolder folder;
    std::filesystem::copy(kShippedContent, folder.Path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path table = folder.Path() / "_Project/Resources/Story/Multilingualism.json";
    json languages = ReadJson(table);
    // Short enough for the name tag over the dialogue box, too long for the portrait's plate.
    languages["RoleName"][0]["English"] = "Abcdefghijklmnopq";
    std::string endless;
    for (int word = 0; word < 600; ++word)
        endless += "word ";
    languages["Story_01"][5]["English"] = endless;
    std::ofstream(table) << languages.dump(2);

    ProofReport report = Proof(folder.Path());
    ASSERT_TRUE(report.failure.empty()) << report.failure;
    auto reported = [&](const std::string& start, const std::string& end) {
        return std::any_of(report.problems.begin(), report.problems.end(),
                           [&](const std::string& problem) { return problem.starts_with(start) && problem.ends_with(end); });
    };
    EXPECT_TRUE(reported("Story/Multilingualism.json: RoleName[0].English: ", " of the role card's name plate"));
    EXPECT_TRUE(reported("Story/Multilingualism.json: Story_01[5].English: ", " px past the bottom of the dialogue box"));

    Printed printed = Print(report);
    EXPECT_EQ(printed.status, 1);
    EXPECT_NE(printed.output.find(" not fit of " + std::to_string(report.textsChecked) + " checked\n"), std::string::npos)
        << printed.output;
}

// A number too long for a line can only be cut, and then it is parted from its unit: a
// typographic fault the proof reports, with the exit status of a text that does not fit.
TEST_F(TextProof, ATypographicFaultIsReportedWithTheFrameAndTheExitStatusIsOne)
{
    rt::test::TemporaryFolder folder;
    std::filesystem::copy(kShippedContent, folder.Path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path table = folder.Path() / "_Project/Resources/Story/Multilingualism.json";
    json languages = ReadJson(table);
    std::string number;
    for (int digit = 0; digit < 60; ++digit)
        number += "\uFF11";   // a fullwidth 1
    languages["Story_01"][5]["English"] = number + "\u65E5";   // 日
    std::ofstream(table) << languages.dump(2);

    ProofReport report = Proof(folder.Path());
    ASSERT_TRUE(report.failure.empty()) << report.failure;
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    ASSERT_FALSE(report.typographicFaults.empty());
    EXPECT_TRUE(report.typographicFaults.front().starts_with("Story/Multilingualism.json: Story_01[5].English: a number parted from its unit: "))
        << report.typographicFaults.front();
    EXPECT_TRUE(report.typographicFaults.front().ends_with(" in the dialogue box")) << report.typographicFaults.front();

    Printed printed = Print(report);
    EXPECT_EQ(printed.status, 1);
    EXPECT_NE(printed.output.find("\nall " + std::to_string(report.textsChecked) + " texts fit their frames\n"), std::string::npos)
        << printed.output;
    EXPECT_TRUE(printed.output.ends_with(" typographic fault\n") || printed.output.ends_with(" typographic faults\n"))
        << printed.output;
}

TEST_F(TextProof, TheShippedContentIsWellSet)
{
    ProofReport report = Proof();
    EXPECT_TRUE(report.typographicFaults.empty()) << report.typographicFaults.front();
}

// A play screen with one field the proof reads taken away after it is built, as a change of the
// layout could leave it.
struct RemovedField {
    const char* name;
    std::function<void(rt::ScreenObject& root)> remove;
    std::string field;       // as the proof names it
    std::string screen;      // the screen that gave nothing for it
};

void PrintTo(const RemovedField& row, std::ostream* out)
{
    *out << row.name;
}

template <typename Found>
Found& FoundIn(rt::ScreenObject& root)
{
    Found* found = root.FindInDescendants<Found>(/*includeHidden=*/true);
    if (found == nullptr)
        throw std::logic_error("the play screen has no such object");
    return *found;
}

const RemovedField kRemovedFields[] = {
    {"DialogueBox", [](rt::ScreenObject& root) { FoundIn<MainUI>(root).dialogue = nullptr; }, "MainUI.dialogue", "dialogue screen"},
    {"TalkerTag", [](rt::ScreenObject& root) { FoundIn<MainUI>(root).talker = nullptr; }, "MainUI.talker", "dialogue screen"},
    {"PlaceCardTemplate", [](rt::ScreenObject& root) { FoundIn<TheatreMgr>(root).placeCardTemplate = nullptr; },
     "TheatreMgr.placeCardTemplate", "cards on the table"},
    {"CardDescription", [](rt::ScreenObject& root) { FoundIn<CardInfoPanel>(root).cardInfo = nullptr; },
     "CardInfoPanel.cardInfo", "card panel"},
    {"HistoryRowTemplate", [](rt::ScreenObject& root) { FoundIn<StoryBacktrackPanel>(root).storyBacktrackTextTemplate = nullptr; },
     "StoryBacktrackPanel.storyBacktrackTextTemplate", "history"},
    {"ChapterList", [](rt::ScreenObject& root) { FoundIn<StoryPanel>(root).chapterButtonsParent = nullptr; },
     "StoryPanel.chapterButtonsParent", "story selection"},
    {"BlackScreenText", [](rt::ScreenObject& root) { FoundIn<BlackScreenPanel>(root).text = nullptr; }, "BlackScreenPanel.text",
     "black screen"},
};

class TextProofOfALayoutWithoutAField : public TextProof, public ::testing::WithParamInterface<RemovedField> {};

TEST_P(TextProofOfALayoutWithoutAField, FailsWithExitStatusTwoNamingTheField)
{
    const RemovedField& row = GetParam();
    const ProofReport whole = Proof();
    ProofReport report = Proof(kShippedContent, [&row](rt::ScreenObject& root) {
        PlayScreenLayout()(root);
        row.remove(root);
    });
    ASSERT_TRUE(report.failure.empty()) << report.failure;
    ASSERT_FALSE(report.unchecked.empty());
    for (const std::string& unchecked : report.unchecked)
        EXPECT_TRUE(unchecked.starts_with(row.field + " is missing: ")) << "only what the field frames goes unchecked: " << unchecked;
    EXPECT_LT(CountOf(report, row.screen), CountOf(whole, row.screen)) << "the screen gave less";
    EXPECT_LT(report.textsChecked, whole.textsChecked);

    Printed printed = Print(report);
    EXPECT_EQ(printed.status, 2);
    EXPECT_NE(printed.errors.find("storytool proof: " + row.field + " is missing: "), std::string::npos) << printed.errors;
    EXPECT_EQ(printed.output.find("all "), std::string::npos) << "an incomplete proof never says that all texts fit:\n"
                                                               << printed.output;
    EXPECT_NE(printed.output.find("the proof is incomplete"), std::string::npos) << printed.output;
}

INSTANTIATE_TEST_SUITE_P(Fields, TextProofOfALayoutWithoutAField, ::testing::ValuesIn(kRemovedFields),
                         [](const ::testing::TestParamInfo<RemovedField>& field) { return std::string(field.param.name); });

TEST_F(TextProof, AContentFolderThatDoesNotReadIsAFailureWithExitStatusTwo)
{
    rt::test::TemporaryFolder folder;
    ProofReport report = Proof(folder.Path() / "nowhere");
    EXPECT_FALSE(report.failure.empty());
    Printed printed = Print(report);
    EXPECT_EQ(printed.status, 2);
    EXPECT_TRUE(printed.output.empty()) << printed.output;
    EXPECT_TRUE(printed.errors.starts_with("storytool proof: ")) << printed.errors;
}

} // namespace
