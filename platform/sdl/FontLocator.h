#pragma once

// Where the fonts of the play screen come from. The story is written in Chinese first, so the
// font must carry CJK glyphs: Noto Sans CJK SC, found through fontconfig, or whatever file the
// STORYPLAYER_FONT setting names.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Platform.h"
#include "runtime/Result.h"

namespace sdl {

inline constexpr const char* kFontSetting = "STORYPLAYER_FONT";

// One face of a font file. A .ttc collection holds several faces (SC, TC, JP, KR, ...) and the
// index picks the one whose glyph shapes suit Simplified Chinese.
struct FontFace {
    std::filesystem::path file;
    int index = 0;
};

struct FontFiles {
    FontFace regular;
    // None when the family has no bold face of its own: bold text is then emboldened from the
    // regular face.
    std::optional<FontFace> bold;
};

// STORYPLAYER_FONT first (regular and emboldened bold from that one file), then fontconfig,
// then the faces the game carries in `bundledFolder` (the content's fonts folder), so that an
// installed font is preferred and the game still has letters on a system without any.
// The error says what was tried and what to install or set.
rt::Result<FontFiles> LocateFonts(const rt::EnvironmentLookup& environment,
                                  const std::filesystem::path& bundledFolder = {});

// A carried face: <language>.otf, named by the fontconfig language tag it is made for ("zh-cn",
// "zh-tw", "ja"), as tools/make_font_subsets.py writes them. Bold is emboldened from it.
std::filesystem::path BundledFontFile(const std::filesystem::path& folder, std::string_view language);

} // namespace sdl
