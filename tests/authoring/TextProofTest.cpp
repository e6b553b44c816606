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
#include "game/Layout/LayoutTools.h"
#include "game/Layout/PlayScreen.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/BlackScreenPanel.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "game/UI/Panel/StoryPanel.h"
#include "runtime/ScreenShape.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/widgets/Button.h"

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
    ProofReport Proof(const std::filesystem::path& content = kShippedContent, rt::Builder layout = {},
                      rt::ScreenShape shape = {})
    {
        ProofSetup setup;
        setup.contentFolder = content;
        setup.measurer = &measurer;
        setup.languageIndex = kEnglish;
        setup.layout = std::move(layout);
        setup.shape = shape;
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

// The play screen with a few objects of its own on the interface, under "Fixture": "Start"
// (Interface[0], 100 px wide in English at 40 px) in a frame 300 px wide on a wide screen and
// 60 px on a tall one; the same text at 20 px and at 16 px, which a phone cannot read and the
// second not the default window either; a button of 80x80 px, too small for a finger, and one
// as small that has a touch area around it.
rt::Builder FixtureLayout()
{
    return [](rt::ScreenObject& root) {
        PlayScreenLayout()(root);
        rt::ScreenObject* interface = nullptr;
        for (rt::ScreenObject* child : root.Children())
            if (child->Name() == "Interface")
                interface = child;
        if (interface == nullptr)
            throw std::logic_error("the play screen has no interface");
        rt::ScreenObject& fixture = layout::Area(*interface, "Fixture", rt::Rect{0, 0, 1080, 1080});
        auto addLabel = [&fixture](const char* name, layout::Placement area, float fontSize) {
            rt::Label& label = layout::AddInterfaceLabel(layout::Area(fixture, name, std::move(area)), 1, fontSize,
                                                         rt::Colour::White());
            label.wrap = false;
        };
        addLabel("Squeezed", [](const rt::ScreenShape& shape) { return rt::Rect{0, 0, shape.IsPortrait() ? 60.0f : 300.0f, 80}; }, 40);
        addLabel("Small", rt::Rect{0, 100, 400, 80}, 20);
        addLabel("Tiny", rt::Rect{0, 200, 400, 80}, 16);
        for (const char* name : {"Button", "TouchedButton"}) {
            rt::ScreenObject& button = layout::Area(fixture, name, rt::Rect{0, 300, 80, 80});
            layout::AddPlainRectangle(button, rt::Colour::White());
            button.Add<rt::Button>();
            if (std::string(name) == "TouchedButton")
                layout::AddTouchArea(button);
        }
    };
}

struct ShapeCase {
    const char* name;
    rt::ScreenShape shape;
    std::vector<std::string> fixtureLines;   // what the proof says of the fixture, in any order
};

void PrintTo(const ShapeCase& row, std::ostream* out)
{
    *out << row.name;
}

const rt::ScreenShape kPhoneUpright = rt::ShapeForWindow({390, 844});
const rt::ScreenShape kPhoneSideways = rt::ShapeForWindow({844, 390});

const ShapeCase kShapeCases[] = {
    {"Landscape",
     rt::ShapeForWindow({1920, 1080}),
     {"Story/Multilingualism.json: Interface[0].English: 16 px text in the label Fixture/Tiny, under the 18 px the default window needs"}},
    {"Portrait",
     {kPhoneUpright.size, false},
     {"Story/Multilingualism.json: Interface[0].English: 40 px past the right edge of the label Fixture/Squeezed (portrait)"}},
    {"PhoneUpright",
     kPhoneUpright,
     {"Story/Multilingualism.json: Interface[0].English: 40 px past the right edge of the label Fixture/Squeezed (phone upright)",
      "Story/Multilingualism.json: Interface[0].English: 20 px text in the label Fixture/Small, under the 34 px a phone needs (phone upright)",
      "Story/Multilingualism.json: Interface[0].English: 16 px text in the label Fixture/Tiny, under the 34 px a phone needs (phone upright)",
      "Fixture/Button: a touch area of 80x80 px, under the 124x124 px a finger needs on a phone (phone upright)"}},
    {"PhoneSideways",
     kPhoneSideways,
     {"Story/Multilingualism.json: Interface[0].English: 20 px text in the label Fixture/Small, under the 34 px a phone needs (phone sideways)",
      "Story/Multilingualism.json: Interface[0].English: 16 px text in the label Fixture/Tiny, under the 34 px a phone needs (phone sideways)",
      "Fixture/Button: a touch area of 80x80 px, under the 124x124 px a finger needs on a phone (phone sideways)"}},
};

class TextProofOfAShape : public TextProof, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(TextProofOfAShape, ReportsWhatDoesNotFitOrIsTooSmallOnThatShapeNamingIt)
{
    const ShapeCase& row = GetParam();
    ProofReport report = Proof(kShippedContent, FixtureLayout(), row.shape);
    ASSERT_TRUE(report.failure.empty()) << report.failure;
    EXPECT_TRUE(report.unchecked.empty()) << report.unchecked.front();
    std::vector<std::string> fixtureLines;
    for (const auto* lines : {&report.problems, &report.shortfalls})
        for (const std::string& line : *lines)
            if (line.find("Fixture/") != std::string::npos)
                fixtureLines.push_back(line);
    std::vector<std::string> expected = row.fixtureLines;
    std::sort(fixtureLines.begin(), fixtureLines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fixtureLines, expected);

    Printed printed = Print(report);
    EXPECT_EQ(printed.status, 1);
    for (const std::string& line : expected)
        EXPECT_NE(printed.output.find(line + "\n"), std::string::npos) << line << "\nis not printed in\n" << printed.output;
}

INSTANTIATE_TEST_SUITE_P(Shapes, TextProofOfAShape, ::testing::ValuesIn(kShapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& shape) { return std::string(shape.param.name); });

TEST(ArrangementName, NamesEachShapeAsTheReportDoes)
{
    EXPECT_EQ(ArrangementName(rt::ShapeForWindow({1920, 1080})), "landscape");
    EXPECT_EQ(ArrangementName({rt::ShapeForWindow({390, 844}).size, false}), "portrait");
    EXPECT_EQ(ArrangementName(rt::ShapeForWindow({390, 844})), "phone upright");
    EXPECT_EQ(ArrangementName(rt::ShapeForWindow({844, 390})), "phone sideways");
}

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
