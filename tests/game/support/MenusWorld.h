#pragma once

// The real play screen (PlayScreenLayout) over small fixture tables, for the story selection, the
// settings and the history: real managers, real screens, an in-memory store the test may fill
// before launch, the fixed-width text measurer and the pointer router, so a test can press
// buttons as a player does.
//
//     MenusWorld world;                  // the fixture is written; the test may fill the store
//     world.Launch();                    // the first frame has run, the title is up
//     world.Click(world.Title().story);  // the story selection opens
//     world.Step();
//
// The interface texts are the shipped ones, so the captions are those a player reads; the
// stories are made for the cases the screens must get right.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/UI/Panel/BeginPanel.h"
#include "game/UI/Panel/SettingPanel.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "game/UI/Panel/StoryPanel.h"
#include "game/UI/Slip/StoryBacktrackTextSlip.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/widgets/VerticalStack.h"
#include "tests/game/support/World.h"

namespace menus_test {

using namespace game_test;

// The begin transition shows the story 4 s after it starts; a few frames more are safe.
inline constexpr int kBeginTransitionFrames = 4 * 60 + 5;

// Traditional Chinese and Japanese marked after the Simplified Chinese, English as given; an
// empty text stays empty in every language.
inline LanguageTexts Texts(const std::string& simplified, const std::string& english)
{
    if (simplified.empty())
        return {"", "", english, ""};
    return {simplified, simplified + "（繁）", english, simplified + "（日）"};
}

// A line whose story-table text is its Simplified Chinese.
inline FixtureLine Said(std::string name, std::string action, std::string emotion, const std::string& simplified, const std::string& english)
{
    return {{.name = std::move(name), .action = std::move(action), .emotion = std::move(emotion), .info = simplified}, Texts(simplified, english)};
}

// Story 1 (index 0): one line of every kind the history lays out, then enough chapters that the
// chapter list is taller than its viewport.
namespace first {
inline constexpr int kFirstChapter = 0;
inline constexpr int kNarration = 1;
inline constexpr int kMingHappy = 2;      // a role line with an emote
inline constexpr int kMingPlain = 3;      // the same role without one
inline constexpr int kSchool = 4;         // a place line
inline constexpr int kSecondChapter = 5;
inline constexpr int kMingEnters = 6;     // a card enters the table
inline constexpr int kChapterCount = 8;
} // namespace first

inline std::vector<FixtureLine> FirstStory()
{
    std::vector<FixtureLine> lines{
        Said("第一章", "", "", "开学了", "School starts"),
        Said("", "", "", "早上好", "Good morning"),
        Said("阿明", "", "开心", "你好", "Hello"),
        Said("阿明", "", "", "再见", "Goodbye"),
        Said("学校", "", "", "学校里", "At school"),
        Said("第二章", "", "", "第二天", "The next day"),
        Said("阿明", "进入", "", "我来了", "Here I am"),
        Said("", "", "", "之后", "Afterwards"),
    };
    const char* titles[] = {"第三章", "第四章", "第五章", "第六章", "第七章", "第八章"};
    for (const char* title : titles) {
        lines.push_back(Said(title, "", "", std::string(title) + "开始", std::string("Start of ") + title));
        lines.push_back(Said("", "", "", "又一天", "Another day"));
    }
    return lines;
}

// Story 2 (index 1): its first line is a chapter row; its last chapter's heading is missing
// from the chapter table.
inline std::vector<FixtureLine> SecondStory()
{
    return {
        Said("第一章", "", "", "清晨", "Dawn"),
        Said("", "", "", "起床", "Getting up"),
        Said("第二章", "", "", "中午", "Noon"),
        Said("", "", "", "吃饭", "Lunch"),
        Said("第九章", "", "", "晚上", "Evening"),
    };
}

// Story 3 (index 2): no chapter rows at all.
inline std::vector<FixtureLine> ThirdStory()
{
    return {
        Said("", "", "", "没有章节", "No chapters"),
        Said("", "", "", "真的没有", "Really none"),
    };
}

// The extra story: its chapter comes after a line of narration.
inline std::vector<FixtureLine> ExtraStory()
{
    return {
        Said("", "", "", "序", "Prologue"),
        Said("第一章", "", "", "番外开始", "The extra begins"),
        Said("", "", "", "番外结束", "The extra ends"),
    };
}

// The shipped "Interface" rows: the captions the screens show.
inline nlohmann::json ShippedInterfaceRows()
{
    std::ifstream file(kShippedResources / "Story" / "Multilingualism.json");
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str()).at("Interface");
}

inline FixtureContent MenusContent()
{
    FixtureContent content = FixtureContent::Empty();
    content.story["Role"] = {CardRow(1, "阿明", "阿明", "")};
    content.story["Place"] = {CardRow(1, "学校", "学校", "")};
    content.story["Emoji"] = {CardRow(1, "开心", "开心", "")};
    content.SetStory(1, FirstStory());
    content.SetStory(2, SecondStory());
    content.SetStory(3, ThirdStory());
    content.SetStory(4, ExtraStory());
    content.languages["Interface"] = ShippedInterfaceRows();
    const char* numbers[] = {"一", "二", "三", "四", "五", "六", "七", "八"};
    std::vector<LanguageTexts> chapters;
    for (int i = 0; i < 8; ++i)
        chapters.push_back(Texts(std::string("第") + numbers[i] + "章", "Chapter " + std::to_string(i + 1)));
    content.languages["Chapter"] = LanguageRows(chapters);
    content.languages["Emoji"] = LanguageRows({{"开心", "開心", "Happy", "うれしい"}});
    content.languages["RoleName"] = LanguageRows({{"阿明", "阿明（繁）", "Ming", "アミン"}});
    content.languages["PlaceName"] = LanguageRows({{"学校", "學校", "School", "学校（日）"}});
    return content;
}

enum class Content { Fixture, Shipped };

// A launch of the game, on the fixture tables above or on the shipped content. The store is the
// test's to fill before Launch().
class MenusWorld : public World {
public:
    explicit MenusWorld(Content shipped = Content::Fixture) : World({.shippedContent = shipped == Content::Shipped})
    {
        content = MenusContent();
    }

    // Loads the play screen and runs the first frame: the title screen is up.
    void Launch()
    {
        LoadPlayScreen();
        Step();
    }

    // --- Driving
    // The dialogue screen on the story and chapter of the record, as the end of the begin
    // transition leaves it.
    void EnterStory(int storyIndex, int chapterIndex = 0)
    {
        uiManager->OnIntoGame();
        StartDialogueScreen(storyIndex, chapterIndex);
        Step();
    }
    // Puts line `index` of the current story on screen through the line player.
    void ShowLine(int index)
    {
        World::ShowLine(index);
        Step();
    }
    // The history, opened with the dialogue screen's history button.
    void OpenHistory() { Click(mainUI->memoryBtn); }

    // --- Reading
    BeginPanel& Title() const { return *uiManager->BeginPanel->Get<BeginPanel>(); }
    StoryPanel& Stories() const { return *uiManager->StoryPanel->Get<StoryPanel>(); }
    SettingPanel& Settings() const { return *uiManager->SettingPanel->Get<SettingPanel>(); }
    StoryBacktrackPanel& History() const { return *uiManager->StoryBacktrackPanel->Get<StoryBacktrackPanel>(); }

    static bool IsShown(const rt::ScreenObject* screen) { return screen != nullptr && screen->IsShownInHierarchy(); }
    static bool IsShown(const rt::Behaviour* behaviour) { return behaviour != nullptr && behaviour->Object().IsShownInHierarchy(); }

    // The children that are still there after this frame (not awaiting destruction).
    static std::vector<rt::ScreenObject*> LiveChildren(const rt::ScreenObject& container)
    {
        std::vector<rt::ScreenObject*> live;
        for (rt::ScreenObject* child : container.Children())
            if (!child->IsDestroyPending())
                live.push_back(child);
        return live;
    }
    static std::string LabelText(const rt::ScreenObject& object)
    {
        const rt::Label* label = object.FindInDescendants<rt::Label>(true);
        return label != nullptr ? label->text : "";
    }

    // The chapter list as a player reads it: the label of every button in it, the back button's
    // caption last.
    std::vector<std::string> ChapterList() const
    {
        std::vector<std::string> texts;
        for (rt::ScreenObject* button : LiveChildren(*Stories().chapterButtonsParent))
            texts.push_back(LabelText(*button));
        return texts;
    }
    std::vector<StoryBacktrackTextSlip*> HistoryRows() const
    {
        std::vector<StoryBacktrackTextSlip*> rows;
        for (rt::ScreenObject* row : LiveChildren(*History().textParent))
            rows.push_back(row->Get<StoryBacktrackTextSlip>());
        return rows;
    }
    std::vector<std::string> HistoryTexts() const
    {
        std::vector<std::string> texts;
        for (StoryBacktrackTextSlip* row : HistoryRows())
            texts.push_back(row->dialogue->text);
        return texts;
    }

    static float ScreenTop(const rt::ScreenObject& object)
    {
        rt::Rect rect = object.LocalRect();
        return ScreenPoint(object, {rect.x, rect.y + rect.height}).y;
    }
};

} // namespace menus_test
