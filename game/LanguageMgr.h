#pragma once

// Every text the player reads, in the chosen language: interface labels, chapter titles, emote
// names, card names and descriptions, and the lines of the stories. The multilingual table fills
// the lists once at start-up (TableReader::OnStart_Language); OnStart then chooses the language
// from the system language, and the settings screen may change languageIndex later.
//
// A lookup that finds nothing gives "" (or none), and so does every lookup while languageIndex
// is outside 1 to 4; an id, story number, position or type the table does not have is no fault
// of the player's and gives "" as well.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/ContentKinds.h"
#include "game/Language.h"
#include "game/SingletonBase.h"

class LanguageMgr : public SingletonBase<LanguageMgr> {
public:
    // --- The multilingual table
    std::vector<Language> InterfaceLanguage;
    std::vector<Language> ChapterLanguage;
    std::vector<Language> EmojiLanguage;
    std::map<int, std::vector<Language>> CardLanguages;    // card text kind (ContentKinds.h) -> its rows
    std::map<int, std::vector<Language>> StoryLanguages;   // story number 1 to 4 -> row i is the text of line i
    // 1 Simplified Chinese, 2 Traditional Chinese, 3 English, 4 Japanese.
    int languageIndex = 1;

    // Chooses languageIndex from the system language, after a log line naming it.
    void OnStart();

    // --- Interface texts, by the id of their "Interface" row (the first row with that id)
    // The row's text in the current language.
    std::string GetInterfaceText(int id) const;
    // The row itself, all four languages; none when no row has that id.
    const Language* FindLanguage_Interface(int id) const;

    // --- Chapter titles, recognised in any of the four languages (the first row that holds it)
    // The chapter's row; none when the text is no chapter's title.
    const Language* CheckChapterText(std::string_view chapter) const;
    // The chapter's title in the current language.
    std::string GetChapterText(std::string_view chapter) const;

    // --- Emote and card texts, by their Simplified Chinese key; the last matching row wins
    // The emote's name in the current language.
    std::string GetEmojiText(std::string_view emoji) const;
    // The card text of that kind (a role's or place's name or description: ContentKinds.h).
    std::string GetCardText(std::string_view text, int type) const;

    // --- The display name of a line's subject: a role's name or description, a place's name or
    // a chapter title, whichever comes first that is not ""
    std::string GetBlackScreenName(std::string_view name) const;

    // --- The text of line `index` of story storyNumber
    std::string GetStoryText(int storyNumber, int index) const;

    // --- The column of row that languageIndex selects; none outside 1 to 4
    const std::string* FindColumn(const Language& row) const;

protected:
    // The scene's text measurer follows languageIndex from here on, so that every text is
    // measured and drawn in the letter forms of the language it is written in.
    void OnCreated() override;
    // The measurer stops following languageIndex.
    void OnDestroyed() override;

private:
    // The same column's text; "" outside 1 to 4.
    std::string CurrentColumn(const Language& row) const;
    bool IsKnownLanguageIndex() const { return languageIndex >= content::kFirstLanguage && languageIndex <= content::kLastLanguage; }
};
