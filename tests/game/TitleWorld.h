#pragma once

// A play screen for the title and the black-screen transitions: the real managers, the real
// stage, dialogue, title and black-screen layouts over real services, the pointer router, and
// plain objects standing in for the story selection, the settings and the history screen. The
// content is four stories of a few lines each, so a story is played to its end in a few seconds
// of simulated time.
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
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Audio/AudioMgr.h"
#include "game/DataPool.h"
#include "game/GameManager.h"
#include "game/LanguageMgr.h"
#include "game/Layout/LayoutTools.h"
#include "game/Layout/Screens.h"
#include "game/TableReader.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/BeginPanel.h"
#include "game/UI/Panel/BlackScreenPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/AudioChannel.h"
#include "runtime/Input.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Canvas.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "runtime/pointer/PointerRouter.h"
#include "runtime/text/TextMeasurer.h"

namespace title_test {

// Language indexes of LanguageMgr.
inline constexpr int kSimplifiedChinese = 1;
inline constexpr int kTraditionalChinese = 2;
inline constexpr int kEnglish = 3;
inline constexpr int kJapanese = 4;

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

inline std::string StoryKey(int storyNumber)
{
    return storyNumber == 4 ? "ExtraStory_01" : "Story_0" + std::to_string(storyNumber);
}

inline nlohmann::json LanguageRow(const TextRow& row)
{
    return {{"id", row.id}, {"SimChinese", row.simplified}, {"TraChinese", row.traditional}, {"English", row.english}, {"Japanese", row.japanese}};
}

inline std::string StoryTable()
{
    nlohmann::json table = {
        {"Role", nlohmann::json::array()},
        {"Place", nlohmann::json::array()},
        {"Emoji", nlohmann::json::array()},
        {"BGM", {{{"id", 1}, {"abbreviation", "歌"}, {"name", "Song"}, {"bgm", "歌曲"}, {"info", ""}}}},
        {"Sound", nlohmann::json::array()},
    };
    for (const auto& [number, lines] : Stories()) {
        nlohmann::json rows = nlohmann::json::array();
        int id = 1;
        for (const Line& line : lines)
            rows.push_back({{"id", id++}, {"bgm", line.bgm}, {"sound", ""}, {"name", line.name}, {"action", ""},
                            {"emotion", ""}, {"info", line.text}, {"para", ""}});
        table[StoryKey(number)] = rows;
    }
    return table.dump();
}

inline nlohmann::json MultilingualTableJson()
{
    nlohmann::json interfaceRows = nlohmann::json::array();
    for (const TextRow& row : InterfaceRows())
        interfaceRows.push_back(LanguageRow(row));
    nlohmann::json table = {
        {"Interface", interfaceRows},
        {"Chapter",
         {LanguageRow({1, "第一章", "第一章（繁）", "Chapter One", "第一章（日）"}),
          LanguageRow({2, "第二章", "第二章（繁）", "Chapter Two", "第二章（日）"})}},
        {"Emoji", nlohmann::json::array()},
        {"RoleName", nlohmann::json::array()},
        {"RoleInfo", nlohmann::json::array()},
        {"PlaceName", nlohmann::json::array()},
        {"PlaceInfo", nlohmann::json::array()},
    };
    for (const auto& [number, lines] : Stories()) {
        nlohmann::json rows = nlohmann::json::array();
        int id = 1;
        for (const Line& line : lines)
            rows.push_back(LanguageRow({id++, line.text, line.text + "（繁）", "en " + line.text, "ja " + line.text}));
        table[StoryKey(number)] = rows;
    }
    return table;
}

// The saved record a launch finds in the store; absent fields are not stored at all.
struct SavedRecord {
    std::optional<int> storyIndex;
    std::optional<int> chapterIndex;
    std::optional<int> storyProcess;
};

class TitleWorld {
public:
    explicit TitleWorld(SavedRecord saved = {}, rt::SystemLanguage language = rt::SystemLanguage::ChineseSimplified)
        : resources(folder.Path(), log), platform(folder.Path(), language)
    {
        log.AddSink(capture);
        folder.Write("Story/Story.json", StoryTable());
        WriteMultilingualTable(MultilingualTableJson());
        folder.Write("Audio/BGM/主题.ogg", "OggS");
        folder.Write("Audio/BGM/歌曲.ogg", "OggS");
        if (saved.storyIndex)
            store.SetInt("storyIndex", *saved.storyIndex);
        if (saved.chapterIndex)
            store.SetInt("chapterIndex", *saved.chapterIndex);
        if (saved.storyProcess)
            store.SetInt("storyProcess", *saved.storyProcess);
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, &measurer});
        router = &rt::InstallPointerRouter(*scene);
    }
    ~TitleWorld() { scene.reset(); }
    TitleWorld(const TitleWorld&) = delete;
    TitleWorld& operator=(const TitleWorld&) = delete;

    void WriteMultilingualTable(const nlohmann::json& table) { folder.Write("Story/Multilingualism.json", table.dump()); }

    // --- Driving
    void Load()
    {
        scene->Load([this](rt::ScreenObject& root) { Build(root); });
    }
    // Loads and runs the first frame: the tables are read and the title screen is up.
    void Launch()
    {
        Load();
        Step();
    }
    void Step(int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            scene->Step(1 / 60.f);
    }
    // What the end of a begin transition does, without the transition: the story is on screen.
    void EnterStory(int storyIndex, int chapterIndex = 0)
    {
        Record().stotyIndex = storyIndex;
        Record().chapterIndex = chapterIndex;
        screens->OnIntoGame();
        screens->MainUI->Show();
        mainUI->OnStart();
        mainUI->StartStory();
    }
    // Clicks the dialogue box each time the line on screen is released, until the story's end
    // brings the black screen up; false if that takes longer than `limit` frames. It returns
    // right after the click that ended the story, before the transition's first frame.
    bool PlayToEndOfStory(int limit = 60 * 60)
    {
        for (int frame = 0; frame < limit; ++frame) {
            if (mainUI->IsReleaseClickDialogueLimit())
                DialogueBox().Click();
            if (IsShown(screens->BlackScreenPanel))
                return true;
            Step();
        }
        return false;
    }

    // --- The pointer, as a player moves and clicks it
    void MovePointerTo(rt::Vec2 position)
    {
        scene->GetInput().SetPointerPosition(position);
        Step();
    }
    // Moves, presses and releases in three frames; the click lands in the last.
    static constexpr int kFramesPerClick = 3;
    void ClickAt(rt::Vec2 position)
    {
        MovePointerTo(position);
        scene->GetInput().PressPointer(rt::PointerButton::Left);
        Step();
        scene->GetInput().ReleasePointer(rt::PointerButton::Left);
        Step();
    }
    static rt::Vec2 Centre(const rt::ScreenObject& object)
    {
        auto corners = object.WorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }

    // --- Reading
    Recorder& Record() const { return *dataPool->recorder; }
    static bool IsShown(const rt::ScreenObject* screen) { return screen != nullptr && screen->IsShownSelf(); }
    bool IsContinueShown() const { return title->continueBtn->Object().IsShownSelf(); }
    rt::Button& DialogueBox() const { return *mainUI->dialogueBackground->Object().Get<rt::Button>(); }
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
    size_t StoryTitleLogLines() const
    {
        size_t count = 0;
        for (const std::string& text : capture->Texts())
            if (text.starts_with("SetStoryTextInfo() DataPool.I.recorder.stotyIndex: "))
                ++count;
        return count;
    }
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> errors;
        for (const auto& line : capture->Lines())
            if (line.level == rt::LogLevel::Error)
                errors.push_back(line.text);
        return errors;
    }

    rt::test::TemporaryFolder folder;
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Resources resources;
    rt::MemoryKeyValueStore store;
    rt::Platform platform;
    rt::FixedWidthTextMeasurer measurer;
    std::unique_ptr<rt::Scene> scene;
    rt::PointerRouter* router = nullptr;

    // --- What the layout built
    DataPool* dataPool = nullptr;
    LanguageMgr* languageMgr = nullptr;
    UIManager* screens = nullptr;
    AudioMgr* audioMgr = nullptr;
    rt::AudioChannel* music = nullptr;
    MainUI* mainUI = nullptr;
    BeginPanel* title = nullptr;
    BlackScreenPanel* blackScreen = nullptr;

private:
    void Build(rt::ScreenObject& root)
    {
        rt::ScreenObject& managers = root.CreateChild("Managers");
        auto& tableReader = managers.CreateChild("TableReader").Add<TableReader>();
        managers.CreateChild("GameManager").Add<GameManager>().tableReader = &tableReader;
        dataPool = &managers.CreateChild("DataPool").Add<DataPool>();
        languageMgr = &managers.CreateChild("LanguageMgr").Add<LanguageMgr>();
        screens = &managers.CreateChild("UIManager").Add<UIManager>();
        rt::ScreenObject& audio = managers.CreateChild("AudioMgr");
        audioMgr = &audio.Add<AudioMgr>();
        music = &audio.CreateChild("BGM").Add<rt::AudioChannel>();
        music->loop = true;
        music->SetVolume(0.8f);
        audioMgr->bgmSource = music;
        audioMgr->soundSource = &audio.CreateChild("Sound").Add<rt::AudioChannel>();
        audioMgr->themeSong = resources.LoadAudio("Audio/BGM/主题");
        BuildStage(root, managers.CreateChild("TheatreMgr").Add<TheatreMgr>());

        rt::ScreenObject& interface = root.CreateChild("Interface");
        interface.SetRect({1920, 1080}, {0, 0});
        interface.Add<rt::Canvas>().space = rt::Canvas::Space::Screen;
        screens->MainUI = &BuildDialogueScreen(interface);
        mainUI = screens->MainUI->Get<MainUI>();
        screens->CardInfoPanel = &BuildCardInfoPanel(interface);
        screens->BeginPanel = &BuildTitleScreen(interface);
        title = screens->BeginPanel->Get<BeginPanel>();
        // Stand-ins: the title only shows and hides them.
        screens->StoryPanel = &layout::Fill(interface, "StoryPanel");
        screens->StoryBacktrackPanel = &layout::Fill(interface, "StoryBacktrackPanel");
        screens->SettingPanel = &layout::Fill(interface, "SettingPanel");
        screens->BlackScreenPanel = &BuildBlackScreen(interface);
        blackScreen = screens->BlackScreenPanel->Get<BlackScreenPanel>();
    }
};

} // namespace title_test
