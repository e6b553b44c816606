// Reloading the play screen when an author saves a table or a picture while the game runs
// (storyplayer --watch): play goes on at the same line with the saved content, and a table that
// no longer reads leaves the game as it was with a notice over every screen until it reads.
#include "game/PlayScreenReload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

using game_test::ReloadWorld;

// --- Which saved files a reload is about

struct SavedCase {
    const char* name;
    std::vector<std::string> files;   // under the resource folder
    std::vector<std::string> tables;
    std::vector<std::string> pictures;
};

class SavedFiles : public ::testing::TestWithParam<SavedCase> {};

TEST_P(SavedFiles, AreSortedIntoTablesAndPictures)
{
    const std::filesystem::path root = "/content/_Project/Resources";
    std::vector<std::filesystem::path> files;
    for (const std::string& file : GetParam().files)
        files.push_back(file.empty() ? root : root / file);
    SavedContent saved = SavedContentOf(files, root);
    EXPECT_EQ(saved.tables, GetParam().tables);
    EXPECT_EQ(saved.pictures, GetParam().pictures);
}

INSTANTIATE_TEST_SUITE_P(
    Reload, SavedFiles,
    ::testing::Values(
        SavedCase{"StoryTable", {"Story/Story.json"}, {"Story/Story.json"}, {}},
        SavedCase{"BothTables", {"Story/Multilingualism.json", "Story/Story.json"}, {"Story/Multilingualism.json", "Story/Story.json"}, {}},
        SavedCase{"RolePicture", {"Sprite/Role/阿明.png"}, {}, {"Sprite/Role/阿明"}},
        SavedCase{"JpegPlacePicture", {"Sprite/Place/学校.jpg"}, {}, {"Sprite/Place/学校"}},
        SavedCase{"EditorsFilesAreLeftOut",
                  {"Story/.Story.json.swp", "Story/Story.json~", "Story/4913", "Sprite/Role/.阿明.png.kate-swp", "Sprite/Role/阿明.png~"},
                  {},
                  {}},
        SavedCase{"TheTranslationAssistantsFilesAreLeftOut", {"Story/OriginalText.txt", "Story/TempTranslation.txt"}, {}, {}},
        SavedCase{"AudioIsLeftOut", {"Audio/BGM/主题.ogg"}, {}, {}},
        SavedCase{"AWholeFolderWhenTheSystemLostCount", {"Story", "Sprite/Emoji"}, {"Story/Story.json", "Story/Multilingualism.json"}, {"Sprite/Emoji"}}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Where the player stands, and where that is after the content changed

TEST(ReloadPlace, IsTheLineOnTheDialogueScreenAndNoneOnTheTitle)
{
    ReloadWorld world;
    EXPECT_EQ(world.Place(), std::nullopt) << "the title screen";
    const std::vector<StoryPlace> places = {{1, 1, 1}, {1, 1, 3}, {1, 1, 4}, {1, 2, 1}, {1, 2, 2}};
    for (const StoryPlace& place : places) {
        ASSERT_TRUE(world.WarpTo(place));
        EXPECT_EQ(world.Place(), place);
        world.uiManager->OnBegin();
    }
}

TEST(ReloadPlace, DuringABlackScreenTransitionIsNone)
{
    ReloadWorld world;
    ASSERT_TRUE(world.WarpTo({1, 2, 2}));
    UIManager::I->OnContinueGame_BlackScreen();
    EXPECT_EQ(world.Place(), std::nullopt);
}

TEST(ReloadPlace, GoneLinesAndChaptersGiveTheNearestPlaceThatExists)
{
    ReloadWorld world;
    struct Case {
        StoryPlace asked;
        std::optional<StoryPlace> nearest;
    };
    const std::vector<Case> cases = {
        {{1, 1, 3}, StoryPlace{1, 1, 3}},   // it exists
        {{1, 1, 9}, StoryPlace{1, 1, 4}},   // the chapter's last line
        {{1, 5, 1}, StoryPlace{1, 2, 1}},   // the story's last chapter
        {{1, 5, 7}, StoryPlace{1, 2, 2}},
        {{3, 1, 1}, std::nullopt},          // a story without chapters
        {{9, 1, 1}, std::nullopt},
    };
    for (const Case& row : cases)
        EXPECT_EQ(NearestPlace(row.asked), row.nearest) << row.asked;
}

// --- Reloading

TEST(Reload, ASavedLineIsOnScreenAtOnceAtTheSamePlace)
{
    ReloadWorld world;
    ASSERT_TRUE(world.WarpTo({1, 1, 2}));
    ASSERT_EQ(world.LineOnScreen(), "很久以前");

    world.SaveLineText(1, "很久很久以前");
    EXPECT_EQ(world.Reload({"Story/Story.json", "Story/Multilingualism.json"}), ReloadOutcome::Reloaded);
    EXPECT_EQ(world.Place(), (StoryPlace{1, 1, 2}));
    EXPECT_EQ(world.LineOnScreen(), "很久很久以前");
    EXPECT_FALSE(world.Notice().IsShown());
    EXPECT_TRUE(world.capture->Contains("Reload(): at story 1, chapter 1, line 2: 很久很久以前"));
    EXPECT_TRUE(world.StepUntil([] { return MainUI::I->IsReleaseClickDialogueLimit(); }, 60 * 5))
        << "the line is typed and released as in play";
    EXPECT_EQ(world.ErrorLines(), std::vector<std::string>{});
}

TEST(Reload, OnTheTitleStaysOnTheTitle)
{
    ReloadWorld world;
    world.SaveLineText(1, "很久很久以前");
    EXPECT_EQ(world.Reload({"Story/Story.json"}), ReloadOutcome::Reloaded);
    world.Step();
    EXPECT_TRUE(world.IsOnTitle());
    EXPECT_TRUE(world.capture->Contains("Reload(): on the title screen"));
}

TEST(Reload, ARemovedLineGoesOnAtTheNearestOne)
{
    ReloadWorld world;
    ASSERT_TRUE(world.WarpTo({1, 2, 2}));
    world.RemoveLine(5);
    world.Reload({"Story/Story.json"});
    EXPECT_EQ(world.Place(), (StoryPlace{1, 2, 1}));
    EXPECT_TRUE(world.capture->ContainsPrefix("Reload(): at story 1, chapter 2, line 1 (the nearest to story 1, chapter 2, line 2)"));
}

// --- A table that does not read

struct BrokenCase {
    const char* name;
    const char* file;
    const char* text;
    const char* message;   // the start of what the notice says
};

class BrokenSave : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSave, KeepsTheGameAsItWasAndShowsTheMessageUntilTheFileReads)
{
    const BrokenCase& broken = GetParam();
    ReloadWorld world;
    ASSERT_TRUE(world.WarpTo({1, 1, 2}));
    const rt::Scene* before = world.scene.get();
    ASSERT_FALSE(world.Notice().IsShown());
    world.capture->Clear();

    world.SaveFile(broken.file, broken.text);
    EXPECT_EQ(world.Reload({broken.file}), ReloadOutcome::KeptAsItWas);
    EXPECT_EQ(world.scene.get(), before) << "the play screen is the one the player was on";
    EXPECT_TRUE(world.Notice().IsShown());
    EXPECT_TRUE(world.Notice().Message().starts_with(broken.message)) << world.Notice().Message();
    ASSERT_EQ(world.ErrorLines().size(), 1u);
    EXPECT_TRUE(world.ErrorLines()[0].starts_with(std::string("Reload(): ") + broken.message)) << world.ErrorLines()[0];

    // The game goes on under the notice, which stays over every screen the game switches to.
    ASSERT_TRUE(world.StepUntil([] { return MainUI::I->IsReleaseClickDialogueLimit(); }, 60 * 5));
    MainUI::I->OnClick_NextDialogue();
    world.Step();
    EXPECT_EQ(world.Place(), (StoryPlace{1, 1, 3}));
    UIManager::I->ShowStoryBacktrackPanel();
    world.Step();
    EXPECT_TRUE(world.Notice().IsShown());
    UIManager::I->OnBegin();
    world.Step();
    EXPECT_TRUE(world.Notice().IsShown());

    // A picture saved meanwhile does not get past the broken table.
    EXPECT_EQ(world.Reload({"Sprite/Role/阿明.png"}), ReloadOutcome::KeptAsItWas);
    EXPECT_TRUE(world.Notice().IsShown());

    world.SaveTables();
    EXPECT_EQ(world.Reload({broken.file}), ReloadOutcome::Reloaded);
    EXPECT_FALSE(world.Notice().IsShown());
}

INSTANTIATE_TEST_SUITE_P(
    Reload, BrokenSave,
    ::testing::Values(BrokenCase{"StorySyntax", "Story/Story.json", "{\n  \"Role\": [\n    {\"id\": 1,, }\n", "Story/Story.json:3:14: syntax error"},
                      BrokenCase{"StoryWrongType", "Story/Story.json",
                                 R"({"Role": [{"id": 1, "name": 5, "icon": "", "info": ""}], "Place": [], "Emoji": [], "BGM": [], "Sound": [],
                                     "Story_01": [], "Story_02": [], "Story_03": [], "ExtraStory_01": []})",
                                 "Story/Story.json:1:29: Role[0].name: expected a text, found a number"},
                      BrokenCase{"LanguagesMissingArray", "Story/Multilingualism.json", R"({"Interface": []})",
                                 "Story/Multilingualism.json:1:1: "}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Reload, ATableThatIsGoneMidSaveIsNamed)
{
    ReloadWorld world;
    ASSERT_TRUE(world.WarpTo({1, 1, 2}));
    world.RemoveResource("Story/Story.json");
    EXPECT_EQ(world.Reload({"Story/Story.json"}), ReloadOutcome::KeptAsItWas);
    EXPECT_TRUE(world.Notice().Message().starts_with("Story/Story: no such resource")) << world.Notice().Message();
}

// --- Pictures

TEST(Reload, ASavedPictureIsReadAgainAndOthersAreKept)
{
    ReloadWorld world;
    ASSERT_TRUE(world.WarpTo({1, 1, 3}));
    const auto before = DataPool::I->FindRoleData("阿明")->icon;
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->width, 1);
    const auto placeBefore = DataPool::I->FindPlaceData("学校")->icon;
    ASSERT_NE(placeBefore, nullptr);

    // The same one-pixel picture, its header saying 2x3 now.
    std::string bigger = game_test::kOnePixelPng;
    bigger[19] = 2;
    bigger[23] = 3;
    world.SaveFile("Sprite/Role/阿明.png", bigger);
    world.Reload({"Sprite/Role/阿明.png"});

    const auto after = DataPool::I->FindRoleData("阿明")->icon;
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->width, 2);
    EXPECT_EQ(after->height, 3);
    EXPECT_EQ(DataPool::I->FindPlaceData("学校")->icon, placeBefore) << "an unchanged picture is not read again";
}

// --- The notice itself

TEST(ReloadNoticeOverlay, StandsOnItsOwnCanvasOverEveryScreenAndTakesNoPointer)
{
    ReloadWorld world;
    ReloadNotice& notice = world.Notice();
    EXPECT_FALSE(notice.IsShown());
    const rt::Canvas* canvas = notice.Object().Get<rt::Canvas>();
    ASSERT_NE(canvas, nullptr);
    const rt::Canvas* interface = world.scene->Root().Find("Interface")->Get<rt::Canvas>();
    EXPECT_GT(canvas->sortOrder, interface->sortOrder) << "drawn after the black screen's canvas";

    notice.Show("Story/Story.json: line 3, column 12: a comma too many");
    EXPECT_TRUE(notice.IsShown());
    EXPECT_EQ(notice.Message(), "Story/Story.json: line 3, column 12: a comma too many");
    // The title's buttons under the band still take the pointer.
    for (const rt::Graphic* graphic : notice.Object().FindAllInDescendants<rt::Graphic>())
        EXPECT_FALSE(graphic->raycastTarget) << graphic->Object().Name();
    notice.Hide();
    EXPECT_FALSE(notice.IsShown());
    EXPECT_EQ(notice.Message(), "");
}

TEST(ReloadNoticeOverlay, SaysWhichFoldersAreNotWatchedBelowTheMessageUntilTheyAreWatchedAgain)
{
    ReloadWorld world;
    ReloadNotice& notice = world.Notice();
    notice.ShowUnwatched("Story is not watched");
    EXPECT_TRUE(notice.IsShown());
    EXPECT_EQ(notice.Message(), "Story is not watched");
    notice.Show("Story/Story: no such resource");
    EXPECT_EQ(notice.Message(), "Story/Story: no such resource\nStory is not watched");
    notice.Hide();
    EXPECT_TRUE(notice.IsShown()) << "the folder is still not watched";
    EXPECT_EQ(notice.Message(), "Story is not watched");
    notice.ShowUnwatched("");
    EXPECT_FALSE(notice.IsShown());
    EXPECT_EQ(notice.Message(), "");
}

TEST(ReloadNoticeOverlay, NamesTheUnwatchedFoldersUnderTheResourceFolder)
{
    const std::filesystem::path root = "/content/_Project/Resources";
    EXPECT_EQ(UnwatchedNote({}, root), "");
    EXPECT_EQ(UnwatchedNote({root / "Story"}, root),
              "Story is not watched (it was removed or moved): saves there are not seen until it is back.");
    EXPECT_EQ(UnwatchedNote({root / "Sprite/Role", root / "Sprite/Place"}, root),
              "Sprite/Role, Sprite/Place are not watched (they were removed or moved): saves there are not seen until they are back.");
}

TEST(Reload, TheNewPlayScreenSaysTooWhichFoldersAreNotWatched)
{
    ReloadWorld world;
    ASSERT_TRUE(world.WarpTo({1, 1, 2}));
    const std::vector<std::filesystem::path> unwatched = {world.folder.Path() / "Sprite/Role"};
    EXPECT_FALSE(FollowWatchReport(world.scene, {{}, unwatched}, world.folder.Path(), game_test::kFrame)) << "nothing to reload";
    ASSERT_TRUE(world.Notice().IsShown());

    world.SaveLineText(1, "很久很久以前");
    const rt::Scene* before = world.scene.get();
    EXPECT_TRUE(FollowWatchReport(world.scene, {{world.folder.Path() / "Story/Story.json"}, unwatched}, world.folder.Path(),
                                  game_test::kFrame));
    world.router = nullptr;
    EXPECT_NE(world.scene.get(), before) << "reloaded";
    EXPECT_EQ(world.LineOnScreen(), "很久很久以前");
    EXPECT_EQ(world.Notice().Message(), UnwatchedNote(unwatched, world.folder.Path()));

    EXPECT_FALSE(FollowWatchReport(world.scene, {}, world.folder.Path(), game_test::kFrame));
    EXPECT_FALSE(world.Notice().IsShown()) << "watched again";
}

} // namespace
