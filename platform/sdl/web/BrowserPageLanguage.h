#pragma once

// The page's own words around the game (loading, failures) and its `lang` follow the player's
// language, also after a change in the game's settings.

#include <string>

namespace sdl::web {

// A language tag ("zh-CN", "zh-TW", "en", "ja"); only a change reaches the page.
void KeepPageLanguage(const std::string& tag);

} // namespace sdl::web
