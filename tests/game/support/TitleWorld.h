#pragma once

// The title and the black-screen transitions on a play screen: the real managers, the real
// stage, dialogue, title and black-screen layouts over real services and the pointer router;
// the story selection, the settings and the history screen are plain objects the title only
// shows and hides. The content is four stories of a few lines each, so a story is played to its
// end in a few seconds of simulated time.
//
//     TitleWorld world({.storyIndex = 1});   // the saved record the launch reads
//     world.Launch();                        // loads and runs the first frame: the title is up
//     world.title->start->Click();
//     world.Step(180);
//
// The interface list of the multilingual table keeps the closing line at position 14 under an
// id other than 14, and the row with id 14 one position earlier, so the closing line can only be
// found by its position.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/UI/Panel/BeginPanel.h"
#include "game/UI/Panel/BlackScreenPanel.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "tests/game/support/World.h"

namespace title_test {

using namespace game_test;

// Seconds of the transitions in frames of 1/60 s.
inline constexpr int kFramesPerSecond = 60;

// The extra story's index in the record.
inline constexpr int kExtraStoryIndex = 3;

struct TextRow {
    int id;
    std::string simplified, traditional, english, japanese;

    std::string In(int languageIndex) const
    {
        switch (languageIndex) {
        case kSimplifiedChinese:
            return simplified;
        case kTraditionalChinese:
            return traditional;
        case kEnglish:
            return english;
        case kJapanese:
            return japanese;
        }
        return "";
    }
};

// The "Interface" list, in table order.
inline const std::vector<TextRow>& InterfaceRows()
{
    static const std::vector<TextRow> rows = {
        {1, "开始游戏", "開始遊戲", "Start", "はじめる"},
        {2, "继续游戏", "繼續遊戲", "Continue", "つづきから"},
        {3, "故事选择", "故事選擇", "Stories", "お話いちらん"},
        {4, "设置", "設定", "Settings", "せってい"},
        {5, "退出", "離開", "Quit", "おわる"},
        {6, "我的作文本", "我的作文本（繁）", "My Essay Book", "わたしの作文帳"},
        {11, "第一个故事的标题", "第一個故事的標題", "The first story", "第一話の題"},
        {12, "第二个故事的标题", "第二個故事的標題", "The second story", "第二話の題"},
        {13, "第三个故事的标题", "第三個故事的標題", "The third story", "第三話の題"},
        {16, "番外的标题", "番外的標題", "The extra story", "番外編の題"},
        {7, "返回", "返回", "Back", "もどる"},
        {8, "自动", "自動", "Auto", "オート"},
        {9, "回顾", "回顧", "History", "ふりかえり"},
        {14, "编号十四的行", "編號十四的行", "The row with id 14", "番号十四の行"},
        {40, "结束语", "結束語", "The closing line", "結びの言葉"},
        {20, "关闭", "關閉", "Close", "とじる"},
    };
    return rows;
}

inline const TextRow& InterfaceRow(int id)
{
    for (const TextRow& row : InterfaceRows())
        if (row.id == id)
            return row;
    throw std::out_of_range("no interface row with id " + std::to_string(id));
}

// The row at position 14 of the list.
inline const TextRow& ClosingLine()
{
    return InterfaceRows().at(14);
}

inline nlohmann::json LanguageRow(const TextRow& row)
{
    return game_test::LanguageRow(row.id, {row.simplified, row.traditional, row.english, row.japanese});
}

// One line of a fixture story: its speaker or chapter title, its music cue and its text.
struct Line {
    std::string name;
    std::string bgm;
    std::string text;
};

// Story number (1 to 4) -> its lines. The first story carries two chapters and starts music, so
// a later transition has music to fade out.
inline const std::map<int, std::vector<Line>>& Stories()
{
    static const std::map<int, std::vector<Line>> stories = {
        {1, {{"第一章", "", "一"}, {"", "歌", "开始"}, {"第二章", "", "二"}, {"", "", "后来"}}},
        {2, {{"第一章", "", "一"}, {"", "", "第二个"}, {"第二章", "", "二"}, {"", "", "结束"}}},
        {3, {{"第一章", "", "一"}, {"", "", "第三个"}}},
        {4, {{"第一章", "", "一"}, {"", "", "番外"}}},
    };
    return stories;
}

inline FixtureContent TitleContent()
{
    FixtureContent content = FixtureContent::Empty();
    content.story["BGM"] = {MusicRow(1, "歌", "Song", "歌曲")};
    for (const auto& [number, lines] : Stories()) {
        std::vector<FixtureLine> story;
        for (const Line& line : lines)
            story.push_back({{.bgm = line.bgm, .name = line.name, .info = line.text},
                             {line.text, line.text + "（繁）", "en " + line.text, "ja " + line.text}});
        content.SetStory(number, story);
    }
    content.languages["Interface"] = nlohmann::json::array();
    for (const TextRow& row : InterfaceRows())
        content.languages["Interface"].push_back(LanguageRow(row));
    content.languages["Chapter"] = {LanguageRow({1, "第一章", "第一章（繁）", "Chapter One", "第一章（日）"}),
                                    LanguageRow({2, "第二章", "第二章（繁）", "Chapter Two", "第二章（日）"})};
    content.AddClips("BGM", {"主题", "歌曲"});
    return content;
}

// The multilingual table as TitleContent() writes it, for a test to change and write again.
inline nlohmann::json MultilingualTableJson()
{
    return TitleContent().languages;
}

// The saved record a launch finds in the store; absent fields are not stored at all.
struct SavedRecord {
    std::optional<int> storyIndex;
    std::optional<int> chapterIndex;
    std::optional<int> storyProcess;
};

class TitleWorld : public World {
public:
    explicit TitleWorld(SavedRecord saved = {}, rt::SystemLanguage language = rt::SystemLanguage::ChineseSimplified)
        : TitleWorld(WorldOptions{.language = language})
    {
        if (saved.storyIndex)
            store.SetInt("storyIndex", *saved.storyIndex);
        if (saved.chapterIndex)
            store.SetInt("chapterIndex", *saved.chapterIndex);
        if (saved.storyProcess)
            store.SetInt("storyProcess", *saved.storyProcess);
    }

    // With {.saveFile = file, .shippedContent = true}, the shipped game saving into a real file.
    explicit TitleWorld(const WorldOptions& options) : World(options)
    {
        content = TitleContent();
        WriteContent();
    }

    void WriteMultilingualTable(const nlohmann::json& table) { folder.Write("Story/Multilingualism.json", table.dump()); }

    // --- Driving
    void Load()
    {
        World::Load(Parts{.stage = true, .dialogueScreen = true, .title = true, .blackScreen = true});
        FindScreens();
    }
    // Loads and runs the first frame: the tables are read and the title screen is up.
    void Launch()
    {
        Load();
        Step();
    }
    // The whole play screen, as the game launches it; the first frame has run.
    void LaunchPlayScreen()
    {
        LoadPlayScreen();
        FindScreens();
        Step();
    }
    // What the end of a begin transition does, without the transition: the story is on screen.
    void EnterStory(int storyIndex, int chapterIndex = 0)
    {
        uiManager->OnIntoGame();
        StartDialogueScreen(storyIndex, chapterIndex);
    }
    // Clicks the dialogue box each time the line on screen is released, until the story's end
    // brings the black screen up; false if that takes longer than `limit` frames. It returns
    // right after the click that ended the story, before the transition's first frame.
    bool PlayToEndOfStory(int limit = 60 * 60)
    {
        return StepUntil(
            [this] {
                if (mainUI->IsReleaseClickDialogueLimit())
                    DialogueBox().Click();
                return IsShown(uiManager->BlackScreenPanel);
            },
            limit);
    }

    // --- The pointer, as a player moves and clicks it
    // Moves, presses and releases in three frames; the click lands in the last.
    static constexpr int kFramesPerClick = 3;
    void ClickAt(rt::Vec2 position)
    {
        MovePointerTo(position);
        PressAndRelease(position);
    }

    // --- Reading
    static bool IsShown(const rt::ScreenObject* screen) { return screen != nullptr && screen->IsShownSelf(); }
    bool IsContinueShown() const { return title->continueBtn->Object().IsShownSelf(); }
    const std::string& BlackScreenText() const { return blackScreen->text->text; }
    bool IsBlackScreenTextShown() const { return blackScreen->text->Object().IsShownSelf(); }
    // The story whose lines the dialogue screen plays; 0 before any has been selected.
    int SelectedStoryNumber() const
    {
        for (const auto& [number, lines] : dataPool->Stories)
            if (&lines == dataPool->currentStories)
                return number;
        return 0;
    }
    size_t StoryTitleLogLines() const { return LinesStartingWith("SetStoryTextInfo() DataPool.I.recorder.stotyIndex: ").size(); }

    // --- What the layout built
    BeginPanel* title = nullptr;
    BlackScreenPanel* blackScreen = nullptr;

private:
    void FindScreens()
    {
        title = uiManager->BeginPanel->FindInDescendants<BeginPanel>(true);
        blackScreen = uiManager->BlackScreenPanel->FindInDescendants<BlackScreenPanel>(true);
    }
};

// The whole game as a player launches it: the play screen over the shipped content, saving into
// a real SQLite file; the first frame has run.
class ShippedLaunch : public TitleWorld {
public:
    explicit ShippedLaunch(const std::filesystem::path& saveFile, rt::SystemLanguage language = rt::SystemLanguage::ChineseSimplified)
        : TitleWorld(WorldOptions{.language = language, .saveFile = saveFile, .shippedContent = true})
    {
        LaunchPlayScreen();
    }

    std::string InterfaceText(int id) const { return languageMgr->GetInterfaceText(id); }
};

} // namespace title_test
