#include "runtime/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/TemporaryFolder.h"

namespace {

using Kind = rt::InputAction::Kind;

struct ParseCase {
    const char* name;
    const char* text;
    // Each action as "frame kind detail", or empty when the text must be refused.
    std::vector<std::string> actions;
    const char* problem = "";   // a piece of the refusal
};

std::string Describe(const rt::InputAction& action)
{
    std::string text = std::to_string(action.frame) + " ";
    switch (action.kind) {
    case Kind::Move:
        return text + "move " + std::to_string(int(action.position.x)) + "," + std::to_string(int(action.position.y));
    case Kind::Press:
        return text + "press " + std::to_string(int(action.position.x)) + "," + std::to_string(int(action.position.y));
    case Kind::Release:
        return text + "release " + std::to_string(int(action.position.x)) + "," + std::to_string(int(action.position.y));
    case Kind::Wheel:
        return text + "wheel " + std::to_string(action.wheel);
    case Kind::KeyDown:
        return text + "keydown " + std::to_string(int(action.key));
    case Kind::KeyUp:
        return text + "keyup " + std::to_string(int(action.key));
    }
    return text;
}

class InputScriptParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(InputScriptParseTest, ReadsEachLineOrSaysWhereAndWhatIsWrong)
{
    const ParseCase& entry = GetParam();
    auto script = rt::ParseInputScript(entry.text, "replay.txt");
    if (std::string(entry.problem).empty()) {
        ASSERT_TRUE(script) << script.ErrorMessage();
        std::vector<std::string> described;
        for (const rt::InputAction& action : script->actions)
            described.push_back(Describe(action));
        EXPECT_EQ(described, entry.actions);
    } else {
        ASSERT_FALSE(script);
        EXPECT_NE(script.ErrorMessage().find(entry.problem), std::string::npos) << script.ErrorMessage();
        EXPECT_TRUE(script.ErrorMessage().starts_with("replay.txt: line ")) << script.ErrorMessage();
    }
}

const std::string kKeyA = std::to_string(int(rt::Key::A));
const std::string kKeyEscape = std::to_string(int(rt::Key::Escape));
const std::string kKeyF5 = std::to_string(int(rt::Key::F5));
const std::string kKeyDigit7 = std::to_string(int(rt::Key::Digit7));

INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptParseTest,
    ::testing::Values(
        ParseCase{"Empty", "", {}},
        ParseCase{"CommentsAndBlankLines", "# a replay\n\n   \n  # indented comment\n", {}},
        ParseCase{"Move", "3 move 100 200", {"3 move 100,200"}},
        ParseCase{"ClickReleasesOnTheNextFrame", "5 click 10 20 # the start button",
                  {"5 press 10,20", "6 release 10,20"}},
        ParseCase{"PressAndRelease", "1 press 1 2\n9 release 3 4", {"1 press 1,2", "9 release 3,4"}},
        ParseCase{"FractionalPositionsAndWheel", "2 move 10.5 20.25\n2 wheel -1.5",
                  {"2 move 10,20", "2 wheel -1.500000"}},
        ParseCase{"KeysByAnyCase", "4 key a\n4 key ESCAPE\n4 key f5\n4 key 7",
                  {"4 keydown " + kKeyA, "4 keydown " + kKeyEscape, "4 keydown " + kKeyF5, "4 keydown " + kKeyDigit7,
                   "5 keyup " + kKeyA, "5 keyup " + kKeyEscape, "5 keyup " + kKeyF5, "5 keyup " + kKeyDigit7}},
        ParseCase{"LinesOutOfOrderAreSortedByFrame", "8 move 1 1\n2 move 2 2", {"2 move 2,2", "8 move 1,1"}},
        // The click of frame 1 ends at frame 2 before frame 2's own press, so that press holds.
        ParseCase{"ACarriedReleaseComesBeforeTheFramesOwnEvents", "2 press 5 5\n1 click 1 1",
                  {"1 press 1,1", "2 release 1,1", "2 press 5,5"}},
        ParseCase{"WindowsLineEndings", "1 move 1 2\r\n2 move 3 4\r\n", {"1 move 1,2", "2 move 3,4"}},
        ParseCase{"FrameIsNotANumber", "x move 1 2", {}, "line 1: \"x\" is not a frame number"},
        ParseCase{"FrameZero", "0 move 1 2", {}, "before the first frame"},
        ParseCase{"NegativeFrame", "-3 move 1 2", {}, "before the first frame"},
        ParseCase{"NoEvent", "\n\n7", {}, "line 3: a frame number without an event"},
        ParseCase{"UnknownEvent", "1 move 1 1\n2 jump 1 1", {}, "line 2: unknown event \"jump\""},
        ParseCase{"MissingY", "1 click 100", {}, "click wants an x and a y, not 1 word"},
        ParseCase{"ExtraWord", "1 move 1 2 3", {}, "move wants an x and a y, not 3 words"},
        ParseCase{"PositionNotANumber", "1 press 10 top", {}, "\"top\" is not a position"},
        ParseCase{"WheelNotANumber", "1 wheel lots", {}, "\"lots\" is not a wheel amount"},
        ParseCase{"UnknownKey", "1 key Hyper", {}, "unknown key \"Hyper\""},
        ParseCase{"NoSuchFunctionKey", "1 key F13", {}, "unknown key \"F13\""},
        ParseCase{"LastFrameAScriptCanName", "9223372036854775806 key A",
                  {"9223372036854775806 keydown " + kKeyA, "9223372036854775807 keyup " + kKeyA}},
        // Its release would fall on a frame no long can count.
        ParseCase{"ClickOnTheLargestLong", "9223372036854775807 click 1 1", {},
                  "line 1: frame 9223372036854775807 is past the last frame a script can name, 9223372036854775806"},
        ParseCase{"MoveOnTheLargestLong", "9223372036854775807 move 1 1", {}, "is past the last frame a script can name"},
        ParseCase{"FrameBeyondALong", "1 move 1 1\n99999999999999999999 key A", {},
                  "line 2: frame 99999999999999999999 is past the last frame a script can name"}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST(InputScriptParse, AHugeWordIsQuotedByItsStartOnly)
{
    const std::string word(10'000'000, 'w');
    for (std::string line : {"W move 1 2", "1 W 1 2", "1 move 1 W", "1 wheel W", "1 key W", "-W move 1 2"}) {
        line.replace(line.find('W'), 1, word);
        auto script = rt::ParseInputScript(line, "replay.txt");
        ASSERT_FALSE(script);
        EXPECT_LT(script.ErrorMessage().size(), 200u) << script.ErrorMessage().substr(0, 200);
        EXPECT_NE(script.ErrorMessage().find(std::string(39, 'w') + "…\""), std::string::npos)
            << script.ErrorMessage().substr(0, 200);
    }
}

TEST(InputScriptApply, WritesOnlyTheFramesEventsWithYTurnedUp)
{
    auto script = rt::ParseInputScript("1 move 100 80\n3 click 200 1000\n3 wheel 2\n5 key Space\n");
    ASSERT_TRUE(script) << script.ErrorMessage();
    rt::Input input;

    rt::ApplyInputScript(*script, 1, input);
    EXPECT_EQ(input.PointerPosition(), (rt::Vec2{100, 1000})) << "80 from the top of 1080";
    input.EndFrame();

    rt::ApplyInputScript(*script, 2, input);
    EXPECT_FALSE(input.GetPointerButton(rt::PointerButton::Left));
    input.EndFrame();

    rt::ApplyInputScript(*script, 3, input);
    EXPECT_TRUE(input.GetPointerButtonDown(rt::PointerButton::Left));
    EXPECT_EQ(input.PointerPosition(), (rt::Vec2{200, 80}));
    EXPECT_FLOAT_EQ(input.GetAxis(rt::kWheelAxis), 2);
    input.EndFrame();

    rt::ApplyInputScript(*script, 4, input);
    EXPECT_TRUE(input.GetPointerButtonUp(rt::PointerButton::Left));
    EXPECT_FALSE(input.GetPointerButton(rt::PointerButton::Left));
    input.EndFrame();

    rt::ApplyInputScript(*script, 5, input);
    EXPECT_TRUE(input.GetKeyDown(rt::Key::Space));
    input.EndFrame();
    rt::ApplyInputScript(*script, 6, input);
    EXPECT_FALSE(input.GetKey(rt::Key::Space));
}

TEST(InputScriptApply, FollowsTheScreenHeightOfTheInput)
{
    auto script = rt::ParseInputScript("1 move 10 100");
    ASSERT_TRUE(script);
    rt::Input input;
    input.SetScreenSize({1280, 720});
    rt::ApplyInputScript(*script, 1, input);
    EXPECT_EQ(input.PointerPosition(), (rt::Vec2{10, 620}));
}

TEST(InputScriptLoad, ReadsAFileAndNamesItInErrors)
{
    rt::test::TemporaryFolder folder;
    auto good = folder.Write("good.txt", "1 click 5 5\n");
    auto loaded = rt::LoadInputScript(good);
    ASSERT_TRUE(loaded) << loaded.ErrorMessage();
    EXPECT_EQ(loaded->actions.size(), 2u);

    auto bad = folder.Write("bad.txt", "1 click 5 5\n2 clack 5 5\n");
    auto refused = rt::LoadInputScript(bad);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.ErrorMessage().starts_with(bad.string() + ": line 2: ")) << refused.ErrorMessage();

    auto missing = rt::LoadInputScript(folder.Path() / "missing.txt");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.ErrorMessage().find("missing.txt"), std::string::npos) << missing.ErrorMessage();
}

} // namespace
