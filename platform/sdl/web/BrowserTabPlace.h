#pragma once

// Phones discard tabs in the background and players reload: the page keeps where the player
// stands in the tab's own sessionStorage (platform/web/page.js), written at each line shown, and
// a reload or a restored tab starts the game at the start of that line. This is the tab's
// memory, not the game's progress, which keeps its own rules; a new tab has none.

namespace sdl::web {

// The line on the dialogue screen now (story, chapter and line counted from 1), or the title
// (story 0). Only a change reaches the page.
void KeepTabPlace(int story, int chapter, int line);

} // namespace sdl::web
