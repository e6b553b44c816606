#pragma once

// What the passes of StoryLint share: the two tables as read (either may be missing when it
// could not be read), lookups over them built once, the resource loader, and the report the
// passes add their findings to. Each pass checks one idea and lives in a file of its own:
//
//     CheckEntries          roles, places, emotes, music and sounds, their pictures and clips
//     CheckStoryLines       every line of the four stories, group actions, chapter rows
//     CheckStage            the cards on the table while each story plays from its start
//     CheckLanguageTable    the multilingual table against the story table
//     CheckResourceFolders  the theme song, the screens' pictures, and files that nothing names
//
// The keywords, the room on the table and the theme song are the game's own (ContentKinds.h),
// the extensions the resource loader's, and what the game would refuse of a file is asked of
// its front end (ContentFileCheck), so the lint checks exactly what the game does.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/ContentFileCheck.h"
#include "game/ContentKinds.h"
#include "game/TableReader.h"
#include "runtime/Resources.h"
#include "authoring/LintReport.h"


namespace story_lint {

// --- Keywords of the story lines
using content::kDay;
using content::kEnter;
using content::kGroupSeparator;
using content::kLeave;
using content::kNight;
using content::kShowEssay;
using content::kStopMusic;
using content::kSwitchLight;
using content::kTogetherEnter;
using content::kTogetherLeave;

// A line whose name this is counts as a chapter row, by the registry's rule (the chapter list,
// the chapter numbers, where a story is entered).
bool IsChapterRowName(std::string_view name);

// The extensions the resource loader tries, in its order, for pictures and for clips.
inline const std::vector<std::string>& kPictureExtensions = rt::Resources::kPictureExtensions;
inline const std::vector<std::string>& kAudioExtensions = rt::Resources::kAudioExtensions;

// "Story_02[17].name"; without a member, "Story_02[17]".
std::string RowPlace(std::string_view array, size_t row, std::string_view member = {});
// Twice the longest text of the shipped tables: every real name, path or line is quoted whole,
// and a table of garbage still gives lines an editor and a terminal can show.
inline constexpr size_t kLongestQuote = 120;
// The text in double quotes, as messages show texts of the tables; its start when it is longer
// than kLongestQuote characters.
std::string Quoted(std::string_view text);
// ".png, .jpg or .jpeg"
std::string ListOfExtensions(const std::vector<std::string>& extensions);

// A "para" that asks for a group action: the keyword, "_", a decimal count, and perhaps more
// fields, which the stage ignores.
struct GroupDirection {
    bool isGroup = false;             // the first field is one of the two keywords
    std::optional<int> count;         // none when the count is missing or not a decimal number
    std::string countField;           // the text given as the count
    bool hasCountField = false;
    bool hasFieldsAfterCount = false;
};
GroupDirection ReadGroupDirection(std::string_view para);

// One story of the story table under its array name, with how it plays from its start.
struct StoryScript {
    std::string_view array;                                  // "Story_01" ... "ExtraStory_01"
    const std::vector<TableReader::StoryStruct>* lines = nullptr;
    // For each line: the line whose group action acts on it, or none when the line is shown.
    std::vector<std::optional<size_t>> actedOnBy;
    // For each line: how many following lines its group action takes (0 without one); a count
    // that reaches past the story is cut to the lines that follow, as the stage does.
    std::vector<size_t> groupSize;
};

// Where a resource path leads: the file, or why the loader refused the name, or the file there
// that is not a regular one.
struct ResourceLookup {
    std::optional<std::filesystem::path> file;
    std::optional<std::string> refusal;
    std::optional<rt::Resources::Unusable> unusable;
};

class LintContext {
public:
    LintContext(const TableReader::TableRoot* storyTable, std::string storyFileName,
                const TableReader::MultilingualismRoot* languageTable, std::string languageFileName,
                rt::Resources& resources, ContentFileCheck& fileCheck, LintReport& report);

    // --- The tables; either is none when it could not be read
    const TableReader::TableRoot* story;
    const TableReader::MultilingualismRoot* languages;
    const std::string storyFile;       // "Story/Story.json"
    const std::string languageFile;    // "Story/Multilingualism.json"
    LintReport& report;
    // The "Interface" ids that the labels of the screens show.
    std::vector<int> labelInterfaceIds;
    // The resource paths of the pictures the screens draw.
    std::vector<std::string> screenPictures;

    const std::vector<StoryScript>& Stories() const { return stories; }

    // --- Lookups over the story table: the first row with the name, as the registry finds it
    std::optional<size_t> FindRole(std::string_view name) const { return Find(roles, name); }
    std::optional<size_t> FindPlace(std::string_view name) const { return Find(places, name); }
    std::optional<size_t> FindEmote(std::string_view name) const { return Find(emotes, name); }
    std::optional<size_t> FindMusic(std::string_view abbreviation) const { return Find(music, abbreviation); }
    std::optional<size_t> FindSound(std::string_view abbreviation) const { return Find(sounds, abbreviation); }
    bool IsCard(std::string_view name) const { return FindRole(name) || FindPlace(name); }
    // A title in any language column of "Chapter"; always false without the multilingual table.
    bool IsChapterTitle(std::string_view name) const { return chapterTitles.contains(name); }
    // Whether some line of the four stories names this in the member.
    bool IsNamedByLine(std::string_view name) const { return lineNames.contains(name); }
    bool IsEmotionOfLine(std::string_view name) const { return lineEmotions.contains(name); }
    bool IsMusicOfLine(std::string_view abbreviation) const { return lineMusic.contains(abbreviation); }
    bool IsSoundOfLine(std::string_view abbreviation) const { return lineSounds.contains(abbreviation); }

    // --- Resources
    // Looks the path up as the game does and remembers the file as named by the tables.
    ResourceLookup FindResource(std::string_view path, const std::vector<std::string>& extensions);
    // Files under the root that a row or the layout names, lexically normal.
    const std::set<std::filesystem::path>& NamedFiles() const { return namedFiles; }
    const std::filesystem::path& ResourceRoot() const;
    // "Sprite/Role/阿明.png": a file as messages name it, relative to the resource folder.
    std::string RelativeName(const std::filesystem::path& file) const;

    // --- What the game would make of a file found (each file is asked once)
    // Why the game would draw nothing of the picture: its header, then the front end's decoder.
    std::optional<std::string> WhyPictureIsRefused(const std::filesystem::path& file);
    std::optional<std::string> WhyClipIsRefused(const std::filesystem::path& file, ContentFileCheck::ClipUse use);

private:
    using Index = std::map<std::string, size_t, std::less<>>;
    static std::optional<size_t> Find(const Index& index, std::string_view key);
    void IndexStoryTable();
    void WalkStory(StoryScript& script) const;

    rt::Resources& resources;
    ContentFileCheck& fileCheck;
    std::map<std::filesystem::path, std::optional<std::string>> pictureVerdicts;
    std::map<std::pair<std::filesystem::path, ContentFileCheck::ClipUse>, std::optional<std::string>> clipVerdicts;
    std::vector<StoryScript> stories;
    Index roles, places, emotes, music, sounds;
    std::set<std::string, std::less<>> chapterTitles;
    std::set<std::string, std::less<>> lineNames, lineEmotions, lineMusic, lineSounds;
    std::set<std::filesystem::path> namedFiles;
};

// --- The passes, in the order StoryLint runs them
void CheckEntries(LintContext& context);
void CheckStoryLines(LintContext& context);
void CheckStage(LintContext& context);
void CheckLanguageTable(LintContext& context);
void CheckResourceFolders(LintContext& context);

} // namespace story_lint
