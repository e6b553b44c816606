// The browser build's LocateFonts. A page has no fontconfig and no system fonts: before the game
// starts the page writes the faces it carries (one subset of Noto Sans CJK per language,
// tools/make_font_subsets.py, each holding every glyph of the shipped texts) into kFontFolder,
// and each language is drawn in its own face, the one the desktop picks for it.

#include "platform/sdl/FontLocator.h"

#include <system_error>

#include "platform/sdl/web/WebPaths.h"

namespace sdl {

rt::Result<LanguageFonts> LocateFonts(const rt::EnvironmentLookup& environment, const std::filesystem::path& bundledFolder)
{
    std::error_code error;
    if (auto setting = environment(kFontSetting); setting && !setting->empty()) {
        if (!std::filesystem::is_regular_file(*setting, error))
            return rt::Error{std::string(kFontSetting) + " names the font file \"" + *setting +
                             "\", which is not in the page's data"};
        return LanguageFonts::AllFrom(FontFiles{FontFace{*setting, 0}, std::nullopt});
    }
    const std::filesystem::path folder = bundledFolder.empty() ? web::kFontFolder : bundledFolder;
    if (auto fonts = CarriedFonts(folder))
        return *fonts;
    return rt::Error{"The page has no font at " + BundledFontFile(folder, FontconfigLanguage(rt::TextLanguage::SimplifiedChinese)).string() +
                     ": it was built without its font subsets (tools/make_font_subsets.py)"};
}

} // namespace sdl
