// The watcher of the authors' loop on a real folder with real inotify: saves as editors make
// them (a new file renamed over the old one, a write in place, a backup moved aside first) are
// reported once, after the folder has been quiet for the quiet time. Time is given to Poll, so
// no test sleeps: the system queues a change before the call that made it returns.
#include "platform/sdl/FolderWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/Log.h"
#include "runtime/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using sdl::FolderWatcher;
using namespace std::chrono_literals;

void WriteText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class Watching : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.AddSink(capture);
        folder.Write("Story/Story.json", "{}");
        folder.Write("Sprite/Role/阿明.png", "old");
        fs::create_directories(folder.Path() / "Sprite/Role/Old");
        auto watching = FolderWatcher::Watch({folder.Path() / "Story", folder.Path() / "Sprite/Role"}, log);
        ASSERT_TRUE(watching) << watching.ErrorMessage();
        watcher = std::move(watching.Value());
    }

    // As an editor saves: the whole text into a file beside it, then renamed over it.
    void SaveByRename(const std::string& relative, const std::string& text)
    {
        folder.Write(relative + ".tmp~", text);
        fs::rename(folder.Path() / (relative + ".tmp~"), folder.Path() / relative);
    }
    fs::path File(const std::string& relative) const { return folder.Path() / relative; }

    rt::test::TemporaryFolder folder;
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    std::unique_ptr<FolderWatcher> watcher;
    FolderWatcher::Clock::time_point start = FolderWatcher::Clock::now();
};

TEST_F(Watching, NothingSavedReportsNothing)
{
    EXPECT_TRUE(watcher->Poll(start).empty());
    EXPECT_TRUE(watcher->Poll(start + 1s).empty());
}

TEST_F(Watching, ASaveByRenameIsReportedOnceTheFolderIsQuiet)
{
    SaveByRename("Story/Story.json", R"({"Role": []})");
    EXPECT_TRUE(watcher->Poll(start).empty()) << "the editor may not be done yet";
    EXPECT_TRUE(watcher->Poll(start + FolderWatcher::kQuietTime - 1ms).empty());
    // The temporary file is reported too: it was written and moved out. Sorting out what matters
    // is the reload's business.
    EXPECT_EQ(watcher->Poll(start + FolderWatcher::kQuietTime),
              (std::vector<fs::path>{File("Story/Story.json"), File("Story/Story.json.tmp~")}));
    EXPECT_TRUE(watcher->Poll(start + 1s).empty()) << "each change is reported once";
}

TEST_F(Watching, EveryKindOfSaveIsSeen)
{
    struct Case {
        const char* name;
        void (*save)(const fs::path& folder);
        fs::path changed;
    };
    const std::vector<Case> cases = {
        {"written in place", [](const fs::path& root) { WriteText(root / "Story/Story.json", "{ }"); },
         "Story/Story.json"},
        {"a backup moved aside first",
         [](const fs::path& root) {
             fs::rename(root / "Story/Story.json", root / "Story/Story.json~");
             WriteText(root / "Story/Story.json", "{}");
         },
         "Story/Story.json"},
        {"a picture copied over", [](const fs::path& root) { fs::copy_file(root / "Story/Story.json", root / "Sprite/Role/阿明.png", fs::copy_options::overwrite_existing); },
         "Sprite/Role/阿明.png"},
        {"a new picture", [](const fs::path& root) { WriteText(root / "Sprite/Role/新.png", "new"); },
         "Sprite/Role/新.png"},
        {"a picture removed", [](const fs::path& root) { fs::remove(root / "Sprite/Role/阿明.png"); }, "Sprite/Role/阿明.png"},
    };
    auto now = start;
    for (const Case& row : cases) {
        row.save(folder.Path());
        watcher->Poll(now);
        now += FolderWatcher::kQuietTime;
        std::vector<fs::path> changed = watcher->Poll(now);
        EXPECT_NE(std::find(changed.begin(), changed.end(), File(row.changed.string())), changed.end()) << row.name;
        now += 1s;
        EXPECT_TRUE(watcher->Poll(now).empty()) << row.name;
    }
}

TEST_F(Watching, ChangesInQuickSuccessionComeAsOneReport)
{
    SaveByRename("Story/Story.json", "{}");
    watcher->Poll(start);
    // A checkout: the table, then a picture a little later; the quiet time starts again.
    SaveByRename("Sprite/Role/阿明.png", "new");
    EXPECT_TRUE(watcher->Poll(start + 60ms).empty());
    EXPECT_TRUE(watcher->Poll(start + 60ms + FolderWatcher::kQuietTime - 1ms).empty());
    std::vector<fs::path> changed = watcher->Poll(start + 60ms + FolderWatcher::kQuietTime);
    EXPECT_NE(std::find(changed.begin(), changed.end(), File("Story/Story.json")), changed.end());
    EXPECT_NE(std::find(changed.begin(), changed.end(), File("Sprite/Role/阿明.png")), changed.end());
}

TEST_F(Watching, FoldersInsideAWatchedFolderAreNotWatched)
{
    folder.Write("Sprite/Role/Old/阿明.png", "old");
    watcher->Poll(start);
    EXPECT_TRUE(watcher->Poll(start + 1s).empty());
}

TEST_F(Watching, AFolderRemovedWhileWatchedIsSaidInTheLog)
{
    fs::remove_all(folder.Path() / "Story");
    watcher->Poll(start);
    EXPECT_EQ(capture->ErrorLines(),
              std::vector<std::string>{"FolderWatcher: " + (folder.Path() / "Story").string() + " is no longer watched (it was removed or moved)"});
}

// --- A watched folder that goes away and comes back under its name

struct GoneCase {
    const char* name;
    void (*away)(const fs::path& root);
    void (*back)(const fs::path& root);
    const char* folder;   // the watched folder that goes
    // A file the test saves into the folder that went, where it went, after it came back.
    const char* wentTo;

    friend void PrintTo(const GoneCase& row, std::ostream* out) { *out << row.name; }
};

std::string PrintGoneCase(const ::testing::TestParamInfo<std::tuple<GoneCase, bool>>& row)
{
    return std::string(std::get<0>(row.param).name) + (std::get<1>(row.param) ? "LookedAtWhileGone" : "BetweenTwoLooks");
}

// Whether the watcher is polled while the folder is gone, or only after it is back.
class FolderGoneAndBack : public Watching, public ::testing::WithParamInterface<std::tuple<GoneCase, bool>> {};

TEST_P(FolderGoneAndBack, IsWatchedAgainAndReportedWhole)
{
    const auto& [row, lookedAtWhileGone] = GetParam();
    const fs::path gone = File(row.folder);
    auto now = start;
    row.away(folder.Path());
    if (lookedAtWhileGone) {
        watcher->Poll(now);
        EXPECT_EQ(watcher->UnwatchedFolders(), std::vector<fs::path>{gone});
        EXPECT_EQ(capture->ErrorLines(), std::vector<std::string>{"FolderWatcher: " + gone.string() + " is no longer watched (it was removed or moved)"});
        now += 1s;
        watcher->Poll(now);   // what was removed with it
    }

    row.back(folder.Path());
    watcher->Poll(now);
    EXPECT_EQ(watcher->UnwatchedFolders(), std::vector<fs::path>{});
    if (lookedAtWhileGone) {
        EXPECT_TRUE(capture->Contains("FolderWatcher: " + gone.string() + " is watched again"));
    }
    now += FolderWatcher::kQuietTime;
    std::vector<fs::path> changed = watcher->Poll(now);
    EXPECT_NE(std::find(changed.begin(), changed.end(), gone), changed.end()) << "anything in it may be new";

    // A save into the folder that came back is seen, and one into the folder where it went is not.
    now += 1s;
    fs::path moved = folder.Path() / row.wentTo;
    if (fs::exists(moved.parent_path()))
        WriteText(moved, "{}");
    const fs::path saved = gone / "新.png";
    WriteText(saved, "new");
    watcher->Poll(now);
    now += FolderWatcher::kQuietTime;
    EXPECT_EQ(watcher->Poll(now), std::vector<fs::path>{saved});
    EXPECT_EQ(watcher->UnwatchedFolders(), std::vector<fs::path>{});
}

void MakeFolderWithTable(const fs::path& folder)
{
    fs::create_directories(folder);
    WriteText(folder / "Story.json", "{}");
}

INSTANTIATE_TEST_SUITE_P(
    Watching, FolderGoneAndBack,
    ::testing::Combine(
        ::testing::Values(
            GoneCase{"RenamedAwayAndBack", [](const fs::path& root) { fs::rename(root / "Story", root / "Story.away"); },
                     [](const fs::path& root) { fs::rename(root / "Story.away", root / "Story"); }, "Story", "Story.away/x.png"},
            GoneCase{"RemovedAndMadeAgain", [](const fs::path& root) { fs::remove_all(root / "Story"); },
                     [](const fs::path& root) { MakeFolderWithTable(root / "Story"); }, "Story", "Story.away/x.png"},
            // As a checkout replaces a folder: the new one is made beside it and renamed into its place.
            GoneCase{"ReplacedByASiblingRenamedOverIt",
                     [](const fs::path& root) {
                         MakeFolderWithTable(root / "Story.new");
                         fs::rename(root / "Story", root / "Story.old");
                     },
                     [](const fs::path& root) { fs::rename(root / "Story.new", root / "Story"); }, "Story", "Story.old/x.png"},
            GoneCase{"ItsParentReplaced",
                     [](const fs::path& root) {
                         fs::create_directories(root / "Sprite.new/Role");
                         fs::rename(root / "Sprite", root / "Sprite.old");
                     },
                     [](const fs::path& root) { fs::rename(root / "Sprite.new", root / "Sprite"); }, "Sprite/Role",
                     "Sprite.old/Role/x.png"},
            GoneCase{"ItsParentRemovedAndMadeAgain", [](const fs::path& root) { fs::remove_all(root / "Sprite"); },
                     [](const fs::path& root) { fs::create_directories(root / "Sprite/Role"); }, "Sprite/Role", "Sprite.old/Role/x.png"}),
        ::testing::Bool()),
    PrintGoneCase);

TEST_F(Watching, AFolderMadeAgainOnlyAsAFileStaysUnwatchedUntilItIsAFolder)
{
    fs::remove_all(File("Story"));
    WriteText(File("Story"), "not a folder");
    watcher->Poll(start);
    EXPECT_EQ(watcher->UnwatchedFolders(), std::vector<fs::path>{File("Story")});
    fs::remove(File("Story"));
    MakeFolderWithTable(File("Story"));
    watcher->Poll(start + 1s);
    EXPECT_EQ(watcher->UnwatchedFolders(), std::vector<fs::path>{});
}

TEST(FolderWatcherSetUp, AFolderThatCannotBeWatchedIsNamed)
{
    rt::test::TemporaryFolder folder;
    rt::Log log;
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {folder.Path() / "missing", "No such file or directory"},
        {folder.Write("file.json", "{}"), "Not a directory"},
    };
    for (const auto& [path, reason] : cases) {
        auto watching = FolderWatcher::Watch({folder.Path(), path}, log);
        ASSERT_FALSE(watching) << path;
        EXPECT_EQ(watching.ErrorMessage(), "cannot watch " + path.string() + " for saved files: " + reason);
    }
}

TEST_F(Watching, WaitingEndsAtOnceWhenSomethingWasSaved)
{
    SaveByRename("Story/Story.json", "{}");
    auto before = std::chrono::steady_clock::now();
    watcher->WaitForChange(10s);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
}

} // namespace
