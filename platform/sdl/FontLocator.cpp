#include "platform/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace sdl {

namespace {

constexpr std::string_view kFamily = "Noto Sans CJK SC";

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPointer = std::unique_ptr<FcPattern, PatternDeleter>;

bool HasFamily(const FcPattern& match, std::string_view family)
{
    // A face may carry several family names (the English one and localised ones).
    FcChar8* name = nullptr;
    for (int position = 0; FcPatternGetString(&match, FC_FAMILY, position, &name) == FcResultMatch; ++position)
        if (std::string_view(reinterpret_cast<const char*>(name)) == family)
            return true;
    return false;
}

bool CoversChinese(const FcPattern& match)
{
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(&match, FC_CHARSET, 0, &characters) != FcResultMatch)
        return false;
    // 中文字: common characters that any font meant for Chinese text has.
    return FcCharSetHasChar(characters, 0x4E2D) && FcCharSetHasChar(characters, 0x6587) &&
           FcCharSetHasChar(characters, 0x5B57);
}

std::optional<FontFace> FaceOf(const FcPattern& match)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(&match, FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    int index = 0;
    if (FcPatternGetInteger(&match, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    return FontFace{reinterpret_cast<const char*>(file), index};
}

// fontconfig always answers with its best match, often an unrelated font; the caller checks
// that the answer is what it asked for.
PatternPointer BestMatch(const char* family, int weight, const char* language)
{
    PatternPointer pattern(FcPatternCreate());
    if (!pattern)
        return nullptr;
    if (family)
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (language)
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPointer match(FcFontMatch(nullptr, pattern.get(), &result));
    if (result != FcResultMatch)
        return nullptr;
    return match;
}

bool IsWeight(const FcPattern& match, int weight)
{
    int found = 0;
    return FcPatternGetInteger(&match, FC_WEIGHT, 0, &found) == FcResultMatch && found == weight;
}

std::optional<FontFiles> FamilyFaces()
{
    const std::string family(kFamily);
    PatternPointer regular = BestMatch(family.c_str(), FC_WEIGHT_REGULAR, nullptr);
    if (!regular || !HasFamily(*regular, kFamily))
        return std::nullopt;
    auto regularFace = FaceOf(*regular);
    if (!regularFace)
        return std::nullopt;
    FontFiles files{*regularFace, std::nullopt};
    PatternPointer bold = BestMatch(family.c_str(), FC_WEIGHT_BOLD, nullptr);
    if (bold && HasFamily(*bold, kFamily) && IsWeight(*bold, FC_WEIGHT_BOLD))
        files.bold = FaceOf(*bold);
    return files;
}

// Any installed font that fontconfig offers for Simplified Chinese and that really holds
// Chinese characters (the lang property alone is also set on fonts that merely claim it).
std::optional<FontFiles> AnyChineseFace()
{
    PatternPointer regular = BestMatch(nullptr, FC_WEIGHT_REGULAR, "zh-cn");
    if (!regular || !CoversChinese(*regular))
        return std::nullopt;
    auto face = FaceOf(*regular);
    if (!face)
        return std::nullopt;
    return FontFiles{*face, std::nullopt};
}

rt::Result<FontFiles> FromSetting(const std::string& value)
{
    std::filesystem::path file(value);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return rt::Error{std::string(kFontSetting) + " names the font file \"" + value +
                         "\", which does not exist or is not a file"};
    return FontFiles{FontFace{file, 0}, std::nullopt};
}

std::optional<FontFiles> BundledFaces(const std::filesystem::path& folder, std::string_view language)
{
    if (folder.empty())
        return std::nullopt;
    std::error_code error;
    std::filesystem::path file = BundledFontFile(folder, language);
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    return FontFiles{FontFace{file, 0}, std::nullopt};
}

} // namespace

std::filesystem::path BundledFontFile(const std::filesystem::path& folder, std::string_view language)
{
    return folder / (std::string(language) + ".otf");
}

rt::Result<FontFiles> LocateFonts(const rt::EnvironmentLookup& environment, const std::filesystem::path& bundledFolder)
{
    if (auto setting = environment(kFontSetting); setting && !setting->empty())
        return FromSetting(*setting);

    if (FcInit()) {
        if (auto files = FamilyFaces())
            return *files;
        if (auto files = AnyChineseFace())
            return *files;
    }
    if (auto files = BundledFaces(bundledFolder, "zh-cn"))
        return *files;
    std::string carried = bundledFolder.empty() ? "" : ", nor the game's own fonts in " + bundledFolder.string();
    return rt::Error{"No font with Chinese glyphs was found (looked for \"" + std::string(kFamily) +
                     "\" and any font for zh-cn through fontconfig" + carried + "): install the Debian package "
                     "fonts-noto-cjk, or set " + std::string(kFontSetting) + " to a font file"};
}

} // namespace sdl
