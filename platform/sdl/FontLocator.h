#pragma once

// Where the fonts of the play screen come from, for each language of the game. The same Han
// character has other letter forms in Japanese than in Chinese, and Traditional Chinese centres
// its comma and full stop where Simplified Chinese sets them low: each language is drawn with
// the face made for it. Noto Sans CJK carries them all in one .ttc collection (JP, TC, SC, ...),
// and Latin text is drawn with the same family. This is the one place that decides which file
// and face a language gets.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Platform.h"
#include "runtime/Result.h"
#include "runtime/text/TextLanguage.h"

namespace sdl {

// A font file that draws every language (its first face).
inline constexpr const char* kFontSetting = "STORYPLAYER_FONT";
// A fontconfig family to look in instead of Noto Sans CJK; fontconfig still picks the face
// for each language within it.
inline constexpr const char* kFontFamilySetting = "STORYPLAYER_FONT_FAMILY";

// One face of a font file: a .ttc collection holds several and the index picks one.
struct FontFace {
    std::filesystem::path file;
    int index = 0;
    friend bool operator==(const FontFace&, const FontFace&) = default;
};

struct FontFiles {
    FontFace regular;
    // None when the family has no bold face of its own: bold text is then emboldened from the
    // regular face.
    std::optional<FontFace> bold;
    friend bool operator==(const FontFiles&, const FontFiles&) = default;
};

// The faces of each language of the game.
struct LanguageFonts {
    std::array<FontFiles, 4> faces;   // in the order of rt::kTextLanguages

    const FontFiles& For(rt::TextLanguage language) const { return faces[static_cast<size_t>(language)]; }
    FontFiles& For(rt::TextLanguage language) { return faces[static_cast<size_t>(language)]; }
    // The same files for every language.
    static LanguageFonts AllFrom(const FontFiles& files);
};

// fontconfig's language tag for a language: "zh-cn", "zh-tw", "en", "ja".
const char* FontconfigLanguage(rt::TextLanguage language);

// STORYPLAYER_FONT first (regular and emboldened bold from that one file, for every language),
// then fontconfig: the family of STORYPLAYER_FONT_FAMILY or the Noto Sans CJK face made for the
// language (JP, TC, SC; English in the SC face), then any font fontconfig offers for the
// language that holds its characters, then the faces the game carries in `bundledFolder` (the
// content's fonts folder), so that an installed font is preferred and the game still has
// letters on a system without any. The error says what was tried and what to install or set.
rt::Result<LanguageFonts> LocateFonts(const rt::EnvironmentLookup& environment,
                                      const std::filesystem::path& bundledFolder = {});

// A carried face: <language>.otf, named by the fontconfig language tag it is made for ("zh-cn",
// "zh-tw", "ja"), as tools/make_font_subsets.py writes them. Bold is emboldened from it.
std::filesystem::path BundledFontFile(const std::filesystem::path& folder, std::string_view language);

// Only the faces carried in folder, each language in its own as on a system without fonts
// (English, and a language whose face is missing, in the Simplified Chinese one); none when the
// Simplified Chinese face is missing. A browser page has no other fonts.
std::optional<LanguageFonts> CarriedFonts(const std::filesystem::path& folder);

} // namespace sdl
