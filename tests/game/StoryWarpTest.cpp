// Starting at a chapter must leave the game as playing up to it does: the same cards on the
// table at the same positions, the same light and the same music, and the asked line on screen.
#include "game/StoryWarp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "game/Audio/AudioMgr.h"
#include "game/DataPool.h"
#include "game/Layout/PlayScreen.h"
#include "game/Model/PlaceCard.h"
#include "game/Model/RoleCard.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/AudioChannel.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/text/TextMeasurer.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";
constexpr float kFrame = 1 / 60.f;

struct Stage {
    std::map<std::string, int> roles;         // card -> role position
    std::map<std::string, size_t> places;     // card -> place in the list
    bool lightOpen = true;
    int dialogueIndex = -1;

    friend bool operator==(const Stage&, const Stage&) = default;
};

std::ostream& operator<<(std::ostream& out, const Stage& stage)
{
    out << "line " << stage.dialogueIndex << (stage.lightOpen ? ", day" : ", night") << ", roles:";
    for (const auto& [name, position] : stage.roles)
        out << " " << name << "@" << position;
    out << ", places:";
    for (const auto& [name, position] : stage.places)
        out << " " << name << "#" << position;
    return out;
}

class Game {
public:
    Game()
    {
        log.AddSink(capture);
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, &measurer});
        scene->Load(PlayScreenLayout());
        scene->Step(kFrame);
    }

    Stage Now() const
    {
        Stage stage;
        const TheatreMgr& theatre = *TheatreMgr::I;
        for (const rt::ObjectRef<RoleCard>& card : theatre.tableRoleCards)
            stage.roles[card->name] = theatre.roleCardPosIndices.at(card.Get());
        for (size_t index = 0; index < theatre.tablePlaceCards.size(); ++index)
            stage.places[theatre.tablePlaceCards[index]->name] = index;
        stage.lightOpen = theatre.IsOpenedLight();
        stage.dialogueIndex = DataPool::I->recorder->dialogueIndex;
        return stage;
    }

    // The way a player gets there: from the story's first line, each line clicked on when released.
    void PlayTo(int story, int row)
    {
        DataPool::I->recorder->stotyIndex = story - 1;
        DataPool::I->recorder->chapterIndex = 0;
        // Entered as the story selection enters a story: through the begin transition.
        UIManager::I->OnIntoGame_BlackScreen();
        for (int frame = 0; frame < 60 * 10 && UIManager::I->BlackScreenPanel->IsShownSelf(); ++frame)
            scene->Step(kFrame);
        for (int frame = 0; frame < 60 * 3600 && DataPool::I->recorder->dialogueIndex < row; ++frame) {
            if (MainUI::I->IsReleaseClickDialogueLimit())
                MainUI::I->OnClick_NextDialogue();
            scene->Step(kFrame);
        }
    }

    // Lets running entries and fades arrive.
    void Settle()
    {
        for (int frame = 0; frame < 120; ++frame)
            scene->Step(kFrame);
    }

    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Resources resources{kContent / "_Project" / "Resources", log};
    rt::Platform platform{kContent, rt::SystemLanguage::English};
    rt::FixedWidthTextMeasurer measurer;
    rt::MemoryKeyValueStore store;
    std::unique_ptr<rt::Scene> scene;
};

struct Place {
    StoryPlace place;
    const char* name;
};

class StoryWarpTest : public ::testing::TestWithParam<Place> {};

TEST_P(StoryWarpTest, LeavesTheTableTheLightAndTheMusicAsPlayingThereDoes)
{
    const StoryPlace place = GetParam().place;
    Game played;
    auto row = StoryRowOf(place);
    ASSERT_TRUE(row) << row.ErrorMessage();
    played.PlayTo(place.story, *row);
    played.Settle();
    const std::string playedMusic = AudioMgr::I->bgmSource->HasClip() ? AudioMgr::I->bgmSource->Clip()->name : "";
    const bool playedMusicPlays = AudioMgr::I->bgmSource->IsPlaying();

    Game warped;
    ASSERT_TRUE(WarpTo(*warped.scene, place));
    // A line that a group action carries out with the one before it is never shown alone: the
    // play stops at the first shown line from the asked one on, as a player's does.
    EXPECT_GE(DataPool::I->recorder->dialogueIndex, *row);
    EXPECT_LE(DataPool::I->recorder->dialogueIndex, *row + 3);
    EXPECT_TRUE(UIManager::I->MainUI->IsShownSelf());
    EXPECT_FALSE(UIManager::I->BeginPanel->IsShownSelf()) << "the title is skipped";
    EXPECT_FALSE(UIManager::I->BlackScreenPanel->IsShownSelf()) << "and the begin transition is over";
    warped.Settle();
    EXPECT_EQ(warped.Now(), played.Now());
    EXPECT_EQ(AudioMgr::I->bgmSource->HasClip() ? AudioMgr::I->bgmSource->Clip()->name : "", playedMusic) << "the same piece of music";
    EXPECT_EQ(AudioMgr::I->bgmSource->IsPlaying(), playedMusicPlays);
    EXPECT_FALSE(warped.Now().roles.empty() && warped.Now().places.empty()) << "a place worth testing has cards on the table";
}

INSTANTIATE_TEST_SUITE_P(ShippedStories, StoryWarpTest,
                         ::testing::Values(Place{{3, 2, 4}, "Story3Chapter2Line4"}, Place{{1, 3, 5}, "Story1Chapter3Line5"},
                                           Place{{2, 4, 10}, "Story2Chapter4Line10"}, Place{{4, 2, 3}, "ExtraStoryChapter2Line3"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(StoryWarp, PlacesThatDoNotExistAreRefusedWithWhatDoes)
{
    Game game;
    const std::vector<std::pair<StoryPlace, std::string>> cases = {
        {{9, 1, 1}, "there is no story 9 (the stories are 1 to 4)"},
        {{0, 1, 1}, "there is no story 0 (the stories are 1 to 4)"},
        {{3, 5, 1}, "story 3 has no chapter 5 (it has 4)"},
        {{3, 0, 1}, "story 3 has no chapter 0 (it has 4)"},
        {{1, 1, 0}, "chapter 1 of story 1 has no line 0"},
        {{1, 1, 100000}, "chapter 1 of story 1 has no line 100000"},
    };
    for (const auto& [place, message] : cases) {
        auto warped = WarpTo(*game.scene, place);
        ASSERT_FALSE(warped) << message;
        EXPECT_TRUE(warped.ErrorMessage().starts_with(message)) << warped.ErrorMessage();
    }
    EXPECT_TRUE(UIManager::I->BeginPanel->IsShownSelf()) << "a refused place leaves the game on its title";
}

} // namespace
