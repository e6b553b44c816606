// The controls the page lays its screen reader's buttons over: the ones a player can press on
// the screen of the moment, named in the current language, none that another screen covers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/UI/AccessibleControls.h"
#include "tests/game/support/MenusWorld.h"

namespace {

using namespace menus_test;

std::vector<std::string> Names(rt::Scene& scene)
{
    std::vector<std::string> names;
    for (const AccessibleControl& control : AccessibleControls(scene))
        names.push_back(control.name);
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class AccessibleControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        world.Launch();
        world.Step(int(AudioMgr::kFirstFadeUpSeconds * 60) + 10);
        LanguageMgr::I->languageIndex = 3;
        world.Step();
    }
    MenusWorld world;
};

TEST_F(AccessibleControlsTest, TheTitlesButtonsAreNamedWhereATapPressesThem)
{
    const std::vector<AccessibleControl> controls = AccessibleControls(*world.scene);
    auto start = std::find_if(controls.begin(), controls.end(), [](const AccessibleControl& control) { return control.name == "开始游戏"; });
    ASSERT_NE(start, controls.end());
    // A tap where the page would press it presses the title's own start button.
    rt::Vec2 screen = world.scene->GetInput().ScreenSize();
    rt::ScreenObject* hit = rt::HitTest(*world.scene, {start->press.x, screen.y - start->press.y});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == &world.Title().start->Object() || hit->IsDescendantOf(world.Title().start->Object()));
    EXPECT_GE(start->press.x, start->area.x);
    EXPECT_LE(start->press.x, start->area.x + start->area.width);
    EXPECT_GE(start->press.y, start->area.y);
    EXPECT_LE(start->press.y, start->area.y + start->area.height);
    EXPECT_TRUE(Has(Names(*world.scene), "设置")) << "the title's captions, as they are drawn";
}

TEST_F(AccessibleControlsTest, TheSettingsOverTheTitleHideTheTitlesButtonsAndNameTheirRows)
{
    ASSERT_TRUE(world.Click(world.Title().setting));
    const std::vector<std::string> names = Names(*world.scene);
    for (const char* name : {"Previous language", "Next language", "Music", "Sound", "Emotes", "Read aloud", "Close"})
        EXPECT_TRUE(Has(names, name)) << name;
    EXPECT_FALSE(Has(names, "开始游戏")) << "covered by the settings";
}

TEST_F(AccessibleControlsTest, TheJsonCarriesTheLanguageAndEachControl)
{
    const std::string json = AccessibleControlsJson(*world.scene);
    EXPECT_NE(json.find("\"language\":\"en\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"name\":\"开始游戏\""), std::string::npos) << json;
}

} // namespace
