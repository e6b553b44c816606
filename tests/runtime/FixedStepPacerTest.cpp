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

} // namespace
