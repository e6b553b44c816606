#include "authoring/TextProof.h"

#include "authoring/Typography.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "game/ContentArrays.h"
#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/Layout/PlayScreen.h"
#include "game/Layout/ScreenSizes.h"
#include "game/Model/Card.h"
#include "game/TheatreMgr.h"
#include "game/UI/FitText.h"
#include "game/UI/MultilingualismText.h"
#include "game/UI/Panel/BlackScreenPanel.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "game/UI/Panel/StoryPanel.h"
#include "game/UI/Slip/StoryBacktrackTextSlip.h"
#include "game/UI/UIManager.h"
#include "runtime/Camera.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/text/TextMarkup.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/pointer/PointerReceiver.h"
#include "runtime/text/Utf8.h"
#include "runtime/widgets/Canvas.h"
#include "runtime/widgets/Graphic.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/widgets/VerticalStack.h"

namespace {

constexpr const char* kTable = "Story/Multilingualism.json";
constexpr float kFrameTime = 1.0f / 60;

std::string StoryArray(int storyNumber)
{
    return std::string(content::StoryArrayName(storyNumber));
}

std::string CardArray(int kind)
{
    return std::string(content::CardTextArrayName(kind));
}

std::string Column(const Language& row, int languageIndex)
{
    switch (languageIndex) {
    case content::kSimplifiedChinese: return row.SimChinese;
    case content::kTraditionalChinese: return row.TraChinese;
    case content::kEnglish: return row.English;
    case content::kJapanese: return row.Japanese;
    default: return "";
    }
}

std::string Entry(const std::string& array, size_t position)
{
    return std::string(array) + "[" + std::to_string(position) + "]";
}

// A label that a scrolled list sizes to its text has all the height it wants: only its width
// counts. (Labels inside fixed-size rows of a list, such as the chapter buttons, do not.)
bool IsScrolled(const rt::Label& label)
{
    const rt::ScreenObject* content = label.Object().Parent();
    if (content == nullptr)
        return false;
    const auto* stack = content->Get<rt::VerticalStack>();
    if (stack == nullptr || !stack->sizeChildrenToText)
        return false;
    for (const rt::ScreenObject* object = content->Parent(); object != nullptr; object = object->Parent())
        if (const auto* view = object->Get<rt::ScrollView>(); view != nullptr && view->content == content)
            return true;
    return false;
}

// "StoryPanel/StoryList/StoryButtons/StoryOne/Title": where a label stands on the play screen.
std::string PathOf(const rt::ScreenObject& object)
{
    std::string path = object.Name();
    for (const rt::ScreenObject* parent = object.Parent(); parent != nullptr && parent->Parent() != nullptr;
         parent = parent->Parent()) {
        if (parent->Name() == "Interface" || parent->Name() == "Canvas")
            break;
        path = parent->Name() + "/" + path;
    }
    return path;
}

// Where an interface object stands on the screen (its world corners are screen pixels there).
rt::Rect ScreenArea(const rt::ScreenObject& object)
{
    auto corners = object.WorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

void ShowTile(const ProofSetup& setup, rt::Scene& scene, const char* sheet, int languageIndex, const rt::ScreenObject& frame)
{
    if (setup.onTileShown)
        setup.onTileShown(scene, ProofTile{sheet, LanguageColumnName(languageIndex), ArrangementName(setup.shape), ScreenArea(frame)});
}

// What a shape needs besides the fit (ScreenSizes.h): the smallest font sizes, in logical
// pixels; how tall a card's name must stand on the screen, in pixels of the window it is seen
// in; the side of the smallest touch area. Zero where the shape asks nothing.
struct SizeRules {
    float text = 0;
    float storyText = 0;
    float readableHeight = 0;
    float windowPixelsPerLogical = 1;
    float touch = 0;
    const char* windowPixels = "px";   // how the report calls the window's pixels
    const char* whoNeeds = "";         // "a phone needs"

    bool ChecksAnything() const { return text > 0 || readableHeight > 0 || touch > 0; }
};

SizeRules RulesFor(const rt::ScreenShape& shape)
{
    constexpr float kReadableHeight = 12;   // pixels of the default window, CSS pixels of a phone
    if (shape.isSmall)
        return {sizes::kPhoneText, sizes::kPhoneStoryText, kReadableHeight, 1 / sizes::kLogicalPerPhonePoint,
                sizes::kPhoneTouch, "CSS px", "a phone needs"};
    if (!shape.IsPortrait())
        // The default 1280x720 window shows the 1920x1080 screen at two thirds.
        return {sizes::kDesktopText, sizes::kDesktopText, kReadableHeight, kReadableHeight / sizes::kDesktopText, 0, "px",
                "the default window needs"};
    // A tall screen that is not held in the hand: its text sizes are the phone's by the
    // layout's own rule, and only the fit is the proof's to check there.
    return {};
}

// "30", "33.2": a size as the report gives it.
std::string Pixels(float size)
{
    const long tenths = std::lround(size * 10);
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "");
}

// What a text is, for the size it needs.
enum class TextKind {
    Plain,
    StoryLine,   // the story's lines in the dialogue box
    OnTable,     // lies on a card on the table: measured by its height on the screen instead
};

class Checker {
public:
    Checker(ProofReport& report, int languageIndex, bool keepBreaks, const rt::ScreenShape& shape)
        : m_report(report), m_languageIndex(languageIndex), m_keepBreaks(keepBreaks), m_rules(RulesFor(shape)),
          m_arrangement(ArrangementSuffix(shape))
    {
    }

    // The screen the texts checked from now on are counted for.
    void BeginScreen(const std::string& screen)
    {
        auto found = std::find_if(m_report.screens.begin(), m_report.screens.end(),
                                  [&](const ProofScreenCount& count) { return count.screen == screen; });
        if (found == m_report.screens.end()) {
            m_report.screens.push_back({screen, 0});
            found = m_report.screens.end() - 1;
        }
        m_screen = static_cast<size_t>(found - m_report.screens.begin());
    }

    // False, and the field is reported as missing with what goes unchecked without it, when
    // `field` is null.
    bool Require(const void* field, const std::string& name, const std::string& uncheckedTexts)
    {
        if (field != nullptr)
            return true;
        Unchecked(name + " is missing: " + uncheckedTexts + " were not checked");
        return false;
    }
    // Reported once, whichever language found it.
    void Unchecked(const std::string& what)
    {
        if (std::find(m_report.unchecked.begin(), m_report.unchecked.end(), what) == m_report.unchecked.end())
            m_report.unchecked.push_back(what);
    }

    // Fits the label the way the game does (its FitText, if any) and reports what still does
    // not fit its frame, once per entry and language, and a font size under what the shape
    // needs, once per entry, language and frame.
    void Check(rt::Label& label, const std::string& entry, const std::string& frame, TextKind kind = TextKind::Plain)
    {
        if (FitText* fit = label.Object().Get<FitText>())
            fit->Fit();
        ++m_report.textsChecked;
        if (m_screen < m_report.screens.size())
            ++m_report.screens[m_screen].texts;
        const std::string key = entry + "." + LanguageColumnName(m_languageIndex);
        CheckSetting(label, key, frame);
        if (kind != TextKind::OnTable)
            CheckFontSize(label, key, frame, kind == TextKind::StoryLine ? m_rules.storyText : m_rules.text);
        TextOverflow overflow = OverflowOf(label);
        if (IsScrolled(label))
            overflow.bottom = 0;
        if (overflow.Fits())
            return;
        if (!m_reported.insert(key).second)
            return;
        const bool below = overflow.bottom > 0.5f;
        const long pixels = std::lround(std::ceil(below ? overflow.bottom : overflow.right));
        m_report.problems.push_back(std::string(kTable) + ": " + key + ": " + std::to_string(pixels) + " px past the " +
                                    (below ? "bottom" : "right edge") + " of the " + frame + m_arrangement);
    }

    // How tall the label's text, as fitted, stands on the screen when its card lies at each of
    // `places`, through the main camera; the lowest is reported when it is under what the shape
    // needs. The card is moved there and back.
    void CheckHeightOnTable(rt::Label& label, rt::ScreenObject& card, const std::vector<rt::ScreenObject*>& places,
                            const std::string& entry, const std::string& frame)
    {
        const rt::Camera* camera = rt::Camera::Main(label.GetScene());
        if (m_rules.readableHeight <= 0 || label.text.empty() || camera == nullptr)
            return;
        const rt::Vec3 standing = card.WorldPosition();
        float lowest = -1;
        std::string lowestPlace;
        for (rt::ScreenObject* place : places) {
            card.SetWorldPosition(place->WorldPosition());
            const rt::Mat4 world = label.Object().WorldMatrix();
            const rt::Vec3 top = camera->WorldToScreenPoint(world.TransformPoint({0, label.fontSize / 2, 0}));
            const rt::Vec3 bottom = camera->WorldToScreenPoint(world.TransformPoint({0, -label.fontSize / 2, 0}));
            const float height = std::hypot(top.x - bottom.x, top.y - bottom.y) * m_rules.windowPixelsPerLogical;
            if (lowest < 0 || height < lowest) {
                lowest = height;
                lowestPlace = place->Name();
            }
        }
        card.SetWorldPosition(standing);
        const std::string key = entry + "." + LanguageColumnName(m_languageIndex);
        if (lowest < 0 || lowest + 0.05f >= m_rules.readableHeight || !m_shortOnes.insert(frame + " " + key).second)
            return;
        m_report.shortfalls.push_back(std::string(kTable) + ": " + key + ": " + Pixels(lowest) + " " + m_rules.windowPixels +
                                      " high on the screen on the " + frame + " at " + lowestPlace + ", under the " +
                                      Pixels(m_rules.readableHeight) + " " + m_rules.windowPixels + " " + m_rules.whoNeeds +
                                      m_arrangement);
    }

    int LanguageIndex() const { return m_languageIndex; }

    static std::string ArrangementSuffix(const rt::ScreenShape& shape)
    {
        const std::string name = ArrangementName(shape);
        return name == "landscape" ? "" : " (" + name + ")";
    }

private:
    // The font size the label's text is laid out at on the screen, its scale and its parents'
    // counted in.
    void CheckFontSize(const rt::Label& label, const std::string& key, const std::string& frame, float needed)
    {
        if (needed <= 0 || label.text.empty())
            return;
        const rt::ScreenObject& object = label.Object();
        const float scale = object.HasRect() && object.Size().y > 0 ? ScreenArea(object).height / object.Size().y : 1;
        const float size = label.fontSize * scale;
        if (size + 0.05f >= needed || !m_shortOnes.insert(frame + " " + key).second)
            return;
        m_report.shortfalls.push_back(std::string(kTable) + ": " + key + ": " + Pixels(size) + " px text in the " + frame +
                                      ", under the " + Pixels(needed) + " px " + m_rules.whoNeeds + m_arrangement);
    }

    // How the text is broken into lines in its frame: kept for the author, and read as a
    // typesetter would read it.
    void CheckSetting(const rt::Label& label, const std::string& key, const std::string& frame)
    {
        rt::TextMeasurer* measurer = label.GetScene().GetServices().textMeasurer;
        if (measurer == nullptr || label.text.empty() || !m_set.insert(frame + " " + key).second)
            return;
        const float width = label.wrap && label.Object().HasRect() ? label.Object().Size().x : 0;
        const rt::TextStyle style = label.Style();
        const rt::TextLayoutResult layout = measurer->Layout(label.LaidOutText(), style, width, label.LaidOutOptions());

        // The lines, paragraph by paragraph, against the text without its markup.
        std::u32string plain;
        for (const rt::StyledCharacter& character : rt::ParseStyledText(label.LaidOutText(), style).characters)
            for (size_t offset = 0; offset < character.text.size();)
                plain += rt::DecodeUtf8(character.text, offset);
        std::vector<std::vector<std::string>> paragraphs(1);
        std::vector<std::string> allLines;
        size_t position = 0;
        for (const rt::TextLine& line : layout.lines) {
            std::string text;
            for (const rt::TextRun& run : line.runs)
                text += run.text;
            paragraphs.back().push_back(text);
            allLines.push_back(text);
            position += rt::CountCodePoints(text);
            while (position < plain.size() && plain[position] == U' ')
                ++position;
            if (position < plain.size() && plain[position] == U'\n') {
                ++position;
                paragraphs.emplace_back();
            }
        }
        if (m_keepBreaks)
            m_report.breaks.push_back({frame + " " + key + m_arrangement, allLines});
        if (width <= 0)
            return;

        std::vector<std::string> faults;
        auto measure = [&](std::string_view text) { return measurer->Layout(text, style, 0).width; };
        size_t paragraphStart = 0;
        for (const auto& lines : paragraphs) {
            size_t paragraphEnd = plain.find(U'\n', paragraphStart);
            if (paragraphEnd == std::u32string::npos)
                paragraphEnd = plain.size();
            std::string paragraph;
            for (size_t index = paragraphStart; index < paragraphEnd; ++index)
                rt::AppendUtf8(paragraph, plain[index]);
            for (std::string& fault : TypographicFaults(paragraph, lines, width, measure))
                faults.push_back(std::move(fault));
            paragraphStart = paragraphEnd + 1;
        }
        rt::LayoutOptions greedy = label.LaidOutOptions();
        greedy.breaking = rt::LineBreaking::Greedy;
        const size_t greedyLines = measurer->Layout(label.LaidOutText(), style, width, greedy).lines.size();
        if (layout.lines.size() > greedyLines)
            faults.push_back(std::to_string(layout.lines.size()) + " lines where filling each line takes " +
                             std::to_string(greedyLines));
        for (const std::string& fault : faults)
            m_report.typographicFaults.push_back(std::string(kTable) + ": " + key + ": " + fault + " in the " + frame +
                                                 m_arrangement);
    }

    ProofReport& m_report;
    int m_languageIndex;
    bool m_keepBreaks;
    SizeRules m_rules;
    std::string m_arrangement;   // what a line ends in: "" or " (portrait)"
    std::set<std::string> m_set;   // the texts whose setting was read
    size_t m_screen = static_cast<size_t>(-1);
    std::set<std::string> m_reported;
    std::set<std::string> m_shortOnes;   // the texts reported too small, by frame
};

// The row of the interface list whose text, in the language of the moment, is `text`.
std::string InterfaceEntry(const std::string& text, int languageIndex)
{
    const auto& rows = LanguageMgr::I->InterfaceLanguage;
    for (size_t position = 0; position < rows.size(); ++position)
        if (Column(rows[position], languageIndex) == text)
            return Entry("Interface", position);
    return "Interface[?]";
}

void CheckInterfaceLabels(rt::Scene& scene, Checker& checker)
{
    checker.BeginScreen("interface labels");
    const int languageIndex = checker.LanguageIndex();
    for (MultilingualismText* text : scene.FindAll<MultilingualismText>(/*includeHidden=*/true)) {
        rt::Label* label = text->Object().Get<rt::Label>();
        const std::string path = PathOf(text->Object());
        if (!checker.Require(label, "the Label beside the interface text at " + path, "its texts"))
            continue;
        const auto& rows = LanguageMgr::I->InterfaceLanguage;
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Language& candidate) { return candidate.id == text->id; });
        if (row == rows.end()) {
            checker.Unchecked("the Interface list has no row with id " + std::to_string(text->id) + ": the label " + path +
                              " was not checked");
            continue;
        }
        label->SetText(Column(*row, languageIndex));
        checker.Check(*label, Entry("Interface", size_t(row - rows.begin())), "label " + path);
    }
}

// The typewriter's own fitting loop, unit by unit, as a line is typed.
void TypeLine(MainUI& dialogue, const std::string& text)
{
    dialogue.dialogue->text.clear();
    dialogue.dialogue->typedTowards = text;
    dialogue.RefreshDialogueLength();
    for (size_t offset = 0; offset < text.size();) {
        char32_t character = rt::DecodeUtf8(text, offset);
        rt::AppendUtf8(dialogue.dialogue->text, character);
        for (int unit = 0; unit < (character >= 0x10000 ? 2 : 1); ++unit)
            dialogue.AdjustDialogueOverLength();
    }
}

void CheckDialogue(Checker& checker)
{
    checker.BeginScreen("dialogue screen");
    MainUI* dialogue = MainUI::I;
    if (!checker.Require(dialogue, "MainUI", "the dialogue screen's texts"))
        return;
    if (checker.Require(dialogue->dialogue, "MainUI.dialogue", "the lines in the dialogue box")) {
        for (auto& [storyNumber, lines] : LanguageMgr::I->StoryLanguages) {
            auto story = DataPool::I->Stories.find(storyNumber);
            for (size_t position = 0; position < lines.size(); ++position) {
                std::string text = Column(lines[position], checker.LanguageIndex());
                if (text.empty())
                    continue;
                // A chapter row is shown as its heading: the chapter's title, then the row's text.
                if (story != DataPool::I->Stories.end() && position < story->second.size() &&
                    DataPool::IsChapterRow(story->second[position]))
                    text = LanguageMgr::I->GetChapterText(story->second[position].name) + MainUI::kChapterTitleSeparator + text;
                TypeLine(*dialogue, text);
                checker.Check(*dialogue->dialogue, Entry(StoryArray(storyNumber), position), "dialogue box", TextKind::StoryLine);
            }
        }
        dialogue->dialogue->text.clear();
        dialogue->dialogue->typedTowards.clear();
        dialogue->RefreshDialogueLength();
    }
    // The name tags over the box: a role's name or a place's.
    for (auto [type, label, field] : {std::tuple{content::kRoleNameText, dialogue->talker, "MainUI.talker"},
                                      std::tuple{content::kPlaceNameText, dialogue->placeName, "MainUI.placeName"}}) {
        if (!checker.Require(label, field, std::string("the ") + CardArray(type) + " texts in the name tag"))
            continue;
        const auto& rows = LanguageMgr::I->CardLanguages[type];
        for (size_t position = 0; position < rows.size(); ++position) {
            label->SetText(Column(rows[position], checker.LanguageIndex()));
            checker.Check(*label, Entry(CardArray(type), position), "name tag");
        }
        label->SetText("");
    }
}

// Every card's name as it lies on the table, on the card templates' own labels: a template is
// never shown, and each card is built afresh from it.
void CheckTableCards(Checker& checker)
{
    checker.BeginScreen("cards on the table");
    TheatreMgr* theatre = TheatreMgr::I;
    if (!checker.Require(theatre, "TheatreMgr", "the cards' names on the table"))
        return;
    for (auto [type, cardTemplate, field, frame, places] :
         {std::tuple{content::kRoleNameText, theatre->roleCardTemplate, "TheatreMgr.roleCardTemplate", "role card's name plate",
                     &theatre->roleCardPoses},
          std::tuple{content::kPlaceNameText, theatre->placeCardTemplate, "TheatreMgr.placeCardTemplate", "place card's ribbon",
                     &theatre->placeCardPoses}}) {
        const std::string unchecked = std::string("the ") + CardArray(type) + " texts on the cards";
        if (!checker.Require(cardTemplate, field, unchecked))
            continue;
        Card* card = cardTemplate->Get<Card>();
        if (!checker.Require(card ? card->nameLabel : nullptr, std::string(field) + "'s Card.nameLabel", unchecked))
            continue;
        const auto& rows = LanguageMgr::I->CardLanguages[type];
        for (size_t position = 0; position < rows.size(); ++position) {
            card->nameLabel->SetText(Column(rows[position], checker.LanguageIndex()));
            checker.Check(*card->nameLabel, Entry(CardArray(type), position), frame, TextKind::OnTable);
            checker.CheckHeightOnTable(*card->nameLabel, *cardTemplate, *places, Entry(CardArray(type), position), frame);
        }
        card->nameLabel->SetText("");
    }
}

void ShowHistoryStyles(rt::Scene& scene, StoryBacktrackPanel& panel, int languageIndex, const ProofSetup& setup);

void CheckHistory(rt::Scene& scene, Checker& checker, const ProofSetup& setup)
{
    checker.BeginScreen("history");
    const std::string unchecked = "the history's rows";
    auto* panelObject = UIManager::I->StoryBacktrackPanel;
    StoryBacktrackPanel* panel = panelObject ? panelObject->FindInDescendants<StoryBacktrackPanel>(true) : nullptr;
    if (!checker.Require(panel, "StoryBacktrackPanel", unchecked) ||
        !checker.Require(panel->storyBacktrackTextTemplate, "StoryBacktrackPanel.storyBacktrackTextTemplate", unchecked) ||
        !checker.Require(panel->textParent, "StoryBacktrackPanel.textParent", unchecked))
        return;
    rt::ScreenObject& row = scene.Copy(*panel->storyBacktrackTextTemplate, *panel->textParent);
    StoryBacktrackTextSlip* slip = row.FindInDescendants<StoryBacktrackTextSlip>(true);
    if (!checker.Require(slip, "the history row template's StoryBacktrackTextSlip", unchecked) ||
        !checker.Require(slip->dialogue, "StoryBacktrackTextSlip.dialogue", "the lines in the history's rows")) {
        row.Destroy();
        return;
    }
    const int languageIndex = checker.LanguageIndex();
    // Every row of the history is a fresh copy at the template's size; the fitting loop only
    // ever shrinks.
    const float templateSize = slip->dialogue->fontSize;
    for (auto& [storyNumber, texts] : LanguageMgr::I->StoryLanguages) {
        auto story = DataPool::I->Stories.find(storyNumber);
        for (size_t position = 0; position < texts.size(); ++position) {
            std::string info = Column(texts[position], languageIndex);
            slip->dialogue->fontSize = templateSize;
            const bool chapterRow = story != DataPool::I->Stories.end() && position < story->second.size() &&
                                    DataPool::IsChapterRow(story->second[position]);
            if (chapterRow) {
                slip->ShowChapterRow(LanguageMgr::I->GetChapterText(story->second[position].name), info);
                checker.Check(*slip->dialogue, Entry(StoryArray(storyNumber), position), "history row (chapter style)");
            } else {
                slip->ShowRole("", "", info);
                checker.Check(*slip->dialogue, Entry(StoryArray(storyNumber), position), "history row");
            }
        }
    }
    for (auto [type, label, field] : {std::tuple{content::kRoleNameText, slip->roleName, "StoryBacktrackTextSlip.roleName"},
                                      std::tuple{content::kPlaceNameText, slip->placeName, "StoryBacktrackTextSlip.placeName"}}) {
        if (!checker.Require(label, field, std::string("the ") + CardArray(type) + " texts in the history's rows"))
            continue;
        const auto& rows = LanguageMgr::I->CardLanguages[type];
        for (size_t position = 0; position < rows.size(); ++position) {
            label->SetText(Column(rows[position], languageIndex));
            checker.Check(*label, Entry(CardArray(type), position), "history row's name");
        }
    }
    if (checker.Require(slip->emojiName, "StoryBacktrackTextSlip.emojiName", "the Emoji texts in the history's rows")) {
        const auto& rows = LanguageMgr::I->EmojiLanguage;
        for (size_t position = 0; position < rows.size(); ++position) {
            slip->emojiName->SetText(Column(rows[position], languageIndex));
            checker.Check(*slip->emojiName, Entry("Emoji", position), "history row's emote");
        }
    }
    row.Destroy();
    if (setup.onTileShown)
        ShowHistoryStyles(scene, *panel, languageIndex, setup);
}

// A row of each style with the longest text of that style, in the history screen.
void ShowHistoryStyles(rt::Scene& scene, StoryBacktrackPanel& panel, int languageIndex, const ProofSetup& setup)
{
    std::string longestLine, longestChapter, chapterTitle;
    for (auto& [storyNumber, texts] : LanguageMgr::I->StoryLanguages) {
        auto story = DataPool::I->Stories.find(storyNumber);
        for (size_t position = 0; position < texts.size(); ++position) {
            std::string info = Column(texts[position], languageIndex);
            const bool chapterRow = story != DataPool::I->Stories.end() && position < story->second.size() &&
                                    DataPool::IsChapterRow(story->second[position]);
            if (chapterRow && info.size() >= longestChapter.size()) {
                longestChapter = info;
                chapterTitle = LanguageMgr::I->GetChapterText(story->second[position].name);
            } else if (!chapterRow && info.size() > longestLine.size()) {
                longestLine = info;
            }
        }
    }
    auto column = [languageIndex](const std::vector<Language>& rows) {
        return rows.empty() ? std::string() : Column(rows.front(), languageIndex);
    };
    const std::string roleName = column(LanguageMgr::I->CardLanguages[content::kRoleNameText]);
    const std::string placeName = column(LanguageMgr::I->CardLanguages[content::kPlaceNameText]);
    const std::string emoji = column(LanguageMgr::I->EmojiLanguage);

    // The screen first, then the row alone at the top of its list: showing the screen rebuilds
    // the list.
    UIManager::I->ShowStoryBacktrackPanel();
    for (rt::ScreenObject* other : panel.textParent->Children())
        other->Hide();
    rt::ScreenObject& row = scene.Copy(*panel.storyBacktrackTextTemplate, *panel.textParent);
    StoryBacktrackTextSlip* found = row.FindInDescendants<StoryBacktrackTextSlip>(true);
    if (found == nullptr || found->dialogue == nullptr) {
        row.Destroy();
        UIManager::I->HideStoryBacktrackPanel();
        return;
    }
    StoryBacktrackTextSlip& slip = *found;
    const float templateSize = slip.dialogue->fontSize;
    auto shoot = [&](auto show) {
        slip.dialogue->fontSize = templateSize;
        show();
        for (rt::Label* label : {slip.roleName, slip.placeName})
            if (FitText* fit = label ? label->Object().Get<FitText>() : nullptr)
                fit->Fit();
        if (auto* stack = row.Parent() ? row.Parent()->Get<rt::VerticalStack>() : nullptr)
            stack->Relayout();
        for (rt::ScrollView* view : scene.FindAll<rt::ScrollView>())
            view->UpdateLayout();
        ShowTile(setup, scene, "history", languageIndex, row);
    };
    shoot([&] { slip.ShowRole(roleName, emoji, longestLine); });
    shoot([&] { slip.ShowRole(roleName, "", longestLine); });
    shoot([&] { slip.ShowPlace(placeName, longestLine); });
    shoot([&] { slip.ShowChapterRow(chapterTitle, longestChapter); });
    row.Destroy();
    UIManager::I->HideStoryBacktrackPanel();
}

// Every chapter button of every story, as the selection builds them. The list is left showing
// the story checked last.
void CheckChapterButtons(rt::Scene& scene, Checker& checker, const ProofSetup& setup)
{
    checker.BeginScreen("story selection");
    StoryPanel* selection = scene.FindFirst<StoryPanel>(/*includeHidden=*/true);
    if (!checker.Require(selection, "StoryPanel", "the chapter buttons") ||
        !checker.Require(selection->chapterButtonsParent, "StoryPanel.chapterButtonsParent", "the chapter buttons") ||
        !checker.Require(selection->chapterButtonTemplate, "StoryPanel.chapterButtonTemplate", "the chapter buttons"))
        return;
    // A copy of a template takes its name; the list holds the back button too.
    const std::string& buttonName = selection->chapterButtonTemplate->Name();
    // Shown first: showing the selection goes back to its story buttons.
    if (setup.onTileShown)
        UIManager::I->StoryPanel->Show();
    for (auto& [storyNumber, lines] : DataPool::I->Stories) {
        selection->OnClick_IntoStory(storyNumber - 1);
        std::vector<std::string> entries;
        for (const Story& line : lines)
            if (DataPool::IsChapterRow(line)) {
                const Language* row = LanguageMgr::I->CheckChapterText(line.name);
                const auto& chapters = LanguageMgr::I->ChapterLanguage;
                entries.push_back(row ? Entry("Chapter", size_t(row - chapters.data())) : "Chapter[?]");
            }
        size_t chapter = 0;
        for (rt::ScreenObject* button : selection->chapterButtonsParent->Children()) {
            if (button->IsDestroyPending() || button->Name() != buttonName)
                continue;
            rt::Label* label = button->FindInDescendants<rt::Label>(true);
            if (chapter < entries.size() &&
                checker.Require(label, "the Label of the chapter button " + PathOf(*button), "the chapters' titles on it"))
                checker.Check(*label, entries[chapter], "chapter button");
            ++chapter;
        }
        if (chapter != entries.size())
            checker.Unchecked("the story selection built " + std::to_string(chapter) + " chapter buttons for the " +
                              std::to_string(entries.size()) + " chapters of " + StoryArray(storyNumber) +
                              ": the chapters' titles were not all checked");
        if (setup.onTileShown) {
            // The buttons of the visit before go at the end of the frame; until then they
            // are only left out of the list.
            for (rt::ScreenObject* button : selection->chapterButtonsParent->Children())
                if (button->IsDestroyPending())
                    button->Hide();
            if (auto* stack = selection->chapterButtonsParent->Get<rt::VerticalStack>())
                stack->Relayout();
            if (selection->scrollView != nullptr)
                selection->scrollView->UpdateLayout();
            for (rt::ScreenObject* button : selection->chapterButtonsParent->Children())
                if (button->IsShownSelf() && button->FindInDescendants<FitText>(true) != nullptr)
                    ShowTile(setup, scene, "chapters", checker.LanguageIndex(), *button);
        }
    }
    if (setup.onTileShown)
        UIManager::I->StoryPanel->Hide();
}

void CheckCardPanel(rt::Scene& scene, Checker& checker, const ProofSetup& setup)
{
    checker.BeginScreen("card panel");
    rt::ScreenObject* object = UIManager::I->CardInfoPanel;
    CardInfoPanel* panel = object ? object->FindInDescendants<CardInfoPanel>(true) : nullptr;
    if (object != nullptr && panel == nullptr)
        panel = object->Get<CardInfoPanel>();
    if (!checker.Require(panel, "CardInfoPanel", "the cards' names and descriptions in the card panel"))
        return;
    for (const content::CardTextArray& array : content::kCardTextArrays) {
        const int type = array.kind;
        const bool isName = type == content::kRoleNameText || type == content::kPlaceNameText;
        rt::Label* label = isName ? panel->cardName : panel->cardInfo;
        if (!checker.Require(label, isName ? "CardInfoPanel.cardName" : "CardInfoPanel.cardInfo",
                             std::string("the ") + CardArray(type) + " texts in the card panel"))
            continue;
        const auto& rows = LanguageMgr::I->CardLanguages[type];
        for (size_t position = 0; position < rows.size(); ++position) {
            label->SetText(Column(rows[position], checker.LanguageIndex()));
            checker.Check(*label, Entry(CardArray(type), position), "card panel");
        }
    }
    if (!setup.onTileShown || panel->cardName == nullptr || panel->cardInfo == nullptr)
        return;
    // Every card as a player opens it, its name over its description, over the table (the
    // title screen would be drawn over it).
    UIManager::I->BeginPanel->Hide();
    UIManager::I->ShowCardInfoPanel();
    panel->Object().SetWorldPosition({200, 900, panel->Object().WorldPosition().z});
    for (auto [nameType, infoType] : {std::pair{content::kRoleNameText, content::kRoleInfoText},
                                      std::pair{content::kPlaceNameText, content::kPlaceInfoText}}) {
        const auto& names = LanguageMgr::I->CardLanguages[nameType];
        const auto& infos = LanguageMgr::I->CardLanguages[infoType];
        for (size_t position = 0; position < names.size(); ++position) {
            panel->cardName->SetText(Column(names[position], checker.LanguageIndex()));
            panel->cardInfo->SetText(position < infos.size() ? Column(infos[position], checker.LanguageIndex()) : "");
            for (rt::Label* label : {panel->cardName, panel->cardInfo})
                if (FitText* fit = label->Object().Get<FitText>())
                    fit->Fit();
            ShowTile(setup, scene, "cards", checker.LanguageIndex(), panel->Object());
        }
    }
    UIManager::I->HideCardInfoPanel();
    UIManager::I->BeginPanel->Show();
}

void CheckBlackScreen(rt::Scene& scene, Checker& checker)
{
    checker.BeginScreen("black screen");
    const std::string unchecked = "the stories' titles and the closing line";
    BlackScreenPanel* black = scene.FindFirst<BlackScreenPanel>(/*includeHidden=*/true);
    if (!checker.Require(black, "BlackScreenPanel", unchecked) || !checker.Require(black->text, "BlackScreenPanel.text", unchecked) ||
        !checker.Require(DataPool::I->recorder.get(), "DataPool.recorder", unchecked))
        return;
    Recorder& record = *DataPool::I->recorder;
    const int savedStory = record.stotyIndex;
    for (const content::StoryArray& array : content::kStoryArrays) {
        record.stotyIndex = array.storyNumber - 1;
        black->SetStoryTextInfo();
        checker.Check(*black->text, InterfaceEntry(black->text->text, checker.LanguageIndex()), "black screen");
        black->StoryConclusion();
        checker.Check(*black->text, InterfaceEntry(black->text->text, checker.LanguageIndex()), "black screen");
    }
    record.stotyIndex = savedStory;
}

bool TakesPress(const rt::ScreenObject& object)
{
    for (const auto& behaviour : object.Behaviours())
        if (auto* receiver = dynamic_cast<const rt::PointerReceiver*>(behaviour.get()); receiver && receiver->TakesPress())
            return true;
    return false;
}

bool TakesPointer(const rt::ScreenObject& object)
{
    for (rt::Graphic* graphic : object.GetAll<rt::Graphic>())
        if (graphic->raycastTarget)
            return true;
    return false;
}

bool LetsPointerThrough(const rt::ScreenObject& object)
{
    for (rt::GroupFader* fader : object.GetAll<rt::GroupFader>())
        if (!fader->blocksPointer)
            return true;
    return false;
}

bool OnWorldCanvas(const rt::ScreenObject& object)
{
    for (const rt::ScreenObject* above = &object; above != nullptr; above = above->Parent())
        if (const auto* canvas = above->Get<rt::Canvas>())
            return canvas->space == rt::Canvas::Space::World;
    return false;
}

// The area of the screen an object's rectangle covers: on a world canvas as the main camera sees
// it, the box around its corners.
rt::Rect SeenArea(const rt::ScreenObject& object)
{
    if (!OnWorldCanvas(object))
        return ScreenArea(object);
    const rt::Camera* camera = rt::Camera::Main(object.GetScene());
    if (camera == nullptr)
        return {};
    float left = 0, right = 0, bottom = 0, top = 0;
    bool first = true;
    for (const rt::Vec3& corner : object.WorldCorners()) {
        const rt::Vec3 seen = camera->WorldToScreenPoint(corner);
        left = first ? seen.x : std::min(left, seen.x);
        right = first ? seen.x : std::max(right, seen.x);
        bottom = first ? seen.y : std::min(bottom, seen.y);
        top = first ? seen.y : std::max(top, seen.y);
        first = false;
    }
    return {left, bottom, right - left, top - bottom};
}

// The largest area that takes the pointer for `control`: its own rectangle or one of its
// children's (an invisible touch area, a picture) that carries a graphic the pointer hits and
// has no control of its own nearer. The one whose shorter side is longest.
rt::Vec2 TouchAreaOf(const rt::ScreenObject& control)
{
    rt::Vec2 best{0, 0};
    auto consider = [&best](const rt::ScreenObject& object) {
        if (!object.HasRect() || !TakesPointer(object))
            return;
        const rt::Rect area = SeenArea(object);
        const float shorter = std::min(area.width, area.height);
        if (shorter > std::min(best.x, best.y) ||
            (shorter == std::min(best.x, best.y) && area.width * area.height > best.x * best.y))
            best = {area.width, area.height};
    };
    auto walk = [&consider](auto& self, const rt::ScreenObject& object) -> void {
        consider(object);
        for (const rt::ScreenObject* child : object.Children())
            if (child->IsShownSelf() && !child->IsDestroyPending() && !LetsPointerThrough(*child) && !TakesPress(*child))
                self(self, *child);
    };
    walk(walk, control);
    return best;
}

// Every control that takes a press, shown or not (most screens are hidden until opened), as it
// offers itself to a finger. A card is measured lying at each place of its kind on the table,
// where a player presses it; a template of the interface stands for every copy made of it.
void CheckControls(rt::Scene& scene, const rt::ScreenShape& shape, ProofReport& report)
{
    const SizeRules rules = RulesFor(shape);
    if (rules.touch <= 0)
        return;
    const std::string arrangement = Checker::ArrangementSuffix(shape);
    std::map<const rt::ScreenObject*, const std::vector<rt::ScreenObject*>*> cardPlaces;
    if (TheatreMgr* theatre = TheatreMgr::I) {
        if (theatre->roleCardTemplate != nullptr)
            cardPlaces[theatre->roleCardTemplate] = &theatre->roleCardPoses;
        if (theatre->placeCardTemplate != nullptr)
            cardPlaces[theatre->placeCardTemplate] = &theatre->placeCardPoses;
    }
    std::set<std::string> reported;
    for (rt::PointerReceiver* receiver : scene.FindAll<rt::PointerReceiver>(/*includeHidden=*/true)) {
        const auto* behaviour = dynamic_cast<const rt::Behaviour*>(receiver);
        if (behaviour == nullptr || !receiver->TakesPress())
            continue;
        rt::ScreenObject& control = const_cast<rt::ScreenObject&>(behaviour->Object());
        rt::Vec2 offered = TouchAreaOf(control);
        std::string where;
        if (auto places = cardPlaces.find(&control); places != cardPlaces.end() && !places->second->empty()) {
            const rt::Vec3 standing = control.WorldPosition();
            bool first = true;
            for (rt::ScreenObject* place : *places->second) {
                control.SetWorldPosition(place->WorldPosition());
                const rt::Vec2 there = TouchAreaOf(control);
                if (first || std::min(there.x, there.y) < std::min(offered.x, offered.y)) {
                    offered = there;
                    where = " at " + place->Name();
                }
                first = false;
            }
            control.SetWorldPosition(standing);
        }
        if (offered.x + 0.5f >= rules.touch && offered.y + 0.5f >= rules.touch)
            continue;
        const std::string path = PathOf(control);
        if (!reported.insert(path).second)
            continue;
        report.shortfalls.push_back(path + where + ": a touch area of " + Pixels(offered.x) + "x" + Pixels(offered.y) +
                                    " px, under the " + Pixels(rules.touch) + "x" + Pixels(rules.touch) +
                                    " px a finger needs on a phone" + arrangement);
    }
}

void Show(rt::ScreenObject* screen, bool shown)
{
    if (screen != nullptr)
        screen->SetShown(shown);
}

} // namespace

std::string ArrangementName(const rt::ScreenShape& shape)
{
    if (shape.isSmall)
        return shape.IsPortrait() ? "phone upright" : "phone sideways";
    return shape.IsPortrait() ? "portrait" : "landscape";
}

void AddProofReport(ProofReport& report, ProofReport more)
{
    if (report.failure.empty())
        report.failure = std::move(more.failure);
    auto append = [](std::vector<std::string>& into, std::vector<std::string>& from) {
        into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    };
    append(report.problems, more.problems);
    append(report.typographicFaults, more.typographicFaults);
    append(report.shortfalls, more.shortfalls);
    report.sizesChecked = report.sizesChecked || more.sizesChecked;
    report.breaks.insert(report.breaks.end(), std::make_move_iterator(more.breaks.begin()),
                         std::make_move_iterator(more.breaks.end()));
    report.textsChecked += more.textsChecked;
    for (const ProofScreenCount& screen : more.screens) {
        auto found = std::find_if(report.screens.begin(), report.screens.end(),
                                  [&](const ProofScreenCount& count) { return count.screen == screen.screen; });
        if (found == report.screens.end())
            report.screens.push_back(screen);
        else
            found->texts += screen.texts;
    }
    for (const std::string& unchecked : more.unchecked)
        if (std::find(report.unchecked.begin(), report.unchecked.end(), unchecked) == report.unchecked.end())
            report.unchecked.push_back(unchecked);
}

std::string LanguageColumnName(int languageIndex)
{
    switch (languageIndex) {
    case content::kSimplifiedChinese: return "SimChinese";
    case content::kTraditionalChinese: return "TraChinese";
    case content::kEnglish: return "English";
    case content::kJapanese: return "Japanese";
    default: return "";
    }
}

ProofReport ProofTexts(const ProofSetup& setup)
{
    ProofReport report;
    rt::Log ownLog;
    rt::Log& log = setup.log != nullptr ? *setup.log : ownLog;
    rt::Resources resources(setup.contentFolder / "_Project" / "Resources", log);
    rt::MemoryKeyValueStore store;
    rt::Platform platform(setup.contentFolder, rt::SystemLanguage::ChineseSimplified);
    rt::Scene scene(rt::Services{&log, &resources, &store, &platform, setup.measurer});
    scene.GetInput().SetShape(setup.shape);
    scene.Load(setup.layout ? setup.layout : PlayScreenLayout());
    scene.Step(kFrameTime);
    if (platform.Failure()) {
        report.failure = *platform.Failure();
        return report;
    }
    report.sizesChecked = RulesFor(setup.shape).ChecksAnything();
    CheckControls(scene, setup.shape, report);

    std::vector<int> languages = setup.languageIndex ? std::vector<int>{*setup.languageIndex} : std::vector<int>{};
    if (!setup.languageIndex)
        for (int languageIndex = content::kFirstLanguage; languageIndex <= content::kLastLanguage; ++languageIndex)
            languages.push_back(languageIndex);
    for (int languageIndex : languages) {
        LanguageMgr::I->languageIndex = languageIndex;
        Checker checker(report, languageIndex, setup.keepBreaks, setup.shape);

        CheckInterfaceLabels(scene, checker);
        CheckDialogue(checker);
        CheckTableCards(checker);
        CheckCardPanel(scene, checker, setup);
        CheckHistory(scene, checker, setup);
        CheckChapterButtons(scene, checker, setup);
        CheckBlackScreen(scene, checker);

        if (setup.onTileShown && checker.Require(MainUI::I ? MainUI::I->essayText : nullptr, "MainUI.essayText", "the essay's pages on the contact sheet")) {
            // The essay's whole text over the dialogue screen, from its top.
            Show(UIManager::I->BeginPanel, false);
            Show(UIManager::I->MainUI, true);
            Show(MainUI::I->essayPanel ? &MainUI::I->essayPanel->Object() : nullptr, true);
            MainUI::I->ShowEssayText();
            for (rt::VerticalStack* stack : scene.FindAll<rt::VerticalStack>())
                stack->Relayout();
            for (rt::ScrollView* view : scene.FindAll<rt::ScrollView>())
                view->UpdateLayout();
            // Page by page, so the proofreader sees the whole text.
            rt::ScrollView* view = MainUI::I->essayText->Object().FindInDescendants<rt::ScrollView>(true);
            const float page = view && view->viewport ? view->viewport->Size().y : 1;
            const float scrollable = view ? view->ScrollableHeight() : 0;
            const int pages = 1 + static_cast<int>(std::ceil(scrollable / (page * 0.9f)));
            for (int shown = 0; shown < pages; ++shown) {
                if (view != nullptr && scrollable > 0) {
                    view->SetVerticalNormalizedPosition(1 - std::min(1.0f, shown * page * 0.9f / scrollable));
                    view->UpdateLayout();
                }
                ShowTile(setup, scene, "essay", languageIndex, MainUI::I->essayText->Object());
            }
            MainUI::I->HideEssayText();
            Show(UIManager::I->MainUI, false);
            Show(UIManager::I->BeginPanel, true);
        }
    }
    return report;
}

int PrintProofReport(const ProofReport& report, std::ostream& output, std::ostream& errors)
{
    if (!report.failure.empty()) {
        errors << "storytool proof: " << report.failure << "\n";
        return 2;
    }
    for (const ProofBrokenText& text : report.breaks) {
        output << "== " << text.where << "\n";
        for (const std::string& line : text.lines)
            output << "  " << line << "\n";
    }
    for (const std::string& problem : report.problems)
        output << problem << "\n";
    for (const std::string& shortfall : report.shortfalls)
        output << shortfall << "\n";
    for (const std::string& fault : report.typographicFaults)
        output << fault << "\n";
    // What each screen gave, so that a screen that gave nothing, or less than before, shows.
    for (const ProofScreenCount& screen : report.screens)
        output << screen.screen << ": " << screen.texts << (screen.texts == 1 ? " text\n" : " texts\n");
    if (!report.unchecked.empty())
        output << report.textsChecked << " texts checked, but not every text: the proof is incomplete\n";
    else if (report.problems.empty())
        output << "all " << report.textsChecked << " texts fit their frames\n";
    else
        output << report.problems.size() << (report.problems.size() == 1 ? " text does" : " texts do") << " not fit of "
               << report.textsChecked << " checked\n";
    if (report.unchecked.empty() && report.sizesChecked)
        output << (report.shortfalls.empty() ? std::string("nothing under the sizes its screen needs")
                                             : std::to_string(report.shortfalls.size()) +
                                                   (report.shortfalls.size() == 1 ? " text or control" : " texts or controls") +
                                                   " under the sizes their screen needs")
               << "\n";
    if (report.unchecked.empty())
        output << (report.typographicFaults.empty() ? std::string("no typographic faults")
                                                    : std::to_string(report.typographicFaults.size()) +
                                                          (report.typographicFaults.size() == 1 ? " typographic fault" : " typographic faults"))
               << "\n";
    output.flush();
    for (const std::string& unchecked : report.unchecked)
        errors << "storytool proof: " << unchecked << "\n";
    if (!report.unchecked.empty())
        return 2;
    return report.problems.empty() && report.typographicFaults.empty() && report.shortfalls.empty() ? 0 : 1;
}
