// The authors' loop as storyplayer --watch runs it, on a real folder with real inotify and the
// whole play screen: the story folder goes away and comes back as editors, checkouts and sync
// tools make it do, and the game follows. While the folder is gone the band over the screen says
// it is not watched; once it is back the game reloads, the band's message goes, and a table saved
// there is on screen again. Time is given to the watcher, so no test sleeps.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sdl/FolderWatcher.h"
#include "tests/game/support/ReloadWorld.h"

// Found by argument lookup, so beside StoryPlace itself.
static bool operator==(const StoryPlace& left, const StoryPlace& right)
{
    return left.story == right.story && left.chapter == right.chapter && left.line == right.line;
}

static std::ostream& operator<<(std::ostream& out, const StoryPlace& place)
{
    return out << "story " << place.story << ", chapter " << place.chapter << ", line " << place.line;
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using game_test::ReloadWorld;
using sdl::FolderWatcher;

class WatchedWorld : public ReloadWorld {
public:
    WatchedWorld()
    {
        for (const fs::path& watched : ReloadedFolders(folder.Path()))
            fs::create_directories(watched);
        auto watching = FolderWatcher::Watch(ReloadedFolders(folder.Path()), log);
        if (!watching)
            throw std::runtime_error(watching.ErrorMessage());
        watcher = std::move(watching.Value());
    }

    // One turn of the program's loop, at `now`; whether a reload was tried.
    bool Turn()
    {
        std::vector<fs::path> saved = watcher->Poll(now);
        bool tried = FollowWatchReport(scene, {saved, watcher->UnwatchedFolders()}, folder.Path(), game_test::kFrame);
        // The fields of the world name the managers of the first play screen only.
        router = nullptr;
        return tried;
    }
    // Turns until the changes are reported, as the loop does once the folders are quiet.
    bool TurnsUntilQuiet()
    {
        bool tried = Turn();
        now += FolderWatcher::kQuietTime;
        tried = Turn() || tried;
        now += 1s;
        return tried;
    }
    // Both tables as the content has them now, into a folder that is not the watched one.
    void WriteTablesInto(const fs::path& other)
    {
        fs::create_directories(other);
        folder.Write((other / "Story.json").lexically_relative(folder.Path()), content.story.dump(2));
        folder.Write((other / "Multilingualism.json").lexically_relative(folder.Path()), content.languages.dump(2));
    }
    fs::path Story() const { return folder.Path() / "Story"; }

    std::unique_ptr<FolderWatcher> watcher;
    FolderWatcher::Clock::time_point now = FolderWatcher::Clock::now();
};

struct GoneCase {
    const char* name;
    void (*away)(WatchedWorld& world);
    void (*back)(WatchedWorld& world);

    friend void PrintTo(const GoneCase& row, std::ostream* out) { *out << row.name; }
};

class StoryFolderGoneAndBack : public ::testing::TestWithParam<GoneCase> {};

TEST_P(StoryFolderGoneAndBack, IsSaidOnTheBandWhileGoneAndReloadedOnceBack)
{
    WatchedWorld world;
    ASSERT_TRUE(world.WarpTo({1, 1, 2}));
    const std::string notWatched = "Story is not watched (it was removed or moved): saves there are not seen until it is back.";

    GetParam().away(world);
    world.TurnsUntilQuiet();
    EXPECT_TRUE(world.Notice().IsShown());
    EXPECT_TRUE(world.Notice().Message().ends_with(notWatched)) << world.Notice().Message();
    EXPECT_EQ(world.Place(), (StoryPlace{1, 1, 2})) << "the game goes on as it was";

    // Back with a changed line, as a checkout brings it.
    world.content.story["Story_01"][1]["info"] = "很久很久以前";
    world.content.languages["Story_01"][1]["SimChinese"] = "很久很久以前";
    GetParam().back(world);
    EXPECT_TRUE(world.TurnsUntilQuiet()) << "the folder back is read again whole";
    EXPECT_FALSE(world.Notice().IsShown()) << world.Notice().Message();
    EXPECT_EQ(world.Place(), (StoryPlace{1, 1, 2}));
    EXPECT_EQ(world.LineOnScreen(), "很久很久以前");

    // And it is watched from then on: the next save is on screen too.
    world.SaveLineText(1, "从前");
    EXPECT_TRUE(world.TurnsUntilQuiet());
    EXPECT_EQ(world.LineOnScreen(), "从前");
    EXPECT_FALSE(world.Notice().IsShown());
}

INSTANTIATE_TEST_SUITE_P(
    Watch, StoryFolderGoneAndBack,
    ::testing::Values(
        GoneCase{"RenamedAwayAndBack", [](WatchedWorld& world) { fs::rename(world.Story(), world.Story().string() + ".away"); },
                 [](WatchedWorld& world) {
                     world.WriteTablesInto(world.Story().string() + ".away");
                     fs::rename(world.Story().string() + ".away", world.Story());
                 }},
        GoneCase{"RemovedAndMadeAgain", [](WatchedWorld& world) { fs::remove_all(world.Story()); },
                 [](WatchedWorld& world) { world.WriteTablesInto(world.Story()); }},
        GoneCase{"ReplacedByASiblingRenamedOverIt", [](WatchedWorld& world) { fs::rename(world.Story(), world.Story().string() + ".old"); },
                 [](WatchedWorld& world) {
                     world.WriteTablesInto(world.Story().string() + ".new");
                     fs::rename(world.Story().string() + ".new", world.Story());
                 }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(StoryFolderGoneAndBack, ABrokenTableLeftOnTheBandGoesWhenTheFolderIsBackWhole)
{
    WatchedWorld world;
    ASSERT_TRUE(world.WarpTo({1, 1, 2}));
    world.SaveFile("Story/Story.json", "{");
    world.TurnsUntilQuiet();
    ASSERT_TRUE(world.Notice().IsShown());

    // A checkout puts the folder back whole, its table mended, without saving the table itself.
    fs::rename(world.Story(), world.Story().string() + ".old");
    world.WriteTablesInto(world.Story().string() + ".new");
    fs::rename(world.Story().string() + ".new", world.Story());
    world.TurnsUntilQuiet();
    EXPECT_FALSE(world.Notice().IsShown()) << "a stale message: " << world.Notice().Message();
    EXPECT_EQ(world.Place(), (StoryPlace{1, 1, 2}));
}

} // namespace
