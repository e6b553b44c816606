// storyplayer's flags and replay files, given what a slip of the keyboard or a script gone wrong
// gives: each is refused with one plain message and exit status 2 before the game runs.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "runtime/InputScript.h"

namespace {

// stderr without the list of leak suppressions that the sanitizer build adds at exit.
std::string OwnErrors(const std::string& errors)
{
    size_t report = errors.find("-----------------------------------------------------\nSuppressions used:");
    return errors.substr(0, report);
}

struct RefusedFlags {
    const char* name;
    std::vector<std::string> flags;   // "{folder}" stands for a fresh folder of the test's
    std::string expectedMessage;      // the whole of stderr
};
void PrintTo(const RefusedFlags& row, std::ostream* os)
{
    *os << row.name;
}

class StoryplayerRefusesFlags : public ::testing::TestWithParam<RefusedFlags> {};

TEST_P(StoryplayerRefusesFlags, WithOneMessageAndExitStatusTwoBeforeTheGameRuns)
{
    e2e::TemporaryFolder folder;
    std::vector<std::string> arguments = {"--headless", "--save-dir", (folder / "saves").string()};
    for (std::string flag : GetParam().flags) {
        if (size_t at = flag.find("{folder}"); at != std::string::npos)
            flag.replace(at, 8, folder.Path().string());
        arguments.push_back(flag);
    }
    std::string expected = GetParam().expectedMessage;
    if (size_t at = expected.find("{folder}"); at != std::string::npos)
        expected.replace(at, 8, folder.Path().string());

    // A run that is not refused would go on for ever; the runner stops it after its patient bound.
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"), arguments, {{"SDL_AUDIODRIVER", "dummy"}});

    EXPECT_EQ(result.exitStatus, 2) << result.errors.substr(0, 1000);
    EXPECT_EQ(OwnErrors(result.errors), expected) << "the game must not have started";
    EXPECT_FALSE(std::filesystem::exists(folder / "saves" / "progress.sqlite3"));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, StoryplayerRefusesFlags,
    ::testing::Values(
        RefusedFlags{"FramesBeyondALong", {"--frames", "99999999999999999999"},
                     "storyplayer: --frames 99999999999999999999 is more frames than can be counted (at most 9223372036854775807)\n"},
        RefusedFlags{"FramesNotANumber", {"--frames", "abc"}, "storyplayer: --frames wants a whole number of frames, 1 or more, not \"abc\"\n"},
        RefusedFlags{"FramesZero", {"--frames", "0"}, "storyplayer: --frames wants a whole number of frames, 1 or more, not \"0\"\n"},
        RefusedFlags{"FramesNegative", {"--frames=-5"}, "storyplayer: --frames wants a whole number of frames, 1 or more, not \"-5\"\n"},
        RefusedFlags{"FramesInHexadecimal", {"--frames", "0x10"},
                     "storyplayer: --frames wants a whole number of frames, 1 or more, not \"0x10\"\n"},
        RefusedFlags{"WindowWithJunkAfterIt", {"--window", "1280x720junk"},
                     "storyplayer: --window wants WIDTHxHEIGHT, for example 1280x720, not \"1280x720junk\"\n"},
        RefusedFlags{"WindowBeyondAnInt", {"--window", "99999999999x720"},
                     "storyplayer: --window wants WIDTHxHEIGHT, for example 1280x720, not \"99999999999x720\"\n"},
        RefusedFlags{"WindowWithASign", {"--window", "+1280x720"},
                     "storyplayer: --window wants WIDTHxHEIGHT, for example 1280x720, not \"+1280x720\"\n"},
        RefusedFlags{"ScreenshotInAFolderThatIsNotThere", {"--frames", "2", "--screenshot", "{folder}/no/such/folder/shot.png"},
                     "storyplayer: --screenshot {folder}/no/such/folder/shot.png cannot be written (No such file or directory)\n"},
        RefusedFlags{"ScreenshotOntoAFolder", {"--frames", "2", "--screenshot", "{folder}"},
                     "storyplayer: --screenshot {folder} cannot be written (Is a directory)\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(StoryplayerScreenshotCheck, LeavesNoFileWhenTheGameCannotStartAndKeepsOneThatIsThere)
{
    e2e::TemporaryFolder folder;
    std::filesystem::path shot = folder / "shot.png";
    // No content: the game stops after the flags were checked.
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"),
                                         {"--headless", "--data", (folder / "nowhere").string(), "--screenshot", shot.string()});
    EXPECT_EQ(result.exitStatus, 2) << result.errors;
    EXPECT_FALSE(std::filesystem::exists(shot));

    e2e::WriteFile(shot, "last week's picture");
    result = e2e::Run(e2e::ProgramPath("storyplayer"),
                      {"--headless", "--data", (folder / "nowhere").string(), "--screenshot", shot.string()});
    EXPECT_EQ(result.exitStatus, 2) << result.errors;
    EXPECT_EQ(e2e::ReadFile(shot), "last week's picture");
}

TEST(StoryplayerReplay, FrameBeyondWhatCanBeCountedIsRefusedWithTheLine)
{
    e2e::TemporaryFolder folder;
    std::filesystem::path script = folder / "replay.txt";
    e2e::WriteFile(script, "# the start button\n60 move 960 700\n9223372036854775807 click 960 700\n");
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"),
                                         {"--headless", "--frames", "5", "--save-dir", (folder / "saves").string(), "--replay",
                                          script.string()},
                                         {{"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(result.exitStatus, 2) << result.errors;
    EXPECT_EQ(OwnErrors(result.errors), "storyplayer: " + script.string() +
                                 ": line 3: frame 9223372036854775807 is past the last frame a script can name, 9223372036854775806\n");
}

// A replay is a regular file of a script's size; anything else is refused at once, before the
// game starts, where reading it would never end, wait for a writer or fill the memory.
struct UnreadableReplay {
    const char* name;
    // Makes what --replay names in the folder and gives the name.
    std::function<std::filesystem::path(const e2e::TemporaryFolder&)> make;
    std::string reason;
};
void PrintTo(const UnreadableReplay& row, std::ostream* os)
{
    *os << row.name;
}

class StoryplayerRefusesReplay : public ::testing::TestWithParam<UnreadableReplay> {};

TEST_P(StoryplayerRefusesReplay, WithItsReasonAndExitStatusTwoAtOnce)
{
    e2e::TemporaryFolder folder;
    std::filesystem::path replay = GetParam().make(folder);
    // A refusal takes a moment; the bound only keeps an endless read from holding the suite up.
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"),
                                         {"--headless", "--frames", "5", "--save-dir", (folder / "saves").string(), "--log",
                                          (folder / "log.txt").string(), "--replay", replay.string()},
                                         {{"SDL_AUDIODRIVER", "dummy"}}, 20);
    EXPECT_EQ(result.exitStatus, 2) << result.errors.substr(0, 1000);
    EXPECT_EQ(OwnErrors(result.errors),
              "storyplayer: The input script " + replay.string() + " could not be read (" + GetParam().reason + ")\n");
}

INSTANTIATE_TEST_SUITE_P(
    Replays, StoryplayerRefusesReplay,
    ::testing::Values(
        UnreadableReplay{"EndlessDevice", [](const auto&) { return std::filesystem::path("/dev/zero"); }, "it is a device, not a file"},
        UnreadableReplay{"NamedPipeWithoutAWriter",
                         [](const auto& folder) {
                             std::filesystem::path pipe = folder / "replay.pipe";
                             if (::mkfifo(pipe.c_str(), 0600) != 0)
                                 throw std::runtime_error("mkfifo failed");
                             return pipe;
                         },
                         "it is a named pipe, not a file"},
        UnreadableReplay{"Folder", [](const auto& folder) { return folder.Path(); }, "it is a folder, not a file"},
        UnreadableReplay{"LargerThanAnyScript",
                         [](const auto& folder) {
                             std::filesystem::path script = folder / "replay.txt";
                             e2e::WriteFile(script, "60 move 960 700\n");
                             std::filesystem::resize_file(script, rt::kLargestInputScript + 1);
                             return script;
                         },
                         "it holds more than " + std::to_string(rt::kLargestInputScript) + " bytes, the most it may hold"},
        UnreadableReplay{"Missing", [](const auto& folder) { return folder / "no-such-replay.txt"; }, "No such file or directory"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(StoryplayerWithoutADisplay, StopsWithOneMessageUnlessHeadless)
{
    e2e::TemporaryFolder folder;
    std::filesystem::create_directories(folder / "runtime");
    // No X server, no Wayland compositor, and no driver asked for by name.
    std::map<std::string, std::string> environment = {{"DISPLAY", ""},
                                                      {"WAYLAND_DISPLAY", ""},
                                                      {"SDL_VIDEODRIVER", ""},
                                                      {"SDL_AUDIODRIVER", "dummy"},
                                                      {"XDG_RUNTIME_DIR", (folder / "runtime").string()}};
    std::vector<std::string> arguments = {"--frames", "30", "--save-dir", (folder / "saves").string()};

    e2e::ProgramResult windowed = e2e::Run(e2e::ProgramPath("storyplayer"), arguments, environment);
    EXPECT_EQ(windowed.exitStatus, 2) << windowed.errors;
    EXPECT_EQ(OwnErrors(windowed.errors), "storyplayer: No display was found (neither DISPLAY nor WAYLAND_DISPLAY names one that answers), so "
                               "no window can be opened; run with --headless to play without a window\n");

    arguments.push_back("--headless");
    arguments.insert(arguments.end(), {"--log", (folder / "log.txt").string()});
    e2e::ProgramResult headless = e2e::Run(e2e::ProgramPath("storyplayer"), arguments, environment);
    EXPECT_EQ(headless.exitStatus, 0) << headless.errors;
}

} // namespace
