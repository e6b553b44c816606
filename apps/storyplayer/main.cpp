// storyplayer: the game. Parses the flags, finds the content and the save folder, and runs the
// play screen in a window or headless.

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "apps/common/ContentFolder.h"
#include "apps/common/FrameStatistics.h"
#include "apps/common/LogFile.h"
#include "apps/common/OutOfMemory.h"
#ifndef __EMSCRIPTEN__
#include "apps/common/SaveFolderClaim.h"
#endif
#include "game/Layout/PlayScreen.h"
#include "game/PlayScreenReload.h"
#include "game/StoryWarp.h"
#include "platform/sdl/ApplicationId.h"
#include "platform/sdl/FolderWatcher.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/MachineVoice.h"
#include "runtime/FixedStepPacer.h"
#include "runtime/InputScript.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/SpeechLog.h"
#include "runtime/pointer/PointerRouter.h"
#include "runtime/text/Excerpt.h"

#ifdef __EMSCRIPTEN__
#include "game/UI/AccessibleControls.h"
#include "platform/sdl/web/BrowserControls.h"
#include "platform/sdl/web/BrowserFrameLoop.h"
#include "platform/sdl/web/BrowserPageLanguage.h"
#include "platform/sdl/web/BrowserStorage.h"
#include "platform/sdl/web/BrowserStoryContent.h"
#include "platform/sdl/web/BrowserTabPlace.h"
#include "platform/sdl/web/SavedAfterWriteStore.h"
#include "platform/sdl/web/WebPaths.h"
#endif

namespace {

constexpr int kExitBadInput = 2;

struct Options {
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> saveFolder;
    bool headless = false;
    std::optional<std::string> frames;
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
    bool selfVoicing = false;
    std::optional<std::filesystem::path> speechLog;
};

// Digits only, the whole text: no sign, no blanks, no hexadecimal, nothing after.
template <typename Number>
std::optional<Number> ParseWholeNumber(std::string_view text, std::errc& error)
{
    Number value{};
    error = text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos ? std::errc::invalid_argument : std::errc();
    if (error != std::errc())
        return std::nullopt;
    auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), value);
    error = result;
    if (result != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool ParseWindowSize(const std::string& text, int& width, int& height)
{
    size_t separator = text.find('x');
    if (separator == std::string::npos)
        return false;
    std::errc error{};
    auto parsedWidth = ParseWholeNumber<int>(std::string_view(text).substr(0, separator), error);
    auto parsedHeight = ParseWholeNumber<int>(std::string_view(text).substr(separator + 1), error);
    if (!parsedWidth || !parsedHeight || *parsedWidth < 1 || *parsedHeight < 1)
        return false;
    width = *parsedWidth;
    height = *parsedHeight;
    return true;
}

// The number of frames, or the message that says what is wrong with the text.
std::optional<long> ParseFrameCount(const std::string& text, std::string& problem)
{
    std::errc error{};
    auto frames = ParseWholeNumber<long>(text, error);
    if (error == std::errc::result_out_of_range)
        problem = "--frames " + rt::Excerpt(text) + " is more frames than can be counted (at most " +
                  std::to_string(std::numeric_limits<long>::max()) + ")";
    else if (!frames || *frames < 1)
        problem = "--frames wants a whole number of frames, 1 or more, not \"" + rt::Excerpt(text) + "\"";
    return problem.empty() ? frames : std::nullopt;
}

// Why the screenshot could not be written at the end, found out before the game runs rather
// than after it; none when it can. A file the check creates is removed again, and one that is
// there already is left as it was.
std::optional<std::string> ScreenshotProblem(const std::filesystem::path& file)
{
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        ::close(descriptor);
        ::unlink(file.c_str());
        return std::nullopt;
    }
    int error = errno;
    if (error == EEXIST) {
        descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor >= 0) {
            ::close(descriptor);
            return std::nullopt;
        }
        error = errno;
    }
    return "--screenshot " + file.string() + " cannot be written (" + std::strerror(error) + ")";
}

int Fail(const std::string& message)
{
    std::cerr << "storyplayer: " << message << "\n";
    return kExitBadInput;
}

// A late frame catches up at most this many steps; a longer stall is dropped, not replayed.
constexpr int kMostStepsAtOnce = 5;
// A watching window at rest still looks at the folders this often.
constexpr double kWatchPollSeconds = 0.1;

// Headless nothing turns Ctrl-C or a SIGTERM into a quit (with a window SDL does), and a
// watching run is meant to go on until the author stops it: it ends as a closed window does.
volatile std::sig_atomic_t stopAsked = 0;
void AskToStop(int)
{
    stopAsked = 1;
}

int Play(int argc, char** argv)
{
    sdl::SetApplicationId(STORYPLAYER_APP_ID);
    apps::FrameStatistics statistics;
    Options options;
    CLI::App app{"storyplayer: plays the illustrated story game"};
    app.add_option("--data", options.dataFolder, "the content folder (the one holding _Project/Resources)");
    app.add_option("--save-dir", options.saveFolder, "where progress is saved (default $XDG_DATA_HOME/storyplayer)");
    app.add_flag("--headless", options.headless, "run without a window");
    app.add_option("--frames", options.frames, "stop after this many frames");
    app.add_option("--replay", options.replay, "play the input script in FILE");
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
    app.add_flag("--self-voicing", options.selfVoicing, "read the game aloud from the start");
    app.add_option("--speech-log", options.speechLog, "write what is handed to the voice to FILE, one utterance a line");
    app.set_version_flag("--version", std::string("storyplayer ") + STORYPLAYER_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int status = app.exit(error);
        return status == 0 ? 0 : kExitBadInput;
    }

    int windowWidth = 0, windowHeight = 0;
    if (!ParseWindowSize(options.window, windowWidth, windowHeight))
        return Fail("--window wants WIDTHxHEIGHT, for example 1280x720, not \"" + rt::Excerpt(options.window) + "\"");
    std::optional<long> frames;
    if (options.frames) {
        std::string problem;
        frames = ParseFrameCount(*options.frames, problem);
        if (!frames)
            return Fail(problem);
    }
    if (options.screenshot)
        if (auto problem = ScreenshotProblem(*options.screenshot))
            return Fail(*problem);

#ifdef __EMSCRIPTEN__
    // In the page the content is preloaded, and the save folder is the page's persistent storage.
    if (!options.dataFolder)
        options.dataFolder = sdl::web::kDataFolder;
    if (!options.saveFolder)
        options.saveFolder = sdl::web::kSaveFolder;
#endif

    // Wrong content is told to a second start too, rather than handed to the copy that plays.
    auto content = apps::FindContentFolder(options.dataFolder, argv[0]);
    if (!content)
        return Fail(content.ErrorMessage());

    rt::EnvironmentLookup environment = rt::ProcessEnvironment();
    std::filesystem::path saveFolder = options.saveFolder ? *options.saveFolder : rt::DefaultSaveFolder(environment);
    // An author starting at a chapter must not overwrite the progress of the game they play.
    const bool authoring = options.story || options.watch;
    const bool savesProgress = !authoring || options.save;

#ifndef __EMSCRIPTEN__
    // A run that saves holds the save folder for as long as it plays, headless or not: the
    // player's, and an author's with --save. A second start on the folder brings the copy that
    // plays forward and ends, before it has written anything, its log included; one that cannot
    // ask plays without saving. A run that keeps its progress in memory (--story or --watch
    // without --save) never opens the folder and takes no lock: an author watches a chapter
    // beside the game they play. Taken before the log, whose rotation belongs to the copy that
    // plays, and before the store; given up after the store has written its last save (the
    // claim is declared before it, so it goes after it).
    std::optional<apps::SaveFolderClaim> claim;
    if (savesProgress) {
        claim = apps::SaveFolderClaim::Claim(saveFolder, environment);
        if (claim->outcome == apps::SaveFolderClaim::Outcome::HandedOver)
            return 0;
    }
#endif

    rt::Log log;
    auto opened = apps::AttachPlayerLog(log, options.logFile, environment);
    if (!opened)
        return Fail(opened.ErrorMessage());
    if (opened.Value())
        std::cerr << "storyplayer: " << *opened.Value() << "\n";

#ifndef __EMSCRIPTEN__
    if (claim && claim->outcome == apps::SaveFolderClaim::Outcome::NoLock)
        log.Info("storyplayer: no lock in the save folder: " + claim->message);
    else if (claim && claim->holder && claim->holder->UnreachableBecause())
        log.Info("storyplayer: a second start on " + saveFolder.string() + " cannot ask this copy to come forward (" +
                 *claim->holder->UnreachableBecause() + "), and will play without saving");
#endif
    std::unique_ptr<rt::KeyValueStore> store;
    if (!savesProgress) {
        store = std::make_unique<rt::MemoryKeyValueStore>();
#ifndef __EMSCRIPTEN__
    } else if (claim && claim->outcome == apps::SaveFolderClaim::Outcome::HeldElsewhere) {
        log.Error(saveFolder.string() + " is in use by another copy of the game, which cannot be asked to come forward (" +
                  claim->message + "); playing without saving: progress will not be kept.");
        store = std::make_unique<rt::SessionKeyValueStore>(rt::SessionKeyValueStore::Reason::HeldByAnotherCopy);
#endif
    } else {
#ifdef __EMSCRIPTEN__
        // The page has no threads: a save is written in the frame, to a file in memory, and the
        // page then copies the folder to IndexedDB.
        store = rt::OpenProgressStore(saveFolder / "progress.sqlite3", log, rt::SaveWriting::InTheFrame);
        if (store->KeepsProgress())
            store = std::make_unique<sdl::web::SavedAfterWriteStore>(std::move(store), sdl::web::RequestStorageSync);
#else
        store = rt::OpenProgressStore(saveFolder / "progress.sqlite3", log);
#endif
    }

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
#ifdef __EMSCRIPTEN__
    // The page fetches the fonts apart from its data (platform/web/page.js).
    frontendOptions.bundledFontFolder = sdl::web::kFontFolder;
    // A tab has the page's icon, not a window's.
    frontendOptions.iconFile.clear();
#endif
    frontendOptions.offscreenRendering = options.headless && options.screenshot.has_value();
    frontendOptions.decodePicturesAhead = !options.headless;
    auto frontend = sdl::Frontend::Create(frontendOptions, log);
    if (!frontend)
        return Fail(frontend.ErrorMessage());
#ifdef __EMSCRIPTEN__
    sdl::web::WhenFacesReplaced([&frontend] { (*frontend)->ReopenFonts(); });
#endif

    std::unique_ptr<rt::Speech> voice = sdl::OpenMachineVoice(log);
    std::unique_ptr<rt::Speech> speechLog;
    if (options.speechLog) {
        auto openedSpeechLog = rt::SpeechLog::Open(*options.speechLog, *voice);
        if (!openedSpeechLog)
            return Fail(openedSpeechLog.ErrorMessage());
        speechLog = std::move(openedSpeechLog.Value());
    }

    rt::Resources resources(content.Value() / "_Project" / "Resources", log);
    rt::Platform platform(content.Value(), rt::SystemLanguageFromEnvironment(environment));
#ifdef __EMSCRIPTEN__
    platform.SetCanQuit(false);
    sdl::web::UseStoryContentOfThePage(resources, platform);
#endif
    std::unique_ptr<rt::Scene> scene =
        LoadPlayScreen(rt::Services{&log, &resources, store.get(), &platform, &(*frontend)->Measurer(), speechLog ? speechLog.get() : voice.get()});
    if (options.selfVoicing || sdl::IsScreenReaderRunning())
        SwitchOnSelfVoicingAtStart();
    // The cards' pictures are decoded ahead from when the tables name them.
    resources.WhenPictureLoaded([&frontend](const std::shared_ptr<const rt::Image>& image) { (*frontend)->DecodeAhead(image); });
    const float frameTime = 1.0f / float(scene->TargetFrameRate() > 0 ? scene->TargetFrameRate() : 60);
    if (options.story) {
        // The first frame reads the tables; the story can be entered only then.
        scene->Step(frameTime);
        if (platform.Failure())
            return Fail(*platform.Failure());
        if (auto warped = WarpTo(*scene, StoryPlace{*options.story, options.chapter, options.line}); !warped)
            return Fail(warped.ErrorMessage());
    }
    // The first frame's pictures (the title's, or the chapter's started at) are inflated beside
    // the rest of start-up, the other screens' after it.
    (*frontend)->DecodeAhead(*scene);

    // What every frame ends with, in the window and in the page: the title screen's own text as
    // the window's or tab's title (once the tables are read, and again after a language change),
    // the sound, and the picture when it changed.
    auto present = [&] {
        if (std::string title = WindowTitle(); !title.empty())
            (*frontend)->SetTitle(title);
        (*frontend)->SyncAudio(*scene);
        return (*frontend)->Draw(*scene);
    };

#ifdef __EMSCRIPTEN__
    // The browser calls the frames; main's objects stay alive because the call never returns.
    sdl::web::FrameCallbacks callbacks;
    callbacks.pollInput = [&] { (*frontend)->PollEvents(*scene, platform); };
    callbacks.scene = [&]() -> rt::Scene& { return *scene; };
    callbacks.secondsUntilOwnChange = [&] { return (*frontend)->SecondsUntilOwnChange(); };
    callbacks.present = [&] {
        const bool drawn = present();
        // The tab remembers the line on the screen, or the title; a transition changes neither.
        if (std::optional<StoryPlace> place = PlaceOnScreen())
            sdl::web::KeepTabPlace(place->story, place->chapter, place->line);
        else if (IsTitleOnScreen())
            sdl::web::KeepTabPlace(0, 0, 0);
        sdl::web::KeepPageLanguage(LanguageTag());
        // The controls change only with what is drawn; finding them hit-tests the whole screen.
        if (drawn)
            sdl::web::ShowAccessibleControls(AccessibleControlsJson(*scene));
    };
    callbacks.isFinished = [&] { return platform.IsQuitRequested() || platform.Failure().has_value(); };
    callbacks.finish = [&] {
        if (platform.Failure())
            Fail(*platform.Failure());
    };
    sdl::web::RunBrowserFrameLoop(std::move(callbacks), frameTime, kMostStepsAtOnce);
#endif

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

    // In the window the logic steps at its fixed rate against the real clock and a frame is
    // drawn only when it shows something new; headless it steps as fast as it can.
    rt::SteadyClockSource realClock;
    rt::FixedStepPacer pacer(realClock, frameTime, kMostStepsAtOnce);
    for (long frame = 0; !platform.IsQuitRequested() && !(frames && frame >= *frames);) {
        if (watcher) {
            std::vector<std::filesystem::path> saved = watcher->Poll();
            if (FollowWatchReport(scene, {saved, watcher->UnwatchedFolders()}, resources.Root(), frameTime))
                (*frontend)->DecodeAhead(*scene);
            if (stopAsked)
                platform.RequestQuit();
        }
        if (!options.headless && !replay) {
            // While nothing can change before a known step or an input, the window waits for
            // either and the scene's clock then catches up, as if every step had run.
            double latestWake = frames ? pacer.DueTime(*frames - frame - 1) : std::numeric_limits<double>::infinity();
            if (watcher)
                latestWake = std::min(latestWake, pacer.Now() + kWatchPollSeconds);
            const int64_t rested = (*frontend)->RestWhileNothingMoves(*scene, pacer, latestWake);
            frame += long(rested);
            statistics.AddSteps(int(rested));
        }
        const int steps = options.headless ? 1 : pacer.WaitForSteps();
        auto started = std::chrono::steady_clock::now();
#ifndef __EMSCRIPTEN__
        if (claim && claim->holder)
            claim->holder->AnswerRequestsToComeForward([&] {
                log.Info("storyplayer: a second start on " + saveFolder.string() + " asked this copy to come forward");
                (*frontend)->BringForward();
            });
#endif
        (*frontend)->PollEvents(*scene, platform);
        for (int step = 0; step < steps && !(frames && frame >= *frames); ++step) {
            ++frame;
            if (replay)
                rt::ApplyInputScript(*replay, frame, scene->GetInput());
            scene->StepOrRest(frameTime);
            statistics.AddSteps(1);
        }
        const bool drawn = present();
        if (drawn)
            statistics.FramePresented();
        statistics.AddFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), drawn);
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
        std::fputs(statistics.Report(apps::ProcessCpuSeconds()).c_str(), stderr);
    if (platform.Failure())
        return Fail(*platform.Failure());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef __EMSCRIPTEN__
    // The page's frame loop leaves main by an exception of the browser's, and a handler on the
    // way out would hand main's stack back: the objects the frames use live there.
    return Play(argc, argv);
#else
    return apps::RunReportingOutOfMemory("storyplayer", &Play, argc, argv);
#endif
}
