#pragma once

// The authors' loop: when a table or a picture is saved while the game runs, the play screen is
// built again from the saved content and play goes on from the same story, chapter and line, so
// the author sees the change at once. A table that no longer reads changes nothing: the game
// goes on as it was and the reload notice says why, over every screen, until the file reads.
// A folder of the content that is not watched (removed or moved away) is said on the notice
// too, until it is back and watched again.
//
// Both tables are read first, without a play screen, as start-up would read them; only when both
// read is the old play screen let go (its managers are the game's single instances, so two
// cannot live side by side) and a new one loaded with the same services. Progress lives in the
// services' store, so what was saved in memory or on disk carries over.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/StoryWarp.h"
#include "runtime/Result.h"

namespace rt {
class Resources;
class Scene;
struct Services;
} // namespace rt

// The saved files a reload is about, as resource paths: the two tables and the pictures.
struct SavedContent {
    std::vector<std::string> tables;     // "Story/Story.json"
    // Pictures without their extension ("Sprite/Role/阿明"), or a whole folder of them
    // ("Sprite/Role") when the system could not tell which of its files changed.
    std::vector<std::string> pictures;

    bool IsEmpty() const { return tables.empty() && pictures.empty(); }
};

// Sorts saved files (under resourceRoot, or the watched folders themselves) into what a reload
// is about; an editor's swap and backup files, and any other file, are left out.
SavedContent SavedContentOf(const std::vector<std::filesystem::path>& files, const std::filesystem::path& resourceRoot);

// The folders whose files make up the content a reload reads again: the tables' and the pictures'.
std::vector<std::filesystem::path> ReloadedFolders(const std::filesystem::path& resourceRoot);

// A play screen over the services, loaded with PlayScreenLayout and the pointer routed; its
// first frame has not run.
std::unique_ptr<rt::Scene> LoadPlayScreen(const rt::Services& services);

// Both tables read with TableReader's readers, as start-up reads them; the message of the first
// that cannot be read, naming the file and the place.
rt::Status ReadTables(rt::Resources& resources);

// The line of a story on the dialogue screen now, counted as authors count it; none on the
// title, in its menus and during a black-screen transition. Needs a play screen whose first
// frame has run.
std::optional<StoryPlace> PlaceOnScreen();
// The title screen is up, no transition over it.
bool IsTitleOnScreen();

// The place itself when the loaded content has it, else the nearest one that it has: the last
// chapter of the story when the chapter is gone, the chapter's last line when the line is; none
// when the story is gone or has no chapter left.
std::optional<StoryPlace> NearestPlace(const StoryPlace& place);

enum class ReloadOutcome {
    Reloaded,      // a new play screen, at the same place or on the title
    KeptAsItWas,   // a table does not read: the old play screen stays, the notice says why
};

// Reloads the scene's play screen for the saved content; `scene` is replaced by a new one when
// the tables read. The new screen's first frame runs here, and play is carried to the place the
// player stood at. frameSeconds is the frame time of the program's loop.
ReloadOutcome ReloadPlayScreen(std::unique_ptr<rt::Scene>& scene, const SavedContent& saved, float frameSeconds);

// What the watcher of the content's folders told in one turn of the frame loop: the files saved
// since its last report, and the folders it does not watch now (both under resourceRoot).
struct WatchReport {
    std::vector<std::filesystem::path> saved;
    std::vector<std::filesystem::path> unwatched;
};

// The reload notice's line for the folders that are not watched; "" when there are none.
std::string UnwatchedNote(const std::vector<std::filesystem::path>& unwatched, const std::filesystem::path& resourceRoot);

// One turn of the authors' loop: reloads when the report names saved content, and keeps the
// notice's line about unwatched folders up to date on the play screen there is then. Whether a
// reload was tried.
bool FollowWatchReport(std::unique_ptr<rt::Scene>& scene, const WatchReport& report, const std::filesystem::path& resourceRoot,
                       float frameSeconds);
