#include "game/LanguageMgr.h"

#include <memory>

#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/text/PhraseModel.h"
#include "runtime/text/TextMeasurer.h"

namespace {

// The last row whose SimChinese equals key, or none. The scan runs to the end on purpose: when
// several rows carry the same key, the table's later row is the one authors mean.
const Language* FindLastBySimChinese(const std::vector<Language>& rows, std::string_view key)
{
    const Language* last = nullptr;
    for (const Language& row : rows)
        if (row.SimChinese == key)
            last = &row;
    return last;
}

int LanguageIndexFor(rt::SystemLanguage language)
{
    switch (language) {
    case rt::SystemLanguage::ChineseSimplified: return content::kSimplifiedChinese;
    case rt::SystemLanguage::ChineseTraditional: return content::kTraditionalChinese;
    case rt::SystemLanguage::English: return content::kEnglish;
    case rt::SystemLanguage::Japanese: return content::kJapanese;
    // Plain Chinese tells neither script, so it gets the language every other one gets.
    default: return content::kEnglish;
    }
}

rt::TextLanguage TextLanguageFor(int languageIndex)
{
    switch (languageIndex) {
    case 2: return rt::TextLanguage::TraditionalChinese;
    case 3: return rt::TextLanguage::English;
    case 4: return rt::TextLanguage::Japanese;
    default: return rt::TextLanguage::SimplifiedChinese;
    }
}

// Chinese and Japanese lines break between their phrases where they have a choice. The models
// come with the content; a screen built from content without them (a test's small tables)
// breaks between any two characters.
struct PhraseModelFile {
    rt::TextLanguage language;
    std::string_view path;
};
constexpr PhraseModelFile kPhraseModels[] = {
    {rt::TextLanguage::Japanese, "Text/PhraseModel_ja"},
    {rt::TextLanguage::SimplifiedChinese, "Text/PhraseModel_zh-hans"},
    {rt::TextLanguage::TraditionalChinese, "Text/PhraseModel_zh-hant"},
};

void LoadPhraseModels(rt::Resources& resources, rt::TextMeasurer& measurer, rt::Log& log)
{
    for (const PhraseModelFile& file : kPhraseModels) {
        auto text = resources.LoadText(file.path);
        if (!text)
            continue;
        auto model = rt::PhraseModel::Parse(text.Value());
        if (!model) {
            log.Error(std::string(file.path) + ": " + model.ErrorMessage());
            continue;
        }
        measurer.SetPhrases(file.language, std::make_shared<const rt::PhraseModel>(std::move(model).Value()));
    }
}

} // namespace

void LanguageMgr::OnCreated()
{
    const rt::Services& services = GetScene().GetServices();
    if (rt::TextMeasurer* measurer = services.textMeasurer) {
        measurer->FollowLanguage(this, [this] { return TextLanguageFor(languageIndex); });
        if (services.resources != nullptr)
            LoadPhraseModels(*services.resources, *measurer, GetLog());
    }
}

void LanguageMgr::OnDestroyed()
{
    if (rt::TextMeasurer* measurer = GetScene().GetServices().textMeasurer)
        measurer->StopFollowing(this);
}

void LanguageMgr::OnStart()
{
    const rt::Platform* platform = GetScene().GetServices().platform;
    // A screen built without a platform (a tool) has no system language to go by.
    rt::SystemLanguage language = platform ? platform->GetSystemLanguage() : rt::SystemLanguage::Unknown;
    GetLog().Info("当前游戏语言: " + std::string(rt::SystemLanguageName(language)));
    languageIndex = LanguageIndexFor(language);
}

const std::string* LanguageMgr::FindColumn(const Language& row) const
{
    switch (languageIndex) {
    case content::kSimplifiedChinese: return &row.SimChinese;
    case content::kTraditionalChinese: return &row.TraChinese;
    case content::kEnglish: return &row.English;
    case content::kJapanese: return &row.Japanese;
    default: return nullptr;
    }
}

std::string LanguageMgr::CurrentColumn(const Language& row) const
{
    const std::string* column = FindColumn(row);
    return column ? *column : "";
}

// --- Interface texts

const Language* LanguageMgr::FindLanguage_Interface(int id) const
{
    for (const Language& row : InterfaceLanguage)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::string LanguageMgr::GetInterfaceText(int id) const
{
    if (!IsKnownLanguageIndex())
        return "";
    const Language* row = FindLanguage_Interface(id);
    return row ? CurrentColumn(*row) : "";
}

// --- Chapter titles

const Language* LanguageMgr::CheckChapterText(std::string_view chapter) const
{
    GetLog().Info("CheckChapterText() chapter: " + std::string(chapter));
    for (const Language& row : ChapterLanguage)
        if (row.SimChinese == chapter || row.TraChinese == chapter || row.English == chapter || row.Japanese == chapter)
            return &row;
    return nullptr;
}

std::string LanguageMgr::GetChapterText(std::string_view chapter) const
{
    const Language* row = CheckChapterText(chapter);
    return row ? CurrentColumn(*row) : "";
}

// --- Emote and card texts

std::string LanguageMgr::GetEmojiText(std::string_view emoji) const
{
    const Language* row = FindLastBySimChinese(EmojiLanguage, emoji);
    return row ? CurrentColumn(*row) : "";
}

std::string LanguageMgr::GetCardText(std::string_view text, int type) const
{
    auto list = CardLanguages.find(type);
    if (list == CardLanguages.end())
        return "";
    const Language* row = FindLastBySimChinese(list->second, text);
    return row ? CurrentColumn(*row) : "";
}

std::string LanguageMgr::GetBlackScreenName(std::string_view name) const
{
    // Place descriptions are not display names; the chapter lookup (and its log line) comes only
    // when no card text matched.
    for (int type : {content::kRoleNameText, content::kRoleInfoText, content::kPlaceNameText})
        if (std::string text = GetCardText(name, type); !text.empty())
            return text;
    return GetChapterText(name);
}

// --- Line texts

std::string LanguageMgr::GetStoryText(int storyNumber, int index) const
{
    GetLog().Info("GetStoryText() storyNumber: " + std::to_string(storyNumber));
    if (!IsKnownLanguageIndex())
        return "";
    auto story = StoryLanguages.find(storyNumber);
    if (story == StoryLanguages.end() || index < 0 || static_cast<size_t>(index) >= story->second.size())
        return "";
    return CurrentColumn(story->second[static_cast<size_t>(index)]);
}
