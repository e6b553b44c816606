#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace {

using rt::NextFrame;
using rt::Routine;
using rt::RoutineHandle;
using rt::ScreenObject;
using rt::WaitSeconds;
using rt::WaitUntil;

class Host : public rt::Behaviour {};

class RoutineFixture : public ::testing::Test {
protected:
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    std::vector<std::string> steps;
    rt::Scene scene{rt::Services{&log}};
    Host* host = nullptr;

    RoutineFixture()
    {
        log.AddSink(capture);
        scene.Load([&](ScreenObject& root) { host = &root.CreateChild("host").Add<Host>(); });
    }
    // Frames stepped until `steps` reaches `count` entries, or -1.
    int FramesUntil(size_t count, int limit = 1000)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            scene.Step(1 / 60.f);
            if (steps.size() >= count)
                return frame;
        }
        return -1;
    }
};

Routine WaitThenNote(std::vector<std::string>& steps, float seconds)
{
    steps.push_back("first");
    co_await WaitSeconds{seconds};
    steps.push_back("after wait");
}

TEST_F(RoutineFixture, StartingRunsTheFirstStepInsideTheStartCall)
{
    Routine routine = WaitThenNote(steps, 1);
    EXPECT_TRUE(steps.empty()) << "making a routine runs nothing";
    RoutineHandle handle = host->StartRoutine(std::move(routine));
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(handle.IsRunning());
}

struct WaitCase {
    const char* name;
    float seconds;
    int expectedFrame;   // frame, from the start, in which the routine resumes at 60 frames/s
};

class WaitSecondsAtSixtyFrames : public RoutineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSecondsAtSixtyFrames, ResumesInTheFirstFrameThatReachesTheWait)
{
    host->StartRoutine(WaitThenNote(steps, GetParam().seconds));
    EXPECT_EQ(FramesUntil(2), GetParam().expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitSecondsAtSixtyFrames,
                         ::testing::Values(WaitCase{"zero_waits_one_frame", 0.0f, 1},
                                           WaitCase{"one_frame_exactly", 1 / 60.f, 1},
                                           WaitCase{"typewriter_unit", 0.07f, 5},
                                           WaitCase{"card_gate", 1.25f, 75},
                                           WaitCase{"fade_pause", 1.1f, 66},
                                           WaitCase{"two_seconds", 2.0f, 120}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RoutineFixture, WaitSecondsUsesScaledGameTime)
{
    scene.SetTimeScale(0.5f);
    host->StartRoutine(WaitThenNote(steps, 1));
    EXPECT_EQ(FramesUntil(2), 120);
}

Routine NoteEveryFrame(std::vector<std::string>& steps, int count)
{
    for (int i = 0; i < count; ++i) {
        steps.push_back("step " + std::to_string(i));
        co_await NextFrame{};
    }
}

TEST_F(RoutineFixture, NextFrameResumesOncePerFrame)
{
    host->StartRoutine(NoteEveryFrame(steps, 3));
    EXPECT_EQ(steps.size(), 1u);
    scene.Step(1 / 60.f);
    EXPECT_EQ(steps.size(), 2u);
    scene.Step(1 / 60.f);
    EXPECT_EQ(steps.size(), 3u);
}

Routine WaitForFlag(std::vector<std::string>& steps, const bool& flag, int& tests)
{
    co_await WaitUntil{[&] {
        ++tests;
        return flag;
    }};
    steps.push_back("released");
}

TEST_F(RoutineFixture, WaitUntilTestsAtOnceThenOncePerFrame)
{
    bool flag = false;
    int tests = 0;
    host->StartRoutine(WaitForFlag(steps, flag, tests));
    EXPECT_EQ(tests, 1);
    scene.Step(1 / 60.f);
    scene.Step(1 / 60.f);
    EXPECT_EQ(tests, 3);
    EXPECT_TRUE(steps.empty());
    flag = true;
    scene.Step(1 / 60.f);
    EXPECT_EQ(steps, (std::vector<std::string>{"released"}));
}

TEST_F(RoutineFixture, ConditionAlreadyTrueDoesNotSuspend)
{
    bool flag = true;
    int tests = 0;
    host->StartRoutine(WaitForFlag(steps, flag, tests));
    EXPECT_EQ(steps, (std::vector<std::string>{"released"}));
}

TEST_F(RoutineFixture, StoppingPreventsEveryFurtherStep)
{
    RoutineHandle handle = host->StartRoutine(WaitThenNote(steps, 0.5f));
    host->StopRoutine(handle);
    EXPECT_FALSE(handle.IsRunning());
    FramesUntil(2, 120);
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    host->StopRoutine(handle);   // stopping twice is harmless
}

TEST_F(RoutineFixture, HidingTheOwnerEndsItsRoutinesAndShowingDoesNotRestartThem)
{
    RoutineHandle handle = host->StartRoutine(WaitThenNote(steps, 0.5f));
    host->Object().Hide();
    EXPECT_FALSE(handle.IsRunning());
    host->Object().Show();
    FramesUntil(2, 120);
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
}

TEST_F(RoutineFixture, DestroyingTheOwnerEndsItsRoutines)
{
    RoutineHandle handle = host->StartRoutine(WaitThenNote(steps, 0.5f));
    host->Object().Destroy();
    scene.Step(1 / 60.f);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, HiddenObjectRefusesToStartARoutineWithAMessage)
{
    host->Object().Hide();
    RoutineHandle handle = host->StartRoutine(WaitThenNote(steps, 0.5f));
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(capture->ContainsPrefix("StartRoutine(): host is hidden"));
}

// A process made current from inside the first step of another is stored first and then
// displaced: the outer call keeps the handle of the routine it started, not the inner one.
struct FadeLikeHost : rt::Behaviour {
    RoutineHandle current;
    std::vector<std::string>* steps = nullptr;

    void SetCurrent(Routine routine)
    {
        StopRoutine(current);
        current = StartRoutine(std::move(routine));
    }
    Routine Inner()
    {
        co_await WaitSeconds{0.5f};
        steps->push_back("inner finished");
    }
    Routine Outer()
    {
        SetCurrent(Inner());
        co_await WaitSeconds{1.0f};
        steps->push_back("outer finished");
    }
};

TEST_F(RoutineFixture, RoutineStartedFromTheFirstStepOfAnotherCannotBeStoppedThroughTheHandle)
{
    auto& fader = scene.Root().CreateChild("fader").Add<FadeLikeHost>();
    fader.steps = &steps;
    fader.SetCurrent(fader.Outer());
    fader.SetCurrent(Routine{});   // a later request stops only the outer one
    FramesUntil(1, 120);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner finished"}));
}

Routine StopSelf(std::vector<std::string>& steps, Host& host, RoutineHandle& self)
{
    steps.push_back("before");
    co_await NextFrame{};
    host.StopRoutine(self);
    steps.push_back("rest of this step still runs");
    co_await NextFrame{};
    steps.push_back("never");
}

TEST_F(RoutineFixture, RoutineThatStopsItselfEndsAtItsNextWait)
{
    RoutineHandle self;
    self = host->StartRoutine(StopSelf(steps, *host, self));
    scene.Step(1 / 60.f);
    scene.Step(1 / 60.f);
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "rest of this step still runs"}));
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

Routine Throwing()
{
    co_await NextFrame{};
    throw std::runtime_error("broken step");
}

TEST_F(RoutineFixture, ExceptionInAStepReachesTheFrameLoop)
{
    host->StartRoutine(Throwing());
    EXPECT_THROW(scene.Step(1 / 60.f), std::runtime_error);
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

} // namespace
