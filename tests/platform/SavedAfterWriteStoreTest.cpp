// The browser build copies its SQLite file to IndexedDB when the store says a write is final.
// A signal too few loses progress when the tab closes; one inside a save would copy a half-written
// record.

#include "platform/sdl/web/SavedAfterWriteStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Log.h"
#include "runtime/SqliteKeyValueStore.h"
#include "runtime/TemporaryFolder.h"

namespace sdl::web {
namespace {

struct SignalCase {
    std::string name;
    std::function<void(rt::KeyValueStore&)> play;
    int signals;
};

class SavedAfterWriteStoreSignals : public testing::TestWithParam<SignalCase> {};

TEST_P(SavedAfterWriteStoreSignals, SignalsOnceForEveryWriteThatIsFinal)
{
    int signals = 0;
    SavedAfterWriteStore store(std::make_unique<rt::MemoryKeyValueStore>(), [&] { ++signals; });
    GetParam().play(store);
    EXPECT_EQ(signals, GetParam().signals);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, SavedAfterWriteStoreSignals,
    testing::Values(
        SignalCase{"ReadsOnly", [](rt::KeyValueStore& s) { s.GetInt("stotyIndex"); s.HasKey("chapterIndex"); }, 0},
        SignalCase{"WriteOutsideASave", [](rt::KeyValueStore& s) { s.SetInt("stotyIndex", 1); }, 1},
        SignalCase{"CommittedSaveOfSeveralWrites",
                   [](rt::KeyValueStore& s) {
                       rt::SaveTransaction save(s);
                       s.SetInt("stotyIndex", 1);
                       s.SetInt("chapterIndex", 2);
                       s.SetInt("storyProcess", 1);
                       save.Commit();
                   },
                   1},
        SignalCase{"SaveRolledBack",
                   [](rt::KeyValueStore& s) {
                       rt::SaveTransaction save(s);
                       s.SetInt("stotyIndex", 1);
                   },
                   0},
        SignalCase{"DeleteAll", [](rt::KeyValueStore& s) { s.DeleteAll(); }, 1},
        SignalCase{"TwoSaves",
                   [](rt::KeyValueStore& s) {
                       for (int story = 1; story <= 2; ++story) {
                           rt::SaveTransaction save(s);
                           s.SetInt("stotyIndex", story);
                           save.Commit();
                       }
                   },
                   2}),
    [](const testing::TestParamInfo<SignalCase>& row) { return row.param.name; });

TEST(SavedAfterWriteStore, CommitWithNoSaveOpenThrowsAndSignalsNothing)
{
    int signals = 0;
    SavedAfterWriteStore store(std::make_unique<rt::MemoryKeyValueStore>(), [&] { ++signals; });
    EXPECT_THROW(store.CommitTransaction(), std::logic_error);
    EXPECT_EQ(signals, 0);
}

// The title screen tells the player when progress will not be kept; the wrapper must not hide it.
TEST(SavedAfterWriteStore, KeepsProgressExactlyWhenTheStoreItWrapsDoes)
{
    SavedAfterWriteStore inMemory(std::make_unique<rt::SessionKeyValueStore>(), [] {});
    EXPECT_FALSE(inMemory.KeepsProgress());
    SavedAfterWriteStore kept(std::make_unique<rt::MemoryKeyValueStore>(), [] {});
    EXPECT_TRUE(kept.KeepsProgress());
}

// Nor that the save found at launch was put aside.
TEST(SavedAfterWriteStore, SaysTheSaveWasMovedAsideExactlyWhenTheStoreItWrapsDid)
{
    rt::test::TemporaryFolder folder;
    folder.Write("progress.sqlite3", "no database at all, the page's storage went wrong");
    rt::Log log;
    for (bool movedAside : {true, false}) {
        auto opened = rt::SqliteKeyValueStore::Open(folder.Path() / "progress.sqlite3", log);
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        SavedAfterWriteStore store(std::move(opened).Value(), [] {});
        EXPECT_EQ(store.MovedSaveAside(), movedAside);
    }
}

TEST(SavedAfterWriteStore, TheFileHoldsTheWholeSaveWhenTheSignalComes)
{
    rt::test::TemporaryFolder folder;
    rt::Log log;
    auto opened = rt::SqliteKeyValueStore::Open(folder.Path() / "progress.sqlite3", log);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    // What the page copies is the file as another reader sees it at the moment of the signal.
    std::vector<int> seenChapters;
    SavedAfterWriteStore store(std::move(opened).Value(), [&] {
        auto reader = rt::SqliteKeyValueStore::Open(folder.Path() / "progress.sqlite3", log);
        ASSERT_TRUE(reader) << reader.ErrorMessage();
        seenChapters.push_back(reader.Value()->GetInt("chapterIndex"));
    });
    rt::SaveTransaction save(store);
    store.SetInt("stotyIndex", 1);
    store.SetInt("chapterIndex", 3);
    save.Commit();
    EXPECT_EQ(seenChapters, std::vector<int>{3});
    EXPECT_EQ(store.GetInt("chapterIndex"), 3);
}

} // namespace
} // namespace sdl::web
