// The title screen's small line for a launch whose progress cannot be saved, on the real play
// screen over the shipped content.

#include <gtest/gtest.h>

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
    }
}

} // namespace
