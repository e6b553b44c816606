// The real storyplayer, headless and in a window, reading aloud through the real
// speech-dispatcher library: a daemon of the test's own (espeak-ng's voices, its sound sent to libao's null driver, so nothing is heard),
// the lines of the shipped first story clicked through, and what the game handed to it read
// back from --speech-log. And the game where no speech-dispatcher answers: one log line, and it
// plays on.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace {

using e2e::ProgramResult;

constexpr const char* kDaemon = "/usr/bin/speech-dispatcher";
constexpr int kFirstClick = 300;
// Long enough for the longest of the first lines to be typed and a card to come on.
constexpr int kFramesBetweenClicks = 240;

// The game's own exact unavailability line starts so.
constexpr const char* kUnavailable = "Speech: no speech-dispatcher to read aloud with";

std::vector<std::string> Lines(const std::string& text)
{
    return e2e::OutputLines(text);
}

size_t CountContaining(const std::vector<std::string>& lines, const std::string& part)
{
    return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

class StoryplayerSpeech : public ::testing::Test {
protected:
    // Clicks the dialogue box of the first story `clicks` times, reading aloud from the start;
    // headless, or in a window on the display given.
    ProgramResult Play(const std::string& speechAddress, int clicks, const std::string& display = "")
    {
        std::string script;
        for (int click = 0; click < clicks; ++click)
            script += std::to_string(kFirstClick + click * kFramesBetweenClicks) + " click 900 950\n";
        e2e::WriteFile(folder / "clicks.replay", script);
        const int frames = kFirstClick + clicks * kFramesBetweenClicks;
        std::vector<std::string> arguments{"--window", "1920x1080", "--story", "1", "--self-voicing", "--speech-log",
                                           (folder / "speech.txt").string(), "--log", (folder / "game.log").string(), "--replay",
                                           (folder / "clicks.replay").string(), "--frames", std::to_string(frames)};
        std::map<std::string, std::string> environment{{"SPEECHD_ADDRESS", speechAddress},
                                                       {"LANGUAGE", "en"},
                                                       // The library reads the engine's list of voices (thousands of
                                                       // lines) with strstr, which the address sanitizer's check makes
                                                       // quadratic.
                                                       {"ASAN_OPTIONS", "intercept_strstr=0"}};
        if (display.empty())
            arguments.insert(arguments.begin(), "--headless");
        else {
            environment.insert({{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}});
            // The window's GL driver keeps memory to the end, as in every window test.
            environment["ASAN_OPTIONS"] += ":detect_leaks=0";
        }
        return e2e::Run(e2e::ProgramPath("storyplayer"), arguments, environment, 300);
    }

    e2e::TemporaryFolder folder;
};

struct Where {
    const char* name;
    bool inAWindow;
    // A window's frames run in real time: it clicks only as far as the first line with its
    // speaker (the fifth), where headless frames cost nothing and it clicks on.
    int clicks;
};

class StoryplayerSpeechDispatcher : public StoryplayerSpeech, public testing::WithParamInterface<Where> {};

TEST_P(StoryplayerSpeechDispatcher, ClickedLinesAreHandedToItWithTheirLanguageAndAStopEach)
{
    if (!std::filesystem::exists(kDaemon))
        GTEST_SKIP() << "speech-dispatcher is not installed";
    std::optional<e2e::VirtualDisplay> display;
    if (GetParam().inAWindow) {
        display.emplace();
        if (display->Display().empty())
            GTEST_SKIP() << "no X server to open the window on (Xvfb)";
    }
    // speech-dispatcher's configuration of the test's own: espeak-ng, its sound to nowhere.
    const auto configuration = folder / "speechd";
    std::filesystem::create_directories(configuration / "modules");
    std::filesystem::copy_file("/etc/speech-dispatcher/modules/espeak-ng.conf", configuration / "modules" / "espeak-ng.conf");
    e2e::WriteFile(configuration / "speechd.conf", "AudioOutputMethod \"libao\"\n"
                                                   "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                                                   "DefaultModule espeak-ng\n"
                                                   "LogDir \"" + (folder / "speechd-log").string() + "\"\n");
    std::filesystem::create_directories(folder / "home");
    e2e::WriteFile(folder / "home" / ".libao", "default_driver=null\n");
    const auto socket = folder / "speechd.sock";
    e2e::RunningProgram daemon(kDaemon, {"-s", "-c", "unix_socket", "-S", socket.string(), "-C", configuration.string(), "-t", "0"},
                               folder.Path(), {{"HOME", (folder / "home").string()}});
    ASSERT_TRUE(e2e::WaitForPath(socket)) << "speech-dispatcher did not open its socket";

    const int clicks = GetParam().clicks;
    ProgramResult result = Play("unix_socket:" + socket.string(), clicks, display ? display->Display() : "");
    ASSERT_EQ(result.exitStatus, 0) << result.errors;

    const std::vector<std::string> log = Lines(e2e::ReadFile(folder / "game.log"));
    EXPECT_EQ(CountContaining(log, kUnavailable), 0u) << "the real library reached the daemon";
    const std::vector<std::string> spoken = Lines(e2e::ReadFile(folder / "speech.txt"));
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.front(), "en\tReading aloud is on");
    // The chapter's heading, then its first line; a speaker before what they say.
    const std::vector<std::string> opening{"-", "en\tChapter 1: A New Essay Topic", "en\tSeptember 1st. Sunny."};
    EXPECT_TRUE(std::search(spoken.begin(), spoken.end(), opening.begin(), opening.end()) != spoken.end());
    const std::vector<std::string> speakerThenLine{"en\tXiaoyu", "en\tDuoduo! Guess where I went this summer!"};
    EXPECT_TRUE(std::search(spoken.begin(), spoken.end(), speakerThenLine.begin(), speakerThenLine.end()) != spoken.end());
    for (const std::string& line : spoken)
        EXPECT_TRUE(line == "-" || line.rfind("en\t", 0) == 0) << line;
    EXPECT_GE(std::count(spoken.begin(), spoken.end(), "-"), clicks / 2) << "a stop for each line left";
    daemon.Stop();
}

INSTANTIATE_TEST_SUITE_P(Where, StoryplayerSpeechDispatcher, testing::Values(Where{"Headless", false, 10}, Where{"InAWindow", true, 5}),
                         [](const testing::TestParamInfo<Where>& row) { return std::string(row.param.name); });

TEST_F(StoryplayerSpeech, WithoutSpeechDispatcherTheGameSaysSoOnceAndPlaysOn)
{
    ProgramResult result = Play("unix_socket:" + (folder / "nobody-listens.sock").string(), 10);
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    const std::vector<std::string> log = Lines(e2e::ReadFile(folder / "game.log"));
    EXPECT_EQ(CountContaining(log, kUnavailable), 1u) << e2e::ReadFile(folder / "game.log");
    // The lines went on past the first chapter's opening all the same.
    const std::vector<std::string> spoken = Lines(e2e::ReadFile(folder / "speech.txt"));
    EXPECT_GT(CountContaining(spoken, "Duoduo! Guess where I went this summer!"), 0u);
}

TEST(StoryplayerSpeechLog, AnUnwritableFileStopsStartUpNamingIt)
{
    e2e::TemporaryFolder folder;
    const auto file = folder / "no-such-folder" / "speech.txt";
    ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"), {"--headless", "--frames", "1", "--speech-log", file.string(),
                                                                       "--log", (folder / "game.log").string()});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.errors.find("--speech-log " + file.string() + " cannot be written"), std::string::npos) << result.errors;
}

} // namespace
