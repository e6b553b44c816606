#include "runtime/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs a piece of test code during the per-frame steps of a frame, where game code makes its tweens.
class FrameScript : public rt::Behaviour {
public:
    std::function<void()> nextFrame;

protected:
    void FrameStep() override
    {
        if (auto action = std::move(nextFrame)) {
            nextFrame = nullptr;
            action();
        }
    }
};

// Something with a colour that a tween writes into, living on the object it belongs to.
class Tinted : public rt::Behaviour {
public:
    rt::Colour colour = rt::Colour::White();
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Load([this](rt::ScreenObject& root) {
            script = &root.Add<FrameScript>();
            card = &root.CreateChild("Card");
            other = &root.CreateChild("Other");
        });
    }

    void StepFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            scene.Step(kFrame);
    }
    // Steps one frame, running action during its per-frame steps.
    void DuringNextFrame(std::function<void()> action)
    {
        script->nextFrame = std::move(action);
        scene.Step(kFrame);
    }
    rt::TweenService& Tweens() { return scene.Tweens(); }

    rt::Log log;
    rt::Scene scene{rt::Services{.log = &log}};
    FrameScript* script = nullptr;
    rt::ScreenObject* card = nullptr;
    rt::ScreenObject* other = nullptr;
};

// --- Timing

struct TimingCase {
    std::string name;
    float duration;
    int framesToEnd;   // frames after the one in which the tween is made
};

class TweenTimingTest : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TweenTimingTest, ReachesItsExactEndOnTheFrameItsDurationAddsUpTo)
{
    const TimingCase& row = GetParam();
    // start + (target - start) in floats misses these targets, so only an exact end write meets them.
    const rt::Vec3 start{1234.5f, -3.3f, 100.7f};
    const rt::Vec3 target{0.001f, 0.333f, 0.013f};
    card->SetWorldPosition(start);
    int completions = 0;
    rt::TweenHandle handle;
    DuringNextFrame([&] {
        handle = Tweens().MoveWorld(*card, target, row.duration).OnComplete([&] { ++completions; });
    });
    EXPECT_EQ(card->WorldPosition(), start) << "a tween does not move in the frame it is made";

    StepFrames(row.framesToEnd - 1);
    if (row.framesToEnd > 1) {
        EXPECT_NE(card->WorldPosition(), target);
        EXPECT_TRUE(handle.IsActive());
        EXPECT_EQ(completions, 0);
    }

    StepFrames(1);
    EXPECT_EQ(card->WorldPosition(), target);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);

    StepFrames(5);
    EXPECT_EQ(completions, 1);
}

INSTANTIATE_TEST_SUITE_P(Durations, TweenTimingTest,
                         ::testing::Values(TimingCase{"OneSecond", 1.0f, 60}, TimingCase{"OneAndAQuarterSeconds", 1.25f, 75},
                                           TimingCase{"HalfSecond", 0.5f, 30}, TimingCase{"ZeroDuration", 0.0f, 1}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(TweenTest, FirstMoveAddsTheWholeTimeOfTheNextFrame)
{
    DuringNextFrame([&] { Tweens().MoveWorld(*card, {60, 0, 0}, 1.0f, rt::Ease::Linear); });
    StepFrames(1);
    EXPECT_NEAR(card->WorldPosition().x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, TweenMadeBetweenFramesMovesInTheNextFrame)
{
    Tweens().MoveWorld(*card, {60, 0, 0}, 1.0f, rt::Ease::Linear);
    StepFrames(1);
    EXPECT_NEAR(card->WorldPosition().x, 1.0f, 1e-4f);
    StepFrames(59);
    EXPECT_EQ(card->WorldPosition().x, 60.0f);
}

TEST_F(TweenTest, RunsOnScaledTime)
{
    scene.SetTimeScale(0.5f);
    Tweens().MoveWorld(*card, {1, 0, 0}, 1.0f, rt::Ease::Linear);
    StepFrames(60);
    EXPECT_NEAR(card->WorldPosition().x, 0.5f, 1e-4f);
    StepFrames(60);
    EXPECT_EQ(card->WorldPosition().x, 1.0f);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, MoveWorldReachesTheWorldTargetBelowAMovedAndScaledParent)
{
    rt::ScreenObject& table = scene.Root().CreateChild("Table");
    table.SetLocalPosition({100, 20, 0});
    table.SetLocalScale({2, 2, 2});
    rt::ScreenObject& onTable = table.CreateChild("Card");
    Tweens().MoveWorld(onTable, {3, 4, 5}, 0.5f);
    StepFrames(30);
    rt::Vec3 reached = onTable.WorldPosition();
    EXPECT_NEAR(reached.x, 3, 1e-4f);
    EXPECT_NEAR(reached.y, 4, 1e-4f);
    EXPECT_NEAR(reached.z, 5, 1e-4f);
}

// --- Easing

struct EaseCase {
    std::string name;
    rt::Ease ease;
    float atQuarter;
    float atHalf;
};

class TweenEaseTest : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(TweenEaseTest, CurvePassesThroughItsKnownValues)
{
    const EaseCase& row = GetParam();
    EXPECT_FLOAT_EQ(rt::EvaluateEase(row.ease, 0.0f), 0.0f);
    EXPECT_NEAR(rt::EvaluateEase(row.ease, 0.25f), row.atQuarter, 1e-6f);
    EXPECT_NEAR(rt::EvaluateEase(row.ease, 0.5f), row.atHalf, 1e-6f);
    EXPECT_FLOAT_EQ(rt::EvaluateEase(row.ease, 1.0f), 1.0f);
}

TEST_P(TweenEaseTest, MovementHalfwayThroughStandsWhereTheCurveSays)
{
    const EaseCase& row = GetParam();
    Tweens().MoveWorld(*card, {10, 0, 0}, 1.0f, row.ease);
    StepFrames(30);
    EXPECT_NEAR(card->WorldPosition().x, 10 * row.atHalf, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Eases, TweenEaseTest,
                         ::testing::Values(EaseCase{"Linear", rt::Ease::Linear, 0.25f, 0.5f},
                                           EaseCase{"InOutSine", rt::Ease::InOutSine, 0.14644661f, 0.5f},
                                           EaseCase{"OutQuad", rt::Ease::OutQuad, 0.4375f, 0.75f}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(TweenTest, OutQuadIsTheDefaultEase)
{
    Tweens().MoveWorld(*card, {10, 0, 0}, 1.0f);
    StepFrames(30);
    EXPECT_NEAR(card->WorldPosition().x, 7.5f, 1e-3f);
}

// --- Takeover

struct TakeoverCase {
    std::string name;
    std::string olderKey;
    std::string newerKey;
    bool sameOwner;
    bool olderSurvives;
};

class TweenTakeoverTest : public TweenTest, public ::testing::WithParamInterface<TakeoverCase> {};

TEST_P(TweenTakeoverTest, NewerTweenEndsOnlyTheOlderOnesItCovers)
{
    const TakeoverCase& row = GetParam();
    float olderValue = 0, newerValue = 0;
    int olderCompletions = 0;
    rt::TweenHandle older = Tweens()
                                .TweenFloat(
                                    *card, row.olderKey, [&] { return olderValue; }, [&](float v) { olderValue = v; }, 1.0f,
                                    0.5f)
                                .OnComplete([&] { ++olderCompletions; });
    StepFrames(10);
    float olderWhenTakenOver = olderValue;
    rt::ScreenObject& newerOwner = row.sameOwner ? *card : *other;
    rt::TweenHandle newer = Tweens().TweenFloat(
        newerOwner, row.newerKey, [&] { return newerValue; }, [&](float v) { newerValue = v; }, 1.0f, 0.5f);

    EXPECT_EQ(older.IsActive(), row.olderSurvives);
    EXPECT_TRUE(newer.IsActive());
    StepFrames(30);
    EXPECT_EQ(newerValue, 1.0f);
    if (row.olderSurvives) {
        EXPECT_EQ(olderValue, 1.0f);
        EXPECT_EQ(olderCompletions, 1);
    } else {
        EXPECT_EQ(olderValue, olderWhenTakenOver) << "a tween that was taken over is left where it stood";
        EXPECT_EQ(olderCompletions, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TweenTakeoverTest,
    ::testing::Values(TakeoverCase{"SameKey", "position", "position", true, false},
                      TakeoverCase{"WholeCoversPart", "position.y", "position", true, false},
                      TakeoverCase{"PartLeavesWhole", "position", "position.y", true, true},
                      TakeoverCase{"SiblingParts", "position.x", "position.y", true, true},
                      TakeoverCase{"HeightLeavesAcross", "position.xz", "position.y", true, true},
                      TakeoverCase{"WholeCoversAcross", "position.xz", "position", true, false},
                      TakeoverCase{"OtherProperty", "position", "colour", true, true},
                      TakeoverCase{"GroupCoversMember", "light.intensity", "light", true, false},
                      TakeoverCase{"LightValuesApart", "light.intensity", "light.colour", true, true},
                      TakeoverCase{"LongerNameIsNotAPart", "positionOffset", "position", true, true},
                      TakeoverCase{"OtherObject", "position", "position", false, true}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(TweenTest, SecondMoveReplacesTheFirst)
{
    int firstCompletions = 0;
    Tweens().MoveWorld(*card, {10, 0, 0}, 1.0f).OnComplete([&] { ++firstCompletions; });
    StepFrames(30);
    Tweens().MoveWorld(*card, {0, -4, 0}, 1.0f, rt::Ease::Linear);
    StepFrames(30);
    EXPECT_NE(card->WorldPosition().x, 10.0f);
    StepFrames(30);
    EXPECT_EQ(card->WorldPosition(), (rt::Vec3{0, -4, 0}));
    EXPECT_EQ(firstCompletions, 0);
}

TEST_F(TweenTest, RiseDuringAFullMoveRunsBesideItAndWinsOnHeight)
{
    Tweens().MoveWorld(*card, {10, 0, 6}, 1.0f, rt::Ease::Linear);
    Tweens().MoveWorldY(*card, 5.0f, 0.5f, rt::Ease::Linear);
    EXPECT_EQ(Tweens().ActiveCount(), 2u);
    StepFrames(30);
    EXPECT_NEAR(card->WorldPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(card->WorldPosition().z, 3.0f, 1e-3f);
    EXPECT_EQ(card->WorldPosition().y, 5.0f);
    StepFrames(30);
    EXPECT_EQ(card->WorldPosition(), (rt::Vec3{10, 0, 6})) << "the full move, alone again, drives every axis";
}

TEST_F(TweenTest, MoveAcrossLeavesTheHeightWhereARiseEndsIt)
{
    Tweens().MoveWorldXZ(*card, {10, -7, 6}, 1.0f, rt::Ease::Linear);
    Tweens().MoveWorldY(*card, 5.0f, 0.5f, rt::Ease::Linear);
    StepFrames(30);
    EXPECT_NEAR(card->WorldPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(card->WorldPosition().z, 3.0f, 1e-3f);
    EXPECT_EQ(card->WorldPosition().y, 5.0f);
    StepFrames(30);
    EXPECT_EQ(card->WorldPosition(), (rt::Vec3{10, 5, 6})) << "the move across never writes the height, not even its target's";
}

TEST_F(TweenTest, FullMoveTakesOverARise)
{
    rt::TweenHandle rise = Tweens().MoveWorldY(*card, 5.0f, 1.0f);
    StepFrames(10);
    Tweens().MoveWorld(*card, {1, 2, 3}, 0.5f);
    EXPECT_FALSE(rise.IsActive());
    StepFrames(30);
    EXPECT_EQ(card->WorldPosition(), (rt::Vec3{1, 2, 3}));
}

TEST_F(TweenTest, ScaleRunsBesideAMove)
{
    Tweens().MoveWorld(*card, {1, 0, 0}, 0.5f);
    Tweens().ScaleTo(*card, {2, 3, 1}, 0.5f);
    StepFrames(30);
    EXPECT_EQ(card->WorldPosition(), (rt::Vec3{1, 0, 0}));
    EXPECT_EQ(card->LocalScale(), (rt::Vec3{2, 3, 1}));
}

// --- Stopping

TEST_F(TweenTest, StopAllLeavesTheObjectWhereItStandsAndSparesOthers)
{
    int completions = 0;
    Tweens().MoveWorld(*card, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Tweens().ScaleTo(*card, {2, 2, 2}, 1.0f).OnComplete([&] { ++completions; });
    Tweens().MoveWorld(*other, {0, 10, 0}, 1.0f);
    StepFrames(30);
    rt::Vec3 stoodAt = card->WorldPosition();
    rt::Vec3 scaleAt = card->LocalScale();
    Tweens().StopAll(*card);
    EXPECT_EQ(Tweens().ActiveCount(), 1u);
    StepFrames(60);
    EXPECT_EQ(card->WorldPosition(), stoodAt);
    EXPECT_EQ(card->LocalScale(), scaleAt);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(other->WorldPosition(), (rt::Vec3{0, 10, 0}));
}

TEST_F(TweenTest, HandleStopsOneTweenWithoutCompletingIt)
{
    int completions = 0;
    rt::TweenHandle move = Tweens().MoveWorld(*card, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Tweens().ScaleTo(*card, {2, 2, 2}, 1.0f);
    StepFrames(30);
    rt::Vec3 stoodAt = card->WorldPosition();
    move.Stop();
    EXPECT_FALSE(move.IsActive());
    StepFrames(60);
    EXPECT_EQ(card->WorldPosition(), stoodAt);
    EXPECT_EQ(card->LocalScale(), (rt::Vec3{2, 2, 2}));
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, JoltWhileEnteringEndsWhereTheCardStoodWhenJolted)
{
    Tweens().MoveWorld(*card, {10, 0, 0}, 1.0f);
    StepFrames(20);
    rt::Vec3 jolted = card->WorldPosition();
    DuringNextFrame([&] {
        Tweens().StopAll(*card);
        Tweens().PunchWorldPosition(*card, {0, 0.3f, 0}, 0.5f, 10, 1);
    });
    EXPECT_EQ(card->WorldPosition(), jolted);
    StepFrames(30);
    EXPECT_EQ(card->WorldPosition(), jolted);
    StepFrames(60);
    EXPECT_EQ(card->WorldPosition(), jolted);
}

// --- Lifetime

TEST_F(TweenTest, DestroyedOwnerDropsItsTweensWithoutTouchingThem)
{
    Tinted& tint = card->Add<Tinted>();
    int completions = 0;
    rt::TweenHandle fade = Tweens()
                               .TweenColour(
                                   *card, "colour", [&tint] { return tint.colour; },
                                   [&tint](rt::Colour value) { tint.colour = value; }, rt::Colour::Clear(), 1.0f)
                               .OnComplete([&] { ++completions; });
    rt::TweenHandle move = Tweens().MoveWorld(*card, {5, 0, 0}, 1.0f);
    StepFrames(10);
    DuringNextFrame([&] { card->Destroy(); });
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
    StepFrames(60);   // the setters would write into freed memory if they ran
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.IsActive());
    fade.Stop();
}

TEST_F(TweenTest, OwnerDestroyedAtOnceBetweenFramesIsDropped)
{
    Tweens().PunchWorldPosition(*card, {1, 0, 0}, 1.0f);
    StepFrames(5);
    scene.DestroyNow(*card);
    StepFrames(60);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, HandleOutlivesTheScene)
{
    rt::TweenHandle handle;
    {
        auto brief = std::make_unique<rt::Scene>(rt::Services{.log = &log});
        rt::ScreenObject* object = nullptr;
        brief->Load([&](rt::ScreenObject& root) { object = &root.CreateChild("Card"); });
        handle = brief->Tweens().MoveWorld(*object, {1, 0, 0}, 1.0f);
        brief->Step(kFrame);
        EXPECT_TRUE(handle.IsActive());
    }
    EXPECT_FALSE(handle.IsActive());
    handle.Stop();
    handle.OnComplete([] {});
}

// --- Changes made while the tweens advance

TEST_F(TweenTest, TweenStartedBySetterFirstMovesAtTheNextAdvance)
{
    bool started = false;
    float value = 0;
    Tweens().TweenFloat(
        *card, "scale.x", [&] { return value; },
        [&](float v) {
            value = v;
            if (!started) {
                started = true;
                Tweens().MoveWorld(*other, {3, 0, 0}, 3 * kFrame, rt::Ease::Linear);
            }
        },
        1.0f, 1.0f);
    StepFrames(1);
    EXPECT_TRUE(started);
    EXPECT_EQ(other->WorldPosition(), rt::Vec3::Zero());
    EXPECT_EQ(Tweens().ActiveCount(), 2u);
    StepFrames(1);
    EXPECT_NEAR(other->WorldPosition().x, 1.0f, 1e-4f);
    StepFrames(2);
    EXPECT_EQ(other->WorldPosition().x, 3.0f);
}

TEST_F(TweenTest, SetterThatTakesOverItsOwnTweenEndsItWithoutCompleting)
{
    int completions = 0;
    bool tookOver = false;
    float value = 0;
    Tweens()
        .TweenFloat(
            *card, "position.x", [&] { return value; },
            [&](float v) {
                value = v;
                if (!tookOver) {
                    tookOver = true;
                    Tweens().MoveWorld(*card, {0, 2, 0}, 0.0f);
                }
            },
            1.0f, 0.0f)
        .OnComplete([&] { ++completions; });
    StepFrames(2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(card->WorldPosition(), (rt::Vec3{0, 2, 0}));
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, SetterThatStopsALaterTweenKeepsItFromMovingThisFrame)
{
    float value = 0;
    Tweens().TweenFloat(
        *card, "scale.x", [&] { return value; },
        [&](float v) {
            value = v;
            Tweens().StopAll(*other);
        },
        1.0f, 1.0f);
    Tweens().MoveWorld(*other, {5, 0, 0}, 1.0f);
    StepFrames(3);
    EXPECT_EQ(other->WorldPosition(), rt::Vec3::Zero());
    EXPECT_EQ(Tweens().ActiveCount(), 1u);
}

TEST_F(TweenTest, CompletionCanChainTheNextMovement)
{
    Tweens().MoveWorld(*card, {1, 0, 0}, 0.5f).OnComplete([&] {
        Tweens().MoveWorld(*card, {1, 1, 0}, 0.5f, rt::Ease::Linear);
    });
    StepFrames(30);
    EXPECT_EQ(card->WorldPosition(), (rt::Vec3{1, 0, 0}));
    EXPECT_EQ(Tweens().ActiveCount(), 1u);
    StepFrames(15);
    EXPECT_NEAR(card->WorldPosition().y, 0.5f, 1e-4f);
    StepFrames(15);
    EXPECT_EQ(card->WorldPosition(), (rt::Vec3{1, 1, 0}));
}

// --- Punch

// Offsets of the card from its start along the punch, one per frame until the punch ends.
std::vector<float> PunchOffsets(rt::TweenService& tweens, rt::ScreenObject& card, rt::Vec3 punch, float duration,
                                float vibrato, float elasticity, rt::Vec3* finalPosition = nullptr)
{
    rt::Vec3 start = card.WorldPosition();
    rt::Vec3 unit = rt::Normalised(punch);
    rt::TweenHandle handle = tweens.PunchWorldPosition(card, punch, duration, vibrato, elasticity);
    std::vector<float> offsets;
    rt::Scene& scene = card.GetScene();
    while (handle.IsActive() && offsets.size() < 10000) {
        scene.Step(kFrame);
        offsets.push_back(rt::Dot(card.WorldPosition() - start, unit));
        EXPECT_LT(rt::Length(rt::Cross(card.WorldPosition() - start, unit)), 1e-4f) << "a punch stays on its line";
    }
    if (finalPosition)
        *finalPosition = card.WorldPosition();
    return offsets;
}

TEST_F(TweenTest, PunchEndsExactlyAtItsStartAfterItsDuration)
{
    const rt::Vec3 start{1.5f, -2.25f, 3.1f};
    card->SetWorldPosition(start);
    rt::Vec3 finalPosition;
    std::vector<float> offsets = PunchOffsets(Tweens(), *card, {0.2f, 0.5f, 0}, 0.5f, 10, 1, &finalPosition);
    EXPECT_EQ(offsets.size(), 30u);
    EXPECT_EQ(finalPosition, start);
}

TEST_F(TweenTest, PunchFirstSwingsOutAlongTheVectorAsFarAsTheVector)
{
    std::vector<float> offsets = PunchOffsets(Tweens(), *card, {0, 0, 2}, 1.0f, 10, 1);
    ASSERT_GE(offsets.size(), 6u);
    // Ten swings over a second: the first one is the first six frames.
    for (size_t frame = 0; frame < 6; ++frame)
        EXPECT_GT(offsets[frame], 0.0f) << "frame " << frame;
    EXPECT_NEAR(offsets[5], 2.0f, 0.01f);
    EXPECT_LT(offsets[0], offsets[1]);
}

struct PunchSwingCase {
    std::string name;
    float duration;
    float vibrato;
    float elasticity;
    int crossingsOfStart;    // a swing back crosses the start; the first and last swings do not
    float deepestBackward;   // fraction of the punch reached behind the start
};

class TweenPunchSwingTest : public TweenTest, public ::testing::WithParamInterface<PunchSwingCase> {};

TEST_P(TweenPunchSwingTest, SwingsAsOftenAndAsFarAsAsked)
{
    const PunchSwingCase& row = GetParam();
    card->SetWorldPosition({0, 1, 0});
    std::vector<float> offsets = PunchOffsets(Tweens(), *card, {1, 0, 0}, row.duration, row.vibrato, row.elasticity);
    int crossings = 0;
    float lastSign = 1;
    float deepest = 0;
    for (float offset : offsets) {
        deepest = std::min(deepest, offset);
        if (std::fabs(offset) < 1e-6f)
            continue;
        float sign = offset > 0 ? 1.0f : -1.0f;
        crossings += sign != lastSign;
        lastSign = sign;
    }
    EXPECT_EQ(crossings, row.crossingsOfStart);
    EXPECT_NEAR(-deepest, row.deepestBackward, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Swings, TweenPunchSwingTest,
                         ::testing::Values(PunchSwingCase{"TenASecondFullyElastic", 1.0f, 10, 1.0f, 8, 1.0f},
                                           PunchSwingCase{"HalfElastic", 1.0f, 10, 0.5f, 8, 0.5f},
                                           PunchSwingCase{"NotElasticNeverGoesBehind", 1.0f, 10, 0.0f, 0, 0.0f},
                                           PunchSwingCase{"SevenInSevenTenths", 0.7f, 10, 1.0f, 5, 1.0f},
                                           PunchSwingCase{"AtLeastOutAndBack", 1.0f, 1, 1.0f, 0, 0.0f}),
                         [](const auto& testCase) { return testCase.param.name; });

} // namespace
