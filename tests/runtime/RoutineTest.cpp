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

// --- Routines that co_await routines

// Notes when its frame is freed, so a test can tell that a stopped child is really gone.
struct FrameWatch {
    std::vector<std::string>& steps;
    std::string name;
    ~FrameWatch() { steps.push_back(name + " freed"); }
};

Routine Child(std::vector<std::string>& steps, float seconds)
{
    FrameWatch watch{steps, "child"};
    steps.push_back("child first");
    co_await WaitSeconds{seconds};
    steps.push_back("child second");
    co_await NextFrame{};
    steps.push_back("child last");
}

Routine Parent(std::vector<std::string>& steps, const rt::Scene& scene, float childSeconds)
{
    FrameWatch watch{steps, "parent"};
    steps.push_back("parent before");
    co_await Child(steps, childSeconds);
    steps.push_back("parent after, frame " + std::to_string(scene.GetTime().frameCount));
    co_await NextFrame{};
    steps.push_back("parent last");
}

TEST_F(RoutineFixture, AwaitedChildRunsItsStepsThenTheParentGoesOnInTheSameFrame)
{
    RoutineHandle handle = host->StartRoutine(Parent(steps, scene, 0.5f));
    // The child's first step runs inside the parent's first step, inside the start call.
    EXPECT_EQ(steps, (std::vector<std::string>{"parent before", "child first"}));
    EXPECT_EQ(scene.RunningRoutineCount(), 1u) << "the child runs under the parent's handle";

    // 0.5 s is frame 30; the child's next frame is 31, and the parent goes on in frame 31 too.
    EXPECT_EQ(FramesUntil(3), 30);
    EXPECT_EQ(steps.back(), "child second");
    EXPECT_EQ(FramesUntil(6), 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"parent before", "child first", "child second", "child last", "child freed",
                                               "parent after, frame 31"}));
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_EQ(FramesUntil(8), 1);
    EXPECT_EQ(steps.back(), "parent freed");
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

Routine Immediate(std::vector<std::string>& steps)
{
    steps.push_back("immediate");
    co_return;
}

Routine AwaitsWithoutWaiting(std::vector<std::string>& steps)
{
    co_await Immediate(steps);
    co_await Routine{};   // an empty routine is nothing to wait for
    steps.push_back("parent on");
    co_await NextFrame{};
    steps.push_back("parent last");
}

TEST_F(RoutineFixture, ChildThatNeverWaitsLetsTheParentGoOnAtOnce)
{
    host->StartRoutine(AwaitsWithoutWaiting(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"immediate", "parent on"}));
    EXPECT_EQ(FramesUntil(3), 1);
}

Routine GrandChild(std::vector<std::string>& steps)
{
    co_await NextFrame{};
    steps.push_back("grandchild");
}

Routine Middle(std::vector<std::string>& steps)
{
    co_await GrandChild(steps);
    co_await GrandChild(steps);
    steps.push_back("middle");
}

Routine Top(std::vector<std::string>& steps)
{
    co_await Middle(steps);
    steps.push_back("top");
}

TEST_F(RoutineFixture, ChildrenNestAndRunOneAfterAnother)
{
    host->StartRoutine(Top(steps));
    EXPECT_EQ(FramesUntil(1), 1);
    EXPECT_EQ(FramesUntil(4), 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"grandchild", "grandchild", "middle", "top"}));
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

struct EndCase {
    const char* name;
    void (*end)(Host& host, RoutineHandle handle);
};

class EndingTheParent : public RoutineFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndingTheParent, EndsTheChildWhereItStandsAndFreesBoth)
{
    RoutineHandle handle = host->StartRoutine(Parent(steps, scene, 0.5f));
    scene.Step(1 / 60.f);
    GetParam().end(*host, handle);
    scene.Step(1 / 60.f);   // a destruction takes effect at the end of the frame

    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
    EXPECT_EQ(steps, (std::vector<std::string>{"parent before", "child first", "child freed", "parent freed"}));
    for (int frame = 0; frame < 60; ++frame)
        scene.Step(1 / 60.f);
    EXPECT_EQ(steps.size(), 4u) << "no step of either runs afterwards";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndingTheParent,
    ::testing::Values(EndCase{"stopped", [](Host& host, RoutineHandle handle) { host.StopRoutine(handle); }},
                      EndCase{"owner_hidden", [](Host& host, RoutineHandle) { host.Object().Hide(); }},
                      EndCase{"owner_destroyed", [](Host& host, RoutineHandle) { host.Object().Destroy(); }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

Routine StopsItsParent(std::vector<std::string>& steps, Host& host, RoutineHandle& parent)
{
    co_await NextFrame{};
    host.StopRoutine(parent);
    steps.push_back("rest of the child's step");
    co_await NextFrame{};
    steps.push_back("never");
}

Routine ParentOfStopper(std::vector<std::string>& steps, Host& host, RoutineHandle& self)
{
    co_await StopsItsParent(steps, host, self);
    steps.push_back("never after");
}

TEST_F(RoutineFixture, ChildThatStopsItsParentEndsBothAtItsNextWait)
{
    RoutineHandle self;
    self = host->StartRoutine(ParentOfStopper(steps, *host, self));
    scene.Step(1 / 60.f);
    scene.Step(1 / 60.f);
    EXPECT_EQ(steps, (std::vector<std::string>{"rest of the child's step"}));
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

Routine ThrowingChild()
{
    co_await NextFrame{};
    throw std::runtime_error("broken child");
}

Routine CatchesItsChild(std::vector<std::string>& steps)
{
    try {
        co_await ThrowingChild();
    } catch (const std::runtime_error& failure) {
        steps.push_back(std::string("caught ") + failure.what());
    }
    co_await NextFrame{};
    steps.push_back("parent goes on");
}

Routine LetsItsChildFail()
{
    co_await ThrowingChild();
}

TEST_F(RoutineFixture, FailureInAChildReachesTheParentAtItsAwait)
{
    host->StartRoutine(CatchesItsChild(steps));
    EXPECT_EQ(FramesUntil(2), 2);
    EXPECT_EQ(steps, (std::vector<std::string>{"caught broken child", "parent goes on"}));

    host->StartRoutine(LetsItsChildFail());
    EXPECT_THROW(scene.Step(1 / 60.f), std::runtime_error);
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

} // namespace
