// The parts of FontLocator.h that need no fontconfig, so that the browser build, which has none,
// names and finds the carried faces exactly as the desktop does.

#include "platform/sdl/FontLocator.h"

#include <string>
#include <system_error>

namespace sdl {

std::filesystem::path BundledFontFile(const std::filesystem::path& folder, std::string_view language)
{
    return folder / (std::string(language) + ".otf");
}

LanguageFonts LanguageFonts::AllFrom(const FontFiles& files)
{
    LanguageFonts fonts;
    fonts.faces.fill(files);
    return fonts;
}

const char* FontconfigLanguage(rt::TextLanguage language)
{
    switch (language) {
    case rt::TextLanguage::SimplifiedChinese: return "zh-cn";
    case rt::TextLanguage::TraditionalChinese: return "zh-tw";
    case rt::TextLanguage::English: return "en";
    case rt::TextLanguage::Japanese: return "ja";
    }
    return "zh-cn";
}

std::optional<LanguageFonts> CarriedFonts(const std::filesystem::path& folder)
{
    auto faceOf = [&](rt::TextLanguage language) -> std::optional<FontFiles> {
        std::error_code error;
        std::filesystem::path file = BundledFontFile(folder, FontconfigLanguage(language));
        if (folder.empty() || !std::filesystem::is_regular_file(file, error))
            return std::nullopt;
        return FontFiles{FontFace{file, 0}, std::nullopt};
    };
    auto chinese = faceOf(rt::TextLanguage::SimplifiedChinese);
    if (!chinese)
        return std::nullopt;
    LanguageFonts fonts = LanguageFonts::AllFrom(*chinese);
    // English has no face of its own: the Chinese face draws Latin letters.
    for (rt::TextLanguage language : {rt::TextLanguage::TraditionalChinese, rt::TextLanguage::Japanese})
        if (auto files = faceOf(language))
            fonts.For(language) = *files;
    return fonts;
}

} // namespace sdl
