#pragma once

// A small play screen for the stage: the managers of start-up over real services, plus a table
// in the world (three role positions, two place positions, entry and exit points, all at the
// cards' resting height 0.1), card templates, a camera, a light, the dialogue screen with every
// widget it drives, two audio channels and the card description panel.
//
//     TheatreWorld world;
//     world.SetStory(1, {Line("阿明", "进入", "", "你好"), Narration("很久以前")});
//     world.LoadAndStart();          // start-up: tables read, title shown
//     world.EnterStory();            // as the begin transition ends: first line shown
//     world.StepUntilReleased();     // the typewriter has released the click
//     world.ClickDialogue();         // the next line
//
// The story scripts are written into the fixture's story table and multilingual table before
// loading, so they come in through the real loading path.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Audio/AudioMgr.h"
#include "game/DataPool.h"
#include "game/GameManager.h"
#include "game/LanguageMgr.h"
#include "game/Model/Card.h"
#include "game/Model/PlaceCard.h"
#include "game/Model/RoleCard.h"
#include "game/TableReader.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/AudioChannel.h"
#include "runtime/Camera.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Light.h"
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

namespace theatre_test {

inline const std::string kOnePixelPng = std::string(
    "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
    "\0\0\0\x0aIDATx\x9c\x63\0\x01\0\0\x05\0\x01\x0d\x0a\x2d\xb4\0\0\0\0IEND\xae\x42\x60\x82",
    67);

inline constexpr float kFrame = 1 / 60.f;
// Frames of the entry gate: 1.25 s at 60 frames a second.
inline constexpr int kGateFrames = 75;
inline constexpr float kRestingY = 0.1f;

// One line of a script. `text` is the line's text in the multilingual table (Simplified
// Chinese); it defaults to the story table's info, and English gets "EN " in front of it.
struct ScriptLine {
    std::string name;
    std::string action;
    std::string para;
    std::string info;
    std::string emotion;
    std::string bgm;
    std::string sound;
    std::optional<std::string> text;
};

inline ScriptLine Line(std::string name, std::string action = "", std::string para = "", std::string info = "台词")
{
    ScriptLine line;
    line.name = std::move(name);
    line.action = std::move(action);
    line.para = std::move(para);
    line.info = std::move(info);
    return line;
}
inline ScriptLine Narration(std::string info) { return Line("", "", "", std::move(info)); }
inline ScriptLine Chapter(std::string title, std::string info = "") { return Line(std::move(title), "", "", std::move(info)); }

// The table's fixed positions, world coordinates.
inline const std::vector<rt::Vec3> kRolePositions{{-2, kRestingY, 1}, {0, kRestingY, 1}, {2, kRestingY, 1}};
inline const std::vector<rt::Vec3> kPlacePositions{{-3, kRestingY, -2}, {3, kRestingY, -2}};
inline constexpr rt::Vec3 kEntryPoint{-10, kRestingY, 1};
inline constexpr rt::Vec3 kExitPoint{10, kRestingY, 1};
inline constexpr rt::Colour kDayColour{1, 0.95f, 0.9f, 1};
inline constexpr rt::Colour kNightColour{0.3f, 0.35f, 0.6f, 1};
// Where the layout leaves the light before the first line drives it.
inline constexpr rt::Colour kLayoutLightColour{0.8f, 0.8f, 0.8f, 1};
inline constexpr float kLayoutLightIntensity = 0.7f;

class TheatreWorld {
public:
    TheatreWorld()
        : resources(folder.Path(), log), platform(folder.Path(), rt::SystemLanguage::ChineseSimplified)
    {
        log.AddSink(capture);
        for (const char* role : {"阿明", "小红", "小刚", "小丽"})
            folder.Write(std::string("Sprite/Role/") + role + ".png", kOnePixelPng);
        for (const char* place : {"学校", "公园", "商店", "我的房间_夜"})
            folder.Write(std::string("Sprite/Place/") + place + ".png", kOnePixelPng);
        for (const char* emote : {"开心", "生气"})
            folder.Write(std::string("Sprite/Emoji/") + emote + ".png", kOnePixelPng);
        folder.Write("Audio/BGM/主题曲.ogg", "OggS");
        folder.Write("Audio/BGM/雨声曲.ogg", "OggS");
        folder.Write("Audio/Sound/开门.ogg", "OggS");
        for (int story = 1; story <= 4; ++story)
            scripts[story] = {Chapter("第一章", "开始" + std::to_string(story)), Narration("结束" + std::to_string(story))};
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, nullptr});
        // Cards hear presses and the pointer leaving them through the router, as in the game.
        rt::InstallPointerRouter(*scene);
    }
    ~TheatreWorld() { scene.reset(); }
    TheatreWorld(const TheatreWorld&) = delete;
    TheatreWorld& operator=(const TheatreWorld&) = delete;

    // --- Before loading
    void SetStory(int storyNumber, std::vector<ScriptLine> lines) { scripts[storyNumber] = std::move(lines); }

    // --- Loading and frames
    void Load()
    {
        WriteTables();
        scene->Load([this](rt::ScreenObject& root) { Build(root); });
    }
    void LoadAndStart()
    {
        Load();
        Step();
    }
    void Step(int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            scene->Step(kFrame);
    }

    // As the begin transition ends: the dialogue screen is shown, prepared and shows the first
    // line of the chosen chapter.
    void EnterStory(int storyIndex = 0, int chapterIndex = 0)
    {
        dataPool->recorder->stotyIndex = storyIndex;
        dataPool->recorder->chapterIndex = chapterIndex;
        uiManager->BeginPanel->Hide();
        uiManager->MainUI->Show();
        mainUI->OnStart();
        mainUI->StartStory();
    }

    // Steps until the typewriter has released the click; the frames it took, or -1.
    int StepUntilReleased(int maxFrames = 60 * 30)
    {
        for (int frame = 0; frame <= maxFrames; ++frame) {
            if (mainUI->IsReleaseClickDialogueLimit())
                return frame;
            Step();
        }
        return -1;
    }
    // A click on the dialogue box, as the player makes it (it also switches auto-play off).
    void ClickDialogue() { dialogueButton->Click(); }
    // Releases the line on screen and clicks on to the next.
    void Advance()
    {
        StepUntilReleased();
        ClickDialogue();
    }

    // --- Reading the state
    int DialogueIndex() const { return dataPool->recorder->dialogueIndex; }
    // Steps until the line on screen is fully typed and released, and returns it.
    std::string TypedLine()
    {
        StepUntilReleased();
        return mainUI->dialogue->text;
    }
    Card* CardNamed(const std::string& name) const { return theatreMgr->FindCard(name); }
    rt::Vec3 PositionOf(const std::string& name) const { return theatreMgr->FindCard(name)->Object().WorldPosition(); }
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> errors;
        for (const auto& line : capture->Lines())
            if (line.level == rt::LogLevel::Error)
                errors.push_back(line.text);
        return errors;
    }
    std::vector<std::string> LinesStartingWith(std::string_view prefix) const
    {
        std::vector<std::string> found;
        for (const auto& text : capture->Texts())
            if (text.starts_with(prefix))
                found.push_back(text);
        return found;
    }
    int StoredInteger(std::string_view key) { return store.GetInt(key); }
    size_t CardsInCanvas() const
    {
        size_t count = 0;
        for (rt::ScreenObject* child : theatreMgr->worldCanvas->Children())
            if (child->Get<Card>() != nullptr)
                ++count;
        return count;
    }

    rt::test::TemporaryFolder folder;
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Resources resources;
    rt::MemoryKeyValueStore store;
    rt::Platform platform;
    std::unique_ptr<rt::Scene> scene;
    std::map<int, std::vector<ScriptLine>> scripts;

    // --- What the layout built
    GameManager* gameManager = nullptr;
    DataPool* dataPool = nullptr;
    LanguageMgr* languageMgr = nullptr;
    UIManager* uiManager = nullptr;
    AudioMgr* audioMgr = nullptr;
    TheatreMgr* theatreMgr = nullptr;
    MainUI* mainUI = nullptr;
    CardInfoPanel* cardInfoPanel = nullptr;
    rt::Camera* camera = nullptr;
    rt::Light* light = nullptr;
    rt::AudioChannel* bgmChannel = nullptr;
    rt::AudioChannel* soundChannel = nullptr;
    rt::Button* dialogueButton = nullptr;

private:
    static nlohmann::json Row(int id, const std::string& simplified, const std::string& english)
    {
        return {{"id", id}, {"SimChinese", simplified}, {"TraChinese", simplified + "（繁）"}, {"English", english}, {"Japanese", simplified + "（日）"}};
    }
    static nlohmann::json Entry(int id, const std::string& name, const std::string& icon, const std::string& info)
    {
        return {{"id", id}, {"name", name}, {"icon", icon}, {"info", info}};
    }

    void WriteTables()
    {
        nlohmann::json story = {
            {"Role", {Entry(1, "阿明", "阿明", "阿明的介绍"), Entry(2, "小红", "小红", "小红的介绍"), Entry(3, "小刚", "小刚", "小刚的介绍"),
                      Entry(4, "小丽", "小丽", "小丽的介绍")}},
            {"Place", {Entry(1, "学校", "学校", "学校的介绍"), Entry(2, "公园", "公园", "公园的介绍"), Entry(3, "商店", "商店", "商店的介绍"),
                       Entry(4, "我的房间_夜", "我的房间_夜", "我的房间的介绍")}},
            {"Emoji", {Entry(1, "开心", "开心", ""), Entry(2, "生气", "生气", "")}},
            {"BGM",
             {{{"id", 1}, {"abbreviation", "主题"}, {"name", "Theme"}, {"bgm", "主题曲"}, {"info", ""}},
              {{"id", 2}, {"abbreviation", "雨"}, {"name", "Rain"}, {"bgm", "雨声曲"}, {"info", ""}}}},
            {"Sound", {{{"id", 1}, {"abbreviation", "门"}, {"name", "Door"}, {"sound", "开门"}, {"info", ""}}}},
        };
        nlohmann::json languages = {
            {"Interface", nlohmann::json::array()},
            {"Chapter", {Row(1, "第一章", "Chapter One"), Row(2, "第二章", "Chapter Two"), Row(3, "第三章", "Chapter Three")}},
            {"Emoji", {Row(1, "开心", "Happy"), Row(2, "生气", "Angry")}},
            {"RoleName", {Row(1, "阿明", "Ming"), Row(2, "小红", "Hong"), Row(3, "小刚", "Gang"), Row(4, "小丽", "Li")}},
            {"RoleInfo", {Row(1, "阿明的介绍", "About Ming"), Row(2, "小红的介绍", "About Hong"), Row(3, "小刚的介绍", "About Gang"),
                          Row(4, "小丽的介绍", "About Li")}},
            {"PlaceName", {Row(1, "学校", "School"), Row(2, "公园", "Park"), Row(3, "商店", "Shop"), Row(4, "我的房间_夜", "My room at night")}},
            {"PlaceInfo", {Row(1, "学校的介绍", "About the school"), Row(2, "公园的介绍", "About the park"), Row(3, "商店的介绍", "About the shop")}},
        };
        const char* arrays[] = {"", "Story_01", "Story_02", "Story_03", "ExtraStory_01"};
        for (int number = 1; number <= 4; ++number) {
            nlohmann::json lines = nlohmann::json::array();
            nlohmann::json texts = nlohmann::json::array();
            int id = 1;
            for (const ScriptLine& line : scripts[number]) {
                lines.push_back({{"id", id}, {"bgm", line.bgm}, {"sound", line.sound}, {"name", line.name}, {"action", line.action},
                                 {"emotion", line.emotion}, {"info", line.info}, {"para", line.para}});
                std::string text = line.text.value_or(line.info);
                texts.push_back(Row(id, text, text.empty() ? "" : "EN " + text));
                ++id;
            }
            story[arrays[number]] = lines;
            languages[arrays[number]] = texts;
        }
        folder.Write("Story/Story.json", story.dump());
        folder.Write("Story/Multilingualism.json", languages.dump());
    }

    static rt::ScreenObject& Marker(rt::ScreenObject& parent, std::string name, rt::Vec3 position)
    {
        rt::ScreenObject& marker = parent.CreateChild(std::move(name));
        marker.SetLocalPosition(position);
        return marker;
    }

    // A card lying face up on the table, as the layout's cards do.
    template <typename CardKind>
    static void BuildCard(rt::ScreenObject& card)
    {
        card.SetRect({1.6f, 2.2f});
        card.SetLocalRotation({-90, 0, 0});
        auto& picture = card.Add<rt::Picture>();
        card.Add<CardKind>().iconPicture = &picture;
    }

    template <typename Widget>
    static Widget& AddWidget(rt::ScreenObject& parent, std::string name, rt::Vec2 size = {100, 100})
    {
        rt::ScreenObject& object = parent.CreateChild(std::move(name));
        object.SetRect(size);
        return object.Add<Widget>();
    }

    void Build(rt::ScreenObject& root)
    {
        rt::ScreenObject& managers = root.CreateChild("Managers");
        auto* tableReader = &managers.CreateChild("TableReader").Add<TableReader>();
        gameManager = &managers.CreateChild("GameManager").Add<GameManager>();
        gameManager->tableReader = tableReader;
        dataPool = &managers.CreateChild("DataPool").Add<DataPool>();
        languageMgr = &managers.CreateChild("LanguageMgr").Add<LanguageMgr>();
        uiManager = &managers.CreateChild("UIManager").Add<UIManager>();
        rt::ScreenObject& audio = managers.CreateChild("AudioMgr");
        bgmChannel = &audio.CreateChild("BGM").Add<rt::AudioChannel>();
        soundChannel = &audio.CreateChild("Sound").Add<rt::AudioChannel>();
        audioMgr = &audio.Add<AudioMgr>();
        audioMgr->bgmSource = bgmChannel;
        audioMgr->soundSource = soundChannel;
        theatreMgr = &managers.CreateChild("TheatreMgr").Add<TheatreMgr>();
        root.CreateChild("StoryMgr");

        BuildStage(root);
        BuildInterface(root);
    }

    void BuildStage(rt::ScreenObject& root)
    {
        rt::ScreenObject& cameraObject = root.CreateChild("Main Camera");
        camera = &cameraObject.Add<rt::Camera>();
        camera->SetLookAt({0, 9, 10.5f}, {0, 0, -1.2f});

        light = &root.CreateChild("Stage Light").Add<rt::Light>();
        light->colour = kLayoutLightColour;
        light->intensity = kLayoutLightIntensity;

        rt::ScreenObject& world = root.CreateChild("Table");
        world.Add<rt::Canvas>().space = rt::Canvas::Space::World;
        theatreMgr->worldCanvas = &world.CreateChild("Cards");
        rt::ScreenObject& positions = world.CreateChild("Positions");
        for (size_t i = 0; i < kRolePositions.size(); ++i)
            theatreMgr->roleCardPoses.push_back(&Marker(positions, "Role " + std::to_string(i), kRolePositions[i]));
        for (size_t i = 0; i < kPlacePositions.size(); ++i)
            theatreMgr->placeCardPoses.push_back(&Marker(positions, "Place " + std::to_string(i), kPlacePositions[i]));
        theatreMgr->beginCardPos = &Marker(positions, "Enter", kEntryPoint);
        theatreMgr->leaveCardPos = &Marker(positions, "Leave", kExitPoint);
        rt::ScreenObject& templates = world.CreateChild("Templates");
        theatreMgr->roleCardTemplate = &scene->CreateTemplate(templates, "RoleCard", [](rt::ScreenObject& card) { BuildCard<RoleCard>(card); });
        theatreMgr->placeCardTemplate = &scene->CreateTemplate(templates, "PlaceCard", [](rt::ScreenObject& card) { BuildCard<PlaceCard>(card); });
        theatreMgr->dayColor = kDayColour;
        theatreMgr->nightColor = kNightColour;
    }

    void BuildInterface(rt::ScreenObject& root)
    {
        rt::ScreenObject& interface = root.CreateChild("Interface");
        interface.Add<rt::Canvas>();

        rt::ScreenObject& screen = interface.CreateChild("MainUI");
        uiManager->MainUI = &screen;
        mainUI = &screen.Add<MainUI>();
        mainUI->dialogueBackground = &AddWidget<rt::Picture>(screen, "DialogueBox", {1800, 300});
        dialogueButton = &mainUI->dialogueBackground->Object().Add<rt::Button>();
        rt::ScreenObject& box = mainUI->dialogueBackground->Object();
        mainUI->pointer = &AddWidget<rt::Picture>(box, "Pointer");
        rt::ScreenObject& roleGroup = box.CreateChild("RoleGroup");
        mainUI->roleCardParent = &roleGroup;
        mainUI->talker = &AddWidget<rt::Label>(roleGroup, "Talker");
        mainUI->role = &AddWidget<rt::Picture>(roleGroup, "Role");
        rt::ScreenObject& placeGroup = box.CreateChild("PlaceGroup");
        mainUI->placeCardParent = &placeGroup;
        mainUI->placeName = &AddWidget<rt::Label>(placeGroup, "PlaceName");
        mainUI->place = &AddWidget<rt::Picture>(placeGroup, "Place");
        mainUI->dialogue = &AddWidget<rt::Label>(box, "Dialogue", {1400, 200});
        mainUI->dialogue->richText = true;
        rt::ScreenObject& emojiHolder = screen.CreateChild("EmojiCard");
        mainUI->emojiCard = &emojiHolder;
        mainUI->emoji = &AddWidget<rt::Picture>(emojiHolder, "Emoji");
        mainUI->autoPlayBtn = &AddWidget<rt::Button>(screen, "AutoPlay");
        mainUI->autoPlayBtn->Object().Add<rt::Picture>();
        mainUI->memoryBtn = &AddWidget<rt::Button>(screen, "Memory");
        mainUI->essayPanel = &AddWidget<rt::Picture>(screen, "EssayPanel", {1920, 1080});
        mainUI->essayImage = &AddWidget<rt::Picture>(mainUI->essayPanel->Object(), "EssayImage", {800, 1000});
        mainUI->readBtn = &AddWidget<rt::Button>(mainUI->essayPanel->Object(), "Read");
        mainUI->essayText = &AddWidget<rt::Picture>(screen, "EssayText", {1920, 1080});
        mainUI->essayText->Object().Add<rt::Button>();
        mainUI->beginPos = &Marker(screen, "EssayBegin", {960, -600, 0});
        mainUI->formalPos = &Marker(screen, "EssayFormal", {960, 540, 0});

        uiManager->BeginPanel = &interface.CreateChild("BeginPanel");
        uiManager->StoryPanel = &interface.CreateChild("StoryPanel");
        uiManager->SettingPanel = &interface.CreateChild("SettingPanel");
        uiManager->StoryBacktrackPanel = &interface.CreateChild("StoryBacktrackPanel");
        rt::ScreenObject& panel = interface.CreateChild("CardInfoPanel");
        panel.SetRect({400, 300});
        uiManager->CardInfoPanel = &panel;
        cardInfoPanel = &panel.Add<CardInfoPanel>();
        cardInfoPanel->cardName = &AddWidget<rt::Label>(panel, "CardName");
        cardInfoPanel->cardInfo = &AddWidget<rt::Label>(panel, "CardInfo");
        uiManager->BlackScreenPanel = &interface.CreateChild("BlackScreenPanel");
    }
};

} // namespace theatre_test
