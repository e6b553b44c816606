// storyplayer: the game. Parses the flags, finds the content and the save folder, and runs the
// play screen in a window or headless.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "apps/common/ContentFolder.h"
#include "apps/common/LogFile.h"
#include "game/Layout/PlayScreen.h"
#include "game/PlayScreenReload.h"
#include "game/StoryWarp.h"
#include "platform/sdl/FolderWatcher.h"
#include "platform/sdl/Frontend.h"
#include "runtime/InputScript.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/pointer/PointerRouter.h"

namespace {

constexpr int kExitBadInput = 2;

struct Options {
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> saveFolder;
    bool headless = false;
    std::optional<long> frames;
    std::optional<std::filesystem::path> replay;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> logFile;
    bool stats = false;
    std::string window = "1280x720";
    bool fullscreen = false;
    std::optional<int> story;
    int chapter = 1;
    int line = 1;
    bool save = false;
    bool watch = false;
};

bool ParseWindowSize(const std::string& text, int& width, int& height)
{
    return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

int Fail(const std::string& message)
{
    std::cerr << "storyplayer: " << message << "\n";
    return kExitBadInput;
}

struct FrameStatistics {
    long frames = 0;
    double totalSeconds = 0;
    double slowestSeconds = 0;

    void Add(double seconds)
    {
        ++frames;
        totalSeconds += seconds;
        slowestSeconds = std::max(slowestSeconds, seconds);
    }
    void Print() const
    {
        double average = frames ? totalSeconds / double(frames) : 0;
        std::fprintf(stderr, "frames: %ld, average frame work: %.3f ms, slowest: %.3f ms\n", frames, average * 1000.0,
                     slowestSeconds * 1000.0);
    }
};

// Headless nothing turns Ctrl-C or a SIGTERM into a quit (with a window SDL does), and a
// watching run is meant to go on until the author stops it: it ends as a closed window does.
volatile std::sig_atomic_t stopAsked = 0;
void AskToStop(int)
{
    stopAsked = 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App app{"storyplayer: plays the illustrated story game"};
    app.add_option("--data", options.dataFolder, "the content folder (the one holding _Project/Resources)");
    app.add_option("--save-dir", options.saveFolder, "where progress is saved (default $XDG_DATA_HOME/storyplayer)");
    app.add_flag("--headless", options.headless, "run without a window");
    app.add_option("--frames", options.frames, "stop after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--replay", options.replay, "play the input script in FILE")->check(CLI::ExistingFile);
    app.add_option("--screenshot", options.screenshot, "save the last frame as a PNG file");
    app.add_option("--log", options.logFile,
                   "write the diagnostic log to FILE (default $XDG_STATE_HOME/storyplayer/storyplayer.log)");
    app.add_flag("--stats", options.stats, "print frame timings when the game ends");
    app.add_option("--window", options.window, "window size, WIDTHxHEIGHT")->capture_default_str();
    app.add_flag("--fullscreen", options.fullscreen, "start in full screen");
    auto* story = app.add_option("--story", options.story, "start story N (1 to 4) at once, without the title (progress kept in memory)");
    app.add_option("--chapter", options.chapter, "with --story: start at chapter K of the story (from 1)")->needs(story);
    app.add_option("--line", options.line, "with --story: start at line L of the chapter (its heading is line 1)")->needs(story);
    app.add_flag("--save", options.save, "with --story: save progress as a played game does")->needs(story);
    app.add_flag("--watch", options.watch,
                 "reload the tables and pictures when they are saved, and go on at the same line (progress kept in memory)");
    app.set_version_flag("--version", std::string("storyplayer ") + STORYPLAYER_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int status = app.exit(error);
        return status == 0 ? 0 : kExitBadInput;
    }

    int windowWidth = 0, windowHeight = 0;
    if (!ParseWindowSize(options.window, windowWidth, windowHeight))
        return Fail("--window wants WIDTHxHEIGHT, for example 1280x720, not \"" + options.window + "\"");

    rt::EnvironmentLookup environment = rt::ProcessEnvironment();
    rt::Log log;
    auto opened = apps::AttachPlayerLog(log, options.logFile, environment);
    if (!opened)
        return Fail(opened.ErrorMessage());
    if (opened.Value())
        std::cerr << "storyplayer: " << *opened.Value() << "\n";

    auto content = apps::FindContentFolder(options.dataFolder, argv[0]);
    if (!content)
        return Fail(content.ErrorMessage());

    std::filesystem::path saveFolder = options.saveFolder ? *options.saveFolder : rt::DefaultSaveFolder(environment);
    auto store = rt::SqliteKeyValueStore::Open(saveFolder / "progress.sqlite3", log);
    if (!store)
        return Fail(store.ErrorMessage());
    // An author starting at a chapter must not overwrite the progress of the game they play.
    rt::MemoryKeyValueStore authorsStore;
    const bool authoring = options.story || options.watch;
    rt::KeyValueStore& progress = authoring && !options.save ? static_cast<rt::KeyValueStore&>(authorsStore) : *store.Value();

    std::optional<rt::InputScript> replay;
    if (options.replay) {
        auto script = rt::LoadInputScript(*options.replay);
        if (!script)
            return Fail(script.ErrorMessage());
        replay = std::move(script.Value());
    }

    sdl::FrontendOptions frontendOptions;
    frontendOptions.headless = options.headless;
    frontendOptions.windowWidth = windowWidth;
    frontendOptions.windowHeight = windowHeight;
    frontendOptions.fullscreen = options.fullscreen;
    frontendOptions.title = "storyplayer";
    frontendOptions.iconFile = content.Value() / "icons" / "hicolor" / "256x256" / "apps" / "storyplayer.png";
    frontendOptions.bundledFontFolder = content.Value() / "fonts";
    frontendOptions.offscreenRendering = options.headless && options.screenshot.has_value();
    auto frontend = sdl::Frontend::Create(frontendOptions, log);
    if (!frontend)
        return Fail(frontend.ErrorMessage());

    rt::Resources resources(content.Value() / "_Project" / "Resources", log);
    rt::Platform platform(content.Value(), rt::SystemLanguageFromEnvironment(environment));
    std::unique_ptr<rt::Scene> scene =
        LoadPlayScreen(rt::Services{&log, &resources, &progress, &platform, &(*frontend)->Measurer()});
    const float frameTime = 1.0f / float(scene->TargetFrameRate() > 0 ? scene->TargetFrameRate() : 60);
    if (options.story) {
        // The first frame reads the tables; the story can be entered only then.
        scene->Step(frameTime);
        if (platform.Failure())
            return Fail(*platform.Failure());
        if (auto warped = WarpTo(*scene, StoryPlace{*options.story, options.chapter, options.line}); !warped)
            return Fail(warped.ErrorMessage());
    }

    // --- The authors' loop: a saved table or picture rebuilds the play screen at the same line.
    std::unique_ptr<sdl::FolderWatcher> watcher;
    if (options.watch) {
        auto watching = sdl::FolderWatcher::Watch(ReloadedFolders(resources.Root()), log);
        if (!watching)
            return Fail(watching.ErrorMessage());
        watcher = std::move(watching.Value());
        std::signal(SIGINT, AskToStop);
        std::signal(SIGTERM, AskToStop);
        log.Info("storyplayer: watching " + resources.Root().string() + " for saved tables and pictures");
    }

    FrameStatistics statistics;
    for (long frame = 1; !platform.IsQuitRequested(); ++frame) {
        if (watcher) {
            if (SavedContent saved = SavedContentOf(watcher->Poll(), resources.Root()); !saved.IsEmpty())
                ReloadPlayScreen(scene, saved, frameTime);
            if (stopAsked)
                platform.RequestQuit();
        }
        (*frontend)->PollEvents(*scene, platform);
        if (replay)
            rt::ApplyInputScript(*replay, frame, scene->GetInput());
        auto started = std::chrono::steady_clock::now();
        scene->Step(frameTime);
        // The title screen's own text, once the tables are read, and again after a language change.
        if (std::string title = WindowTitle(); !title.empty())
            (*frontend)->SetTitle(title);
        (*frontend)->SyncAudio(*scene);
        (*frontend)->Draw(*scene);
        statistics.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (options.frames && frame >= *options.frames)
            break;
        (*frontend)->WaitForNextFrame(scene->TargetFrameRate());
        // Headless frames are not paced; a watching run waits on the folders instead of spinning.
        if (watcher && options.headless)
            watcher->WaitForChange(std::chrono::milliseconds(int(frameTime * 1000)));
    }

    if (options.screenshot) {
        auto saved = (*frontend)->SaveScreenshot(*options.screenshot);
        if (!saved)
            return Fail(saved.ErrorMessage());
    }
    if (options.stats)
        statistics.Print();
    if (platform.Failure())
        return Fail(*platform.Failure());
    return 0;
}
