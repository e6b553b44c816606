// The real play screen over the shipped content, drawn offscreen by the real renderer with the
// first story's cards on the table: the name a card shows is drawn on the card in the player's
// language, and the night darkens the table while the faces on the cards stay readable.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "DrawingFixture.h"
#include "game/DataPool.h"
#include "game/Layout/PlayScreen.h"
#include "game/Model/Card.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "platform/sdl/ObjectProjection.h"
#include "runtime/Camera.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Platform.h"
#include "runtime/widgets/Label.h"

namespace {

using namespace sdl::test;

const std::filesystem::path kShippedContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";

// Line 1 brings in the classroom, line 2 brings in 我 and 小雨 together.
constexpr int kClassroomEnters = 1;
constexpr int kPupilsEnter = 2;
constexpr int kArrivalFrames = 100;   // an entry takes 1.25 s
constexpr int kLightFadeFrames = 70;  // a change of light takes 1 s

// Where things are on a role card's 400x560 picture (tools/pictures/roles.py), from its top-left.
constexpr float kPortraitWidth = 400;
constexpr float kPortraitHeight = 560;
struct PictureBox {
    float left, top, right, bottom;
};
constexpr PictureBox kPupilsFace{160, 160, 240, 270};
constexpr PictureBox kNamePlate{60, 440, 340, 522};

float Luminance(sdl::Rgba pixel)
{
    return 0.2126f * pixel.r + 0.7152f * pixel.g + 0.0722f * pixel.b;
}

class ShippedTableDrawing : public DrawingTest {
protected:
    // The play screen goes before the services it was given.
    void TearDown() override { scene.reset(); }

    void Launch(rt::SystemLanguage language)
    {
        platform = std::make_unique<rt::Platform>(kShippedContent, language);
        shipped = std::make_unique<rt::Resources>(kShippedContent / "_Project" / "Resources", log);
        scene = std::make_unique<rt::Scene>(rt::Services{&log, shipped.get(), &store, platform.get(), &frontend->Measurer()});
        scene->Load(PlayScreenLayout());
        Step(1);
        // As the begin transition of the first story leaves the screens.
        UIManager::I->OnIntoGame();
        UIManager::I->MainUI->Show();
        MainUI::I->OnStart();
        MainUI::I->StartStory();
        Step(1);
        ShowLine(kClassroomEnters);
        ShowLine(kPupilsEnter);
    }
    void Step(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            scene->Step(1 / 60.f);
    }
    void ShowLine(int index)
    {
        DataPool::I->recorder->dialogueIndex = index;
        TheatreMgr::I->Show();
        Step(kArrivalFrames);
    }
    Card* CardOnTable(const std::string& name) const
    {
        for (Card* card : TheatreMgr::I->GetAllCards())
            if (card->name == name)
                return card;
        return nullptr;
    }

    // The mean luminance of a box of a role card's picture as the frame shows it, and the
    // darkest pixel in it, sampled on a grid of points seen through the camera.
    struct Brightness {
        float mean = 0;
        float darkest = 255;
    };
    Brightness Measure(const sdl::PixelImage& frame, const Card& card, PictureBox box) const
    {
        sdl::ObjectProjection projection(card.Object(), rt::Camera::Main(*scene), 1080);
        const float unitsPerPixel = card.Object().LocalRect().width / kPortraitWidth;
        Brightness found;
        int samples = 0;
        constexpr int kSteps = 24;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                float x = box.left + (box.right - box.left) * float(i) / kSteps;
                float y = box.top + (box.bottom - box.top) * float(j) / kSteps;
                auto point = projection.Project({(x - kPortraitWidth / 2) * unitsPerPixel, (kPortraitHeight / 2 - y) * unitsPerPixel});
                if (!point)
                    continue;
                float luminance = Luminance(frame.At(int(point->x), int(point->y)));
                found.mean += luminance;
                found.darkest = std::min(found.darkest, luminance);
                ++samples;
            }
        found.mean = samples > 0 ? found.mean / float(samples) : 0;
        return found;
    }
    // A point of the tabletop between the two rows of cards, where no card lies.
    float TableLuminance(const sdl::PixelImage& frame) const
    {
        rt::Vec3 screen = rt::Camera::Main(*scene)->WorldToScreenPoint({5.5f, 0, -0.4f});
        return Luminance(PixelAtScreenPoint(frame, screen.x, screen.y));
    }

    rt::MemoryKeyValueStore store;
    std::unique_ptr<rt::Platform> platform;
    std::unique_ptr<rt::Resources> shipped;
};

TEST_F(ShippedTableDrawing, ACardShowsItsNameInThePlayersLanguageOnItsBlankPlate)
{
    Launch(rt::SystemLanguage::English);
    Card* narrator = CardOnTable("我");
    ASSERT_NE(narrator, nullptr);
    ASSERT_NE(narrator->nameLabel, nullptr);
    EXPECT_EQ(narrator->nameLabel->text, "Me");
    ASSERT_NE(CardOnTable("教室"), nullptr);
    EXPECT_EQ(CardOnTable("教室")->nameLabel->text, "Classroom");

    // The picture's plate is blank paper (see ShippedPicturesTest): ink on it is the label's.
    Brightness written = Measure(DrawAgain(), *narrator, kNamePlate);
    EXPECT_LT(written.darkest, 120) << "the name is drawn on the plate";

    narrator->nameLabel->rendererEnabled = false;
    Brightness blank = Measure(DrawAgain(), *narrator, kNamePlate);
    EXPECT_GT(blank.darkest, 150) << "without its label the plate shows nothing";
}

TEST_F(ShippedTableDrawing, TheNightDarkensTheTableButLeavesTheFacesOnTheCardsReadable)
{
    Launch(rt::SystemLanguage::ChineseSimplified);
    Card* pupil = CardOnTable("小雨");
    ASSERT_NE(pupil, nullptr);
    sdl::PixelImage day = DrawAgain();
    const Brightness faceByDay = Measure(day, *pupil, kPupilsFace);
    const float tableByDay = TableLuminance(day);
    ASSERT_GT(faceByDay.mean, 170) << "a face is light by day";

    TheatreMgr::I->CheckLightState("天黑");
    Step(kLightFadeFrames);
    sdl::PixelImage night = DrawAgain();
    const Brightness faceByNight = Measure(night, *pupil, kPupilsFace);
    const float tableByNight = TableLuminance(night);

    EXPECT_GT(faceByNight.mean, 110) << "the face stays readable by night (by day " << faceByDay.mean << ")";
    EXPECT_LT(tableByNight, tableByDay * 0.45f) << "the night shows on the table";
    EXPECT_LT(faceByNight.mean, faceByDay.mean * 0.9f) << "and on the cards, a little";
}

} // namespace
