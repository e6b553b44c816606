#pragma once

// What the game program does differently on the desktop and in the page (the browser build).
// Declared once here and defined twice, in DesktopHost.cpp and in PageHost.cpp, of which
// apps/CMakeLists.txt builds the one for its target; main reads the same on both. The front
// end's own differences are in platform/sdl/desktop/ and platform/sdl/web/ (platform/sdl/Host.h
// maps them all), the page's build in platform/web/.

#include <filesystem>
#include <memory>

#include "runtime/Platform.h"

namespace rt {
class KeyValueStore;
class Log;
class Resources;
} // namespace rt
namespace sdl {
class Frontend;
struct FrontendOptions;
} // namespace sdl

namespace storyplayer {

struct Game;
struct Options;

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // --- Start-up, in this order
    // Fills in the folders the flags left open where the host has its own: the page's content
    // is preloaded at a place of its own, and its save folder is its persistent storage.
    void FillInFolders(Options& options) const;
    // Takes the save folder for this copy, before the log and the store: a second start on a
    // folder brings the copy that plays from it forward and ends, before it has written
    // anything. False when this start is to end so (exit status 0). The folder stays held for
    // as long as the host lives, after the store's last save.
    bool HoldSaveFolder(const std::filesystem::path& saveFolder, const rt::EnvironmentLookup& environment);
    // The store the progress is saved in, in saveFolder; says in the log how the folder is held.
    std::unique_ptr<rt::KeyValueStore> OpenProgressStore(const std::filesystem::path& saveFolder, rt::Log& log);
    // What the host changes in the front end the flags ask for, in the front end once it is
    // open, and in the platform and the resources (the page brings a story's files later).
    void FitFrontend(sdl::FrontendOptions& options) const;
    void FitOpenFrontend(sdl::Frontend& frontend) const;
    void FitPlatform(rt::Platform& platform, rt::Resources& resources) const;

    // --- Play
    // Runs the frames until the game ends; the program's exit status. The page's loop never
    // returns: the browser calls the frames from then on, and main's objects stay alive.
    int RunFrames(Game& game);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Runs play as the host runs a program: on the desktop running out of memory is one line and
// exit status 2; in the page nothing may stand between main and its frames (see PageHost.cpp).
int RunProgram(int (*play)(int, char**), int argc, char** argv);

} // namespace storyplayer
