#include "authoring/TextProof.h"

#include <cmath>
#include <memory>
#include <set>

#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/Layout/PlayScreen.h"
#include "game/UI/FitText.h"
#include "game/UI/MultilingualismText.h"
#include "game/UI/Panel/BlackScreenPanel.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "game/UI/Panel/StoryPanel.h"
#include "game/UI/Slip/StoryBacktrackTextSlip.h"
#include "game/UI/UIManager.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/text/Utf8.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/widgets/VerticalStack.h"

namespace {

constexpr const char* kTable = "Story/Multilingualism.json";
constexpr float kFrameTime = 1.0f / 60;

const char* StoryArray(int storyNumber)
{
    switch (storyNumber) {
    case 1: return "Story_01";
    case 2: return "Story_02";
    case 3: return "Story_03";
    default: return "ExtraStory_01";
    }
}

const char* CardArray(int type)
{
    switch (type) {
    case 1: return "RoleName";
    case 2: return "RoleInfo";
    case 3: return "PlaceName";
    default: return "PlaceInfo";
    }
}

std::string Column(const Language& row, int languageIndex)
{
    switch (languageIndex) {
    case 1: return row.SimChinese;
    case 2: return row.TraChinese;
    case 3: return row.English;
    case 4: return row.Japanese;
    default: return "";
    }
}

std::string Entry(const char* array, size_t position)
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

class Checker {
public:
    Checker(ProofReport& report, int languageIndex) : m_report(report), m_languageIndex(languageIndex) {}

    // Fits the label the way the game does (its FitText, if any) and reports what still does
    // not fit its frame, once per entry and language.
    void Check(rt::Label& label, const std::string& entry, const std::string& frame)
    {
        if (FitText* fit = label.Object().Get<FitText>())
            fit->Fit();
        ++m_report.textsChecked;
        TextOverflow overflow = OverflowOf(label);
        if (IsScrolled(label))
            overflow.bottom = 0;
        if (overflow.Fits())
            return;
        const std::string key = entry + "." + LanguageColumnName(m_languageIndex);
        if (!m_reported.insert(key).second)
            return;
        const bool below = overflow.bottom > 0.5f;
        const long pixels = std::lround(std::ceil(below ? overflow.bottom : overflow.right));
        m_report.problems.push_back(std::string(kTable) + ": " + key + ": " + std::to_string(pixels) + " px past the " +
                                    (below ? "bottom" : "right edge") + " of the " + frame);
    }

    int LanguageIndex() const { return m_languageIndex; }

private:
    ProofReport& m_report;
    int m_languageIndex;
    std::set<std::string> m_reported;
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
    const int languageIndex = checker.LanguageIndex();
    for (MultilingualismText* text : scene.FindAll<MultilingualismText>(/*includeHidden=*/true)) {
        rt::Label* label = text->Object().Get<rt::Label>();
        if (label == nullptr)
            continue;
        const auto& rows = LanguageMgr::I->InterfaceLanguage;
        for (size_t position = 0; position < rows.size(); ++position)
            if (rows[position].id == text->id) {
                label->SetText(Column(rows[position], languageIndex));
                checker.Check(*label, Entry("Interface", position), "label " + PathOf(label->Object()));
                break;
            }
    }
}

// The typewriter's own fitting loop, unit by unit, as a line is typed.
void TypeLine(MainUI& dialogue, const std::string& text)
{
    dialogue.dialogue->text.clear();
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
    MainUI* dialogue = MainUI::I;
    if (dialogue == nullptr || dialogue->dialogue == nullptr)
        return;
    for (auto& [storyNumber, lines] : LanguageMgr::I->StoryLanguages)
        for (size_t position = 0; position < lines.size(); ++position) {
            std::string text = Column(lines[position], checker.LanguageIndex());
            if (text.empty())
                continue;
            TypeLine(*dialogue, text);
            checker.Check(*dialogue->dialogue, Entry(StoryArray(storyNumber), position), "dialogue box");
        }
    dialogue->dialogue->text.clear();
    dialogue->RefreshDialogueLength();
    // The name tags over the box: a role's name or a place's.
    for (auto [type, label] : {std::pair{1, dialogue->talker}, std::pair{3, dialogue->placeName}}) {
        if (label == nullptr)
            continue;
        const auto& rows = LanguageMgr::I->CardLanguages[type];
        for (size_t position = 0; position < rows.size(); ++position) {
            label->SetText(Column(rows[position], checker.LanguageIndex()));
            checker.Check(*label, Entry(CardArray(type), position), "name tag");
        }
        label->SetText("");
    }
}

void CheckHistory(rt::Scene& scene, Checker& checker)
{
    auto* panelObject = UIManager::I->StoryBacktrackPanel;
    StoryBacktrackPanel* panel = panelObject ? panelObject->FindInDescendants<StoryBacktrackPanel>(true) : nullptr;
    if (panel == nullptr || panel->storyBacktrackTextTemplate == nullptr || panel->textParent == nullptr)
        return;
    rt::ScreenObject& row = scene.Copy(*panel->storyBacktrackTextTemplate, *panel->textParent);
    StoryBacktrackTextSlip* slip = row.FindInDescendants<StoryBacktrackTextSlip>(true);
    if (slip == nullptr || slip->dialogue == nullptr) {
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
    for (auto [type, label] : {std::pair{1, slip->roleName}, std::pair{3, slip->placeName}}) {
        if (label == nullptr)
            continue;
        const auto& rows = LanguageMgr::I->CardLanguages[type];
        for (size_t position = 0; position < rows.size(); ++position) {
            label->SetText(Column(rows[position], languageIndex));
            checker.Check(*label, Entry(CardArray(type), position), "history row's name");
        }
    }
    if (slip->emojiName != nullptr) {
        const auto& rows = LanguageMgr::I->EmojiLanguage;
        for (size_t position = 0; position < rows.size(); ++position) {
            slip->emojiName->SetText(Column(rows[position], languageIndex));
            checker.Check(*slip->emojiName, Entry("Emoji", position), "history row's emote");
        }
    }
    row.Destroy();
}

// Every chapter button of every story, as the selection builds them. The list is left showing
// the story checked last.
void CheckChapterButtons(rt::Scene& scene, Checker& checker, const ProofSetup& setup, const std::string& language)
{
    StoryPanel* selection = scene.FindFirst<StoryPanel>(/*includeHidden=*/true);
    if (selection == nullptr || selection->chapterButtonsParent == nullptr)
        return;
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
            if (button->IsDestroyPending() || chapter >= entries.size())
                continue;
            if (rt::Label* label = button->FindInDescendants<rt::Label>(true))
                checker.Check(*label, entries[chapter], "chapter button");
            ++chapter;
        }
        if (setup.onScreenShown) {
            UIManager::I->StoryPanel->Show();
            scene.Step(kFrameTime);
            setup.onScreenShown(scene, "chapters-" + std::to_string(storyNumber), language);
            UIManager::I->StoryPanel->Hide();
        }
    }
}

void CheckCardPanel(Checker& checker)
{
    rt::ScreenObject* object = UIManager::I->CardInfoPanel;
    CardInfoPanel* panel = object ? object->FindInDescendants<CardInfoPanel>(true) : nullptr;
    if (object != nullptr && panel == nullptr)
        panel = object->Get<CardInfoPanel>();
    if (panel == nullptr)
        return;
    for (int type : {1, 2, 3, 4}) {
        rt::Label* label = (type == 1 || type == 3) ? panel->cardName : panel->cardInfo;
        if (label == nullptr)
            continue;
        const auto& rows = LanguageMgr::I->CardLanguages[type];
        for (size_t position = 0; position < rows.size(); ++position) {
            label->SetText(Column(rows[position], checker.LanguageIndex()));
            checker.Check(*label, Entry(CardArray(type), position), "card panel");
        }
    }
}

void CheckBlackScreen(rt::Scene& scene, Checker& checker)
{
    BlackScreenPanel* black = scene.FindFirst<BlackScreenPanel>(/*includeHidden=*/true);
    if (black == nullptr || black->text == nullptr || DataPool::I->recorder == nullptr)
        return;
    Recorder& record = *DataPool::I->recorder;
    const int savedStory = record.stotyIndex;
    for (int story = 0; story < 4; ++story) {
        record.stotyIndex = story;
        black->SetStoryTextInfo();
        checker.Check(*black->text, InterfaceEntry(black->text->text, checker.LanguageIndex()), "black screen");
        black->StoryConclusion();
        checker.Check(*black->text, InterfaceEntry(black->text->text, checker.LanguageIndex()), "black screen");
    }
    record.stotyIndex = savedStory;
}

void Show(rt::ScreenObject* screen, bool shown)
{
    if (screen != nullptr)
        screen->SetShown(shown);
}

} // namespace

std::string LanguageColumnName(int languageIndex)
{
    switch (languageIndex) {
    case 1: return "SimChinese";
    case 2: return "TraChinese";
    case 3: return "English";
    case 4: return "Japanese";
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
    scene.Load(PlayScreenLayout());
    scene.Step(kFrameTime);
    if (platform.Failure()) {
        report.failure = *platform.Failure();
        return report;
    }
    if (LanguageMgr::I == nullptr || DataPool::I == nullptr || UIManager::I == nullptr) {
        report.failure = "the play screen has no language manager, registry or screen manager";
        return report;
    }

    std::vector<int> languages = setup.languageIndex ? std::vector<int>{*setup.languageIndex} : std::vector<int>{1, 2, 3, 4};
    for (int languageIndex : languages) {
        LanguageMgr::I->languageIndex = languageIndex;
        const std::string language = LanguageColumnName(languageIndex);
        Checker checker(report, languageIndex);
        auto shot = [&](const std::string& screen) {
            if (!setup.onScreenShown)
                return;
            scene.Step(kFrameTime);
            setup.onScreenShown(scene, screen, language);
        };

        CheckInterfaceLabels(scene, checker);
        shot("title");
        CheckDialogue(checker);
        CheckCardPanel(checker);
        CheckHistory(scene, checker);
        CheckChapterButtons(scene, checker, setup, language);
        CheckBlackScreen(scene, checker);

        if (setup.onScreenShown && MainUI::I != nullptr) {
            // The essay's whole text over the dialogue screen.
            Show(UIManager::I->BeginPanel, false);
            Show(UIManager::I->MainUI, true);
            Show(MainUI::I->essayPanel ? &MainUI::I->essayPanel->Object() : nullptr, true);
            MainUI::I->ShowEssayText();
            shot("essay");
            MainUI::I->HideEssayText();
            Show(UIManager::I->MainUI, false);
            Show(UIManager::I->BeginPanel, true);
        }
    }
    return report;
}
