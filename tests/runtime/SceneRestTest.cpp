// A scene at rest: what it waits for decides when it may rest and until when, and a step taken at
// rest lands every later step at the frame and time it would have had.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runtime/FixedStepPacer.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/RestingSteps.h"
#include "runtime/Scene.h"
#include "runtime/Tween.h"

namespace {

using rt::Routine;
using rt::ScreenObject;

// Steps scenes by hand, 1/60 s at a time, and checks when they report rest, until when, and that
// resting changes no result. Each row of the table starts something in a loaded scene, lets the
// settling steps pass and then compares the scene's answers. The later tests mix full steps with
// rested ones, first through StepOrRest, then with a pacer on a clock moved by hand. Routines
// record the frame they wake in, so a run with rests can be compared with a run of full steps or
// with a worked frame number.
constexpr float kStep = 1 / 60.f;
// More than the steps the scene lets the per-frame steps settle in.
constexpr int kSettled = 30;

// Owns the routines the tests start, and keeps the scene awake by itself just while playing is
// set.
class Player : public rt::Behaviour {
public:
    bool playing = false;
    bool IsMovingByItself() const override { return playing; }
};

// Keeps references to marks and scene while it is suspended, so both must still be alive when the
// wait ends. The frame is read after the wait, so the mark is the step that woke it.
Routine WaitSecondsThenMark(float seconds, std::vector<uint64_t>& marks, rt::Scene& scene)
{
    co_await rt::WaitSeconds{seconds};
    marks.push_back(scene.GetTime().frameCount);
}

// Has something due in each step and never finishes, so the scene that runs it can never rest.
Routine WaitFramesForever()
{
    for (;;)
        co_await rt::NextFrame{};
}

struct RestCase {
    std::string name;
    // Sets the scene going once it is loaded, the settling steps not yet taken.
    std::function<void(rt::Scene&, Player&, std::vector<uint64_t>&)> start;
    // When false, restsUntil is not compared and the rows just give 0.
    bool atRest;
    // Scene seconds from the start; infinity when only input can wake it.
    double restsUntil;
};

class SceneRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(SceneRest, RestsOnlyWhileNothingMovesAndUntilItsNextDeadline)
{
    rt::Log log;
    rt::Scene scene{rt::Services{&log}};
    Player* player = nullptr;
    scene.Load([&](ScreenObject& root) { player = &root.CreateChild("player").Add<Player>(); });
    std::vector<uint64_t> marks;
    scene.Step(kStep);
    // Deadlines are measured from here, where the row starts its waits. A 2 second wait must still
    // read as 2 after the 30 settling steps, though half a second of it has passed by then.
    const double start = scene.GetTime().time;
    GetParam().start(scene, *player, marks);
    for (int step = 0; step < kSettled; ++step)
        scene.Step(kStep);
    EXPECT_EQ(scene.IsAtRest(), GetParam().atRest);
    if (GetParam().atRest) {
        // Infinity is checked by itself, since the difference of two infinities is not a number.
        // The tolerance covers the rounding of times added up in steps of 1/60.
        if (std::isinf(GetParam().restsUntil))
            EXPECT_TRUE(std::isinf(scene.RestsUntil()));
        else
            EXPECT_NEAR(scene.RestsUntil() - start, GetParam().restsUntil, 1e-4);
    } else {
        // A scene kept awake must offer no quiet step at all, or a caller could skip steps that
        // move something.
        EXPECT_EQ(scene.QuietStepsAhead(kStep, 100), 0);
    }
}

// Rows at rest wait for a time or for nothing. The others hold something that needs each step: a
// frame wait, a tween, a moving behaviour or a held key.
const std::vector<RestCase> kRestCases = {
    {"NothingScheduled", [](rt::Scene&, Player&, auto&) {}, true, INFINITY},
    {"ARoutineWaitingSeconds",
     [](rt::Scene& scene, Player& player, auto& marks) { player.StartRoutine(WaitSecondsThenMark(2, marks, scene)); }, true, 2},
    {"TheEarliestOfTwoWaits",
     [](rt::Scene& scene, Player& player, auto& marks) {
         // The longer wait starts first, so a scene that kept the deadline of the first routine
         // would answer 3 instead of 1.5.
         player.StartRoutine(WaitSecondsThenMark(3, marks, scene));
         player.StartRoutine(WaitSecondsThenMark(1.5f, marks, scene));
     },
     true, 1.5},
    {"ATimedDestruction",
     [](rt::Scene& scene, Player& player, auto&) { scene.DestroyAfter(player.Object().CreateChild("gone"), 4); }, true, 4},
    {"ARoutineWaitingFrames", [](rt::Scene&, Player& player, auto&) { player.StartRoutine(WaitFramesForever()); }, false, 0},
    {"ATweenMoving",
     [](rt::Scene& scene, Player& player, auto&) { scene.Tweens().MoveWorldY(player.Object(), 5, 10); }, false, 0},
    {"ABehaviourPlayingOn", [](rt::Scene&, Player& player, auto&) { player.playing = true; }, false, 0},
    {"AKeyHeld", [](rt::Scene& scene, Player&, auto&) { scene.GetInput().PressKey(rt::Key::A); }, false, 0},
};

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Waits, SceneRest, ::testing::ValuesIn(kRestCases),
                         [](const ::testing::TestParamInfo<RestCase>& row) { return row.param.name; });

TEST(SceneRestSteps, AnInputWakesTheSceneForItsStep)
{
    rt::Log log;
    rt::Scene scene{rt::Services{&log}};
    scene.Load([](ScreenObject& root) { root.CreateChild("still"); });
    for (int step = 0; step < kSettled; ++step)
        scene.Step(kStep);
    ASSERT_TRUE(scene.IsAtRest());
    // The pointer is the only thing that changes after the scene was found at rest, so it alone
    // must make the next step a full one.
    scene.GetInput().SetPointerPosition({10, 10});
    EXPECT_FALSE(scene.IsQuietStep(kStep));
    EXPECT_TRUE(scene.StepOrRest(kStep)) << "the step that reads the input walks the screen";
}

TEST(SceneRestSteps, AWaitEndsAtTheSameFrameWhenTheStepsBeforeItRest)
{
    // Indexed by the bool of the loop: 0 holds the frames of the run with full steps, 1 those of
    // the run that may rest.
    std::vector<uint64_t> frames[2];
    for (bool rest : {false, true}) {
        rt::Log log;
        rt::Scene scene{rt::Services{&log}};
        Player* player = nullptr;
        scene.Load([&](ScreenObject& root) { player = &root.CreateChild("player").Add<Player>(); });
        player->StartRoutine(WaitSecondsThenMark(1.1f, frames[rest], scene));
        player->StartRoutine(WaitSecondsThenMark(2.35f, frames[rest], scene));
        int walked = 0;
        // StepOrRest returns whether it walked the scene, and the comma expression counts each
        // full step as 1. The 200 steps are about 3.3 seconds, enough for the 2.35 second wait to
        // end.
        for (int step = 0; step < 200; ++step)
            walked += rest ? int(scene.StepOrRest(kStep)) : (scene.Step(kStep), 1);
        if (rest) {
            // Settling and the two wake-ups need some full steps; fewer than 40 of 200 shows that
            // the waits between them were really rested.
            EXPECT_LT(walked, 40);
        }
    }
    EXPECT_EQ(frames[0], frames[1]);
    // Two empty lists would be equal too, so both waits must be seen to have ended.
    EXPECT_EQ(frames[1].size(), 2u);
}

// A clock the test moves by hand.
class HandClock final : public rt::ClockSource {
public:
    double now = 100;
    double Now() override { return now; }
    // Jumps to the asked time at once, and max keeps the clock from ever going back.
    void SleepUntil(double seconds) override { now = std::max(now, seconds); }
};

TEST(SceneRestSteps, AfterAWaitAtRestTheClockStandsWhereEveryStepWouldHaveLeftIt)
{
    rt::Log log;
    rt::Scene scene{rt::Services{&log}};
    std::vector<uint64_t> marks;
    Player* player = nullptr;
    scene.Load([&](ScreenObject& root) { player = &root.CreateChild("player").Add<Player>(); });
    HandClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    // Each wait on the pacer is paired with one scene step, here and in the loop below, so the
    // pacer's due times and the scene's frames stay in line.
    pacer.WaitForSteps();
    scene.Step(kStep);
    player->StartRoutine(WaitSecondsThenMark(3, marks, scene));
    for (int step = 0; step < kSettled; ++step) {
        pacer.WaitForSteps();
        scene.Step(kStep);
    }
    const double wake = rt::RestsUntilRealTime(scene, pacer, kStep);
    // If the wake time were not past the next due step, there would be nothing to rest through and
    // the checks below would show nothing.
    ASSERT_GT(wake, pacer.DueTime());
    // The loop sleeps to the step the wait ends in; every step before it is taken at rest.
    clock.now = wake;
    const uint64_t framesBefore = scene.GetTime().frameCount;
    const int64_t rested = rt::TakeStepsDueAtRest(scene, pacer, kStep, 1'000'000);
    // Rested steps count as frames like walked ones. The wait ends in frame 181 and settling stops
    // at frame 31, so frames 32 to 180, 149 of them, are rested.
    EXPECT_EQ(scene.GetTime().frameCount, framesBefore + uint64_t(rested));
    EXPECT_TRUE(marks.empty());
    ASSERT_EQ(pacer.WaitForSteps(), 1) << "the step the wait ends in is due, and only it";
    scene.StepOrRest(kStep);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], uint64_t(1 + 3 * 60)) << "the step the wait began after, then its 180 steps";
}

TEST(SceneRestSteps, AnInputWrittenWhileTheStepsDueAtRestAreTakenIsKeptForTheNextStep)
{
    rt::Log log;
    rt::Scene scene{rt::Services{&log}};
    scene.Load([](ScreenObject& root) { root.CreateChild("still"); });
    HandClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    for (int step = 0; step < kSettled; ++step) {
        pacer.WaitForSteps();
        scene.Step(kStep);
    }
    scene.GetInput().PressPointer(rt::PointerButton::Left);
    // Steps are due by now, so the 0 below comes from the waiting input and not from a clock with
    // nothing to catch up on.
    clock.now = pacer.DueTime(3);
    EXPECT_EQ(rt::TakeStepsDueAtRest(scene, pacer, kStep, 1'000'000), 0) << "no step is quiet with an input to read";
    // The press must still be there for the full step that follows; a rested step that used it up
    // would lose the click.
    EXPECT_TRUE(scene.GetInput().GetPointerButtonDown(rt::PointerButton::Left));
    EXPECT_TRUE(scene.StepOrRest(kStep));
}

} // namespace
