#pragma once

// The dialogue screen on a play screen: the real managers over real services, the real stage,
// and a dialogue screen whose fields are real labels, pictures and buttons in rectangles of the
// world's own. Text is measured by the fixed-width measurer, so the dialogue label's heights are
// easy to work out: a CJK character is one font size wide, a line 1.2 font sizes high.
//
//     DialogueWorld world;             // loads and runs the first frame: the title screen is up
//     world.EnterStory(0);             // what the end of a black-screen transition does
//     world.Step(42);
//     world.ClickDialogueBox();
//
// The dialogue screen is the world's own, not the play screen's: the typewriter's cases count the
// characters that fill a label of two twelve-character lines, the essay's cases need a page
// that starts its slide away from where it rests across as well as up, and the auto-play button
// shows two faces that the cases tell apart without pictures in the content.
//
// Every line of the fixture story carries its text in the four languages; the story table and
// the multilingual table are both written from the same list, so a line and its texts cannot
// drift apart.

#include <memory>
#include <string>
#include <vector>

#include "game/Model/Card.h"
#include "game/Model/PlaceCard.h"
#include "game/Model/RoleCard.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "tests/game/support/World.h"

namespace dialogue_test {

using namespace game_test;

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

// A line as the story table has it, with its texts in the four languages.
inline FixtureLine Spoken(std::string name, std::string action, std::string para, std::string emotion, LanguageTexts texts)
{
    return {{.name = std::move(name), .action = std::move(action), .emotion = std::move(emotion), .info = texts.simplified, .para = std::move(para)},
            std::move(texts)};
}
inline FixtureLine Narration(std::string simplified)
{
    return Spoken("", "", "", "", {std::move(simplified)});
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
        Spoken("第一章", "", "", "", {}),
        Spoken("", "", "", "", {"很久以前", "很久以前（繁）", "Long ago", "昔々"}),
        Spoken("阿明", "进入", "", "", {}),
        Spoken("阿明", "", "", "开心", {"你好", "你好（繁）", "Hello", "こんにちは"}),
        Spoken("学校", "", "", "", {"学校里", "學校裡", "At school", "学校で"}),
        Spoken("阿明", "离开", "", "", {}),
        Spoken("阿明", "挥手", "", "", {}),
        Spoken("", "", essay, "", {"作文", "作文（繁）", "The essay", "作文（日）"}),
        Spoken("", "", essay, "", {"作文二", "作文二（繁）", "The essay again", "作文二（日）"}),
        Spoken("", "", "", "", {"之后", "之後", "Afterwards", "その後"}),
        Spoken("第二章", "", "", "", {"新的一天", "新的一天（繁）", "A new day", "新しい日"}),
        Spoken("小红", "进入", "", "", {"来了", "來了", "", "来た"}),
        Spoken("", "", "", "", {"结束", "結束", "The end", "終わり"}),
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
    return {
        Spoken("第一章", "", "", "", {}),
        Narration("你好"),
        Narration("a\U0001F600b"),
        Narration("<b>强</b>"),
        Narration(""),
        Narration(Repeat("满", 24)),
        Narration(kLongText),
        Narration(kNewLinesText),
        Narration("短"),
    };
}

inline FixtureContent DialogueContent()
{
    FixtureContent content = FixtureContent::Empty();
    content.AddRole("阿明", "阿明的介绍");
    content.AddRole("小红", "小红的介绍");
    content.AddPlace("学校", "学校的介绍");
    content.AddEmote("开心", "开心的介绍");
    content.AddEmote("生气", "生气的介绍");
    content.SetStory(1, FirstStory());
    content.SetStory(2, SecondStory());
    content.languages["Chapter"] = LanguageRows({{"第一章", "第一章（繁）", "Chapter One", "第一章（日）"},
                                                 {"第二章", "第二章（繁）", "Chapter Two", "第二章（日）"}});
    content.languages["Emoji"] = LanguageRows({{"开心", "開心", "Happy", "嬉しい"}});
    content.languages["RoleName"] = LanguageRows({{"阿明", "阿明（繁）", "Ming", "アミン"}, {"小红", "小紅", "Hong", "ホン"}});
    content.languages["PlaceName"] = LanguageRows({{"学校", "學校", "School", "学校（日）"}});
    return content;
}

class DialogueWorld : public World {
public:
    DialogueWorld() : World({.routePointer = false})
    {
        content = DialogueContent();
        Load(Parts{.stage = true, .ownDialogueScreen = [this](rt::ScreenObject& interface) -> rt::ScreenObject& {
                       return BuildMeasuredDialogueScreen(interface);
                   }});
        Step();   // start-up: the tables are read and the title screen is up
    }

    // --- Driving
    // The end of a black-screen transition: the dialogue screen is shown, prepared and started on
    // the recorded story and chapter.
    void EnterStory(int storyIndex, int chapterIndex = 0, int languageIndex = kSimplifiedChinese)
    {
        languageMgr->languageIndex = languageIndex;
        StartDialogueScreen(storyIndex, chapterIndex);
    }
    // Enters the story at its first chapter in the language and shows line `index` of it.
    void ShowLineOf(int storyIndex, int index, int languageIndex)
    {
        EnterStory(storyIndex, 0, languageIndex);
        ShowLine(index);
    }
    void ClickDialogueBox() { dialogueBox->Click(); }
    // Shows Ming entering, lets the line be released and presses his card; half a second later
    // the card's description panel is open. The card pressed, or none when the line was never
    // released or no card came onto the table.
    RoleCard* PressTheEnteringCard()
    {
        ShowLine(line::kMingEnters);
        if (StepUntilReleased() < 0)
            return nullptr;
        RoleCard* ming = FirstRoleCard();
        if (ming == nullptr)
            return nullptr;
        ming->PointerDown({});
        Step(30);
        return ming;
    }

    // --- Reading
    const std::string& DialogueText() const { return mainUI->dialogue->text; }
    float DialogueFontSize() const { return mainUI->dialogue->fontSize; }
    bool IsPointerShown() const { return mainUI->pointer->Object().IsShownSelf(); }
    const std::shared_ptr<const rt::Image>& AutoPlayFace() const { return autoPlayFace->picture; }
    std::shared_ptr<const rt::Image> Picture(std::string_view path) { return resources.LoadPicture(path); }
    RoleCard* FirstRoleCard() const { return theatreMgr->tableRoleCards.empty() ? nullptr : theatreMgr->tableRoleCards.front().Get(); }

    // --- What the layout built
    rt::Button* dialogueBox = nullptr;
    rt::Picture* autoPlayFace = nullptr;
    rt::Button* essayTextButton = nullptr;
    std::shared_ptr<const rt::Image> autoPlayImage = std::make_shared<rt::Image>(rt::Image{"AutoPlay", {}, 1, 1, {}});
    std::shared_ptr<const rt::Image> pausePlayImage = std::make_shared<rt::Image>(rt::Image{"PausePlay", {}, 1, 1, {}});

private:
    static rt::ScreenObject& Area(rt::ScreenObject& parent, std::string name, rt::Vec2 size)
    {
        rt::ScreenObject& object = parent.CreateChild(std::move(name));
        object.SetRect(size);
        return object;
    }

    rt::ScreenObject& BuildMeasuredDialogueScreen(rt::ScreenObject& interface)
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
