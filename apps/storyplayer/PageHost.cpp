// The page's side of Host.h: the content preloaded and the saves kept in the page's storage,
// no lock (a page keeps its progress to itself), no threads, and the browser's frame loop, which
// also keeps the tab's place, the page's language and its controls for screen readers.

#include "apps/storyplayer/Host.h"

#include <optional>
#include <string>

#include "apps/storyplayer/Game.h"
#include "apps/storyplayer/Options.h"
#include "game/Layout/PlayScreen.h"
#include "game/PlayScreenReload.h"
#include "game/UI/AccessibleControls.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/web/BrowserControls.h"
#include "platform/sdl/web/BrowserFrameLoop.h"
#include "platform/sdl/web/BrowserPageLanguage.h"
#include "platform/sdl/web/BrowserStorage.h"
#include "platform/sdl/web/BrowserStoryContent.h"
#include "platform/sdl/web/BrowserTabPlace.h"
#include "platform/sdl/web/SavedAfterWriteStore.h"
#include "platform/sdl/web/WebPaths.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Platform.h"
#include "runtime/Scene.h"

namespace storyplayer {

struct Host::State {};

Host::Host() : m_state(std::make_unique<State>()) {}
Host::~Host() = default;

void Host::FillInFolders(Options& options) const
{
    if (!options.dataFolder)
        options.dataFolder = sdl::web::kDataFolder;
    if (!options.saveFolder)
        options.saveFolder = sdl::web::kSaveFolder;
}

bool Host::HoldSaveFolder(const std::filesystem::path&, const rt::EnvironmentLookup&)
{
    return true;
}

std::unique_ptr<rt::KeyValueStore> Host::OpenProgressStore(const std::filesystem::path& saveFolder, rt::Log& log)
{
    // The page has no threads: a save is written in the frame, to a file in memory, and the
    // page then copies the folder to IndexedDB.
    std::unique_ptr<rt::KeyValueStore> store = rt::OpenProgressStore(saveFolder / "progress.sqlite3", log, rt::SaveWriting::InTheFrame);
    if (store->KeepsProgress())
        store = std::make_unique<sdl::web::SavedAfterWriteStore>(std::move(store), sdl::web::RequestStorageSync);
    return store;
}

void Host::FitFrontend(sdl::FrontendOptions& options) const
{
    // The page fetches the fonts apart from its data (platform/web/page.js).
    options.bundledFontFolder = sdl::web::kFontFolder;
    // A tab has the page's icon, not a window's.
    options.iconFile.clear();
}

void Host::FitOpenFrontend(sdl::Frontend& frontend) const
{
    // The page draws the title with the faces cut to its texts and then writes the whole ones.
    sdl::web::WhenFacesReplaced([&frontend] { frontend.ReopenFonts(); });
}

void Host::FitPlatform(rt::Platform& platform, rt::Resources& resources) const
{
    platform.SetCanQuit(false);
    sdl::web::UseStoryContentOfThePage(resources, platform);
}

int Host::RunFrames(Game& game)
{
    sdl::web::FrameCallbacks callbacks;
    callbacks.pollInput = [&] { game.frontend.PollEvents(*game.scene, game.platform); };
    callbacks.scene = [&]() -> rt::Scene& { return *game.scene; };
    callbacks.secondsUntilOwnChange = [&] { return game.frontend.SecondsUntilOwnChange(); };
    callbacks.present = [&] {
        const bool drawn = Present(game);
        // The tab remembers the line on the screen, or the title; a transition changes neither.
        if (std::optional<StoryPlace> place = PlaceOnScreen())
            sdl::web::KeepTabPlace(place->story, place->chapter, place->line);
        else if (IsTitleOnScreen())
            sdl::web::KeepTabPlace(0, 0, 0);
        sdl::web::KeepPageLanguage(LanguageTag());
        // The controls change only with what is drawn; finding them hit-tests the whole screen.
        if (drawn)
            sdl::web::ShowAccessibleControls(AccessibleControlsJson(*game.scene));
    };
    callbacks.isFinished = [&] { return game.platform.IsQuitRequested() || game.platform.Failure().has_value(); };
    callbacks.finish = [&] {
        if (game.platform.Failure())
            Fail(*game.platform.Failure());
    };
    sdl::web::RunBrowserFrameLoop(std::move(callbacks), game.frameTime, kMostStepsAtOnce);
}

int RunProgram(int (*play)(int, char**), int argc, char** argv)
{
    // The page's frame loop leaves main by an exception of the browser's, and a handler on the
    // way out would hand main's stack back: the objects the frames use live there.
    return play(argc, argv);
}

} // namespace storyplayer
