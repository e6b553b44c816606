#pragma once

// The page's first visit on a phone's network: the page starts with only what the title needs
// and fetches the stories' pictures and music after it, story by story (platform/web/page.js).
// The game is told which files are still coming, so its screens and tables are built as with
// them, and asks the page whether a story's files are there before the story starts.

#include <functional>

namespace rt {
class Platform;
class Resources;
} // namespace rt

namespace sdl::web {

// Takes the page's list of the files still coming into `resources` and lets `platform` ask the
// page for a story's files and tell it while the player waits for them.
void UseStoryContentOfThePage(rt::Resources& resources, rt::Platform& platform);

// The page starts with each language's face cut down to what the title shows, and writes the
// whole face over it after the title: `replaced` opens the font files again.
void WhenFacesReplaced(std::function<void()> replaced);

} // namespace sdl::web
