// The desktop's side of Host.h: a save folder held by one copy at a time, saves written off the
// frame, and the frame loop of platform/sdl/desktop/ with the authors' watch.

#include "apps/storyplayer/Host.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>

#include "apps/common/FrameStatistics.h"
#include "apps/common/OutOfMemory.h"
#include "apps/common/SaveFolderClaim.h"
#include "apps/storyplayer/Game.h"
#include "apps/storyplayer/Options.h"
#include "game/PlayScreenReload.h"
#include "platform/sdl/FolderWatcher.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/desktop/DesktopFrameLoop.h"
#include "runtime/InputScript.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"

namespace storyplayer {

namespace {

// A watching window at rest still looks at the folders this often.
constexpr double kWatchPollSeconds = 0.1;

// Headless nothing turns Ctrl-C or a SIGTERM into a quit (with a window SDL does), and a
// watching run is meant to go on until the author stops it: it ends as a closed window does.
volatile std::sig_atomic_t stopAsked = 0;
void AskToStop(int)
{
    stopAsked = 1;
}

} // namespace

struct Host::State {
    // A run that keeps its progress in memory (--story or --watch without --save) never opens
    // the folder and holds none: an author watches a chapter beside the game they play.
    std::optional<apps::SaveFolderClaim> claim;
    std::filesystem::path saveFolder;
};

Host::Host() : m_state(std::make_unique<State>()) {}
Host::~Host() = default;

void Host::FillInFolders(Options&) const {}

bool Host::HoldSaveFolder(const std::filesystem::path& saveFolder, const rt::EnvironmentLookup& environment)
{
    // The player's, and an author's with --save, headless or not. Taken before the log, whose
    // rotation belongs to the copy that plays; a start that cannot ask the copy playing plays
    // without saving.
    m_state->saveFolder = saveFolder;
    m_state->claim = apps::SaveFolderClaim::Claim(saveFolder, environment);
    return m_state->claim->outcome != apps::SaveFolderClaim::Outcome::HandedOver;
}

std::unique_ptr<rt::KeyValueStore> Host::OpenProgressStore(const std::filesystem::path& saveFolder, rt::Log& log)
{
    const std::optional<apps::SaveFolderClaim>& claim = m_state->claim;
    if (claim && claim->outcome == apps::SaveFolderClaim::Outcome::NoLock)
        log.Info("storyplayer: no lock in the save folder: " + claim->message);
    else if (claim && claim->holder && claim->holder->UnreachableBecause())
        log.Info("storyplayer: a second start on " + saveFolder.string() + " cannot ask this copy to come forward (" +
                 *claim->holder->UnreachableBecause() + "), and will play without saving");
    if (claim && claim->outcome == apps::SaveFolderClaim::Outcome::HeldElsewhere) {
        log.Error(saveFolder.string() + " is in use by another copy of the game, which cannot be asked to come forward (" +
                  claim->message + "); playing without saving: progress will not be kept.");
        return std::make_unique<rt::SessionKeyValueStore>(rt::SessionKeyValueStore::Reason::HeldByAnotherCopy);
    }
    return rt::OpenProgressStore(saveFolder / "progress.sqlite3", log);
}

void Host::FitFrontend(sdl::FrontendOptions&) const {}
void Host::FitOpenFrontend(sdl::Frontend&) const {}

void Host::FitPlatform(rt::Platform&, rt::Resources&) const {}

int Host::RunFrames(Game& game)
{
    const Options& options = game.options;
    // --- The authors' loop: a saved table or picture rebuilds the play screen at the same line.
    std::unique_ptr<sdl::FolderWatcher> watcher;
    if (options.watch) {
        auto watching = sdl::FolderWatcher::Watch(ReloadedFolders(game.resources.Root()), game.log);
        if (!watching)
            return Fail(watching.ErrorMessage());
        watcher = std::move(watching.Value());
        std::signal(SIGINT, AskToStop);
        std::signal(SIGTERM, AskToStop);
        game.log.Info("storyplayer: watching " + game.resources.Root().string() + " for saved tables and pictures");
    }

    sdl::DesktopFrameCallbacks callbacks;
    callbacks.scene = [&]() -> rt::Scene& { return *game.scene; };
    callbacks.startFrame = [&] {
        if (!watcher)
            return;
        std::vector<std::filesystem::path> saved = watcher->Poll();
        if (FollowWatchReport(game.scene, {saved, watcher->UnwatchedFolders()}, game.resources.Root(), game.frameTime))
            game.frontend.DecodeAhead(*game.scene);
        if (stopAsked)
            game.platform.RequestQuit();
    };
    callbacks.beforeInput = [&] {
        if (m_state->claim && m_state->claim->holder)
            m_state->claim->holder->AnswerRequestsToComeForward([&] {
                game.log.Info("storyplayer: a second start on " + m_state->saveFolder.string() + " asked this copy to come forward");
                game.frontend.BringForward();
            });
    };
    callbacks.beforeStep = [&](long step) {
        if (game.replay)
            rt::ApplyInputScript(*game.replay, step, game.scene->GetInput());
    };
    callbacks.present = [&] { return Present(game); };
    callbacks.endFrame = [&] {
        // Headless frames are not paced; a watching run waits on the folders instead of spinning.
        if (watcher && options.headless)
            watcher->WaitForChange(std::chrono::milliseconds(int(game.frameTime * 1000)));
    };
    callbacks.countSteps = [&](int steps) { game.statistics.AddSteps(steps); };
    callbacks.countFrame = [&](double workSeconds, bool drawn) {
        if (drawn)
            game.statistics.FramePresented();
        game.statistics.AddFrame(workSeconds, drawn);
    };

    sdl::DesktopFrameSettings settings;
    settings.stepSeconds = game.frameTime;
    settings.mostStepsAtOnce = kMostStepsAtOnce;
    settings.frames = options.frameCount;
    settings.paced = !options.headless;
    settings.rests = !game.replay;
    if (watcher)
        settings.longestRestSeconds = kWatchPollSeconds;
    sdl::RunDesktopFrameLoop(game.frontend, game.platform, callbacks, settings);

    if (options.screenshot) {
        auto saved = game.frontend.SaveScreenshot(*options.screenshot);
        if (!saved)
            return Fail(saved.ErrorMessage());
    }
    if (options.stats)
        std::fputs(game.statistics.Report(apps::ProcessCpuSeconds()).c_str(), stderr);
    if (game.platform.Failure())
        return Fail(*game.platform.Failure());
    return 0;
}

int RunProgram(int (*play)(int, char**), int argc, char** argv)
{
    return apps::RunReportingOutOfMemory("storyplayer", play, argc, argv);
}

} // namespace storyplayer
