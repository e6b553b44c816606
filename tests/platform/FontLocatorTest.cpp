#include "platform/sdl/FontLocator.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <vector>

#include "platform/sdl/TtfTextMeasurer.h"
#include "runtime/TemporaryFolder.h"
#include "PlatformTestSupport.h"

namespace {

rt::EnvironmentLookup EnvironmentOf(std::map<std::string, std::string> variables)
{
    return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        auto found = variables.find(name);
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    };
}

struct FaceNames {
    std::string family;
    std::string style;
};

// What the face really is, read from the file by SDL_ttf: a wrong index into a .ttc collection
// opens the Japanese or Korean face, which draws Chinese characters in the wrong shapes.
FaceNames NamesOf(const sdl::FontFace& face)
{
    EXPECT_EQ(TTF_Init(), 0);
    FaceNames names;
    if (TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), 16, face.index)) {
        names.family = TTF_FontFaceFamilyName(font);
        names.style = TTF_FontFaceStyleName(font);
        TTF_CloseFont(font);
    }
    TTF_Quit();
    return names;
}

struct LanguageFaceCase {
    const char* name;
    rt::TextLanguage language;
    const char* family;
};

class FontLocatorLanguageTest : public ::testing::TestWithParam<LanguageFaceCase> {};

// Each language is drawn with the face made for it; English is Latin text in the family of the
// story's first language.
TEST_P(FontLocatorLanguageTest, FindsTheNotoSansCjkFacesMadeForTheLanguage)
{
    SKIP_WITHOUT_CJK_FONT();
    const LanguageFaceCase& row = GetParam();
    auto fonts = sdl::LocateFonts(EnvironmentOf({}));
    ASSERT_TRUE(fonts) << fonts.ErrorMessage();
    const sdl::FontFiles& files = fonts->For(row.language);

    FaceNames regular = NamesOf(files.regular);
    EXPECT_EQ(regular.family, row.family);
    EXPECT_EQ(regular.style, "Regular");
    ASSERT_TRUE(files.bold.has_value()) << "fonts-noto-cjk ships a bold face";
    FaceNames bold = NamesOf(*files.bold);
    EXPECT_EQ(bold.family, row.family);
    EXPECT_EQ(bold.style, "Bold");
}

INSTANTIATE_TEST_SUITE_P(Languages, FontLocatorLanguageTest,
                         ::testing::Values(LanguageFaceCase{"SimplifiedChinese", rt::TextLanguage::SimplifiedChinese, "Noto Sans CJK SC"},
                                           LanguageFaceCase{"TraditionalChinese", rt::TextLanguage::TraditionalChinese, "Noto Sans CJK TC"},
                                           LanguageFaceCase{"English", rt::TextLanguage::English, "Noto Sans CJK SC"},
                                           LanguageFaceCase{"Japanese", rt::TextLanguage::Japanese, "Noto Sans CJK JP"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FontLocator, TheSettingOverridesFontconfigAndEmboldensItsOneFile)
{
    rt::test::TemporaryFolder folder;
    auto file = folder.Write("Mine.ttf", "not looked into by the locator");
    auto fonts = sdl::LocateFonts(EnvironmentOf({{sdl::kFontSetting, file.string()}}));
    ASSERT_TRUE(fonts) << fonts.ErrorMessage();
    for (rt::TextLanguage language : rt::kTextLanguages) {
        const sdl::FontFiles& files = fonts->For(language);
        EXPECT_EQ(files.regular.file, file) << rt::TextLanguageName(language);
        EXPECT_EQ(files.regular.index, 0);
        EXPECT_FALSE(files.bold.has_value());
    }
}

TEST(FontLocator, AnEmptySettingIsTakenAsNotSet)
{
    SKIP_WITHOUT_CJK_FONT();
    auto fonts = sdl::LocateFonts(EnvironmentOf({{sdl::kFontSetting, ""}, {sdl::kFontFamilySetting, ""}}));
    ASSERT_TRUE(fonts) << fonts.ErrorMessage();
    EXPECT_EQ(NamesOf(fonts->For(rt::TextLanguage::SimplifiedChinese).regular).family, "Noto Sans CJK SC");
    EXPECT_EQ(NamesOf(fonts->For(rt::TextLanguage::Japanese).regular).family, "Noto Sans CJK JP");
}

// The family setting replaces Noto Sans CJK, but within the family named each language still
// gets the face fontconfig matches for it.
TEST(FontLocator, TheFamilySettingNamesTheFamilyAndFontconfigStillPicksTheFace)
{
    SKIP_WITHOUT_CJK_FONT();
    auto fonts = sdl::LocateFonts(EnvironmentOf({{sdl::kFontFamilySetting, "Noto Sans CJK JP"}}));
    ASSERT_TRUE(fonts) << fonts.ErrorMessage();
    for (rt::TextLanguage language : rt::kTextLanguages)
        EXPECT_EQ(NamesOf(fonts->For(language).regular).family, "Noto Sans CJK JP") << rt::TextLanguageName(language);
}

TEST(FontLocator, AFamilySettingThatFontconfigDoesNotKnowIsRefusedByName)
{
    auto fonts = sdl::LocateFonts(EnvironmentOf({{sdl::kFontFamilySetting, "No Such Family 123"}}));
    ASSERT_FALSE(fonts);
    EXPECT_NE(fonts.ErrorMessage().find("STORYPLAYER_FONT_FAMILY"), std::string::npos) << fonts.ErrorMessage();
    EXPECT_NE(fonts.ErrorMessage().find("No Such Family 123"), std::string::npos) << fonts.ErrorMessage();
}

TEST(FontLocator, ASettingNamingNoFileIsRefusedByName)
{
    auto files = sdl::LocateFonts(EnvironmentOf({{sdl::kFontSetting, "/nowhere/Missing.ttf"}}));
    ASSERT_FALSE(files);
    EXPECT_NE(files.ErrorMessage().find("STORYPLAYER_FONT"), std::string::npos) << files.ErrorMessage();
    EXPECT_NE(files.ErrorMessage().find("/nowhere/Missing.ttf"), std::string::npos) << files.ErrorMessage();
}

TEST(FontLocator, AFileThatIsNoFontFailsAtStartWithItsName)
{
    rt::test::TemporaryFolder folder;
    auto file = folder.Write("Broken.ttf", "this is text, not a font");
    auto measurer = sdl::TtfTextMeasurer::Create(EnvironmentOf({{sdl::kFontSetting, file.string()}}));
    ASSERT_FALSE(measurer);
    EXPECT_NE(measurer.ErrorMessage().find(file.string()), std::string::npos) << measurer.ErrorMessage();
}


// --- The carried faces alone, as the browser page has them: each language in the face made for
// it, the same files a desktop without fonts would pick.

struct CarriedFontsCase {
    const char* name;
    std::vector<const char*> carried;                      // the files in the folder
    std::map<rt::TextLanguage, const char*> expected;      // every language's file; empty: none
};

class CarriedFontsTest : public ::testing::TestWithParam<CarriedFontsCase> {};

TEST_P(CarriedFontsTest, GivesEachLanguageItsOwnCarriedFace)
{
    rt::test::TemporaryFolder folder;
    for (const char* file : GetParam().carried)
        folder.Write(file, "a face");
    auto fonts = sdl::CarriedFonts(folder.Path());
    if (GetParam().expected.empty()) {
        EXPECT_FALSE(fonts.has_value());
        return;
    }
    ASSERT_TRUE(fonts.has_value());
    for (auto [language, file] : GetParam().expected) {
        EXPECT_EQ(fonts->For(language).regular, (sdl::FontFace{folder.Path() / file, 0})) << rt::TextLanguageName(language);
        EXPECT_FALSE(fonts->For(language).bold.has_value());
    }
}

using rt::TextLanguage;
INSTANTIATE_TEST_SUITE_P(
    Folders, CarriedFontsTest,
    ::testing::Values(
        CarriedFontsCase{"AllThree",
                         {"zh-cn.otf", "zh-tw.otf", "ja.otf"},
                         {{TextLanguage::SimplifiedChinese, "zh-cn.otf"},
                          {TextLanguage::TraditionalChinese, "zh-tw.otf"},
                          {TextLanguage::English, "zh-cn.otf"},
                          {TextLanguage::Japanese, "ja.otf"}}},
        CarriedFontsCase{"NoJapaneseFace",
                         {"zh-cn.otf", "zh-tw.otf"},
                         {{TextLanguage::SimplifiedChinese, "zh-cn.otf"},
                          {TextLanguage::TraditionalChinese, "zh-tw.otf"},
                          {TextLanguage::English, "zh-cn.otf"},
                          {TextLanguage::Japanese, "zh-cn.otf"}}},
        CarriedFontsCase{"NoSimplifiedChineseFace", {"zh-tw.otf", "ja.otf"}, {}},
        CarriedFontsCase{"Nothing", {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
