#pragma once

// The managers of start-up over real services, with every screen a bare object: the dialogue
// screen's MainUI has none of its widgets, and the title screen is hidden at load with a probe
// that records what start-up had done when it was first shown. The content is tiny tables written
// as text, with the oddities the readers must get right (a missing picture, two emotes of one
// name, a duplicate interface id, a chapter title in a wrong row).
//
//     StartUpWorld world(rt::SystemLanguage::Japanese);
//     world.WriteStoryTable(brokenText);   // optional: change the content before loading
//     world.Load();                        // creation and enable steps
//     world.Step();                        // first frame: start-up

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/support/World.h"

namespace game_test {

// Two roles (the second one's picture is missing), a place, two emotes that share a name, a
// piece of music, a sound, and four short stories.
inline constexpr std::string_view kStoryTable = R"({
  "Role": [
    {"id": 1, "name": "阿明", "icon": "阿明", "info": "阿明的介绍"},
    {"id": 2, "name": "小红", "icon": "不存在", "info": "小红的介绍"}
  ],
  "Place": [{"id": 1, "name": "学校", "icon": "学校", "info": "学校的介绍"}],
  "Emoji": [
    {"id": 1, "name": "开心", "icon": "开心", "info": ""},
    {"id": 2, "name": "开心", "icon": "不存在", "info": "the later one"}
  ],
  "BGM": [{"id": 1, "abbreviation": "主题", "name": "Theme", "bgm": "主题曲", "info": ""}],
  "Sound": [{"id": 1, "abbreviation": "门", "name": "Door", "sound": "开门", "info": ""}],
  "Story_01": [
    {"id": 1, "bgm": "", "sound": "", "name": "第一章", "action": "", "emotion": "", "info": "", "para": ""},
    {"id": 2, "bgm": "", "sound": "", "name": "", "action": "", "emotion": "", "info": "很久以前", "para": ""}
  ],
  "Story_02": [
    {"id": 1, "bgm": "主题", "sound": "门", "name": "第一章", "action": "", "emotion": "", "info": "开始", "para": ""},
    {"id": 2, "bgm": "停", "sound": "", "name": "阿明", "action": "进入", "emotion": "开心", "info": "你好", "para": "天黑"}
  ],
  "Story_03": [],
  "ExtraStory_01": [
    {"id": 1, "bgm": "", "sound": "", "name": "第一章", "action": "", "emotion": "", "info": "番外", "para": ""}
  ]
})";

// The row "Chapter One" in the second chapter row's SimChinese column lets tests tell "first row
// that holds the text in any column" from "first column that holds it in any row".
inline constexpr std::string_view kMultilingualTable = R"({
  "Interface": [
    {"id": 11, "SimChinese": "故事一", "TraChinese": "故事一（繁）", "English": "Story One", "Japanese": "物語一"},
    {"id": 12, "SimChinese": "故事二", "TraChinese": "故事二（繁）", "English": "Story Two", "Japanese": "物語二"},
    {"id": 11, "SimChinese": "重复", "TraChinese": "重複", "English": "Duplicate", "Japanese": "重複"}
  ],
  "Chapter": [
    {"id": 1, "SimChinese": "第一章", "TraChinese": "第一章（繁）", "English": "Chapter One", "Japanese": "第一章（日）"},
    {"id": 2, "SimChinese": "Chapter One", "TraChinese": "x", "English": "Wrong row", "Japanese": "x"}
  ],
  "Emoji": [
    {"id": 1, "SimChinese": "开心", "TraChinese": "開心", "English": "Happy", "Japanese": "嬉しい"},
    {"id": 2, "SimChinese": "开心", "TraChinese": "開心２", "English": "Happy again", "Japanese": "嬉しい２"}
  ],
  "RoleName": [{"id": 1, "SimChinese": "阿明", "TraChinese": "阿明（繁）", "English": "Ming", "Japanese": "アミン"}],
  "RoleInfo": [{"id": 1, "SimChinese": "阿明的介绍", "TraChinese": "阿明的介紹", "English": "About Ming", "Japanese": "アミンについて"}],
  "PlaceName": [{"id": 1, "SimChinese": "学校", "TraChinese": "學校", "English": "School", "Japanese": "学校（日）"}],
  "PlaceInfo": [{"id": 1, "SimChinese": "学校的介绍", "TraChinese": "學校的介紹", "English": "About the school", "Japanese": "学校について"}],
  "Story_01": [
    {"id": 1, "SimChinese": "", "TraChinese": "", "English": "", "Japanese": ""},
    {"id": 2, "SimChinese": "很久以前", "TraChinese": "很久以前（繁）", "English": "Long ago", "Japanese": "昔々"}
  ],
  "Story_02": [
    {"id": 1, "SimChinese": "开始", "TraChinese": "開始", "English": "Start", "Japanese": "始まり"},
    {"id": 2, "SimChinese": "你好", "TraChinese": "你好（繁）", "English": "Hello", "Japanese": "こんにちは"}
  ],
  "Story_03": [],
  "ExtraStory_01": [{"id": 1, "SimChinese": "番外", "TraChinese": "番外（繁）", "English": "Extra", "Japanese": "番外（日）"}]
})";

inline nlohmann::json StoryTableJson()
{
    return nlohmann::json::parse(kStoryTable);
}
inline nlohmann::json MultilingualTableJson()
{
    return nlohmann::json::parse(kMultilingualTable);
}

// Records, when the title screen is first shown, what start-up had done by then.
class TitleScreenProbe : public rt::Behaviour {
public:
    explicit TitleScreenProbe(const rt::CaptureSink& capture) : m_capture(capture) {}

    bool shown = false;
    size_t roleCardsAtShow = 0;
    size_t interfaceRowsAtShow = 0;
    int languageIndexAtShow = 0;
    std::vector<std::string> logAtShow;

protected:
    void EnableStep() override
    {
        shown = true;
        roleCardsAtShow = DataPool::I ? DataPool::I->RoleCards.size() : 0;
        interfaceRowsAtShow = LanguageMgr::I ? LanguageMgr::I->InterfaceLanguage.size() : 0;
        languageIndexAtShow = LanguageMgr::I ? LanguageMgr::I->languageIndex : 0;
        logAtShow = m_capture.Texts();
    }

private:
    const rt::CaptureSink& m_capture;
};

class StartUpWorld : public World {
public:
    explicit StartUpWorld(rt::SystemLanguage language = rt::SystemLanguage::ChineseSimplified, rt::KeyValueStore* store = nullptr)
        : World({.language = language, .store = store, .measureText = false, .routePointer = false})
    {
        content.storyText = std::string(kStoryTable);
        content.languageText = std::string(kMultilingualTable);
        content.AddPictures("Role", {"阿明"});
        content.AddPictures("Place", {"学校"});
        content.AddPictures("Emoji", {"开心"});
        content.AddClips("BGM", {"主题曲"});
        content.AddClips("Sound", {"开门"});
        WriteContent();
    }

    void WriteStoryTable(std::string_view text) { folder.Write("Story/Story.json", text); }
    void WriteMultilingualTable(std::string_view text) { folder.Write("Story/Multilingualism.json", text); }

    void Load()
    {
        World::Load([this](rt::ScreenObject& root) { BuildBareScreens(root); });
    }
    void LoadAndStart()
    {
        Load();
        Step();
    }

    std::vector<rt::ScreenObject*> Screens() const
    {
        return {uiManager->MainUI,           uiManager->BeginPanel,    uiManager->StoryPanel,      uiManager->SettingPanel,
                uiManager->StoryBacktrackPanel, uiManager->CardInfoPanel, uiManager->BlackScreenPanel};
    }

    TitleScreenProbe* titleProbe = nullptr;

private:
    // Screens without widgets, so start-up is seen to need none of them.
    void BuildBareScreens(rt::ScreenObject& root)
    {
        rt::ScreenObject& interface = root.CreateChild("Interface");
        uiManager->MainUI = &interface.CreateChild("MainUI");
        mainUI = &uiManager->MainUI->Add<MainUI>();
        // Hidden at load, so its probe's enable step marks the moment the title screen opens.
        uiManager->BeginPanel = &interface.CreateChild("BeginPanel");
        uiManager->BeginPanel->Hide();
        titleProbe = &uiManager->BeginPanel->Add<TitleScreenProbe>(*capture);
        uiManager->StoryPanel = &interface.CreateChild("StoryPanel");
        uiManager->SettingPanel = &interface.CreateChild("SettingPanel");
        uiManager->StoryBacktrackPanel = &interface.CreateChild("StoryBacktrackPanel");
        uiManager->CardInfoPanel = &interface.CreateChild("CardInfoPanel");
        uiManager->BlackScreenPanel = &interface.CreateChild("BlackScreenPanel");
    }
};

} // namespace game_test
