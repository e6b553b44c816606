// The browser calls frames at the display's rate; the game's logic must still run 60 steps for
// every real second, and after a stall catch up only a little.

#include "platform/sdl/web/StepClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdl::web {
namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kMostSteps = 4;

struct RateCase {
    std::string name;
    double frameSeconds;
    int frames;
    int expectedSteps;
};

class StepClockRates : public testing::TestWithParam<RateCase> {};

TEST_P(StepClockRates, RunsSixtyStepsForEveryRealSecondAtAnyDisplayRate)
{
    StepClock clock(kStep, kMostSteps);
    int steps = 0;
    for (int frame = 0; frame < GetParam().frames; ++frame)
        steps += clock.Advance(GetParam().frameSeconds);
    EXPECT_EQ(steps, GetParam().expectedSteps);
}

// One real second (plus a hair for floating point) at each rate.
INSTANTIATE_TEST_SUITE_P(
    Displays, StepClockRates,
    testing::Values(RateCase{"SixtyHertz", 1.0 / 60.0 + 1e-9, 60, 60},
                    RateCase{"OneHundredTwentyHertz", 1.0 / 120.0 + 1e-9, 120, 60},
                    RateCase{"NinetyHertz", 1.0 / 90.0 + 1e-9, 90, 60},
                    RateCase{"FiftyHertz", 1.0 / 50.0 + 1e-9, 50, 60},
                    RateCase{"ThirtyHertz", 1.0 / 30.0 + 1e-9, 30, 60}),
    [](const testing::TestParamInfo<RateCase>& row) { return row.param.name; });

TEST(StepClock, AtTwiceTheRateEveryOtherFrameRunsAStep)
{
    StepClock clock(kStep, kMostSteps);
    std::vector<int> steps;
    for (int frame = 0; frame < 6; ++frame)
        steps.push_back(clock.Advance(1.0 / 120.0 + 1e-9));
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST(StepClock, AStallCatchesUpAtMostAFewStepsAndDropsTheRest)
{
    StepClock clock(kStep, kMostSteps);
    EXPECT_EQ(clock.Advance(2.0), kMostSteps);
    // The dropped time does not come back in the next frames.
    EXPECT_EQ(clock.Advance(kStep + 1e-9), 1);
}

TEST(StepClock, ResetForgetsTheTimeOwed)
{
    StepClock clock(kStep, kMostSteps);
    EXPECT_EQ(clock.Advance(kStep * 0.9), 0);
    clock.Reset();
    EXPECT_EQ(clock.Advance(kStep * 0.5), 0);
}

TEST(StepClock, AClockThatGoesBackwardsAddsNothing)
{
    StepClock clock(kStep, kMostSteps);
    EXPECT_EQ(clock.Advance(-5.0), 0);
    EXPECT_EQ(clock.Advance(kStep + 1e-9), 1);
}

} // namespace
} // namespace sdl::web
