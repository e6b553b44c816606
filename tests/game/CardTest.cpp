// The cards themselves: a press raises a card and opens the description panel beside it, the
// next press lowers every card and closes it, and the immediate return used by an advance and
// by the speaking jolt.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/game/support/TheatreWorld.h"

namespace {

using namespace theatre_test;

constexpr float kRaisedY = 0.5f;
constexpr int kRiseFrames = 30;   // 0.5 s

// A table with 阿明 and 小红 at role positions 0 and 1 and 学校 at place position 0, all arrived.
class Cards : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.SetStory(1, {Chapter("第一章", "开始"), Line("", "", "一起进入_3", "大家好"), Line("阿明", "进入"), Line("小红", "进入"),
                           Line("学校", "进入"), Narration("然后"), Narration("完")});
        world.LoadAndStart();
        world.EnterStory();
        world.Advance();
        world.StepUntilReleased();
        ming = world.CardNamed("阿明");
        hong = world.CardNamed("小红");
        school = world.CardNamed("学校");
    }

    float Height(const Card* card) const { return card->Object().WorldPosition().y; }
    bool PanelOpen() const { return world.uiManager->IsOpenedCardInfoPanel(); }
    // Presses through the pointer, at the card's centre as the camera sees it.
    void PressOnScreen(const Card* card)
    {
        rt::Vec3 screen = world.camera->WorldToScreenPoint(card->Object().WorldPosition());
        world.scene->GetInput().SetPointerPosition({screen.x, screen.y});
        world.scene->GetInput().PressPointer(rt::PointerButton::Left);
        world.Step();
        world.scene->GetInput().ReleasePointer(rt::PointerButton::Left);
        world.Step();
    }

    TheatreWorld world;
    Card* ming = nullptr;
    Card* hong = nullptr;
    Card* school = nullptr;
};

TEST_F(Cards, APressRaisesTheCardToHalfAUnitInHalfASecond)
{
    ming->PointerDown({});

    world.Step(kRiseFrames - 1);
    EXPECT_GT(Height(ming), 0.45f);
    EXPECT_LT(Height(ming), kRaisedY);
    world.Step();
    EXPECT_FLOAT_EQ(Height(ming), kRaisedY);
    EXPECT_EQ(ming->Object().WorldPosition().x, kRolePositions[0].x);
    EXPECT_FLOAT_EQ(Height(hong), kRestingY);
}

TEST_F(Cards, ThePanelOpensAtTheCardsBottomRightCornerRaisedByOneSixthOfTheView)
{
    rt::Vec3 corner = world.camera->WorldToScreenPoint(ming->Object().WorldCorners()[3]);

    ming->PointerDown({});

    EXPECT_TRUE(PanelOpen());
    rt::Vec3 panel = world.uiManager->CardInfoPanel->WorldPosition();
    EXPECT_FLOAT_EQ(panel.x, corner.x);
    EXPECT_FLOAT_EQ(panel.y, corner.y + 0.15f * 1080);
}

TEST_F(Cards, APressThroughThePointerReachesTheCard)
{
    PressOnScreen(hong);

    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(world.cardInfoPanel->cardName->text, "小红");
    world.Step(kRiseFrames);
    EXPECT_FLOAT_EQ(Height(hong), kRaisedY);
}

TEST_F(Cards, ThePointerLeavingACardIsLogged)
{
    rt::Vec3 screen = world.camera->WorldToScreenPoint(ming->Object().WorldPosition());
    world.scene->GetInput().SetPointerPosition({screen.x, screen.y});
    world.Step();
    world.scene->GetInput().SetPointerPosition({5, 5});
    world.Step();

    EXPECT_EQ(world.LinesStartingWith("OnPointerExit() name: "), std::vector<std::string>{"OnPointerExit() name: 阿明"});
}

struct TextCase {
    const char* behaviour;
    const char* card;
    int languageIndex;
    std::string name;
    std::string info;

    friend void PrintTo(const TextCase& row, std::ostream* out) { *out << row.behaviour; }
};

class CardTexts : public Cards, public ::testing::WithParamInterface<TextCase> {};

TEST_P(CardTexts, ThePanelShowsTheCardsNameAndDescriptionOfItsKind)
{
    const TextCase& row = GetParam();
    world.languageMgr->languageIndex = row.languageIndex;

    world.CardNamed(row.card)->PointerDown({});

    EXPECT_EQ(world.cardInfoPanel->cardName->text, row.name);
    EXPECT_EQ(world.cardInfoPanel->cardInfo->text, row.info);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CardTexts,
                         ::testing::Values(TextCase{"RoleInChinese", "阿明", 1, "阿明", "阿明的介绍"},
                                           TextCase{"RoleInEnglish", "阿明", 3, "Ming", "About Ming"},
                                           TextCase{"PlaceInEnglish", "学校", 3, "School", "About the school"},
                                           TextCase{"PlaceInJapanese", "学校", 4, "学校（日）", "学校的介绍（日）"}),
                         [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.behaviour); });

TEST_F(Cards, APressWhileThePanelIsOpenLowersEveryCardAndClosesItWithoutRaisingAny)
{
    ming->PointerDown({});
    world.Step(kRiseFrames);

    hong->PointerDown({});

    EXPECT_FALSE(PanelOpen());
    world.Step(kRiseFrames - 1);
    EXPECT_GT(Height(ming), kRestingY);
    world.Step();
    EXPECT_FLOAT_EQ(Height(ming), kRestingY);
    EXPECT_FLOAT_EQ(Height(hong), kRestingY);
    EXPECT_FLOAT_EQ(Height(school), kRestingY);
}

TEST_F(Cards, APressOnTheRaisedCardItselfAlsoOnlyLowersIt)
{
    ming->PointerDown({});
    world.Step(10);

    ming->PointerDown({});
    world.Step(kRiseFrames);

    EXPECT_FALSE(PanelOpen());
    EXPECT_FLOAT_EQ(Height(ming), kRestingY);
}

TEST_F(Cards, AdvancingWithThePanelOpenSnapsEveryCardBackAtOnceAndAdvances)
{
    ming->PointerDown({});
    world.Step(10);

    world.ClickDialogue();

    EXPECT_FALSE(PanelOpen());
    EXPECT_FLOAT_EQ(Height(ming), kRestingY);
    EXPECT_EQ(world.DialogueIndex(), 5);
    world.Step(kRiseFrames);
    EXPECT_FLOAT_EQ(Height(ming), kRestingY);   // the rise no longer runs
}

TEST_F(Cards, TheAnimatedReturnLeavesACardAtOrBelowItsRestingHeightAlone)
{
    rt::Vec3 low = ming->Object().WorldPosition();
    low.y = 0.05f;
    ming->Object().SetWorldPosition(low);

    ming->RestoreHeightAni();
    school->RestoreHeightAni();
    world.Step(kRiseFrames);

    EXPECT_FLOAT_EQ(Height(ming), 0.05f);
    EXPECT_FLOAT_EQ(Height(school), kRestingY);
}

TEST_F(Cards, TheImmediateReturnResetsTheHeightOnlyAndAMovementStillArrives)
{
    // The exit movement as the sample: lowered part-way, the card still reaches the exit.
    world.scene->Tweens().MoveWorld(hong->Object(), {5, kRestingY, 3}, 1);
    ming->PointerDown({});
    world.Step(30);
    rt::Vec3 partWay = hong->Object().WorldPosition();

    hong->RestoreHeight();
    ming->RestoreHeight();

    EXPECT_EQ(hong->Object().WorldPosition(), (rt::Vec3{partWay.x, kRestingY, partWay.z}));
    EXPECT_FLOAT_EQ(Height(ming), kRestingY);
    world.Step(30);
    EXPECT_EQ(hong->Object().WorldPosition(), (rt::Vec3{5, kRestingY, 3}));
    EXPECT_FLOAT_EQ(Height(ming), kRestingY) << "the rise is stopped";
}

TEST_F(Cards, ACardWithoutARectangleOpensThePanelWithItsPreviousTexts)
{
    school->PointerDown({});
    school->PointerDown({});
    ming->Object().ClearRect();
    rt::Vec3 panelBefore = world.uiManager->CardInfoPanel->WorldPosition();

    ming->PointerDown({});

    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(world.cardInfoPanel->cardName->text, "学校");
    EXPECT_EQ(world.uiManager->CardInfoPanel->WorldPosition(), panelBefore);
    world.Step(kRiseFrames);
    EXPECT_FLOAT_EQ(Height(ming), kRaisedY);
}

// Cards pressed while they move across the table: 阿明 and 学校 enter together, then 阿明 leaves.
class CardsOnTheirWay : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.PlayScript({Line("", "", "一起进入_2", "大家好"), Line("阿明", "进入"), Line("学校", "进入"), Line("阿明", "离开"),
                          Narration("然后")});
    }

    float Height(const Card* card) const { return card->Object().WorldPosition().y; }
    bool PanelOpen() const { return world.uiManager->IsOpenedCardInfoPanel(); }

    TheatreWorld world;
};

TEST_F(CardsOnTheirWay, ACardPressedOnItsWayInStaysRaisedUntilThePanelCloses)
{
    world.Advance();
    world.Step(5);
    Card* ming = world.CardNamed("阿明");

    ming->PointerDown({});
    world.Step(kGateFrames);

    EXPECT_TRUE(PanelOpen());
    EXPECT_FLOAT_EQ(Height(ming), kRaisedY) << "the entry carries the card across and leaves its height to the rise";
    EXPECT_FLOAT_EQ(ming->Object().WorldPosition().x, kRolePositions[0].x);
    world.ClickDialogue();
    EXPECT_FALSE(PanelOpen());
    EXPECT_FLOAT_EQ(Height(ming), kRestingY);
}

TEST_F(CardsOnTheirWay, ACardOnItsWayOutIsNotRaisedAndAPressOnItOnlyClosesAnOpenPanel)
{
    world.AdvanceTo(3);
    world.StepUntilReleased();
    Card* ming = world.CardNamed("阿明");
    Card* school = world.CardNamed("学校");
    world.ClickDialogue();
    world.Step(5);
    ASSERT_EQ(world.CardNamed("阿明"), nullptr) << "阿明 has left the table";

    ming->PointerDown({});
    EXPECT_FALSE(PanelOpen()) << "a card the table no longer holds has nothing to describe";
    world.Step(kRiseFrames);
    EXPECT_FLOAT_EQ(Height(ming), kRestingY);

    school->PointerDown({});
    world.Step(kRiseFrames);
    ming->PointerDown({});   // still on its way: it is gone 1.25 s after it set off
    EXPECT_FALSE(PanelOpen());
    world.Step(kRiseFrames);
    EXPECT_FLOAT_EQ(Height(school), kRestingY);
}

} // namespace
