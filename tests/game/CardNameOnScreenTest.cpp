// A card's name is written on the card, so it lies on the table with it and the camera sees it
// at a slant, foreshortened and far: what matters is how tall the name stands on the screen, in
// the default 1280x720 window and on a phone held either way, at every place a card of its kind
// rests. A long name shrinks to
// fit its plate, but never below the size that still reads there; a name that does not fit even
// then is the authors' proof's to report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "game/Model/Card.h"
#include "game/UI/FitText.h"
#include "runtime/Camera.h"
#include "runtime/ScreenShape.h"
#include "runtime/widgets/Label.h"
#include "tests/game/support/World.h"

namespace {

using namespace game_test;

constexpr float kSmallestReadableHeight = 12;   // pixels of the window, CSS pixels of a phone

struct Screen {
    const char* name;
    rt::Vec2 window;   // pixels; CSS pixels for a phone
};
// The window a first launch opens, and a phone held sideways and upright.
constexpr Screen kScreens[] = {{"DefaultWindow", {1280, 720}}, {"PhoneSideways", {844, 390}}, {"PhoneUpright", {390, 844}}};

struct CardKind {
    const char* name;
    bool place;
};

using Case = std::tuple<CardKind, Screen>;

std::string PrintCase(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

class CardNameOnScreen : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        shape = rt::ShapeForWindow(Window().window);
        world.scene->GetInput().SetShape(shape);
        world.content.AddRole("阿明");
        world.content.AddPlace("教室");
        world.Load(Parts{.stage = true, .dialogueScreen = true});
        world.Step();
    }

    Card& CardAt(rt::ScreenObject& pose)
    {
        Card* card = world.theatreMgr->GenerateCard(Kind().place ? "教室" : "阿明");
        EXPECT_NE(card, nullptr);
        card->Object().SetWorldPosition(pose.WorldPosition());
        return *card;
    }
    std::vector<rt::ScreenObject*> RestingPlaces() const
    {
        return Kind().place ? world.theatreMgr->placeCardPoses : world.theatreMgr->roleCardPoses;
    }
    const CardKind& Kind() const { return std::get<0>(GetParam()); }
    const Screen& Window() const { return std::get<1>(GetParam()); }

    // How tall a line of text of `fontSize` stands on the screen, in pixels of the window (the
    // logical screen is shown as large as it fits), written in the card's name label.
    float HeightOnScreen(const rt::Label& label, float fontSize)
    {
        const rt::Camera* camera = rt::Camera::Main(*world.scene);
        const rt::Mat4 world = label.Object().WorldMatrix();
        rt::Vec3 top = camera->WorldToScreenPoint(world.TransformPoint({0, fontSize / 2, 0}));
        rt::Vec3 bottom = camera->WorldToScreenPoint(world.TransformPoint({0, -fontSize / 2, 0}));
        const float logical = std::hypot(top.x - bottom.x, top.y - bottom.y);
        const float scale = std::min(Window().window.x / shape.size.x, Window().window.y / shape.size.y);
        return logical * scale;
    }

    World world;
    rt::ScreenShape shape;
};

TEST_P(CardNameOnScreen, TheSmallestSizeANameShrinksToReadsInTheDefaultWindowAtEveryRestingPlace)
{
    for (rt::ScreenObject* pose : RestingPlaces()) {
        Card& card = CardAt(*pose);
        ASSERT_NE(card.nameLabel, nullptr);
        const FitText* fit = card.nameLabel->Object().Get<FitText>();
        ASSERT_NE(fit, nullptr) << "the name is fitted to its plate";
        EXPECT_GE(HeightOnScreen(*card.nameLabel, fit->smallestFontSize), kSmallestReadableHeight)
            << "at " << pose->Name() << ", the name's largest size stands "
            << HeightOnScreen(*card.nameLabel, fit->largestFontSize) << " px";
        card.Object().Destroy();
    }
}

TEST_P(CardNameOnScreen, ANameTooLongForThePlateShrinksNoSmallerThanThatSize)
{
    rt::ScreenObject* pose = RestingPlaces().front();
    Card& card = CardAt(*pose);
    ASSERT_NE(card.nameLabel, nullptr);
    const FitText* fit = card.nameLabel->Object().Get<FitText>();
    ASSERT_NE(fit, nullptr);
    card.nameLabel->SetText(std::string(40, 'W'));
    world.Step();
    EXPECT_FLOAT_EQ(card.nameLabel->fontSize, fit->smallestFontSize);
    card.nameLabel->SetText("短");
    world.Step();
    EXPECT_FLOAT_EQ(card.nameLabel->fontSize, fit->largestFontSize) << "a short name keeps the plate's size";
}

INSTANTIATE_TEST_SUITE_P(Cards, CardNameOnScreen,
                         ::testing::Combine(::testing::Values(CardKind{"RoleCard", false}, CardKind{"PlaceCard", true}),
                                            ::testing::ValuesIn(kScreens)),
                         PrintCase);

} // namespace
