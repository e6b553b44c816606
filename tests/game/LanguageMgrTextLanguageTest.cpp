// The text measurer follows the language manager: every text is measured (and, in the front
// end, drawn) in the letter forms of the language chosen at that moment.

#include <gtest/gtest.h>

#include <memory>

#include "game/LanguageMgr.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/text/TextMeasurer.h"

namespace {

std::unique_ptr<rt::Scene> SceneWithLanguageMgr(rt::Log& log, rt::TextMeasurer& measurer)
{
    auto scene = std::make_unique<rt::Scene>(rt::Services{.log = &log, .textMeasurer = &measurer});
    scene->Load([](rt::ScreenObject& root) { root.CreateChild("LanguageMgr").Add<LanguageMgr>(); });
    return scene;
}

struct LanguageCase {
    const char* name;
    int languageIndex;
    rt::TextLanguage language;
};

class MeasuredLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(MeasuredLanguage, FollowsTheLanguageIndexAtOnce)
{
    rt::Log log;
    rt::FixedWidthTextMeasurer measurer;
    auto scene = SceneWithLanguageMgr(log, measurer);
    ASSERT_NE(LanguageMgr::I, nullptr);
    LanguageMgr::I->languageIndex = GetParam().languageIndex;
    EXPECT_EQ(measurer.CurrentLanguage(), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(Languages, MeasuredLanguage,
                         ::testing::Values(LanguageCase{"SimplifiedChinese", 1, rt::TextLanguage::SimplifiedChinese},
                                           LanguageCase{"TraditionalChinese", 2, rt::TextLanguage::TraditionalChinese},
                                           LanguageCase{"English", 3, rt::TextLanguage::English},
                                           LanguageCase{"Japanese", 4, rt::TextLanguage::Japanese},
                                           LanguageCase{"OutsideTheTable", 9, rt::TextLanguage::SimplifiedChinese}),
                         [](const auto& row) { return std::string(row.param.name); });

// The measurer outlives the play screen (tools build one screen after another with it): a
// screen torn down leaves no source behind, and tearing down an older screen does not take the
// newer one's.
TEST(MeasuredLanguage, ATornDownScreenLetsGoOfTheMeasurerButNotOfALaterScreensHold)
{
    rt::Log log;
    rt::FixedWidthTextMeasurer measurer;
    measurer.SetLanguage(rt::TextLanguage::English);
    auto older = SceneWithLanguageMgr(log, measurer);
    LanguageMgr* olderManager = LanguageMgr::I;
    olderManager->languageIndex = 4;
    older.reset();
    EXPECT_EQ(measurer.CurrentLanguage(), rt::TextLanguage::English);

    auto first = SceneWithLanguageMgr(log, measurer);
    LanguageMgr::I->languageIndex = 2;
    auto second = SceneWithLanguageMgr(log, measurer);
    LanguageMgr::I->languageIndex = 4;
    first.reset();
    EXPECT_EQ(measurer.CurrentLanguage(), rt::TextLanguage::Japanese);
    second.reset();
    EXPECT_EQ(measurer.CurrentLanguage(), rt::TextLanguage::English);
}

} // namespace
