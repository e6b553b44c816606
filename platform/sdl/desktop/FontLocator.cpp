#include "platform/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sdl {

namespace {

struct LanguageFamily {
    rt::TextLanguage language;
    const char* family;
    // Characters any font meant for the language has; the lang property alone is also set on
    // fonts that merely claim it.
    std::u32string_view probe;
};

// English is Latin text in the family of the story's first language.
constexpr LanguageFamily kFamilies[] = {
    {rt::TextLanguage::SimplifiedChinese, "Noto Sans CJK SC", U"中文字"},
    {rt::TextLanguage::TraditionalChinese, "Noto Sans CJK TC", U"中文體"},
    {rt::TextLanguage::English, "Noto Sans CJK SC", U"Aa"},
    {rt::TextLanguage::Japanese, "Noto Sans CJK JP", U"日本語ひ"},
};

const LanguageFamily& FamilyOf(rt::TextLanguage language)
{
    return kFamilies[static_cast<size_t>(language)];
}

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

bool Covers(const FcPattern& match, std::u32string_view probe)
{
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(&match, FC_CHARSET, 0, &characters) != FcResultMatch)
        return false;
    for (char32_t character : probe)
        if (!FcCharSetHasChar(characters, static_cast<FcChar32>(character)))
            return false;
    return true;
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

// The family's faces for the language: within a family that has several (a .ttc of JP, TC
// and SC faces under one name, or a family named by the setting), fontconfig's language rules
// pick the one made for it.
std::optional<FontFiles> FamilyFaces(const std::string& family, const LanguageFamily& language)
{
    PatternPointer regular = BestMatch(family.c_str(), FC_WEIGHT_REGULAR, FontconfigLanguage(language.language));
    if (!regular || !HasFamily(*regular, family) || !Covers(*regular, language.probe))
        return std::nullopt;
    auto regularFace = FaceOf(*regular);
    if (!regularFace)
        return std::nullopt;
    FontFiles files{*regularFace, std::nullopt};
    PatternPointer bold = BestMatch(family.c_str(), FC_WEIGHT_BOLD, FontconfigLanguage(language.language));
    if (bold && HasFamily(*bold, family) && IsWeight(*bold, FC_WEIGHT_BOLD))
        files.bold = FaceOf(*bold);
    return files;
}

// Any installed font that fontconfig offers for the language and that really holds its
// characters.
std::optional<FontFiles> AnyFaceFor(const LanguageFamily& language)
{
    PatternPointer regular = BestMatch(nullptr, FC_WEIGHT_REGULAR, FontconfigLanguage(language.language));
    if (!regular || !Covers(*regular, language.probe))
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

rt::Result<LanguageFonts> FromFamilySetting(const std::string& family)
{
    LanguageFonts fonts;
    for (const LanguageFamily& language : kFamilies) {
        auto files = FamilyFaces(family, language);
        if (!files)
            return rt::Error{std::string(kFontFamilySetting) + " names the font family \"" + family +
                             "\", which fontconfig has no face of for " + FontconfigLanguage(language.language) +
                             " text (see fc-list)"};
        fonts.For(language.language) = *files;
    }
    return fonts;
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

// Whether fontconfig has a configuration to load (the system's fonts.conf, or the file that
// FONTCONFIG_FILE names). A system without one has no fonts configured, and fontconfig would say
// so on the terminal at every start; the game then draws with the fonts it carries.
bool HasFontconfigConfiguration()
{
    // Asked of a configuration of its own: without one, fontconfig would load its default
    // configuration to answer, and complain on the way.
    FcConfig* probe = FcConfigCreate();
    if (probe == nullptr)
        return false;
    FcChar8* file = FcConfigGetFilename(probe, nullptr);
    FcConfigDestroy(probe);
    if (file == nullptr)
        return false;
    FcStrFree(file);
    return true;
}

} // namespace

rt::Result<LanguageFonts> LocateFonts(const rt::EnvironmentLookup& environment, const std::filesystem::path& bundledFolder)
{
    if (auto setting = environment(kFontSetting); setting && !setting->empty()) {
        auto files = FromSetting(*setting);
        if (!files)
            return rt::Error{files.ErrorMessage()};
        return LanguageFonts::AllFrom(*files);
    }

    bool configured = HasFontconfigConfiguration();
    bool fontconfig = configured && FcInit();
    if (fontconfig)
        if (auto family = environment(kFontFamilySetting); family && !family->empty())
            return FromFamilySetting(*family);

    const LanguageFamily& first = FamilyOf(rt::TextLanguage::SimplifiedChinese);
    std::optional<FontFiles> chinese;
    if (fontconfig)
        chinese = FamilyFaces(first.family, first);
    if (!chinese && fontconfig)
        chinese = AnyFaceFor(first);
    if (!chinese)
        chinese = BundledFaces(bundledFolder, FontconfigLanguage(first.language));
    if (!chinese) {
        std::string looked = fontconfig ? "looked for \"" + std::string(first.family) + "\" and any font for zh-cn through fontconfig"
                                        : configured ? "fontconfig could not be initialised"
                                                     : "fontconfig has no configuration on this system";
        std::string carried = bundledFolder.empty() ? "" : ", nor the game's own fonts in " + bundledFolder.string();
        return rt::Error{"No font with Chinese glyphs was found (" + looked + carried +
                         "): install the Debian package fonts-noto-cjk, or set " + std::string(kFontSetting) +
                         " to a font file"};
    }
    // A language without a face of its own is still readable in the Chinese one.
    LanguageFonts fonts = LanguageFonts::AllFrom(*chinese);
    for (const LanguageFamily& language : kFamilies) {
        if (language.language == rt::TextLanguage::SimplifiedChinese)
            continue;
        std::optional<FontFiles> files;
        if (fontconfig)
            files = FamilyFaces(language.family, language);
        // English has no face of its own to carry: the Chinese face draws Latin letters.
        if (!files && fontconfig && language.language != rt::TextLanguage::English)
            files = AnyFaceFor(language);
        if (!files && language.language != rt::TextLanguage::English)
            files = BundledFaces(bundledFolder, FontconfigLanguage(language.language));
        if (files)
            fonts.For(language.language) = *files;
    }
    return fonts;
}

} // namespace sdl
