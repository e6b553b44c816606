// The real storyplayer started a second time on a save folder that a first copy plays from: the
// second asks the first to come forward and ends, or plays without saving when it cannot ask;
// either way the first copy's progress and its log stay as the first copy wrote them.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRunner.h"
#include "platform/sdl/PngFile.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramResult;

using Environment = std::map<std::string, std::string>;

// Polls `done` every 50 ms until it holds or `seconds` pass: a loaded machine starts a sanitized
// program slowly, and the test waits for what it waits for, not for a time.
bool WaitUntil(const std::function<bool()>& done, double seconds = 120)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The saved record as "key=value" lines, read as another program would while the game runs.
std::string SavedRecord(const fs::path& saves)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2((saves / "progress.sqlite3").c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return "(no save)";
    }
    sqlite3_busy_timeout(database, 10000);
    std::string record;
    sqlite3_exec(
        database, "SELECT key || '=' || value FROM entries ORDER BY key",
        [](void* text, int, char** values, char**) {
            *static_cast<std::string*>(text) += std::string(values[0]) + "\n";
            return 0;
        },
        &record, nullptr);
    sqlite3_close(database);
    return record;
}

// The names of the files in a folder, sorted.
std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SecondStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    }

    // A player's start, with no --log: the log goes to the state folder, where two copies meet.
    Environment PlayersEnvironment(const Environment& overrides = {}) const
    {
        Environment environment = {{"LANGUAGE", ""},
                                   {"LC_ALL", ""},
                                   {"LC_MESSAGES", ""},
                                   {"LANG", "en_GB.UTF-8"},
                                   {"HOME", (folder / "home").string()},
                                   {"XDG_STATE_HOME", state.string()},
                                   {"XDG_RUNTIME_DIR", runtime.string()},
                                   {"SDL_AUDIODRIVER", "dummy"},
                                   // The sanitizers' own report would be the only thing on the terminal.
                                   {"LSAN_OPTIONS", "suppressions=" STORYPLAYER_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0"}};
        for (const auto& [name, value] : overrides)
            environment[name] = value;
        return environment;
    }

    std::vector<std::string> Arguments(const fs::path& saveFolder, std::vector<std::string> extra) const
    {
        std::vector<std::string> arguments = {"--data", e2e::SourceDataFolder().string(), "--save-dir", saveFolder.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }

    // A first copy that plays from `saveFolder` until the test ends it, having saved the place it
    // started at.
    std::unique_ptr<e2e::RunningProgram> StartFirst(const fs::path& saveFolder, const std::string& name,
                                                    const Environment& overrides = {}, const std::string& story = "2",
                                                    const std::string& chapter = "3")
    {
        auto first = std::make_unique<e2e::RunningProgram>(
            e2e::ProgramPath("storyplayer"),
            Arguments(saveFolder, {"--headless", "--frames", "1000000000", "--story", story, "--chapter", chapter, "--save"}),
            folder / name, PlayersEnvironment(overrides));
        const std::string saved = "chapterIndex=" + std::to_string(std::stoi(chapter) - 1) + "\n";
        EXPECT_TRUE(WaitUntil([&] { return SavedRecord(saveFolder).find(saved) != std::string::npos || !first->IsRunning(); }))
            << SavedRecord(saveFolder);
        EXPECT_TRUE(first->IsRunning()) << e2e::ReadFile(folder / name / "stderr.txt");
        return first;
    }

    // A second player's start that, left to play, presses Start (the column's second button, under
    // Continue) and plays into the first chapter, whose heading saves {story 0, chapter 0}.
    ProgramResult StartSecond(const fs::path& saveFolder, const Environment& overrides = {}, std::vector<std::string> extra = {})
    {
        e2e::WriteFile(folder / "start.replay", "60 move 960 520\n61 click 960 520\n");
        std::vector<std::string> flags = {"--headless", "--frames", "900", "--replay", (folder / "start.replay").string()};
        flags.insert(flags.end(), extra.begin(), extra.end());
        return e2e::Run(e2e::ProgramPath("storyplayer"), Arguments(saveFolder, flags), PlayersEnvironment(overrides));
    }

    fs::path Log() const { return state / "storyplayer" / "storyplayer.log"; }

    e2e::TemporaryFolder folder;
    fs::path saves = folder / "saves";
    fs::path state = folder / "state";
    fs::path runtime = folder / "runtime";
};

struct SecondStartCase {
    const char* name;
    Environment first;    // on top of a player's environment; "" unsets
    Environment second;
    bool handsOver;       // the second asks the first to come forward and ends
};

void PrintTo(const SecondStartCase& row, std::ostream* os)
{
    *os << row.name;
}

class SecondStartOnTheSameFolder : public SecondStart, public ::testing::WithParamInterface<SecondStartCase> {};

TEST_P(SecondStartOnTheSameFolder, LeavesTheFirstCopysProgressAndLogAsTheyWere)
{
    auto first = StartFirst(saves, "first", GetParam().first);
    ASSERT_TRUE(first->IsRunning());
    const std::string record = SavedRecord(saves);
    const std::string firstLog = e2e::ReadFile(Log());
    ASSERT_NE(firstLog.find("StoryWarp: story 2, chapter 3"), std::string::npos) << firstLog;

    ProgramResult second = StartSecond(saves, GetParam().second);

    EXPECT_EQ(second.exitStatus, 0) << second.errors;
    EXPECT_EQ(SavedRecord(saves), record) << "the second start wrote over the first copy's progress";
    std::string logNow = e2e::ReadFile(Log());
    EXPECT_TRUE(logNow.starts_with(firstLog)) << "the first copy's log was moved or emptied:\n" << logNow.substr(0, 2000);
    EXPECT_FALSE(fs::exists(Log().string() + ".old")) << "the second start kept the first copy's log as its previous run";
    std::vector<std::string> logs = FilesIn(state / "storyplayer");
    if (GetParam().handsOver) {
        EXPECT_EQ(second.errors, "") << "a player's terminal stays quiet";
        EXPECT_NE(logNow.find("storyplayer: a second start on " + saves.string() + " asked this copy to come forward"),
                  std::string::npos)
            << logNow.substr(firstLog.size());
        EXPECT_EQ(logs, std::vector<std::string>{"storyplayer.log"}) << "the second start wrote no log of its own";
    } else {
        const std::string said = "is in use by another copy of the game, which cannot be asked to come forward";
        EXPECT_NE(second.errors.find(said), std::string::npos) << second.errors;
        EXPECT_NE(second.errors.find("playing without saving: progress will not be kept."), std::string::npos) << second.errors;
        ASSERT_EQ(logs.size(), 2u) << "storyplayer.log and the second copy's own";
        EXPECT_TRUE(std::regex_match(logs[0], std::regex(R"(storyplayer\.[0-9]+\.log)"))) << logs[0];
        std::string secondLog = e2e::ReadFile(state / "storyplayer" / logs[0]);
        EXPECT_NE(secondLog.find(said), std::string::npos) << secondLog.substr(0, 2000);
        EXPECT_NE(secondLog.find("当前游戏语言: English"), std::string::npos) << "the second copy played";
    }
    first->Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Copies, SecondStartOnTheSameFolder,
    ::testing::Values(SecondStartCase{"AsksTheFirstToComeForwardAndEnds", {}, {}, true},
                      SecondStartCase{"WithoutARuntimeFolderPlaysWithoutSaving", {}, {{"XDG_RUNTIME_DIR", ""}}, false},
                      // The first copy has nowhere to listen; the second waits for its socket a
                      // moment, as for a copy just starting, then plays without saving.
                      SecondStartCase{"OnACopyThatCannotListenPlaysWithoutSaving", {{"XDG_RUNTIME_DIR", ""}}, {}, false}),
    [](const ::testing::TestParamInfo<SecondStartCase>& row) { return std::string(row.param.name); });

TEST_F(SecondStart, TwoSaveFoldersPlaySideBySideAndBothSave)
{
    fs::path otherSaves = folder / "other saves";
    auto first = StartFirst(saves, "first");
    const std::string record = SavedRecord(saves);

    ProgramResult second = e2e::Run(e2e::ProgramPath("storyplayer"),
                                    Arguments(otherSaves, {"--headless", "--frames", "30", "--story", "1", "--chapter", "2", "--save"}),
                                    PlayersEnvironment());

    EXPECT_EQ(second.exitStatus, 0) << second.errors;
    EXPECT_EQ(second.errors, "");
    EXPECT_NE(SavedRecord(otherSaves).find("chapterIndex=1\n"), std::string::npos) << SavedRecord(otherSaves);
    EXPECT_EQ(SavedRecord(saves), record);
    // Both write a log of their own, and neither moves the other's.
    std::vector<std::string> logs = FilesIn(state / "storyplayer");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_TRUE(std::regex_match(logs[0], std::regex(R"(storyplayer\.[0-9]+\.log)"))) << logs[0];
    EXPECT_EQ(logs[1], "storyplayer.log");
    EXPECT_NE(e2e::ReadFile(state / "storyplayer" / logs[0]).find("StoryWarp: story 1, chapter 2"), std::string::npos);
    EXPECT_NE(e2e::ReadFile(Log()).find("StoryWarp: story 2, chapter 3"), std::string::npos);
    first->Stop();

    // The next start takes the log back, and clears the log of the copy that ran beside.
    ProgramResult next = e2e::Run(e2e::ProgramPath("storyplayer"), Arguments(saves, {"--headless", "--frames", "5"}), PlayersEnvironment());
    EXPECT_EQ(next.exitStatus, 0) << next.errors;
    EXPECT_EQ(FilesIn(state / "storyplayer"), (std::vector<std::string>{"storyplayer.log", "storyplayer.log.old"}));
    EXPECT_NE(e2e::ReadFile(Log().string() + ".old").find("StoryWarp: story 2, chapter 3"), std::string::npos);
}

TEST_F(SecondStart, ALogFileAnotherCopyWritesIsRefusedAndKeptAsItWas)
{
    // The first is an author's run at a chapter: it holds no save folder, only its log, whose
    // lines a title screen's run would not write again.
    fs::path logFile = folder / "shared.log";
    e2e::RunningProgram first(
        e2e::ProgramPath("storyplayer"),
        Arguments(saves, {"--headless", "--frames", "1000000000", "--story", "2", "--chapter", "3", "--log", logFile.string()}),
        folder / "first", PlayersEnvironment());
    ASSERT_TRUE(WaitUntil([&] { return e2e::ReadFile(logFile).find("StoryWarp: story 2, chapter 3") != std::string::npos; }))
        << e2e::ReadFile(logFile);
    const std::string written = e2e::ReadFile(logFile);

    ProgramResult second = e2e::Run(e2e::ProgramPath("storyplayer"),
                                    Arguments(folder / "other saves", {"--headless", "--frames", "5", "--log", logFile.string()}),
                                    PlayersEnvironment());

    EXPECT_EQ(second.exitStatus, 2) << second.errors;
    EXPECT_NE(second.errors.find("storyplayer: The log file " + logFile.string() +
                                 " is being written by another copy of storyplayer; give this one a --log file of its own"),
              std::string::npos)
        << second.errors;
    EXPECT_TRUE(e2e::ReadFile(logFile).starts_with(written)) << "the first copy's log was emptied";
    first.Stop();
}

TEST_F(SecondStart, ACopyThatWasKilledBlocksNoOne)
{
    auto killed = StartFirst(saves, "killed");
    killed->Kill();
    // What a crash leaves: the lock file, and the socket nobody listens on any more.
    ASSERT_TRUE(fs::exists(saves / "storyplayer.lock"));
    std::vector<std::string> sockets = FilesIn(runtime / "storyplayer");
    ASSERT_EQ(sockets.size(), 1u);
    EXPECT_TRUE(fs::is_socket(runtime / "storyplayer" / sockets[0]));

    // The next copy plays and saves, and listens where the dead one did.
    auto next = StartFirst(saves, "next", {}, "1", "2");
    ASSERT_TRUE(next->IsRunning());
    const std::string record = SavedRecord(saves);
    EXPECT_NE(record.find("storyIndex=0\n"), std::string::npos) << record;
    ProgramResult third = StartSecond(saves);
    EXPECT_EQ(third.exitStatus, 0) << third.errors;
    EXPECT_EQ(third.errors, "");
    EXPECT_EQ(SavedRecord(saves), record);
    EXPECT_NE(e2e::ReadFile(Log()).find("asked this copy to come forward"), std::string::npos);
    next->Stop();
}

// The title's wall over its name, where the note on progress stands (640 x 88 pixels at 720, 8
// of the 1920 x 1080 screen, from its top-left corner).
std::vector<sdl::Rgba> NoteBand(const fs::path& picture)
{
    auto frame = sdl::LoadPng(picture);
    EXPECT_TRUE(frame) << frame.ErrorMessage();
    std::vector<sdl::Rgba> band;
    if (!frame)
        return band;
    for (int row = 8; row < 96; ++row)
        for (int column = 720; column < 1360; ++column)
            band.push_back(frame.Value().At(column, row));
    return band;
}

TEST_F(SecondStart, TheTitleOfACopyThatPlaysWithoutSavingSaysWhy)
{
    auto title = [&](const fs::path& saveFolder, const std::string& name, const Environment& overrides) {
        fs::path picture = folder / (name + ".png");
        ProgramResult result =
            e2e::Run(e2e::ProgramPath("storyplayer"),
                     Arguments(saveFolder, {"--headless", "--frames", "120", "--screenshot", picture.string(), "--log",
                                            (folder / (name + ".log")).string()}),
                     PlayersEnvironment(overrides));
        EXPECT_EQ(result.exitStatus, 0) << result.errors;
        return NoteBand(picture);
    };
    const std::vector<sdl::Rgba> saving = title(folder / "own saves", "saving", {});
    e2e::WriteFile(folder / "a file", "where a save folder should be");
    const std::vector<sdl::Rgba> unusable = title(folder / "a file", "unusable", {});

    auto first = StartFirst(saves, "first");
    const std::vector<sdl::Rgba> heldElsewhere = title(saves, "held", {{"XDG_RUNTIME_DIR", ""}});
    first->Stop();

    ASSERT_FALSE(saving.empty());
    EXPECT_NE(unusable, saving) << "the note for a folder that cannot be used is shown";
    EXPECT_NE(heldElsewhere, saving) << "a note is shown";
    EXPECT_NE(heldElsewhere, unusable) << "not the one for a folder that cannot be used: the folder is fine, another copy has it";
}

// --- In a window: the first copy's window comes above the others.

// The game's windows in the X server's stacking order as xwininfo lists it, the topmost first, by
// their sizes.
std::vector<std::string> StackedGameWindows(const std::string& display)
{
    ProgramResult tree = e2e::Run("/usr/bin/xwininfo", {"-root", "-children"}, {{"DISPLAY", display}}, 20);
    std::vector<std::string> sizes;
    std::regex window("\\(\"" + std::regex_replace(std::string(STORYPLAYER_APP_ID), std::regex("\\."), "\\.") +
                      "\" \"[^\"]*\"\\)\\s+([0-9]+x[0-9]+)\\+");
    for (const std::string& line : e2e::OutputLines(tree.output))
        if (std::smatch found; std::regex_search(line, found, window))
            sizes.push_back(found[1]);
    return sizes;
}

TEST_F(SecondStart, BringsTheFirstCopysWindowAboveTheOthers)
{
    if (!fs::exists("/usr/bin/xwininfo"))
        GTEST_SKIP() << "xwininfo is not installed";
    e2e::VirtualDisplay display;
    if (display.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    // The X server's GL driver leaves a few bytes behind in a library it has unloaded by the
    // time the leak check runs, where no suppression can name it.
    Environment windowed = {{"DISPLAY", display.Display()}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    auto play = [&](const fs::path& saveFolder, const std::string& size, const std::string& name) {
        return std::make_unique<e2e::RunningProgram>(
            e2e::ProgramPath("storyplayer"),
            Arguments(saveFolder, {"--frames", "1000000", "--window", size, "--log", (folder / (name + ".log")).string()}),
            folder / name, PlayersEnvironment(windowed));
    };
    auto stacked = [&](std::vector<std::string> order) {
        std::vector<std::string> seen;
        bool reached = WaitUntil([&] { return (seen = StackedGameWindows(display.Display())) == order; });
        EXPECT_TRUE(reached) << "stacked: " << testing::PrintToString(seen);
        return reached;
    };

    auto first = play(saves, "640x360", "first");
    ASSERT_TRUE(stacked({"640x360"}));
    auto other = play(folder / "other saves", "800x450", "other");
    ASSERT_TRUE(stacked({"800x450", "640x360"})) << "the window opened last is on top";

    ProgramResult second = e2e::Run(e2e::ProgramPath("storyplayer"),
                                    Arguments(saves, {"--frames", "600", "--window", "320x180", "--log", (folder / "second.log").string()}),
                                    PlayersEnvironment(windowed));
    EXPECT_EQ(second.exitStatus, 0) << second.errors;
    EXPECT_FALSE(fs::exists(folder / "second.log")) << "it ended before writing anything";
    EXPECT_TRUE(stacked({"640x360", "800x450"}));
    EXPECT_NE(e2e::ReadFile(folder / "first.log").find("asked this copy to come forward"), std::string::npos);
    EXPECT_EQ(other->Stop().exitStatus, 0);
    EXPECT_EQ(first->Stop().exitStatus, 0);
    EXPECT_EQ(FilesIn(runtime / "storyplayer"), std::vector<std::string>{}) << "a copy that ends removes its socket";
}

} // namespace
