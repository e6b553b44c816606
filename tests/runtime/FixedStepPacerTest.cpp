#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/FixedStepPacer.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

// Real time that moves only when the loop sleeps or the test says a frame took so long.
class FakeClock final : public rt::ClockSource {
public:
    double Now() override { return now; }
    void SleepUntil(double seconds) override
    {
        sleeps.push_back(seconds - now);
        if (seconds > now)
            now = seconds;
    }

    double now = 100;
    std::vector<double> sleeps;
};

TEST(FixedStepPacer, TheFirstCallStepsAtOnceWithoutSleeping)
{
    FakeClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    EXPECT_EQ(pacer.WaitForSteps(), 1);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FixedStepPacer, AnIdleLoopSleepsUntilEachStepAndStepsOnce)
{
    FakeClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    pacer.WaitForSteps();
    for (int frame = 0; frame < 120; ++frame) {
        clock.now += 0.001;   // a frame of little work
        ASSERT_EQ(pacer.WaitForSteps(), 1) << "frame " << frame;
    }
    // Every frame slept for the rest of its step, none spun.
    ASSERT_EQ(clock.sleeps.size(), 120u);
    for (double slept : clock.sleeps)
        EXPECT_NEAR(slept, kStep - 0.001, 1e-9);
    // Two seconds of steps took two seconds of real time.
    EXPECT_NEAR(clock.now, 100 + 120 * kStep, 1e-6);
}

struct LateFrameCase {
    std::string name;
    double frameSeconds;   // how long the late frame's work took
    int expectedSteps;
    uint64_t expectedDropped;
};

class FixedStepPacerLateFrame : public ::testing::TestWithParam<LateFrameCase> {};

TEST_P(FixedStepPacerLateFrame, RunsTheStepsItMissedUpToTheBound)
{
    const LateFrameCase& row = GetParam();
    FakeClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    pacer.WaitForSteps();
    clock.now += row.frameSeconds;
    EXPECT_EQ(pacer.WaitForSteps(), row.expectedSteps);
    EXPECT_EQ(pacer.DroppedSteps(), row.expectedDropped);
    // Whatever happened, the next frame of little work is one step and is slept for.
    clock.sleeps.clear();
    EXPECT_EQ(pacer.WaitForSteps(), 1);
    EXPECT_EQ(clock.sleeps.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Frames, FixedStepPacerLateFrame,
                         ::testing::Values(LateFrameCase{"OnTime", 0.010, 1, 0},
                                           LateFrameCase{"AStepLate", 2.5 * kStep, 2, 0},
                                           LateFrameCase{"ThreeStepsLate", 3.5 * kStep, 3, 0},
                                           LateFrameCase{"JustAtTheBound", 5.2 * kStep, 5, 0},
                                           LateFrameCase{"AStallOfTwoSeconds", 2.0, 5, 115}),
                         [](const auto& row) { return row.param.name; });

TEST(FixedStepPacer, SlowFramesKeepTheGameOnTheRealClock)
{
    // Frames of 24 ms (41 a second) must still advance the game by one second a second.
    FakeClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    const double start = clock.now;
    long steps = pacer.WaitForSteps();
    while (clock.now - start < 10.0) {
        clock.now += 0.024;
        steps += pacer.WaitForSteps();
    }
    EXPECT_NEAR(double(steps) * kStep, clock.now - start, 2 * kStep);
    EXPECT_EQ(pacer.DroppedSteps(), 0u);
}

TEST(FixedStepPacer, AClockThatWakesEarlyIsSleptOnUntilTheStepIsDue)
{
    class EarlyClock final : public rt::ClockSource {
    public:
        double Now() override { return now; }
        void SleepUntil(double seconds) override
        {
            ++sleeps;
            now += (seconds - now) / 2 + 1e-6;   // half way each time
        }
        double now = 0;
        int sleeps = 0;
    } clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    pacer.WaitForSteps();
    EXPECT_EQ(pacer.WaitForSteps(), 1);
    EXPECT_GE(clock.now, kStep);
    EXPECT_GT(clock.sleeps, 1);
}

// --- Without sleeping: the browser calls the frame at the display's rate and asks which steps
// are due; the game's logic must still run 60 steps for every real second, and after a stall
// catch up only a little.

struct DisplayRateCase {
    std::string name;
    double frameSeconds;
    int frames;   // one real second of them
};

class FixedStepPacerDisplayRate : public ::testing::TestWithParam<DisplayRateCase> {};

TEST_P(FixedStepPacerDisplayRate, RunsSixtyStepsForEveryRealSecondAtAnyDisplayRate)
{
    const DisplayRateCase& row = GetParam();
    FakeClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    const double start = clock.now;
    EXPECT_EQ(pacer.StepsDueNow(), 1);   // the first frame lays the screen out before it is drawn
    int steps = 0;
    // A hair past each frame's time, as a real clock never lands on the exact tick.
    for (int frame = 1; frame <= row.frames; ++frame) {
        clock.now = start + frame * row.frameSeconds + 1e-9;
        steps += pacer.StepsDueNow();
    }
    EXPECT_EQ(steps, 60);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(pacer.DroppedSteps(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Displays, FixedStepPacerDisplayRate,
                         ::testing::Values(DisplayRateCase{"SixtyHertz", 1.0 / 60.0, 60},
                                           DisplayRateCase{"OneHundredTwentyHertz", 1.0 / 120.0, 120},
                                           DisplayRateCase{"NinetyHertz", 1.0 / 90.0, 90},
                                           DisplayRateCase{"FiftyHertz", 1.0 / 50.0, 50},
                                           DisplayRateCase{"ThirtyHertz", 1.0 / 30.0, 30}),
                         [](const auto& row) { return row.param.name; });

TEST(FixedStepPacer, AtTwiceTheRateEveryOtherFrameRunsAStep)
{
    FakeClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    const double start = clock.now;
    pacer.StepsDueNow();
    std::vector<int> steps;
    for (int frame = 1; frame <= 6; ++frame) {
        clock.now = start + frame / 120.0 + 1e-9;
        steps.push_back(pacer.StepsDueNow());
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST(FixedStepPacer, AStallSeenWithoutSleepingCatchesUpAtMostTheBoundAndDropsTheRest)
{
    FakeClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    pacer.StepsDueNow();
    clock.now += 2.0;
    EXPECT_EQ(pacer.StepsDueNow(), 5);
    EXPECT_EQ(pacer.DroppedSteps(), 115u);
    // The dropped time does not come back in the next frames.
    EXPECT_EQ(pacer.StepsDueNow(), 0);
    clock.now += kStep + 1e-9;
    EXPECT_EQ(pacer.StepsDueNow(), 1);
}

TEST(FixedStepPacer, RestartForgetsTheTimeOwedAndStepsOnceAtOnce)
{
    // A page brought back from the background: the time it spent there is not the game's.
    FakeClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    pacer.StepsDueNow();
    clock.now += 30.0;
    pacer.Restart();
    EXPECT_EQ(pacer.StepsDueNow(), 1);
    EXPECT_EQ(pacer.DroppedSteps(), 0u);
    clock.now += kStep * 0.5;
    EXPECT_EQ(pacer.StepsDueNow(), 0);
    clock.now += kStep * 0.5 + 1e-9;
    EXPECT_EQ(pacer.StepsDueNow(), 1);
}

TEST(FixedStepPacer, AClockThatGoesBackwardsAddsNothingAndDoesNotHoldTheGame)
{
    FakeClock clock;
    rt::FixedStepPacer pacer(clock, kStep, 5);
    pacer.StepsDueNow();
    clock.now -= 5.0;
    EXPECT_EQ(pacer.StepsDueNow(), 0);
    clock.now += kStep + 1e-9;
    EXPECT_EQ(pacer.StepsDueNow(), 1);
}

} // namespace
