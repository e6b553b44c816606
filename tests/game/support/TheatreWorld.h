#pragma once

// The stage on a play screen: the managers of start-up over real services, a small table in the
// world (three role positions, two place positions, entry and exit points, all at the cards'
// resting height 0.1) with its camera and light, and the real dialogue screen and card
// description panel.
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
//
// The table is the world's own, not the play screen's: the cases fill and overflow it with four
// roles and three places, which the play screen's five role and three place positions would seat.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/Model/Card.h"
#include "game/Model/PlaceCard.h"
#include "game/Model/RoleCard.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "runtime/Camera.h"
#include "runtime/Light.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "tests/game/support/World.h"

namespace theatre_test {

using namespace game_test;

// Frames of the entry gate: 1.25 s at 60 frames a second.
inline constexpr int kGateFrames = 75;
inline constexpr float kRestingY = 0.1f;

// One line of a script. `text` is the line's text in the multilingual table (Simplified
// Chinese); it defaults to the story table's info, and English gets "EN " in front of it.
struct ScriptLine : StoryLine {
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

// The other languages of a text: Traditional Chinese and Japanese marked, English as given.
inline LanguageTexts Texts(const std::string& simplified, const std::string& english)
{
    return {simplified, simplified + "（繁）", english, simplified + "（日）"};
}

class TheatreWorld : public World {
public:
    TheatreWorld() : World({.measureText = false})
    {
        for (const char* role : {"阿明", "小红", "小刚", "小丽"})
            content.AddRole(role, std::string(role) + "的介绍");
        content.AddPlace("学校", "学校的介绍");
        content.AddPlace("公园", "公园的介绍");
        content.AddPlace("商店", "商店的介绍");
        content.AddPlace("我的房间_夜", "我的房间的介绍");
        content.AddEmote("开心");
        content.AddEmote("生气");
        content.story["BGM"] = {MusicRow(1, "主题", "Theme", "主题曲"), MusicRow(2, "雨", "Rain", "雨声曲")};
        content.story["Sound"] = {SoundRow(1, "门", "Door", "开门")};
        content.AddClips("BGM", {"主题曲", "雨声曲"});
        content.AddClips("Sound", {"开门"});
        content.languages["Chapter"] = LanguageRows({Texts("第一章", "Chapter One"), Texts("第二章", "Chapter Two"), Texts("第三章", "Chapter Three")});
        content.languages["Emoji"] = LanguageRows({Texts("开心", "Happy"), Texts("生气", "Angry")});
        content.languages["RoleName"] = LanguageRows({Texts("阿明", "Ming"), Texts("小红", "Hong"), Texts("小刚", "Gang"), Texts("小丽", "Li")});
        content.languages["RoleInfo"] = LanguageRows({Texts("阿明的介绍", "About Ming"), Texts("小红的介绍", "About Hong"),
                                                      Texts("小刚的介绍", "About Gang"), Texts("小丽的介绍", "About Li")});
        content.languages["PlaceName"] = LanguageRows({Texts("学校", "School"), Texts("公园", "Park"), Texts("商店", "Shop"),
                                                       Texts("我的房间_夜", "My room at night")});
        content.languages["PlaceInfo"] = LanguageRows({Texts("学校的介绍", "About the school"), Texts("公园的介绍", "About the park"),
                                                       Texts("商店的介绍", "About the shop")});
        for (int story = 1; story <= 4; ++story)
            scripts[story] = {Chapter("第一章", "开始" + std::to_string(story)), Narration("结束" + std::to_string(story))};
    }

    // --- Before loading
    void SetStory(int storyNumber, std::vector<ScriptLine> lines) { scripts[storyNumber] = std::move(lines); }

    // --- Loading and frames
    void Load()
    {
        for (const auto& [number, lines] : scripts) {
            std::vector<FixtureLine> story;
            for (const ScriptLine& line : lines) {
                std::string text = line.text.value_or(line.info);
                story.push_back({line, Texts(text, text.empty() ? "" : "EN " + text)});
            }
            content.SetStory(number, story);
        }
        World::Load([this](rt::ScreenObject& root) {
            BuildSmallTable(root);
            BuildParts(root, {.dialogueScreen = true});
        });
        dialogueButton = &DialogueBox();
        cardInfoPanel = uiManager->CardInfoPanel->Get<CardInfoPanel>();
    }
    void LoadAndStart()
    {
        Load();
        Step();
    }

    // As the begin transition ends: the dialogue screen is shown, prepared and shows the first
    // line of the chosen chapter.
    void EnterStory(int storyIndex = 0, int chapterIndex = 0)
    {
        uiManager->BeginPanel->Hide();
        StartDialogueScreen(storyIndex, chapterIndex);
    }

    // Loads with the script as the first story, between a chapter row and a closing line, and
    // enters it at the chapter row.
    void PlayScript(std::vector<ScriptLine> script)
    {
        script.insert(script.begin(), Chapter("第一章", "开始"));
        script.push_back(Narration("完"));
        SetStory(1, std::move(script));
        LoadAndStart();
        EnterStory();
    }
    // Releases and clicks on until line `index` of the story (the chapter row is line 0) is on.
    void AdvanceTo(int index)
    {
        while (DialogueIndex() < index)
            Advance();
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
    // Steps until the line on screen is fully typed and released, and returns it.
    std::string TypedLine()
    {
        StepUntilReleased();
        return mainUI->dialogue->text;
    }
    Card* CardNamed(const std::string& name) const { return theatreMgr->FindCard(name); }
    rt::Vec3 PositionOf(const std::string& name) const { return theatreMgr->FindCard(name)->Object().WorldPosition(); }
    int StoredInteger(std::string_view key) { return store.GetInt(key); }
    size_t CardsInCanvas() const
    {
        size_t count = 0;
        for (rt::ScreenObject* child : theatreMgr->worldCanvas->Children())
            if (child->Get<Card>() != nullptr)
                ++count;
        return count;
    }

    std::map<int, std::vector<ScriptLine>> scripts;

    // --- What the layout built
    CardInfoPanel* cardInfoPanel = nullptr;
    rt::Camera* camera = nullptr;
    rt::Light* light = nullptr;
    rt::AudioChannel* bgmChannel = nullptr;
    rt::AudioChannel* soundChannel = nullptr;
    rt::Button* dialogueButton = nullptr;

private:
    static rt::ScreenObject& Marker(rt::ScreenObject& parent, std::string name, rt::Vec3 position)
    {
        rt::ScreenObject& marker = parent.CreateChild(std::move(name));
        marker.SetLocalPosition(position);
        return marker;
    }

    // A card lying face up on the table, as the layout's cards do.
    template <typename CardKind>
    static void BuildTableCard(rt::ScreenObject& card)
    {
        card.SetRect({1.6f, 2.2f});
        card.SetLocalRotation({-90, 0, 0});
        auto& picture = card.Add<rt::Picture>();
        card.Add<CardKind>().iconPicture = &picture;
    }

    void BuildSmallTable(rt::ScreenObject& root)
    {
        bgmChannel = audioMgr->bgmSource;
        soundChannel = audioMgr->soundSource;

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
        theatreMgr->roleCardTemplate = &scene->CreateTemplate(templates, "RoleCard", [](rt::ScreenObject& card) { BuildTableCard<RoleCard>(card); });
        theatreMgr->placeCardTemplate = &scene->CreateTemplate(templates, "PlaceCard", [](rt::ScreenObject& card) { BuildTableCard<PlaceCard>(card); });
        theatreMgr->dayColor = kDayColour;
        theatreMgr->nightColor = kNightColour;
    }
};

} // namespace theatre_test
