#pragma once

// Where the browser build keeps things in emscripten's file system. The page's data is preloaded
// at these paths (see the web link options in apps/CMakeLists.txt), and the save folder is an
// IndexedDB-backed mount made by the page before the program starts.

#include <filesystem>

namespace sdl::web {

inline const std::filesystem::path kDataFolder = "/data";
inline const std::filesystem::path kFontFolder = "/fonts";
inline const std::filesystem::path kSaveFolder = "/save";

} // namespace sdl::web
