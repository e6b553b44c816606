// A screen at rest is not walked: a step that can change nothing only advances the clock. Over
// the title and a played chapter of the shipped game, every frame stands exactly as it does when
// every step walks the whole screen, at the same frame and time, while most of the title's
// frames and the frames of a shown line are not walked.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/UI/Panel/MainUI.h"
#include "runtime/Input.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "tests/game/support/FrameHash.h"
#include "tests/game/support/TitleWorld.h"

namespace {

using title_test::ShippedLaunch;
using game_test::FrameHash;
using game_test::HashObject;
using game_test::SaveFolder;

struct FrameRecord {
    uint64_t frame;
    double time;
    uint64_t shown;
    bool operator==(const FrameRecord&) const = default;
};

struct Play {
    std::vector<FrameRecord> frames;
    uint64_t walked = 0;
};

// The player's part: what they press and when, in frames of the recorded world.
struct Scenario {
    std::string name;
    std::function<void(ShippedLaunch&, const std::function<void(int)>& stepAndRecord)> play;
    // The share of frames at least that the resting run leaves unwalked.
    double leastShareAtRest;
};

Play PlayScenario(const Scenario& scenario, bool restWhenQuiet)
{
    SaveFolder save;
    ShippedLaunch world(save.saveFile);
    world.restWhenQuiet = restWhenQuiet;
    Play play;
    auto stepAndRecord = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            if (world.restWhenQuiet ? world.scene->StepOrRest(game_test::kFrame) : (world.scene->Step(game_test::kFrame), true))
                ++play.walked;
            FrameHash hash;
            HashObject(world.scene->Root(), hash);
            const rt::Time& time = world.scene->GetTime();
            play.frames.push_back({time.frameCount, time.time, hash.Value()});
        }
    };
    scenario.play(world, stepAndRecord);
    return play;
}

// Clicks the dialogue box `lines` times, each after the line has stood fully shown for a while.
void ReadLines(ShippedLaunch& world, const std::function<void(int)>& step, int lines, int framesShown)
{
    for (int line = 0; line < lines; ++line) {
        for (int frame = 0; frame < 60 * 30 && !world.mainUI->IsReleaseClickDialogueLimit(); ++frame)
            step(1);
        step(framesShown);
        world.scene->GetInput().SetPointerPosition({960, 200});
        world.scene->GetInput().PressPointer(rt::PointerButton::Left);
        step(1);
        world.scene->GetInput().ReleasePointer(rt::PointerButton::Left);
        step(1);
    }
}

void PressStart(ShippedLaunch& world, const std::function<void(int)>& step)
{
    ASSERT_NE(world.title, nullptr);
    const rt::ScreenObject& start = world.title->start->Object();
    rt::Rect rect = start.LocalRect();
    rt::Vec2 centre = world.ScreenPoint(start, {rect.x + rect.width / 2, rect.y + rect.height / 2});
    world.scene->GetInput().SetPointerPosition(centre);
    step(1);
    world.scene->GetInput().PressPointer(rt::PointerButton::Left);
    step(1);
    world.scene->GetInput().ReleasePointer(rt::PointerButton::Left);
    step(60 * 6);
}

const std::vector<Scenario> kScenarios = {
    {"TheTitleStanding", [](ShippedLaunch&, const auto& step) { step(60 * 30); }, 0.9},
    {"AChapterReadLineByLine",
     [](ShippedLaunch& world, const auto& step) {
         PressStart(world, step);
         ReadLines(world, step, 12, 60 * 3);
     },
     0.3},
    {"AutoPlayThroughLines",
     [](ShippedLaunch& world, const auto& step) {
         PressStart(world, step);
         ReadLines(world, step, 2, 60);
         world.mainUI->OnClick_AutoPlay();
         step(60 * 60);
     },
     0.1},
    {"TheHistoryOpenedByTheWheel",
     [](ShippedLaunch& world, const auto& step) {
         PressStart(world, step);
         ReadLines(world, step, 3, 30);
         world.scene->GetInput().SetPointerPosition({960, 540});
         world.scene->GetInput().TurnWheel(1);
         step(60 * 5);
     },
     0.2},
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class RestTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(RestTest, EveryFrameStandsAsWhenEveryStepWalksTheScreen)
{
    const Scenario& scenario = GetParam();
    Play walked = PlayScenario(scenario, false);
    Play resting = PlayScenario(scenario, true);
    ASSERT_EQ(walked.frames.size(), resting.frames.size());
    for (size_t i = 0; i < walked.frames.size(); ++i)
        ASSERT_EQ(walked.frames[i], resting.frames[i]) << "frame " << i << " (" << walked.frames[i].time << " s) differs";
    const double shareAtRest = 1.0 - double(resting.walked) / double(resting.frames.size());
    EXPECT_GE(shareAtRest, scenario.leastShareAtRest)
        << resting.walked << " of " << resting.frames.size() << " frames walked";
    std::cout << scenario.name << ": " << resting.walked << " of " << resting.frames.size() << " frames walked at rest\n";
}

INSTANTIATE_TEST_SUITE_P(Shipped, RestTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& row) { return row.param.name; });

} // namespace
