// The title screen's small line for a launch whose progress cannot be saved, on the real play
// screen over the shipped content.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/LanguageMgr.h"
#include "game/Layout/PlayScreen.h"
#include "game/UI/Panel/BeginPanel.h"
#include "game/UI/UIManager.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Label.h"
#include "runtime/pointer/PointerRouter.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/TemporaryFolder.h"

namespace {

// The path is fixed at compile time by STORYPLAYER_SOURCE_DIR, so the tests need that source
// tree's data folder on the machine that runs them.
const std::filesystem::path kContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";

// One launch of the game up to its title. It borrows the store, which must outlive it, and owns
// every other service the scene uses.
struct TitleLaunch {
    explicit TitleLaunch(rt::KeyValueStore& store) : platform(kContent, rt::SystemLanguage::English)
    {
        // The scene gets plain pointers to members. All of them are constructed before this body
        // runs, so the addresses are already valid.
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, &measurer});
        rt::InstallPointerRouter(*scene);
        scene->Load(PlayScreenLayout());
        // Three frames, 0.05 s in all, run before a test reads the title, because Load alone does
        // not run a frame.
        for (int frame = 0; frame < 3; ++frame)
            scene->Step(1 / 60.f);
        title = UIManager::I->BeginPanel->FindInDescendants<BeginPanel>(true);
    }

    // Must stay above `resources`, whose initializer takes it: members are constructed in
    // declaration order.
    rt::Log log;
    rt::Resources resources{kContent / "_Project" / "Resources", log};
    rt::Platform platform;
    rt::FixedWidthTextMeasurer measurer;
    // Declared after the services it points to, so it is destroyed before them.
    std::unique_ptr<rt::Scene> scene;
    // Not owned: it points into the scene and dies with it. It stays null if the title is not
    // found.
    BeginPanel* title = nullptr;
};

struct NoteCase {
    const char* name;
    // A factory, not a store: gtest copies its parameters, which a unique_ptr does not allow, and
    // each test gets a fresh store.
    std::function<std::unique_ptr<rt::KeyValueStore>()> store;
    // The text the title shows under its buttons; "" for none.
    std::string note;
};

// gtest finds this by argument lookup and prints the row's name in a failure instead of its raw
// bytes.
void PrintTo(const NoteCase& row, std::ostream* os)
{
    *os << row.name;
}

class TitleProgressNote : public ::testing::TestWithParam<NoteCase> {};

// The one note shown, or "" when none is; fails when both are.
std::string ShownNote(const BeginPanel& title)
{
    std::string shown;
    for (rt::ScreenObject* note : {title.progressNotKept, title.progressKeptByAnotherCopy, title.saveMovedAside}) {
        // EXPECT, not ASSERT: the ASSERT macros return without a value, which this function cannot
        // do. Hence the null checks that follow.
        EXPECT_NE(note, nullptr);
        if (note == nullptr || !note->IsShownInHierarchy())
            continue;
        // `shown` still holds the text of an earlier note here, so a second visible note fails the
        // test.
        EXPECT_EQ(shown, "") << "two notes at once";
        auto* label = note->FindInDescendants<rt::Label>(true);
        EXPECT_NE(label, nullptr);
        if (label != nullptr)
            shown = label->text;
    }
    return shown;
}

TEST_P(TitleProgressNote, SaysWhyProgressWillNotBeKept)
{
    // Declared before `launch`, so the store is destroyed after the scene that uses it.
    std::unique_ptr<rt::KeyValueStore> store = GetParam().store();
    TitleLaunch launch(*store);
    ASSERT_NE(launch.title, nullptr);
    EXPECT_EQ(ShownNote(*launch.title), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, TitleProgressNote,
    ::testing::Values(
        NoteCase{"Kept", [] { return std::make_unique<rt::MemoryKeyValueStore>(); }, ""},
        NoteCase{"NoUsableFile", [] { return std::make_unique<rt::SessionKeyValueStore>(); },
                 "Progress cannot be saved here: it will not be kept after you quit."},
        NoteCase{"HeldByAnotherCopy",
                 [] { return std::make_unique<rt::SessionKeyValueStore>(rt::SessionKeyValueStore::Reason::HeldByAnotherCopy); },
                 "The game is already running: progress here will not be kept."}),
    [](const ::testing::TestParamInfo<NoteCase>& row) { return std::string(row.param.name); });

// Two launches share one file on disk: the first reports the save it put aside, and the second
// must find nothing to report.
TEST(TitleSaveMovedAsideNote, IsShownOnlyOnTheLaunchThatPutTheSaveAside)
{
    rt::test::TemporaryFolder folder;
    std::filesystem::path file = folder.Path() / "progress.sqlite3";
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    // SQLite can open this file and the table exists, but RAISE(IGNORE) drops each INSERT without
    // an error: a write reports success and stores nothing.
    ASSERT_EQ(sqlite3_exec(database,
                           "CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                           "CREATE TRIGGER drop_every_save BEFORE INSERT ON entries BEGIN SELECT RAISE(IGNORE); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the store opens the same path, so that no second connection holds the file.
    sqlite3_close(database);
    rt::Log quiet;

    // The order matters: the second pass depends on what the first left in the folder.
    for (bool firstLaunch : {true, false}) {
        SCOPED_TRACE(firstLaunch ? "the launch that found the file" : "the launch after it");
        // Store and launch live for one pass only, so the first store is gone before the file is
        // opened again.
        auto store = rt::OpenProgressStore(file, quiet);
        TitleLaunch launch(*store);
        EXPECT_EQ(launch.title->saveMovedAside->IsShownInHierarchy(), firstLaunch);
        EXPECT_FALSE(launch.title->progressNotKept->IsShownInHierarchy()) << "this launch saves";
        if (firstLaunch) {
            auto* label = launch.title->saveMovedAside->FindInDescendants<rt::Label>(true);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text, "Your saved progress could not be read and was put aside.");
        }
    }
}

} // namespace
