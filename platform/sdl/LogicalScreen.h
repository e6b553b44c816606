#pragma once

// The play screen is laid out for one logical screen; the window shows it scaled, letterboxed
// when the window's proportions differ.

namespace sdl {

inline constexpr int kLogicalWidth = 1920;
inline constexpr int kLogicalHeight = 1080;

} // namespace sdl
