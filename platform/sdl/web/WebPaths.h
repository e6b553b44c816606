#pragma once

// Where the browser build keeps things in emscripten's file system. The page's data is preloaded
// at kDataFolder (see the link options in platform/web/WebPage.cmake), the page writes the font
// subsets into kFontFolder, and the save folder is an IndexedDB-backed mount the page makes, all
// before the program starts.

#include <filesystem>

namespace sdl::web {

inline const std::filesystem::path kDataFolder = "/data";
inline const std::filesystem::path kFontFolder = "/fonts";
inline const std::filesystem::path kSaveFolder = "/save";

} // namespace sdl::web
