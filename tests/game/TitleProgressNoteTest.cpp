// The title screen's small lines for a launch whose progress cannot be saved, and for one whose
// save could not be read and was put aside, on the real play screen over the shipped content.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>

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

const std::filesystem::path kContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";

struct TitleLaunch {
    explicit TitleLaunch(rt::KeyValueStore& store) : platform(kContent, rt::SystemLanguage::English)
    {
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, &measurer});
        rt::InstallPointerRouter(*scene);
        scene->Load(PlayScreenLayout());
        for (int frame = 0; frame < 3; ++frame)
            scene->Step(1 / 60.f);
        title = UIManager::I->BeginPanel->FindInDescendants<BeginPanel>(true);
    }

    rt::Log log;
    rt::Resources resources{kContent / "_Project" / "Resources", log};
    rt::Platform platform;
    rt::FixedWidthTextMeasurer measurer;
    std::unique_ptr<rt::Scene> scene;
    BeginPanel* title = nullptr;
};

TEST(TitleProgressNote, IsShownOnlyWhenProgressWillNotBeKept)
{
    {
        rt::SessionKeyValueStore unsaved;
        TitleLaunch launch(unsaved);
        ASSERT_NE(launch.title->progressNotKept, nullptr);
        EXPECT_TRUE(launch.title->progressNotKept->IsShownInHierarchy());
        auto* label = launch.title->progressNotKept->FindInDescendants<rt::Label>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "Progress cannot be saved here: it will not be kept after you quit.");
    }
    {
        rt::MemoryKeyValueStore kept;
        TitleLaunch launch(kept);
        EXPECT_FALSE(launch.title->progressNotKept->IsShownInHierarchy());
        ASSERT_NE(launch.title->saveMovedAside, nullptr);
        EXPECT_FALSE(launch.title->saveMovedAside->IsShownInHierarchy());
    }
}

TEST(TitleSaveMovedAsideNote, IsShownOnlyOnTheLaunchThatPutTheSaveAside)
{
    rt::test::TemporaryFolder folder;
    std::filesystem::path file = folder.Path() / "progress.sqlite3";
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database,
                           "CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                           "CREATE TRIGGER drop_every_save BEFORE INSERT ON entries BEGIN SELECT RAISE(IGNORE); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(database);
    rt::Log quiet;

    for (bool firstLaunch : {true, false}) {
        SCOPED_TRACE(firstLaunch ? "the launch that found the file" : "the launch after it");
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
