// Named timers, driven frame by frame with fixed frame times that add up exactly in binary.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Tool/Timer_Tool.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace {

class Timers : public ::testing::Test {
protected:
    // The timers belong to the process; every test starts and ends with none.
    void SetUp() override
    {
        Timer_Tool::AllDeleteTimer();
        scene.Load([this](rt::ScreenObject& root) {
            toolObject = &root.CreateChild("Timer_Tool");
            toolObject->Add<Timer_Tool>();
        });
    }
    void TearDown() override { Timer_Tool::AllDeleteTimer(); }

    void Step(float frameTime, int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            scene.Step(frameTime);
    }
    // Counts its calls and the frame of each one.
    std::function<void()> Counter(std::vector<uint64_t>& frames)
    {
        return [this, &frames] { frames.push_back(scene.GetTime().frameCount); };
    }

    rt::Log log;
    rt::Scene scene{rt::Services{&log}};
    rt::ScreenObject* toolObject = nullptr;
};

using Frames = std::vector<uint64_t>;

TEST_F(Timers, SecondTimerUnderATakenKeyIsRefusedAndTheFirstRunsOn)
{
    Frames f, g;
    EXPECT_TRUE(Timer_Tool::OneShot("key", 1.0f, Counter(f)));
    EXPECT_FALSE(Timer_Tool::OneShot("key", 2.0f, Counter(g)));

    Step(0.0625f, 40);

    EXPECT_EQ(f, (Frames{16}));
    EXPECT_TRUE(g.empty());
}

TEST_F(Timers, RepeatedTimerFiresOnEveryFourthFrameOfAQuarterOfItsPeriod)
{
    Frames fired;
    EXPECT_TRUE(Timer_Tool::Repeated("tick", 0.5f, Counter(fired)));

    Step(0.125f, 12);

    EXPECT_EQ(fired, (Frames{4, 8, 12}));
}

TEST_F(Timers, OneShotTimerFiresOnceAndIsGone)
{
    Frames fired;
    Timer_Tool::OneShot("once", 0.25f, Counter(fired));

    Step(0.125f, 6);

    EXPECT_EQ(fired, (Frames{2}));
    EXPECT_FALSE(Timer_Tool::DeleteTimer("once"));
}

TEST_F(Timers, AllDeleteTimerTellsWhetherThereWasAnyAndLeavesNone)
{
    EXPECT_FALSE(Timer_Tool::AllDeleteTimer());

    Frames fired;
    Timer_Tool::OneShot("a", 0.125f, Counter(fired));
    Timer_Tool::Repeated("b", 0.125f, Counter(fired));
    EXPECT_TRUE(Timer_Tool::AllDeleteTimer());

    Step(0.125f, 2);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(Timer_Tool::DeleteTimer("a"));
    EXPECT_FALSE(Timer_Tool::DeleteTimer("b"));
    EXPECT_FALSE(Timer_Tool::AllDeleteTimer());
}

TEST_F(Timers, TwoOneShotTimersDueInTheSameFrameBothFireAndAreBothRemoved)
{
    Frames a, b;
    Timer_Tool::OneShot("a", 0.25f, Counter(a));
    Timer_Tool::OneShot("b", 0.2f, Counter(b));

    Step(0.125f, 4);

    EXPECT_EQ(a, (Frames{2}));
    EXPECT_EQ(b, (Frames{2}));
    EXPECT_FALSE(Timer_Tool::DeleteTimer("a"));
    EXPECT_FALSE(Timer_Tool::DeleteTimer("b"));
}

TEST_F(Timers, CallbackDeletingItsOwnTimerRemovesOnlyThatOne)
{
    Frames self, next;
    Timer_Tool::Repeated("a", 0.125f, [&] {
        self.push_back(scene.GetTime().frameCount);
        EXPECT_TRUE(Timer_Tool::DeleteTimer("a"));
    });
    Timer_Tool::OneShot("b", 0.125f, Counter(next));
    Timer_Tool::Repeated("c", 10.0f, [] {});

    Step(0.125f, 3);

    EXPECT_EQ(self, (Frames{1}));
    // The timer after the deleted one is still visited in the same pass.
    EXPECT_EQ(next, (Frames{1}));
    EXPECT_FALSE(Timer_Tool::DeleteTimer("a"));
    EXPECT_TRUE(Timer_Tool::DeleteTimer("c"));
}

TEST_F(Timers, OneShotCallbackThatDeletesItselfIsNotRemovedASecondTime)
{
    Frames replacement;
    Timer_Tool::OneShot("a", 0.125f, [&] {
        Timer_Tool::DeleteTimer("a");
        // A new timer under the same key belongs to the next pass and must survive the removal
        // that follows a one-shot firing.
        Timer_Tool::OneShot("a", 0.125f, Counter(replacement));
    });

    Step(0.125f, 3);

    EXPECT_EQ(replacement, (Frames{2}));
}

TEST_F(Timers, TimerDeletedByAnEarlierCallbackIsNotVisitedAgain)
{
    Frames deleted;
    Timer_Tool::OneShot("a", 0.125f, [] { Timer_Tool::DeleteTimer("b"); });
    Timer_Tool::OneShot("b", 0.125f, Counter(deleted));

    Step(0.125f, 3);

    EXPECT_TRUE(deleted.empty());
}

TEST_F(Timers, TimerAddedDuringAPassStartsCountingInTheNextPass)
{
    Frames added;
    Timer_Tool::OneShot("a", 0.125f, [&] { Timer_Tool::OneShot("z", 0.0f, Counter(added)); });

    Step(0.125f, 1);
    EXPECT_TRUE(added.empty());
    Step(0.125f, 1);
    EXPECT_EQ(added, (Frames{2}));
}

TEST_F(Timers, TimeAtOrBelowZeroFiresInTheFirstPassAndARepeatedOneInEveryPass)
{
    Frames once, every;
    Timer_Tool::OneShot("once", 0.0f, Counter(once));
    Timer_Tool::Repeated("every", -1.0f, Counter(every));

    Step(0.125f, 3);

    EXPECT_EQ(once, (Frames{1}));
    EXPECT_EQ(every, (Frames{1, 2, 3}));
}

TEST_F(Timers, LongFrameFiresARepeatedTimerOnceAndDropsTheRest)
{
    Frames fired;
    Timer_Tool::Repeated("tick", 0.25f, Counter(fired));

    Step(1.0f, 1);
    Step(0.125f, 1);
    EXPECT_EQ(fired, (Frames{1}));
    Step(0.125f, 1);
    EXPECT_EQ(fired, (Frames{1, 3}));
}

TEST_F(Timers, ElapsedTimeIsTheScaledFrameTime)
{
    Frames fired;
    Timer_Tool::OneShot("slow", 0.25f, Counter(fired));
    scene.SetTimeScale(0.5f);

    Step(0.25f, 1);
    EXPECT_TRUE(fired.empty());
    Step(0.25f, 1);
    EXPECT_EQ(fired, (Frames{2}));
}

TEST_F(Timers, WithoutAnActiveInstanceTimersWaitWhereTheyStood)
{
    Frames fired;
    Timer_Tool::OneShot("later", 0.5f, Counter(fired));
    Step(0.125f, 2);

    toolObject->Hide();
    Step(0.125f, 8);
    EXPECT_TRUE(fired.empty());

    toolObject->Show();
    Step(0.125f, 1);
    EXPECT_TRUE(fired.empty());
    Step(0.125f, 1);
    EXPECT_EQ(fired, (Frames{12}));
}

TEST_F(Timers, TimersOutliveTheInstanceAndASecondInstanceDrivesThemOnce)
{
    Frames fired;
    Timer_Tool::Repeated("tick", 0.25f, Counter(fired));
    Step(0.125f, 1);

    scene.DestroyNow(*toolObject);
    Step(0.125f, 4);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(Timer_Tool::I, nullptr);

    // Two instances made in one frame: the first is replaced but lives to the end of the frame,
    // and the timers must not advance twice in it.
    scene.Root().CreateChild("First").Add<Timer_Tool>();
    scene.Root().CreateChild("Second").Add<Timer_Tool>();
    Step(0.125f, 1);
    EXPECT_EQ(fired, (Frames{6}));
    Step(0.125f, 2);
    EXPECT_EQ(fired, (Frames{6, 8}));
}

TEST_F(Timers, KeysAreComparedExactly)
{
    Frames fired;
    Timer_Tool::OneShot("Key", 1.0f, Counter(fired));

    EXPECT_TRUE(Timer_Tool::OneShot("key", 1.0f, Counter(fired)));
    EXPECT_FALSE(Timer_Tool::DeleteTimer("KEY"));
    EXPECT_TRUE(Timer_Tool::DeleteTimer("Key"));
    EXPECT_TRUE(Timer_Tool::DeleteTimer("key"));
}

TEST_F(Timers, AddTimerRegistersATimerMadeByTheCaller)
{
    Frames fired;
    Timer timer("t", 0.25f, ETimerType::OneShot, Counter(fired));
    EXPECT_EQ(timer.curTime, 0.0f);
    EXPECT_TRUE(Timer_Tool::AddTimer(timer));
    EXPECT_FALSE(Timer_Tool::AddTimer(timer));

    Step(0.125f, 2);
    EXPECT_EQ(fired, (Frames{2}));
}

} // namespace
