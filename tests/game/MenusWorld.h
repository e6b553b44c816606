#pragma once

// The real play screen (PlayScreenLayout) over small fixture tables, for the story selection, the
// settings and the history: real managers, real screens, an in-memory store the test may fill
// before launch, the fixed-width text measurer and the pointer router, so a test can press
// buttons as a player does.
//
//     MenusWorld world;                  // launched: the first frame has run, the title is up
//     world.Click(world.Title().story);  // the story selection opens
//     world.Step();
//
// The interface texts are the shipped ones, so the captions are those a player reads; the
// stories are made for the cases the screens must get right.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Audio/AudioMgr.h"
#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/Layout/PlayScreen.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/BeginPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/Panel/SettingPanel.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "game/UI/Panel/StoryPanel.h"
#include "game/UI/Slip/StoryBacktrackTextSlip.h"
#include "game/UI/UIManager.h"
#include "runtime/AudioChannel.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "runtime/pointer/PointerHitTest.h"
#include "runtime/pointer/PointerRouter.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/widgets/VerticalStack.h"

namespace menus_test {

inline const std::filesystem::path kShippedContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";
inline const std::filesystem::path kShippedResources = kShippedContent / "_Project" / "Resources";
inline constexpr float kFrame = 1 / 60.f;

// Language indexes of LanguageMgr.
inline constexpr int kSimplifiedChinese = 1;
inline constexpr int kTraditionalChinese = 2;
inline constexpr int kEnglish = 3;
inline constexpr int kJapanese = 4;

// The begin transition shows the story 4 s after it starts; a few frames more are safe.
inline constexpr int kBeginTransitionFrames = 4 * 60 + 5;

struct FixtureLine {
    std::string name;
    std::string action;
    std::string emotion;
    std::string simplified;
    std::string english;   // the other two languages are derived from the Chinese
};

inline std::string Traditional(const std::string& simplified)
{
    return simplified.empty() ? "" : simplified + "（繁）";
}
inline std::string Japanese(const std::string& simplified)
{
    return simplified.empty() ? "" : simplified + "（日）";
}

inline std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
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
        {"第一章", "", "", "开学了", "School starts"},
        {"", "", "", "早上好", "Good morning"},
        {"阿明", "", "开心", "你好", "Hello"},
        {"阿明", "", "", "再见", "Goodbye"},
        {"学校", "", "", "学校里", "At school"},
        {"第二章", "", "", "第二天", "The next day"},
        {"阿明", "进入", "", "我来了", "Here I am"},
        {"", "", "", "之后", "Afterwards"},
    };
    const char* titles[] = {"第三章", "第四章", "第五章", "第六章", "第七章", "第八章"};
    for (const char* title : titles) {
        lines.push_back({title, "", "", std::string(title) + "开始", std::string("Start of ") + title});
        lines.push_back({"", "", "", "又一天", "Another day"});
    }
    return lines;
}

// Story 2 (index 1): its first line is a chapter row; its last chapter's heading is missing
// from the chapter table.
inline std::vector<FixtureLine> SecondStory()
{
    return {
        {"第一章", "", "", "清晨", "Dawn"},
        {"", "", "", "起床", "Getting up"},
        {"第二章", "", "", "中午", "Noon"},
        {"", "", "", "吃饭", "Lunch"},
        {"第九章", "", "", "晚上", "Evening"},
    };
}

// Story 3 (index 2): no chapter rows at all.
inline std::vector<FixtureLine> ThirdStory()
{
    return {
        {"", "", "", "没有章节", "No chapters"},
        {"", "", "", "真的没有", "Really none"},
    };
}

// The extra story: its chapter comes after a line of narration.
inline std::vector<FixtureLine> ExtraStory()
{
    return {
        {"", "", "", "序", "Prologue"},
        {"第一章", "", "", "番外开始", "The extra begins"},
        {"", "", "", "番外结束", "The extra ends"},
    };
}

inline nlohmann::json LanguageRow(int id, const std::string& simplified, const std::string& traditional, const std::string& english,
                                  const std::string& japanese)
{
    return {{"id", id}, {"SimChinese", simplified}, {"TraChinese", traditional}, {"English", english}, {"Japanese", japanese}};
}

inline nlohmann::json StoryRows(const std::vector<FixtureLine>& lines)
{
    nlohmann::json rows = nlohmann::json::array();
    int id = 1;
    for (const FixtureLine& line : lines)
        rows.push_back({{"id", id++},
                        {"bgm", ""},
                        {"sound", ""},
                        {"name", line.name},
                        {"action", line.action},
                        {"emotion", line.emotion},
                        {"info", line.simplified},
                        {"para", ""}});
    return rows;
}

inline nlohmann::json TextRows(const std::vector<FixtureLine>& lines)
{
    nlohmann::json rows = nlohmann::json::array();
    int id = 1;
    for (const FixtureLine& line : lines)
        rows.push_back(LanguageRow(id++, line.simplified, Traditional(line.simplified), line.english, Japanese(line.simplified)));
    return rows;
}

inline std::string StoryTable()
{
    auto card = [](int id, const std::string& name) { return nlohmann::json{{"id", id}, {"name", name}, {"icon", name}, {"info", ""}}; };
    nlohmann::json table = {
        {"Role", {card(1, "阿明")}},
        {"Place", {card(1, "学校")}},
        {"Emoji", {card(1, "开心")}},
        {"BGM", nlohmann::json::array()},
        {"Sound", nlohmann::json::array()},
        {"Story_01", StoryRows(FirstStory())},
        {"Story_02", StoryRows(SecondStory())},
        {"Story_03", StoryRows(ThirdStory())},
        {"ExtraStory_01", StoryRows(ExtraStory())},
    };
    return table.dump();
}

// The shipped "Interface" rows: the captions the screens show.
inline nlohmann::json ShippedInterfaceRows()
{
    std::ifstream file(kShippedResources / "Story" / "Multilingualism.json");
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str()).at("Interface");
}

inline nlohmann::json ChapterRows()
{
    const char* numbers[] = {"一", "二", "三", "四", "五", "六", "七", "八"};
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < 8; ++i) {
        std::string title = std::string("第") + numbers[i] + "章";
        rows.push_back(LanguageRow(i + 1, title, Traditional(title), "Chapter " + std::to_string(i + 1), Japanese(title)));
    }
    return rows;
}

inline std::string MultilingualTable()
{
    nlohmann::json table = {
        {"Interface", ShippedInterfaceRows()},
        {"Chapter", ChapterRows()},
        {"Emoji", {LanguageRow(1, "开心", "開心", "Happy", "うれしい")}},
        {"RoleName", {LanguageRow(1, "阿明", "阿明（繁）", "Ming", "アミン")}},
        {"RoleInfo", nlohmann::json::array()},
        {"PlaceName", {LanguageRow(1, "学校", "學校", "School", "学校（日）")}},
        {"PlaceInfo", nlohmann::json::array()},
        {"Story_01", TextRows(FirstStory())},
        {"Story_02", TextRows(SecondStory())},
        {"Story_03", TextRows(ThirdStory())},
        {"ExtraStory_01", TextRows(ExtraStory())},
    };
    return table.dump();
}

enum class Content { Fixture, Shipped };

// A launch of the game, on the fixture tables above or on the shipped content. The store is the
// test's to fill before Launch().
class MenusWorld {
public:
    explicit MenusWorld(Content content = Content::Fixture)
        : resources(content == Content::Shipped ? kShippedResources : folder.Path(), log),
          platform(content == Content::Shipped ? kShippedContent : folder.Path(), rt::SystemLanguage::ChineseSimplified)
    {
        log.AddSink(capture);
        if (content == Content::Fixture) {
            folder.Write("Story/Story.json", StoryTable());
            folder.Write("Story/Multilingualism.json", MultilingualTable());
        }
    }
    ~MenusWorld() { scene.reset(); }
    MenusWorld(const MenusWorld&) = delete;
    MenusWorld& operator=(const MenusWorld&) = delete;

    // Loads the play screen and runs the first frame: the title screen is up.
    void Launch()
    {
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, &measurer});
        rt::InstallPointerRouter(*scene);
        scene->Load(PlayScreenLayout());
        Step();
    }

    // --- Driving
    void Step(int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            scene->Step(kFrame);
    }
    // Presses a button (or a toggle) with the pointer at its centre, as a player does: down in one
    // frame, up in the next. False, with nothing pressed, when something else is under the
    // pointer there (the widget is hidden or covered).
    bool Click(const rt::Behaviour* widget)
    {
        if (widget == nullptr)
            return false;
        const rt::ScreenObject& object = widget->Object();
        rt::Rect rect = object.LocalRect();
        rt::Vec2 centre = ScreenPoint(object, {rect.x + rect.width / 2, rect.y + rect.height / 2});
        rt::ScreenObject* hit = rt::HitTest(*scene, centre);
        if (hit == nullptr || (hit != &object && !hit->IsDescendantOf(object)))
            return false;
        ClickAt(centre);
        return true;
    }
    void ClickAt(rt::Vec2 point)
    {
        rt::Input& input = scene->GetInput();
        input.SetPointerPosition(point);
        input.PressPointer(rt::PointerButton::Left);
        Step();
        input.ReleasePointer(rt::PointerButton::Left);
        Step();
    }
    // The dialogue screen on the story and chapter of the record, as the end of the begin
    // transition leaves it.
    void EnterStory(int storyIndex, int chapterIndex = 0)
    {
        Record().stotyIndex = storyIndex;
        Record().chapterIndex = chapterIndex;
        UIManager::I->OnIntoGame();
        UIManager::I->MainUI->Show();
        MainUI::I->OnStart();
        MainUI::I->StartStory();
        Step();
    }
    // Puts line `index` of the current story on screen through the line player.
    void ShowLine(int index)
    {
        Record().dialogueIndex = index;
        TheatreMgr::I->Show();
        Step();
    }
    // The history, opened with the dialogue screen's history button.
    void OpenHistory() { Click(MainUI::I->memoryBtn); }

    // --- Reading
    Recorder& Record() const { return *DataPool::I->recorder; }
    BeginPanel& Title() const { return *UIManager::I->BeginPanel->Get<BeginPanel>(); }
    StoryPanel& Stories() const { return *UIManager::I->StoryPanel->Get<StoryPanel>(); }
    SettingPanel& Settings() const { return *UIManager::I->SettingPanel->Get<SettingPanel>(); }
    StoryBacktrackPanel& History() const { return *UIManager::I->StoryBacktrackPanel->Get<StoryBacktrackPanel>(); }
    rt::AudioChannel& Music() const { return *AudioMgr::I->bgmSource; }
    rt::AudioChannel& Sounds() const { return *AudioMgr::I->soundSource; }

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
    std::vector<std::string> LinesStartingWith(std::string_view prefix) const
    {
        std::vector<std::string> found;
        for (const auto& text : capture->Texts())
            if (text.starts_with(prefix))
                found.push_back(text);
        return found;
    }
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> errors;
        for (const auto& line : capture->Lines())
            if (line.level == rt::LogLevel::Error)
                errors.push_back(line.text);
        return errors;
    }

    // Where a point of an interface object's rectangle stands on the screen: in the interface
    // canvas a world position is a screen position.
    static rt::Vec2 ScreenPoint(const rt::ScreenObject& object, rt::Vec2 local)
    {
        rt::Vec3 world = object.WorldMatrix().TransformPoint({local.x, local.y, 0});
        return {world.x, world.y};
    }
    static float ScreenTop(const rt::ScreenObject& object)
    {
        rt::Rect rect = object.LocalRect();
        return ScreenPoint(object, {rect.x, rect.y + rect.height}).y;
    }

    rt::test::TemporaryFolder folder;
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Resources resources;
    rt::MemoryKeyValueStore store;
    rt::Platform platform;
    rt::FixedWidthTextMeasurer measurer;
    std::unique_ptr<rt::Scene> scene;
};

} // namespace menus_test
