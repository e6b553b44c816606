// storyplayer: the game. Parses the flags, finds the content and the save folder, and runs the
// play screen in a window or headless.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "apps/common/ContentFolder.h"
#include "apps/common/LogFile.h"
#include "game/Layout/PlayScreen.h"
#include "platform/sdl/Frontend.h"
#include "runtime/InputScript.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/widgets/PointerRouter.h"

#ifdef __EMSCRIPTEN__
#include "platform/sdl/web/BrowserFrameLoop.h"
#include "platform/sdl/web/BrowserStorage.h"
#include "platform/sdl/web/SavedAfterWriteStore.h"
#include "platform/sdl/web/WebPaths.h"
#endif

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
    app.add_option("--log", options.logFile, "write the diagnostic log to FILE instead of stderr");
    app.add_flag("--stats", options.stats, "print frame timings when the game ends");
    app.add_option("--window", options.window, "window size, WIDTHxHEIGHT")->capture_default_str();
    app.add_flag("--fullscreen", options.fullscreen, "start in full screen");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int status = app.exit(error);
        return status == 0 ? 0 : kExitBadInput;
    }

    int windowWidth = 0, windowHeight = 0;
    if (!ParseWindowSize(options.window, windowWidth, windowHeight))
        return Fail("--window wants WIDTHxHEIGHT, for example 1280x720, not \"" + options.window + "\"");

#ifdef __EMSCRIPTEN__
    // In the page the content is preloaded, and the save folder is the page's persistent storage.
    if (!options.dataFolder)
        options.dataFolder = sdl::web::kDataFolder;
    if (!options.saveFolder)
        options.saveFolder = sdl::web::kSaveFolder;
#endif

    rt::Log log;
    if (auto opened = apps::AttachLogFile(log, options.logFile); !opened)
        return Fail(opened.ErrorMessage());
    if (!options.logFile)
        log.AddSink(rt::MakeStderrSink());

    auto content = apps::FindContentFolder(options.dataFolder, argv[0]);
    if (!content)
        return Fail(content.ErrorMessage());

    rt::EnvironmentLookup environment = rt::ProcessEnvironment();
    std::filesystem::path saveFolder = options.saveFolder ? *options.saveFolder : rt::DefaultSaveFolder(environment);
    auto opened = rt::SqliteKeyValueStore::Open(saveFolder / "progress.sqlite3", log);
    if (!opened)
        return Fail(opened.ErrorMessage());
    std::unique_ptr<rt::KeyValueStore> store = std::move(opened.Value());
#ifdef __EMSCRIPTEN__
    store = std::make_unique<sdl::web::SavedAfterWriteStore>(std::move(store), sdl::web::RequestStorageSync);
#endif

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
    frontendOptions.offscreenRendering = options.headless && options.screenshot.has_value();
    auto frontend = sdl::Frontend::Create(frontendOptions, log);
    if (!frontend)
        return Fail(frontend.ErrorMessage());

    rt::Resources resources(content.Value() / "_Project" / "Resources", log);
    rt::Platform platform(content.Value(), rt::SystemLanguageFromEnvironment(environment));
    rt::Scene scene(rt::Services{&log, &resources, store.get(), &platform, &(*frontend)->Measurer()});
    rt::InstallPointerRouter(scene);
    scene.Load(PlayScreenLayout());

#ifdef __EMSCRIPTEN__
    // The browser calls the frames; main's objects stay alive because the call never returns.
    sdl::web::FrameCallbacks callbacks;
    callbacks.pollInput = [&] { (*frontend)->PollEvents(scene, platform); };
    callbacks.step = [&](float seconds) { scene.Step(seconds); };
    callbacks.present = [&] {
        (*frontend)->SyncAudio(scene);
        (*frontend)->Draw(scene);
    };
    callbacks.isFinished = [&] { return platform.IsQuitRequested() || platform.Failure().has_value(); };
    callbacks.finish = [&] {
        if (platform.Failure())
            Fail(*platform.Failure());
    };
    sdl::web::RunBrowserFrameLoop(std::move(callbacks), scene.TargetFrameRate());
#endif

    FrameStatistics statistics;
    const float frameTime = 1.0f / float(scene.TargetFrameRate() > 0 ? scene.TargetFrameRate() : 60);
    for (long frame = 1; !platform.IsQuitRequested(); ++frame) {
        (*frontend)->PollEvents(scene, platform);
        if (replay)
            rt::ApplyInputScript(*replay, frame, scene.GetInput());
        auto started = std::chrono::steady_clock::now();
        scene.Step(frameTime);
        (*frontend)->SyncAudio(scene);
        (*frontend)->Draw(scene);
        statistics.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (options.frames && frame >= *options.frames)
            break;
        (*frontend)->WaitForNextFrame(scene.TargetFrameRate());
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
