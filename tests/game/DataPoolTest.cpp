// The registry: lookups, story selection with its chapter index, and the progress record in the
// key-value store (in memory and in a real SQLite file).

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/game/support/StartUpWorld.h"
#include "runtime/Input.h"

namespace {

using Lines = std::vector<std::string>;

Story Line(std::string name, std::string info = "")
{
    Story line;
    line.name = std::move(name);
    line.info = std::move(info);
    return line;
}

// A play screen holding only the registry, over an in-memory store or one the test gives.
class Registry : public ::testing::Test {
protected:
    explicit Registry(rt::KeyValueStore* given = nullptr) : store(given ? given : &memoryStore)
    {
        log.AddSink(capture);
    }

    void Load()
    {
        scene = std::make_unique<rt::Scene>(rt::Services{&log, nullptr, store, nullptr, nullptr});
        scene->Load([this](rt::ScreenObject& root) { pool = &root.CreateChild("DataPool").Add<DataPool>(); });
    }
    void SetUp() override { Load(); }
    void TearDown() override { scene.reset(); }

    // A story of 21 lines whose rows 0, 7 and 20 are chapter rows; the others hold 第 later on
    // or not at all.
    static std::vector<Story> StoryWithChaptersAt0And7And20()
    {
        std::vector<Story> lines(21, Line("阿明"));
        lines[3] = Line("阿明第二");
        lines[5] = Line("");
        lines[0] = Line("第一章");
        lines[7] = Line("第二章");
        lines[20] = Line("第");
        return lines;
    }

    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::MemoryKeyValueStore memoryStore;
    rt::KeyValueStore* store;
    std::unique_ptr<rt::Scene> scene;
    DataPool* pool = nullptr;
};

// --- Lookups

TEST_F(Registry, LookupsReturnTheFirstEntryThatMatchesOrNone)
{
    pool->EmojiCards = {EmojiData{1, "开心", nullptr, "first"}, EmojiData{2, "开心", nullptr, "second"}};
    pool->RoleCards = {RoleData{1, "阿明", nullptr, "a"}, RoleData{2, "阿明", nullptr, "b"}};
    pool->PlaceCards = {PlaceData{1, "学校", nullptr, "a"}, PlaceData{2, "学校", nullptr, "b"}};
    pool->BGMs = {BGM{1, "主题", "Theme", nullptr, ""}, BGM{2, "主题", "Theme again", nullptr, ""}};
    pool->Sounds = {Sound{1, "门", "Door", nullptr, ""}, Sound{2, "门", "Door again", nullptr, ""}};

    EXPECT_EQ(pool->FindEmojiData("开心"), &pool->EmojiCards[0]);
    EXPECT_EQ(pool->FindRoleData("阿明"), &pool->RoleCards[0]);
    EXPECT_EQ(pool->FindPlaceData("学校"), &pool->PlaceCards[0]);
    EXPECT_EQ(pool->FindBGM("主题"), &pool->BGMs[0]);
    EXPECT_EQ(pool->FindSound("门"), &pool->Sounds[0]);

    EXPECT_EQ(pool->FindEmojiData("开心 "), nullptr);
    EXPECT_EQ(pool->FindRoleData("学校"), nullptr);
    EXPECT_EQ(pool->FindPlaceData(""), nullptr);
    EXPECT_EQ(pool->FindBGM("Theme"), nullptr);
    EXPECT_EQ(pool->FindSound("Door"), nullptr);
}

struct CardKindCase {
    std::string name;
    bool role;
    bool place;
};
void PrintTo(const CardKindCase& row, std::ostream* os)
{
    *os << row.name;
}

class CardKind : public Registry, public ::testing::WithParamInterface<CardKindCase> {};

TEST_P(CardKind, ComesFromAllCards)
{
    pool->AllCards = {{"阿明", 1}, {"学校", 2}, {"", 1}};
    EXPECT_EQ(pool->IsRoleCard(GetParam().name), GetParam().role);
    EXPECT_EQ(pool->IsPlaceCard(GetParam().name), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(Names, CardKind,
                         ::testing::Values(CardKindCase{"阿明", true, false}, CardKindCase{"学校", false, true},
                                           // "" is no card even when the table gave it a kind.
                                           CardKindCase{"", false, false}, CardKindCase{"小红", false, false}));

// --- Chapter rows and the chapter index

struct ChapterRowCase {
    std::string name;
    bool chapter;
};
void PrintTo(const ChapterRowCase& row, std::ostream* os)
{
    *os << row.name;
}

class ChapterRow : public ::testing::TestWithParam<ChapterRowCase> {};

TEST_P(ChapterRow, IsALineWhoseNameBeginsWithDi)
{
    EXPECT_EQ(DataPool::IsChapterRow(Line(GetParam().name)), GetParam().chapter);
}

INSTANTIATE_TEST_SUITE_P(Names, ChapterRow,
                         ::testing::Values(ChapterRowCase{"第", true}, ChapterRowCase{"第一章", true}, ChapterRowCase{"第3章", true},
                                           ChapterRowCase{"阿明第一", false}, ChapterRowCase{" 第一章", false},
                                           ChapterRowCase{"", false}, ChapterRowCase{"Chapter One", false},
                                           // 笫 (U+7B2B) shares two of 第's three bytes.
                                           ChapterRowCase{"笫一章", false}));

TEST_F(Registry, SelectStoryIndexesTheChapterRowsInOrderAndLogsEachOne)
{
    pool->Stories[1] = StoryWithChaptersAt0And7And20();
    capture->Clear();

    pool->SelectStory(1);

    EXPECT_EQ(pool->currentStories, &pool->Stories.at(1));
    EXPECT_EQ(pool->currentChapters, (std::map<int, int>{{0, 0}, {1, 7}, {2, 20}}));
    EXPECT_EQ(capture->Texts(), (Lines{"RefleshChapterList()", "RefleshChapterList() index: 0", "RefleshChapterList() index: 1",
                                       "RefleshChapterList() index: 2"}));
}

TEST_F(Registry, SelectingASecondStoryRebuildsTheChapterIndexFromScratch)
{
    pool->Stories[1] = StoryWithChaptersAt0And7And20();
    pool->Stories[2] = {Line(""), Line("第一章")};
    pool->SelectStory(1);

    pool->SelectStory(2);

    EXPECT_EQ(pool->currentStories, &pool->Stories.at(2));
    EXPECT_EQ(pool->currentChapters, (std::map<int, int>{{0, 1}}));
}

TEST_F(Registry, RefleshDialogueIndexPlacesTheLineIndexOnTheChosenChaptersRow)
{
    pool->Stories[1] = StoryWithChaptersAt0And7And20();
    pool->SelectStory(1);
    pool->recorder->chapterIndex = 1;
    capture->Clear();

    pool->RefleshDialogueIndex();

    EXPECT_EQ(pool->recorder->dialogueIndex, 7);
    EXPECT_EQ(capture->Texts(), (Lines{"RefleshDialogueIndex()"}));
}

TEST_F(Registry, ChapterWithoutARowIsLoggedAndStartsTheStoryAtItsFirstLine)
{
    pool->Stories[1] = {Line(""), Line("第一章")};
    pool->SelectStory(1);
    pool->recorder->chapterIndex = 3;
    pool->recorder->dialogueIndex = 9;
    capture->Clear();

    pool->RefleshDialogueIndex();

    EXPECT_EQ(pool->recorder->dialogueIndex, 0);
    ASSERT_EQ(capture->Lines().size(), 2u);
    EXPECT_EQ(capture->Lines()[0].text, "RefleshDialogueIndex()");
    EXPECT_EQ(capture->Lines()[1].level, rt::LogLevel::Error);
    EXPECT_TRUE(capture->Lines()[1].text.starts_with("RefleshDialogueIndex() chapterIndex: 3 has no chapter row"));
}

TEST_F(Registry, StoryNumberWithoutAStoryIsLoggedAndSelectsAnEmptyStory)
{
    pool->Stories[1] = StoryWithChaptersAt0And7And20();
    pool->SelectStory(1);
    capture->Clear();

    pool->SelectStory(7);

    EXPECT_TRUE(pool->currentStories->empty());
    EXPECT_TRUE(pool->currentChapters.empty());
    ASSERT_FALSE(capture->Lines().empty());
    EXPECT_EQ(capture->Lines()[0], (rt::LogLine{rt::LogLevel::Error, "SelectStory() storyNumber: 7 has no story"}));
    // The record stays usable: entering the story puts the line index on line 0.
    pool->RefleshDialogueIndex();
    EXPECT_EQ(pool->recorder->dialogueIndex, 0);
    EXPECT_EQ(pool->Stories.size(), 1u);
}

TEST_F(Registry, NoStoryIsSelectedAtFirst)
{
    ASSERT_NE(pool->currentStories, nullptr);
    EXPECT_TRUE(pool->currentStories->empty());
    EXPECT_TRUE(pool->currentChapters.empty());
}

// --- The progress record

TEST_F(Registry, FirstLaunchWithAnEmptyStoreStartsAtZero)
{
    ASSERT_NE(pool->recorder, nullptr);
    EXPECT_EQ(pool->recorder->dialogueIndex, 0);
    EXPECT_EQ(pool->recorder->stotyIndex, 0);
    EXPECT_EQ(pool->recorder->chapterIndex, 0);
    EXPECT_EQ(pool->recorder->storyProcess, 0);
    EXPECT_EQ(pool->GetCurrentStoryNumber(), 1);
}

TEST_F(Registry, TheEnableStepLoadsTheSavedFieldsBeforeAnyStartStep)
{
    scene.reset();
    memoryStore.SetInt("storyIndex", 2);
    memoryStore.SetInt("chapterIndex", 3);
    memoryStore.SetInt("storyProcess", 1);
    Load();

    EXPECT_EQ(pool->recorder->stotyIndex, 2);
    EXPECT_EQ(pool->recorder->chapterIndex, 3);
    EXPECT_EQ(pool->recorder->storyProcess, 1);
    EXPECT_EQ(pool->recorder->dialogueIndex, 0);
    EXPECT_EQ(pool->GetCurrentStoryNumber(), 3);
}

TEST_F(Registry, SaveStoryWritesTheThreeSavedFieldsOnly)
{
    *pool->recorder = Recorder{12, 2, 1, 2};

    pool->SaveStory();

    EXPECT_EQ(memoryStore.Entries(), (std::map<std::string, int, std::less<>>{{"chapterIndex", 1}, {"storyIndex", 2}, {"storyProcess", 2}}));
}

TEST_F(Registry, ClearProcessResetsStoryAndChapterButKeepsTheFinishedStories)
{
    *pool->recorder = Recorder{12, 2, 1, 2};

    pool->ClearProcess();

    EXPECT_EQ(pool->recorder->stotyIndex, 0);
    EXPECT_EQ(pool->recorder->chapterIndex, 0);
    EXPECT_EQ(pool->recorder->storyProcess, 2);
    EXPECT_EQ(pool->recorder->dialogueIndex, 12);
}

TEST_F(Registry, PressingOEmptiesTheStoreButNotTheRecordInMemory)
{
    *pool->recorder = Recorder{4, 2, 1, 2};
    pool->SaveStory();
    memoryStore.SetInt("somethingElse", 5);
    scene->Step(1 / 60.f);
    scene->GetInput().PressKey(rt::Key::P);
    scene->Step(1 / 60.f);
    ASSERT_EQ(memoryStore.Entries().size(), 4u);

    scene->GetInput().PressKey(rt::Key::O);
    scene->Step(1 / 60.f);

    EXPECT_TRUE(memoryStore.Entries().empty());
    EXPECT_EQ(pool->recorder->stotyIndex, 2);
    EXPECT_EQ(pool->recorder->chapterIndex, 1);
    EXPECT_EQ(pool->recorder->storyProcess, 2);
    EXPECT_EQ(pool->recorder->dialogueIndex, 4);

    pool->SaveStory();
    EXPECT_EQ(memoryStore.Entries(), (std::map<std::string, int, std::less<>>{{"chapterIndex", 1}, {"storyIndex", 2}, {"storyProcess", 2}}));
}

// A store that passes everything on to a real one, notes the calls, and can fail one write the
// way a full disk or a crash would.
class ObservedStore final : public rt::KeyValueStore {
public:
    explicit ObservedStore(rt::KeyValueStore& inner) : m_inner(inner) {}

    std::vector<std::string> calls;
    std::string failingKey;

    int GetInt(std::string_view key, int defaultValue) override { return m_inner.GetInt(key, defaultValue); }
    void SetInt(std::string_view key, int value) override
    {
        calls.push_back("set " + std::string(key));
        if (key == failingKey)
            throw std::runtime_error("the disk is full");
        m_inner.SetInt(key, value);
    }
    bool HasKey(std::string_view key) override { return m_inner.HasKey(key); }
    void DeleteAll() override { m_inner.DeleteAll(); }
    void BeginTransaction() override
    {
        calls.push_back("begin");
        m_inner.BeginTransaction();
    }
    void CommitTransaction() override
    {
        calls.push_back("commit");
        m_inner.CommitTransaction();
    }
    void RollbackTransaction() override
    {
        calls.push_back("rollback");
        m_inner.RollbackTransaction();
    }

private:
    rt::KeyValueStore& m_inner;
};

class SavedProgress : public ::testing::Test {
protected:
    std::unique_ptr<rt::SqliteKeyValueStore> OpenStore()
    {
        auto opened = rt::SqliteKeyValueStore::Open(folder.Path() / "save" / "progress.sqlite3", log);
        if (!opened)
            ADD_FAILURE() << opened.ErrorMessage();
        return std::move(opened.Value());
    }

    rt::test::TemporaryFolder folder;
    rt::Log log;
};

TEST_F(SavedProgress, SavedFieldsComeBackInTheNextLaunchAndTheLineIndexStartsAtZero)
{
    {
        auto store = OpenStore();
        game_test::StartUpWorld world(rt::SystemLanguage::English, store.get());
        world.LoadAndStart();
        *DataPool::I->recorder = Recorder{9, 2, 1, 2};
        DataPool::I->SaveStory();
    }
    auto store = OpenStore();
    game_test::StartUpWorld world(rt::SystemLanguage::English, store.get());
    world.Load();

    const Recorder& record = *world.dataPool->recorder;
    EXPECT_EQ(record.stotyIndex, 2);
    EXPECT_EQ(record.chapterIndex, 1);
    EXPECT_EQ(record.storyProcess, 2);
    EXPECT_EQ(record.dialogueIndex, 0);
}

TEST_F(SavedProgress, SaveWritesTheThreeKeysInOrderInsideOneTransaction)
{
    auto store = OpenStore();
    ObservedStore observed(*store);
    game_test::StartUpWorld world(rt::SystemLanguage::English, &observed);
    world.Load();
    observed.calls.clear();

    world.dataPool->SaveStory();

    EXPECT_EQ(observed.calls, (Lines{"begin", "set storyIndex", "set chapterIndex", "set storyProcess", "commit"}));
}

TEST_F(SavedProgress, SaveInterruptedPartWayKeepsThePreviousRecordWhole)
{
    {
        auto store = OpenStore();
        ObservedStore observed(*store);
        game_test::StartUpWorld world(rt::SystemLanguage::English, &observed);
        world.Load();
        *world.dataPool->recorder = Recorder{0, 1, 2, 1};
        world.dataPool->SaveStory();

        *world.dataPool->recorder = Recorder{0, 2, 0, 2};
        observed.failingKey = "chapterIndex";
        EXPECT_THROW(world.dataPool->SaveStory(), std::runtime_error);
        EXPECT_EQ(observed.calls.back(), "rollback");
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("storyIndex", 0), 1);
    EXPECT_EQ(store->GetInt("chapterIndex", 0), 2);
    EXPECT_EQ(store->GetInt("storyProcess", 0), 1);
}

TEST_F(SavedProgress, PressingOEmptiesTheSaveFile)
{
    {
        auto store = OpenStore();
        game_test::StartUpWorld world(rt::SystemLanguage::English, store.get());
        world.LoadAndStart();
        *world.dataPool->recorder = Recorder{0, 2, 1, 2};
        world.dataPool->SaveStory();
        world.scene->GetInput().PressKey(rt::Key::O);
        world.Step();
    }
    auto store = OpenStore();
    EXPECT_FALSE(store->HasKey("storyIndex"));
    EXPECT_FALSE(store->HasKey("chapterIndex"));
    EXPECT_FALSE(store->HasKey("storyProcess"));
}

} // namespace
