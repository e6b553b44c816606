// storyplayer: the game. Parses the flags, finds the content and the save folder, wires the play
// screen to the front end, and hands it to the host's frame loop (Host.h: the desktop's or the
// page's), in a window or headless.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "apps/common/ContentFolder.h"
#include "apps/common/FrameStatistics.h"
#include "apps/common/LogFile.h"
#include "apps/storyplayer/Game.h"
#include "apps/storyplayer/Host.h"
#include "apps/storyplayer/Options.h"
#include "game/Layout/PlayScreen.h"
#include "game/PlayScreenReload.h"
#include "game/StoryWarp.h"
#include "platform/sdl/ApplicationId.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/MachineVoice.h"
#include "runtime/InputScript.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/SpeechLog.h"

namespace {

using namespace storyplayer;

// The flags into options; the exit status when the program is to end at once (--help,
// --version, a wrong flag or value), with what it printed.
std::optional<int> ParseFlags(int argc, char** argv, Options& options)
{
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
    if (std::optional<std::string> problem = ReadFlagValues(options))
        return Fail(*problem);
    return std::nullopt;
}

// The script --replay names; none without the flag.
rt::Result<std::optional<rt::InputScript>> LoadReplay(const Options& options)
{
    if (!options.replay)
        return std::optional<rt::InputScript>();
    auto script = rt::LoadInputScript(*options.replay);
    if (!script)
        return rt::Error{script.ErrorMessage()};
    return std::optional<rt::InputScript>(std::move(script.Value()));
}

// The machine's voice, and the log of what it is handed when --speech-log asks for one.
struct Voices {
    std::unique_ptr<rt::Speech> machine;
    std::unique_ptr<rt::Speech> logged;
    rt::Speech* Heard() const { return logged ? logged.get() : machine.get(); }
};

rt::Result<Voices> OpenVoices(const Options& options, rt::Log& log)
{
    Voices voices{sdl::OpenMachineVoice(log), nullptr};
    if (options.speechLog) {
        auto opened = rt::SpeechLog::Open(*options.speechLog, *voices.machine);
        if (!opened)
            return rt::Error{opened.ErrorMessage()};
        voices.logged = std::move(opened.Value());
    }
    return voices;
}

// --story: the first frame reads the tables, and the story can be entered only then.
rt::Status StartAtThePlaceAsked(rt::Scene& scene, const Options& options, const rt::Platform& platform, float frameTime)
{
    if (!options.story)
        return rt::Ok{};
    scene.Step(frameTime);
    if (platform.Failure())
        return rt::Error{*platform.Failure()};
    return WarpTo(scene, StoryPlace{*options.story, options.chapter, options.line});
}

int Play(int argc, char** argv)
{
    sdl::SetApplicationId(STORYPLAYER_APP_ID);
    apps::FrameStatistics statistics;
    Options options;
    if (std::optional<int> ended = ParseFlags(argc, argv, options))
        return *ended;
    // Declared first: the save folder stays held until the store has written its last save.
    Host host;
    host.FillInFolders(options);
    // Wrong content is told to a second start too, rather than handed to the copy that plays.
    auto content = apps::FindContentFolder(options.dataFolder, argv[0]);
    if (!content)
        return Fail(content.ErrorMessage());
    rt::EnvironmentLookup environment = rt::ProcessEnvironment();
    std::filesystem::path saveFolder = options.saveFolder ? *options.saveFolder : rt::DefaultSaveFolder(environment);
    if (options.SavesProgress() && !host.HoldSaveFolder(saveFolder, environment))
        return 0;

    rt::Log log;
    auto opened = apps::AttachPlayerLog(log, options.logFile, environment);
    if (!opened)
        return Fail(opened.ErrorMessage());
    if (opened.Value())
        std::cerr << "storyplayer: " << *opened.Value() << "\n";
    std::unique_ptr<rt::KeyValueStore> store =
        options.SavesProgress() ? host.OpenProgressStore(saveFolder, log) : std::make_unique<rt::MemoryKeyValueStore>();
    auto replay = LoadReplay(options);
    if (!replay)
        return Fail(replay.ErrorMessage());

    sdl::FrontendOptions frontendOptions = FrontendOptionsFor(options, content.Value());
    host.FitFrontend(frontendOptions);
    auto frontend = sdl::Frontend::Create(frontendOptions, log);
    if (!frontend)
        return Fail(frontend.ErrorMessage());
    host.FitOpenFrontend(**frontend);
    auto voices = OpenVoices(options, log);
    if (!voices)
        return Fail(voices.ErrorMessage());

    rt::Resources resources(content.Value() / "_Project" / "Resources", log);
    rt::Platform platform(content.Value(), rt::SystemLanguageFromEnvironment(environment));
    host.FitPlatform(platform, resources);
    std::unique_ptr<rt::Scene> scene =
        LoadPlayScreen(rt::Services{&log, &resources, store.get(), &platform, &(*frontend)->Measurer(), voices->Heard()});
    if (options.selfVoicing || sdl::IsScreenReaderRunning())
        SwitchOnSelfVoicingAtStart();
    // The cards' pictures are decoded ahead from when the tables name them.
    resources.WhenPictureLoaded([&frontend](const std::shared_ptr<const rt::Image>& image) { (*frontend)->DecodeAhead(image); });
    const float frameTime = 1.0f / float(scene->TargetFrameRate() > 0 ? scene->TargetFrameRate() : 60);
    if (auto started = StartAtThePlaceAsked(*scene, options, platform, frameTime); !started)
        return Fail(started.ErrorMessage());
    // The first frame's pictures (the title's, or the chapter's started at) are inflated beside
    // the rest of start-up, the other screens' after it.
    (*frontend)->DecodeAhead(*scene);

    Game game{options, log, resources, platform, **frontend, scene, *replay, statistics, frameTime};
    return host.RunFrames(game);
}

} // namespace

int main(int argc, char** argv)
{
    return RunProgram(&Play, argc, argv);
}
