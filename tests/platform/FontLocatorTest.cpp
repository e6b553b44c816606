#include "platform/sdl/FontLocator.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>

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

TEST(FontLocator, FindsTheSimplifiedChineseFacesOfNotoSansCjk)
{
    SKIP_WITHOUT_CJK_FONT();
    auto files = sdl::LocateFonts(EnvironmentOf({}));
    ASSERT_TRUE(files) << files.ErrorMessage();

    FaceNames regular = NamesOf(files->regular);
    EXPECT_EQ(regular.family, "Noto Sans CJK SC");
    EXPECT_EQ(regular.style, "Regular");
    ASSERT_TRUE(files->bold.has_value()) << "fonts-noto-cjk ships a bold face";
    FaceNames bold = NamesOf(*files->bold);
    EXPECT_EQ(bold.family, "Noto Sans CJK SC");
    EXPECT_EQ(bold.style, "Bold");
}

TEST(FontLocator, TheSettingOverridesFontconfigAndEmboldensItsOneFile)
{
    rt::test::TemporaryFolder folder;
    auto file = folder.Write("Mine.ttf", "not looked into by the locator");
    auto files = sdl::LocateFonts(EnvironmentOf({{sdl::kFontSetting, file.string()}}));
    ASSERT_TRUE(files) << files.ErrorMessage();
    EXPECT_EQ(files->regular.file, file);
    EXPECT_EQ(files->regular.index, 0);
    EXPECT_FALSE(files->bold.has_value());
}

TEST(FontLocator, AnEmptySettingIsTakenAsNotSet)
{
    SKIP_WITHOUT_CJK_FONT();
    auto files = sdl::LocateFonts(EnvironmentOf({{sdl::kFontSetting, ""}}));
    ASSERT_TRUE(files) << files.ErrorMessage();
    EXPECT_EQ(NamesOf(files->regular).family, "Noto Sans CJK SC");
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

} // namespace
