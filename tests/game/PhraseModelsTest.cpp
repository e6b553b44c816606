// The play screen reads the phrase models the content carries, one per language that has one;
// a broken model is said in the log and leaves that language breaking between any characters.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/Layout/PlayScreen.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/text/TextMeasurer.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";

struct Launch {
    explicit Launch(const std::filesystem::path& content)
        : resources(content / "_Project" / "Resources", log), platform(content, rt::SystemLanguage::English)
    {
        log.AddSink(capture);
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, &measurer});
        scene->Load(PlayScreenLayout());
        scene->Step(1 / 60.f);
    }

    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Resources resources;
    rt::MemoryKeyValueStore store;
    rt::Platform platform;
    rt::FixedWidthTextMeasurer measurer;
    std::unique_ptr<rt::Scene> scene;
};

TEST(PhraseModels, EachCjkLanguageBreaksByTheModelTheContentCarries)
{
    Launch launch(kContent);
    for (rt::TextLanguage language : {rt::TextLanguage::Japanese, rt::TextLanguage::SimplifiedChinese, rt::TextLanguage::TraditionalChinese})
        EXPECT_NE(launch.measurer.PhrasesOf(language), nullptr) << rt::TextLanguageName(language);
    EXPECT_EQ(launch.measurer.PhrasesOf(rt::TextLanguage::English), nullptr);
}

TEST(PhraseModels, ABrokenModelIsSaidAndTheOthersAreStillRead)
{
    rt::test::TemporaryFolder folder;
    std::filesystem::copy(kContent, folder.Path(), std::filesystem::copy_options::recursive);
    std::ofstream(folder.Path() / "_Project/Resources/Text/PhraseModel_ja.txt") << "UW3\tの\n";
    Launch launch(folder.Path());
    EXPECT_EQ(launch.measurer.PhrasesOf(rt::TextLanguage::Japanese), nullptr);
    EXPECT_NE(launch.measurer.PhrasesOf(rt::TextLanguage::SimplifiedChinese), nullptr);
    EXPECT_EQ(launch.capture->ErrorLines(),
              (std::vector<std::string>{"Text/PhraseModel_ja: line 1: wants FEATURE, TEXT and WEIGHT separated by tabs"}));
}

} // namespace
