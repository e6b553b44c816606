#pragma once

// The page's layer of real buttons over the canvas, for screen readers (platform/web/page.js).

#include <string>

namespace sdl::web {

// Hands the page the controls of the screen of the moment as the game describes them (a JSON
// text of names and places); only when they changed, since the page rebuilds its buttons then.
void ShowAccessibleControls(const std::string& json);

} // namespace sdl::web
