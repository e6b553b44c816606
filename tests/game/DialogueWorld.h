#pragma once

// A play screen for the dialogue screen: the real managers over real services, a small table
// with cards and light, and a MainUI whose fields are real labels, pictures and buttons with
// rectangles. Text is measured by the fixed-width measurer, so the dialogue label's heights are
// easy to work out: a CJK character is one font size wide, a line 1.2 font sizes high.
//
//     DialogueWorld world;             // loads and runs the first frame: the title screen is up
//     world.EnterStory(0);             // what the end of a black-screen transition does
//     world.Step(42);
//     world.ClickDialogueBox();
//
// Every line of the fixture story carries its text in the four languages; the story table and
// the multilingual table are both written from the same list, so a line and its texts cannot
// drift apart.

#include <memory>
#include <string>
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
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/Input.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Light.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "runtime/text/TextMeasurer.h"

namespace dialogue_test {

// A 1x1 PNG: the resource loader reads real picture headers.
inline const std::string kOnePixelPng = std::string(
    "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
    "\0\0\0\x0aIDATx\x9c\x63\0\x01\0\0\x05\0\x01\x0d\x0a\x2d\xb4\0\0\0\0IEND\xae\x42\x60\x82",
    67);

// Language indexes of LanguageMgr.
inline constexpr int kSimplifiedChinese = 1;
inline constexpr int kTraditionalChinese = 2;
inline constexpr int kEnglish = 3;
inline constexpr int kJapanese = 4;

// Frames at 1/60 s: a wait of s seconds resumes after ceil(s * 60) frames.
inline constexpr int kFramesPerChineseUnit = 5;   // 0.07 s
inline constexpr int kFramesPerOtherUnit = 2;     // 0.03 s
inline constexpr int kReleaseWaitFrames = 12;     // 0.2 s
inline constexpr int kReadinessFrames = 120;      // 2 s
inline constexpr int kCardEntryFrames = 75;       // 1.25 s

// The dialogue label's rectangle. At font size 50 it holds two lines of twelve CJK characters.
inline constexpr rt::Vec2 kDialogueRect{600, 130};

// Where the essay page starts its slide and where it comes to rest (world positions).
inline constexpr rt::Vec3 kEssayBegin{100, -900, 0};
inline constexpr rt::Vec3 kEssayRest{300, 40, 0};

struct FixtureLine {
    std::string name;
    std::string action;
    std::string para;
    std::string emotion;
    std::string simplified;
    std::string traditional;
    std::string english;
    std::string japanese;
};

inline std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Story 1: one line of every kind. Indexes are named so that tests read as the story does.
namespace line {
inline constexpr int kFirstChapter = 0;      // chapter row whose own text is empty
inline constexpr int kNarration = 1;
inline constexpr int kMingEnters = 2;        // 进入 without text: the card action alone
inline constexpr int kMingSpeaks = 3;
inline constexpr int kSchool = 4;            // place line
inline constexpr int kMingLeaves = 5;        // 离开 without text
inline constexpr int kMingWaves = 6;         // another action, no text: a role line all the same
inline constexpr int kEssay = 7;
inline constexpr int kEssayAgain = 8;
inline constexpr int kAfterEssay = 9;
inline constexpr int kSecondChapter = 10;    // chapter row with its own text
inline constexpr int kHongEnters = 11;       // 进入 with a text in Chinese only
inline constexpr int kLast = 12;
} // namespace line

inline std::vector<FixtureLine> FirstStory()
{
    const std::string essay = "（展示作文原文）";
    return {
        {"第一章", "", "", "", "", "", "", ""},
        {"", "", "", "", "很久以前", "很久以前（繁）", "Long ago", "昔々"},
        {"阿明", "进入", "", "", "", "", "", ""},
        {"阿明", "", "", "开心", "你好", "你好（繁）", "Hello", "こんにちは"},
        {"学校", "", "", "", "学校里", "學校裡", "At school", "学校で"},
        {"阿明", "离开", "", "", "", "", "", ""},
        {"阿明", "挥手", "", "", "", "", "", ""},
        {"", "", essay, "", "作文", "作文（繁）", "The essay", "作文（日）"},
        {"", "", essay, "", "作文二", "作文二（繁）", "The essay again", "作文二（日）"},
        {"", "", "", "", "之后", "之後", "Afterwards", "その後"},
        {"第二章", "", "", "", "新的一天", "新的一天（繁）", "A new day", "新しい日"},
        {"小红", "进入", "", "", "来了", "來了", "", "来た"},
        {"", "", "", "", "结束", "結束", "The end", "終わり"},
    };
}

// Story 2: texts of every shape the typewriter meets. Only Simplified Chinese is filled in.
namespace shape {
inline constexpr int kChapter = 0;
inline constexpr int kTwo = 1;               // 你好: two units, six bytes
inline constexpr int kSupplementary = 2;     // a, U+1F600, b: four units
inline constexpr int kMarkup = 3;            // rich-text markup is typed like any text
inline constexpr int kEmpty = 4;
inline constexpr int kFitsExactly = 5;       // 24 characters: two full lines at 50
inline constexpr int kLong = 6;              // 160 characters
inline constexpr int kNewLines = 7;          // every unit starts a new line
inline constexpr int kShort = 8;
} // namespace shape

inline const std::string kLongText = Repeat("字", 160);
inline const std::string kNewLinesText = Repeat("\n", 9);

inline std::vector<FixtureLine> SecondStory()
{
    auto narration = [](std::string text) { return FixtureLine{"", "", "", "", std::move(text), "", "", ""}; };
    return {
        {"第一章", "", "", "", "", "", "", ""},
        narration("你好"),
        narration("a\U0001F600b"),
        narration("<b>强</b>"),
        narration(""),
        narration(Repeat("满", 24)),
        narration(kLongText),
        narration(kNewLinesText),
        narration("短"),
    };
}

inline nlohmann::json StoryRows(const std::vector<FixtureLine>& lines)
{
    nlohmann::json rows = nlohmann::json::array();
    int id = 1;
    for (const FixtureLine& fixture : lines)
        rows.push_back({{"id", id++},
                        {"bgm", ""},
                        {"sound", ""},
                        {"name", fixture.name},
                        {"action", fixture.action},
                        {"emotion", fixture.emotion},
                        {"info", fixture.simplified},
                        {"para", fixture.para}});
    return rows;
}

inline nlohmann::json LanguageRow(int id, const std::string& simplified, const std::string& traditional,
                                  const std::string& english, const std::string& japanese)
{
    return {{"id", id}, {"SimChinese", simplified}, {"TraChinese", traditional}, {"English", english}, {"Japanese", japanese}};
}

inline nlohmann::json TextRows(const std::vector<FixtureLine>& lines)
{
    nlohmann::json rows = nlohmann::json::array();
    int id = 1;
    for (const FixtureLine& fixture : lines)
        rows.push_back(LanguageRow(id++, fixture.simplified, fixture.traditional, fixture.english, fixture.japanese));
    return rows;
}

inline std::string StoryTable()
{
    auto card = [](int id, const std::string& name) { return nlohmann::json{{"id", id}, {"name", name}, {"icon", name}, {"info", name + "的介绍"}}; };
    nlohmann::json table = {
        {"Role", {card(1, "阿明"), card(2, "小红")}},
        {"Place", {card(1, "学校")}},
        {"Emoji", {card(1, "开心"), card(2, "生气")}},
        {"BGM", nlohmann::json::array()},
        {"Sound", nlohmann::json::array()},
        {"Story_01", StoryRows(FirstStory())},
        {"Story_02", StoryRows(SecondStory())},
        {"Story_03", nlohmann::json::array()},
        {"ExtraStory_01", nlohmann::json::array()},
    };
    return table.dump();
}

inline std::string MultilingualTable()
{
    nlohmann::json table = {
        {"Interface", nlohmann::json::array()},
        {"Chapter",
         {LanguageRow(1, "第一章", "第一章（繁）", "Chapter One", "第一章（日）"),
          LanguageRow(2, "第二章", "第二章（繁）", "Chapter Two", "第二章（日）")}},
        {"Emoji", {LanguageRow(1, "开心", "開心", "Happy", "嬉しい")}},
        {"RoleName",
         {LanguageRow(1, "阿明", "阿明（繁）", "Ming", "アミン"), LanguageRow(2, "小红", "小紅", "Hong", "ホン")}},
        {"RoleInfo", nlohmann::json::array()},
        {"PlaceName", {LanguageRow(1, "学校", "學校", "School", "学校（日）")}},
        {"PlaceInfo", nlohmann::json::array()},
        {"Story_01", TextRows(FirstStory())},
        {"Story_02", TextRows(SecondStory())},
        {"Story_03", nlohmann::json::array()},
        {"ExtraStory_01", nlohmann::json::array()},
    };
    return table.dump();
}

class DialogueWorld {
public:
    DialogueWorld() : resources(folder.Path(), log), platform(folder.Path(), rt::SystemLanguage::ChineseSimplified)
    {
        log.AddSink(capture);
        folder.Write("Story/Story.json", StoryTable());
        folder.Write("Story/Multilingualism.json", MultilingualTable());
        for (const char* picture : {"Role/阿明", "Role/小红", "Place/学校", "Emoji/开心", "Emoji/生气"})
            folder.Write(std::string("Sprite/") + picture + ".png", kOnePixelPng);
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, &measurer});
        scene->Load([this](rt::ScreenObject& root) { Build(root); });
        Step();   // start-up: the tables are read and the title screen is up
    }
    ~DialogueWorld() { scene.reset(); }
    DialogueWorld(const DialogueWorld&) = delete;
    DialogueWorld& operator=(const DialogueWorld&) = delete;

    // --- Driving
    void Step(int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            scene->Step(1 / 60.f);
    }
    // The end of a black-screen transition: the dialogue screen is shown, prepared and started on
    // the recorded story and chapter.
    void EnterStory(int storyIndex, int chapterIndex = 0, int languageIndex = kSimplifiedChinese)
    {
        languageMgr->languageIndex = languageIndex;
        Record().stotyIndex = storyIndex;
        Record().chapterIndex = chapterIndex;
        uiManager->MainUI->Show();
        mainUI->OnStart();
        mainUI->StartStory();
    }
    // Presents line `index` of the current story through the line player.
    void ShowLine(int index)
    {
        Record().dialogueIndex = index;
        theatre->Show();
    }
    // Steps until the current line is released; the frames it took, or -1 past `limit`.
    int StepUntilReleased(int limit = 2000)
    {
        for (int frames = 0; frames <= limit; ++frames) {
            if (mainUI->IsReleaseClickDialogueLimit())
                return frames;
            Step();
        }
        return -1;
    }
    void ClickDialogueBox() { dialogueBox->Click(); }

    // --- Reading
    Recorder& Record() const { return *dataPool->recorder; }
    int DialogueIndex() const { return Record().dialogueIndex; }
    const std::string& DialogueText() const { return mainUI->dialogue->text; }
    float DialogueFontSize() const { return mainUI->dialogue->fontSize; }
    bool IsPointerShown() const { return mainUI->pointer->Object().IsShownSelf(); }
    const std::shared_ptr<const rt::Image>& AutoPlayFace() const { return autoPlayFace->picture; }
    std::shared_ptr<const rt::Image> Picture(std::string_view path) { return resources.LoadPicture(path); }
    RoleCard* FirstRoleCard() const { return theatre->tableRoleCards.empty() ? nullptr : theatre->tableRoleCards.front(); }

    rt::test::TemporaryFolder folder;
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Resources resources;
    rt::MemoryKeyValueStore store;
    rt::Platform platform;
    rt::FixedWidthTextMeasurer measurer;
    std::unique_ptr<rt::Scene> scene;

    // --- What the layout built
    DataPool* dataPool = nullptr;
    LanguageMgr* languageMgr = nullptr;
    UIManager* uiManager = nullptr;
    TheatreMgr* theatre = nullptr;
    MainUI* mainUI = nullptr;
    rt::Button* dialogueBox = nullptr;
    rt::Picture* autoPlayFace = nullptr;
    rt::Button* essayTextButton = nullptr;
    std::shared_ptr<const rt::Image> autoPlayImage = std::make_shared<rt::Image>(rt::Image{"AutoPlay", {}, 1, 1, {}});
    std::shared_ptr<const rt::Image> pausePlayImage = std::make_shared<rt::Image>(rt::Image{"PausePlay", {}, 1, 1, {}});

private:
    void Build(rt::ScreenObject& root)
    {
        rt::ScreenObject& managers = root.CreateChild("Managers");
        auto& tableReader = managers.CreateChild("TableReader").Add<TableReader>();
        managers.CreateChild("GameManager").Add<GameManager>().tableReader = &tableReader;
        dataPool = &managers.CreateChild("DataPool").Add<DataPool>();
        languageMgr = &managers.CreateChild("LanguageMgr").Add<LanguageMgr>();
        uiManager = &managers.CreateChild("UIManager").Add<UIManager>();
        managers.CreateChild("AudioMgr").Add<AudioMgr>();
        BuildTable(managers.CreateChild("TheatreMgr"), root);

        rt::ScreenObject& interface = root.CreateChild("Interface");
        interface.SetRect({1920, 1080}, {0, 0});
        uiManager->MainUI = &BuildDialogueScreen(interface);
        uiManager->BeginPanel = &interface.CreateChild("BeginPanel");
        uiManager->StoryPanel = &interface.CreateChild("StoryPanel");
        uiManager->SettingPanel = &interface.CreateChild("SettingPanel");
        uiManager->StoryBacktrackPanel = &interface.CreateChild("StoryBacktrackPanel");
        uiManager->CardInfoPanel = &interface.CreateChild("CardInfoPanel");
        uiManager->BlackScreenPanel = &interface.CreateChild("BlackScreenPanel");
    }

    void BuildTable(rt::ScreenObject& stage, rt::ScreenObject& root)
    {
        theatre = &stage.Add<TheatreMgr>();
        root.CreateChild("Light").Add<rt::Light>();
        rt::ScreenObject& table = root.CreateChild("Table");
        theatre->worldCanvas = &table.CreateChild("Cards");
        for (int position = 0; position < 3; ++position) {
            rt::ScreenObject& marker = table.CreateChild("RolePosition" + std::to_string(position));
            marker.SetLocalPosition({-2.0f + 2.0f * float(position), 0.1f, 0});
            theatre->roleCardPoses.push_back(&marker);
        }
        rt::ScreenObject& placeMarker = table.CreateChild("PlacePosition0");
        placeMarker.SetLocalPosition({0, 0.1f, 3});
        theatre->placeCardPoses.push_back(&placeMarker);
        theatre->beginCardPos = &table.CreateChild("Begin");
        theatre->beginCardPos->SetLocalPosition({-8, 0.1f, 0});
        theatre->leaveCardPos = &table.CreateChild("Leave");
        theatre->leaveCardPos->SetLocalPosition({8, 0.1f, 0});
        theatre->roleCardTemplate = &scene->CreateTemplate(table, "RoleCard", [](rt::ScreenObject& card) { BuildCard<RoleCard>(card); });
        theatre->placeCardTemplate = &scene->CreateTemplate(table, "PlaceCard", [](rt::ScreenObject& card) { BuildCard<PlaceCard>(card); });
    }

    template <typename CardKind>
    static void BuildCard(rt::ScreenObject& card)
    {
        card.SetRect({1, 1.5f});
        auto& picture = card.Add<rt::Picture>();
        card.Add<CardKind>().iconPicture = &picture;
    }

    static rt::ScreenObject& Area(rt::ScreenObject& parent, std::string name, rt::Vec2 size)
    {
        rt::ScreenObject& object = parent.CreateChild(std::move(name));
        object.SetRect(size);
        return object;
    }

    rt::ScreenObject& BuildDialogueScreen(rt::ScreenObject& interface)
    {
        rt::ScreenObject& screen = Area(interface, "MainUI", {1920, 1080});
        mainUI = &screen.Add<MainUI>();

        rt::ScreenObject& box = Area(screen, "DialogueBox", {1600, 300});
        mainUI->dialogueBackground = &box.Add<rt::Picture>();
        dialogueBox = &box.Add<rt::Button>();
        mainUI->pointer = &Area(box, "Pointer", {50, 50}).Add<rt::Picture>();
        mainUI->dialogue = &Area(box, "Dialogue", kDialogueRect).Add<rt::Label>();
        mainUI->dialogue->richText = true;

        mainUI->roleCardParent = &Area(box, "RoleGroup", {1600, 300});
        mainUI->talker = &Area(*mainUI->roleCardParent, "Talker", {300, 60}).Add<rt::Label>();
        mainUI->role = &Area(*mainUI->roleCardParent, "Portrait", {240, 300}).Add<rt::Picture>();
        mainUI->placeCardParent = &Area(box, "PlaceGroup", {1600, 300});
        mainUI->placeName = &Area(*mainUI->placeCardParent, "PlaceName", {300, 60}).Add<rt::Label>();
        mainUI->place = &Area(*mainUI->placeCardParent, "Picture", {280, 200}).Add<rt::Picture>();

        mainUI->emojiCard = &Area(screen, "EmojiCard", {120, 120});
        mainUI->emoji = &mainUI->emojiCard->Add<rt::Picture>();

        rt::ScreenObject& autoPlayButton = Area(screen, "AutoPlayButton", {96, 96});
        autoPlayFace = &autoPlayButton.Add<rt::Picture>();
        mainUI->autoPlayBtn = &autoPlayButton.Add<rt::Button>();
        mainUI->autoPlayBtn->targetGraphic = autoPlayFace;
        mainUI->autoPlay = autoPlayImage;
        mainUI->pausePlay = pausePlayImage;
        rt::ScreenObject& historyButton = Area(screen, "HistoryButton", {96, 96});
        historyButton.Add<rt::Picture>();
        mainUI->memoryBtn = &historyButton.Add<rt::Button>();

        rt::ScreenObject& essay = Area(screen, "Essay", {1920, 1080});
        mainUI->essayPanel = &essay.Add<rt::Picture>();
        mainUI->essayImage = &Area(essay, "EssayPage", {680, 880}).Add<rt::Picture>();
        mainUI->beginPos = &essay.CreateChild("EssayStart");
        mainUI->beginPos->SetWorldPosition(kEssayBegin);
        mainUI->formalPos = &essay.CreateChild("EssayRest");
        mainUI->formalPos->SetWorldPosition(kEssayRest);
        rt::ScreenObject& read = Area(essay, "ReadButton", {360, 96});
        read.Add<rt::Picture>();
        mainUI->readBtn = &read.Add<rt::Button>();
        rt::ScreenObject& essayText = Area(essay, "EssayText", {1200, 900});
        mainUI->essayText = &essayText.Add<rt::Picture>();
        essayTextButton = &essayText.Add<rt::Button>();
        return screen;
    }
};

} // namespace dialogue_test
