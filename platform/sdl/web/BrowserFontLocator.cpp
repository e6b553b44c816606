// The browser build's LocateFonts. A page has no fontconfig and no system fonts: the page's data
// carries one subset of Noto Sans CJK per language (tools/make_font_subsets.py), each holding every
// glyph of the shipped texts in all four languages, so text in any language the player switches
// to draws, in the face made for the language the game started in.

#include "platform/sdl/FontLocator.h"

#include <system_error>

#include "platform/sdl/web/WebPaths.h"

namespace sdl {

namespace {

std::filesystem::path SubsetFor(rt::SystemLanguage language)
{
    switch (language) {
    case rt::SystemLanguage::Japanese:
        return web::kFontFolder / "ja.otf";
    case rt::SystemLanguage::ChineseTraditional:
        return web::kFontFolder / "zh-tw.otf";
    default:
        return web::kFontFolder / "zh-cn.otf";
    }
}

} // namespace

rt::Result<FontFiles> LocateFonts(const rt::EnvironmentLookup& environment)
{
    std::error_code error;
    if (auto setting = environment(kFontSetting); setting && !setting->empty()) {
        if (!std::filesystem::is_regular_file(*setting, error))
            return rt::Error{std::string(kFontSetting) + " names the font file \"" + *setting +
                             "\", which is not in the page's data"};
        return FontFiles{FontFace{*setting, 0}, std::nullopt};
    }
    std::filesystem::path file = SubsetFor(rt::SystemLanguageFromEnvironment(environment));
    if (!std::filesystem::is_regular_file(file, error))
        return rt::Error{"The page's data has no font at " + file.string() +
                         ": it was built without its font subsets (tools/make_font_subsets.py)"};
    return FontFiles{FontFace{file, 0}, std::nullopt};
}

} // namespace sdl
