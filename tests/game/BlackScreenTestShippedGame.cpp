// The whole game on the real play screen over the shipped content, as a player goes through it:
// from a first launch, start on the title, the three main stories with auto-play and the
// transitions between them, the closing line and back to the title; and the extra story entered
// from the story selection. Progress is saved in a real SQLite file and read by a new launch.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/Layout/PlayScreen.h"
#include "game/UI/Panel/BeginPanel.h"
#include "game/UI/Panel/BlackScreenPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/Panel/StoryPanel.h"
#include "game/UI/UIManager.h"
#include "runtime/Input.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/pointer/PointerRouter.h"
#include "runtime/text/TextMeasurer.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";
constexpr float kFrame = 1 / 60.f;
constexpr float kStoryFrame = 0.1f;
constexpr int kFramesPerSecond = 60;
constexpr int kExtraStoryIndex = 3;

// One launch of the game on the shipped content, saving into the given file.
class Launch {
public:
    explicit Launch(const std::filesystem::path& saveFile, rt::SystemLanguage language = rt::SystemLanguage::ChineseSimplified)
        : platform(kContent, language)
    {
        log.AddSink(capture);
        store = std::move(rt::SqliteKeyValueStore::Open(saveFile, log).Value());
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, store.get(), &platform, &measurer});
        rt::InstallPointerRouter(*scene);
        scene->Load(PlayScreenLayout());
        Step();
        screens = UIManager::I;
        title = screens->BeginPanel->FindInDescendants<BeginPanel>(true);
        blackScreen = screens->BlackScreenPanel->FindInDescendants<BlackScreenPanel>(true);
    }

    void Step(int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            scene->Step(kFrame);
    }
    void ClickAt(const rt::ScreenObject& object)
    {
        auto corners = object.WorldCorners();
        scene->GetInput().SetPointerPosition({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        Step();
        scene->GetInput().PressPointer(rt::PointerButton::Left);
        Step();
        scene->GetInput().ReleasePointer(rt::PointerButton::Left);
        Step();
    }
    // Switches auto-play on and lets the story run until the black screen comes up at its end;
    // false if an hour of play passes first. The story runs in frames of a tenth of a second,
    // which keeps every wait of the line player and the typewriter a frame or more; the black
    // screen is then stepped at 60 frames a second again.
    bool AutoPlayToEndOfStory()
    {
        MainUI::I->autoPlayBtn->Click();
        for (int frame = 0; frame < 10 * 3600; ++frame) {
            if (IsShown(screens->BlackScreenPanel))
                return true;
            scene->Step(kStoryFrame);
        }
        return false;
    }

    Recorder& Record() const { return *DataPool::I->recorder; }
    static bool IsShown(const rt::ScreenObject* screen) { return screen != nullptr && screen->IsShownSelf(); }
    bool IsContinueShown() const { return title->continueBtn->Object().IsShownSelf(); }
    const std::string& BlackScreenText() const { return blackScreen->text->text; }
    int SelectedStoryNumber() const
    {
        for (const auto& [number, lines] : DataPool::I->Stories)
            if (&lines == DataPool::I->currentStories)
                return number;
        return 0;
    }
    std::string InterfaceText(int id) const { return LanguageMgr::I->GetInterfaceText(id); }
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> errors;
        for (const auto& line : capture->Lines())
            if (line.level == rt::LogLevel::Error)
                errors.push_back(line.text);
        return errors;
    }

    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Resources resources{kContent / "_Project" / "Resources", log};
    rt::Platform platform;
    rt::FixedWidthTextMeasurer measurer;
    std::unique_ptr<rt::SqliteKeyValueStore> store;
    std::unique_ptr<rt::Scene> scene;
    UIManager* screens = nullptr;
    BeginPanel* title = nullptr;
    BlackScreenPanel* blackScreen = nullptr;
};

class ShippedGame : public ::testing::Test {
protected:
    rt::test::TemporaryFolder folder;
    std::filesystem::path saveFile = folder.Path() / "progress.sqlite3";
};

TEST_F(ShippedGame, ANewGamePlaysFromTheTitleThroughTheThreeStoriesBackToTheTitle)
{
    {
        Launch game(saveFile);
        game.Step();
        ASSERT_TRUE(Launch::IsShown(game.screens->BeginPanel));
        EXPECT_FALSE(game.IsContinueShown()) << "a first launch has nothing to continue";

        game.ClickAt(game.title->start->Object());
        ASSERT_TRUE(Launch::IsShown(game.screens->BlackScreenPanel)) << "start pressed through the pointer";
        EXPECT_EQ(game.BlackScreenText(), game.InterfaceText(11));
        game.Step(3 * kFramesPerSecond);
        EXPECT_TRUE(Launch::IsShown(game.screens->MainUI));
        EXPECT_FALSE(Launch::IsShown(game.screens->BeginPanel));
        game.Step(kFramesPerSecond);
        EXPECT_FALSE(Launch::IsShown(game.screens->BlackScreenPanel));
        EXPECT_EQ(game.SelectedStoryNumber(), 1);

        for (int storyIndex = 0; storyIndex < 2; ++storyIndex) {
            SCOPED_TRACE("the end of story " + std::to_string(storyIndex + 1));
            ASSERT_TRUE(game.AutoPlayToEndOfStory());
            game.Step(7 * kFramesPerSecond);
            EXPECT_EQ(game.BlackScreenText(), game.InterfaceText(12 + storyIndex)) << "the next story's title";
            game.Step(5 * kFramesPerSecond);
            EXPECT_FALSE(Launch::IsShown(game.screens->BlackScreenPanel));
            EXPECT_EQ(game.SelectedStoryNumber(), storyIndex + 2);
            EXPECT_EQ(game.Record().dialogueIndex, DataPool::I->currentChapters.at(0)) << "at its first chapter";
        }

        ASSERT_TRUE(game.AutoPlayToEndOfStory());
        EXPECT_EQ(game.BlackScreenText(), LanguageMgr::I->InterfaceLanguage.at(14).SimChinese) << "the closing line";
        game.Step(6 * kFramesPerSecond);
        EXPECT_TRUE(Launch::IsShown(game.screens->BeginPanel));
        EXPECT_FALSE(Launch::IsShown(game.screens->MainUI));
        game.Step(kFramesPerSecond);
        EXPECT_FALSE(Launch::IsShown(game.screens->BlackScreenPanel));
        EXPECT_FALSE(game.IsContinueShown()) << "the story and chapter index are 0 in memory";
        EXPECT_EQ(game.Record().stotyIndex, 0);
        EXPECT_EQ(game.store->GetInt("storyIndex"), 2) << "the saved record keeps the last story reached";
        EXPECT_EQ(game.store->GetInt("storyProcess"), 2);
        for (const std::string& error : game.ErrorLines())
            ADD_FAILURE() << error;
    }
    Launch next(saveFile);
    next.Step();
    EXPECT_TRUE(next.IsContinueShown()) << "the next launch reads the saved position";
    EXPECT_EQ(next.Record().stotyIndex, 2);
}

TEST_F(ShippedGame, TheExtraStoryFromTheStorySelectionClosesOnItsOwnTitle)
{
    Launch game(saveFile, rt::SystemLanguage::Japanese);
    game.Step();
    game.title->story->Click();
    game.Step();   // the story selection wires its buttons before its first frame
    auto* selection = game.screens->StoryPanel->FindInDescendants<StoryPanel>(true);
    ASSERT_NE(selection, nullptr);
    ASSERT_GT(selection->stories.size(), size_t(kExtraStoryIndex));
    selection->stories[kExtraStoryIndex]->Click();
    game.Step();
    ASSERT_GT(selection->chapterButtonsParent->ChildCount(), 0u);
    selection->chapterButtonsParent->Child(0).Get<rt::Button>()->Click();

    const std::string extraTitle = game.InterfaceText(16);
    ASSERT_FALSE(extraTitle.empty());
    EXPECT_EQ(game.BlackScreenText(), extraTitle);
    game.Step(4 * kFramesPerSecond);
    EXPECT_FALSE(Launch::IsShown(game.screens->StoryPanel));
    EXPECT_EQ(game.SelectedStoryNumber(), kExtraStoryIndex + 1);

    ASSERT_TRUE(game.AutoPlayToEndOfStory());
    EXPECT_EQ(game.BlackScreenText(), extraTitle) << "its title again, not the closing line of the main stories";
    game.Step(7 * kFramesPerSecond);
    EXPECT_TRUE(Launch::IsShown(game.screens->BeginPanel));
    EXPECT_FALSE(game.IsContinueShown());
    EXPECT_EQ(game.store->GetInt("storyIndex"), kExtraStoryIndex);
    for (const std::string& error : game.ErrorLines())
        ADD_FAILURE() << error;
}

TEST_F(ShippedGame, NoTitleButtonUnderTheBlackCanStartASecondTransition)
{
    Launch game(saveFile);
    game.Step();
    game.ClickAt(game.title->start->Object());
    ASSERT_TRUE(Launch::IsShown(game.screens->BlackScreenPanel));
    game.Step(kFramesPerSecond);
    for (rt::Button* button : {game.title->start, game.title->story, game.title->setting, game.title->exit})
        game.ClickAt(button->Object());

    size_t titles = 0;
    for (const std::string& text : game.capture->Texts())
        titles += text.starts_with("SetStoryTextInfo() DataPool.I.recorder.stotyIndex: ") ? 1 : 0;
    EXPECT_EQ(titles, 1u) << "one transition";
    EXPECT_FALSE(Launch::IsShown(game.screens->StoryPanel));
    EXPECT_FALSE(Launch::IsShown(game.screens->SettingPanel));
    EXPECT_FALSE(game.platform.IsQuitRequested());
    game.Step(3 * kFramesPerSecond);
    EXPECT_FALSE(Launch::IsShown(game.screens->BlackScreenPanel));
    EXPECT_EQ(game.SelectedStoryNumber(), 1);
}

} // namespace
