// The multilingual table: every text in all four languages, the rows the black screen asks for,
// the story arrays row for row beside the story table, and rows whose key nothing looks up.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "authoring/LintContext.h"
#include "game/ContentArrays.h"

namespace story_lint {

namespace {

using Rows = std::vector<TableReader::LanguageStruct>;
using KeySet = std::set<std::string, std::less<>>;

// Pairs a column's name, used in the place of a report, with the member that holds its text, so
// that one loop can cover the four languages.
struct Column {
    std::string_view member;
    std::string TableReader::LanguageStruct::*text;
};
constexpr Column kColumns[] = {{"SimChinese", &TableReader::LanguageStruct::SimChinese},
                               {"TraChinese", &TableReader::LanguageStruct::TraChinese},
                               {"English", &TableReader::LanguageStruct::English},
                               {"Japanese", &TableReader::LanguageStruct::Japanese}};

const std::string kMissing = "missing: every text is given in all four languages";

// The black screen's titles of the four stories, by the id it asks for.
struct StoryTitle {
    int id;
    std::string_view story;
};
// These ids are searched for among the ids of "Interface", wherever the row stands, so reordering
// rows does no harm to them. The closing line below depends on the order instead.
constexpr StoryTitle kStoryTitles[] = {{11, "Story_01"}, {12, "Story_02"}, {13, "Story_03"}, {16, "ExtraStory_01"}};
// The closing line after the last story is read by position in "Interface", not by id.
constexpr size_t kClosingLinePosition = 14;

// Holds references only, so the context and its language table have to outlive it. The story table
// may be absent: checks that compare with it are then skipped, and the rest still run.
class LanguageChecker {
public:
    // Dereferences context.languages, so the caller has to rule out null first, as
    // CheckLanguageTable does.
    explicit LanguageChecker(LintContext& context) : context(context), table(*context.languages) {}

    void Check()
    {
        // In these arrays and the card arrays added below, every row needs all four texts. The
        // story arrays are left out on purpose, because a row for a line without text is rightly
        // empty; CheckStoryTexts handles them.
        std::vector<std::pair<std::string_view, const Rows*>> plainArrays = {
            {"Interface", &table.Interface}, {"Chapter", &table.Chapter}, {"Emoji", &table.Emoji}};
        for (const content::CardTextArray& array : content::kCardTextArrays)
            plainArrays.emplace_back(array.name, &(table.*array.texts));
        for (const auto& [array, rows] : plainArrays)
            for (size_t row = 0; row < rows->size(); ++row)
                RequireAllLanguages(array, row, (*rows)[row]);
        CheckInterface();
        CheckChapters();
        CheckKeyedRows();
        CheckStoryTexts();
    }

private:
    void Error(std::string place, std::string message) { context.report.AddError(context.languageFile, std::move(place), std::move(message)); }
    void Warning(std::string place, std::string message)
    {
        context.report.AddWarning(context.languageFile, std::move(place), std::move(message));
    }

    // Gives one error per empty column, so a row with nothing but its SimChinese text yields
    // three.
    void RequireAllLanguages(std::string_view array, size_t row, const TableReader::LanguageStruct& texts)
    {
        for (const Column& column : kColumns)
            if ((texts.*column.text).empty())
                Error(RowPlace(array, row, column.member), kMissing);
    }

    void CheckInterface()
    {
        std::map<int, size_t> firstRows;
        for (size_t row = 0; row < table.Interface.size(); ++row) {
            // emplace keeps the first row of an id, in keeping with the lookup that shows the
            // first. The map then also serves as the set of known ids for the two loops below.
            auto [first, isFirst] = firstRows.emplace(table.Interface[row].id, row);
            if (!isFirst)
                Warning(RowPlace("Interface", row, "id"), std::to_string(table.Interface[row].id) + " is also the id of " +
                                                              RowPlace("Interface", first->second) + ", which is the one shown");
        }
        for (const StoryTitle& title : kStoryTitles)
            if (!firstRows.contains(title.id))
                Error("Interface", "no row has the id " + std::to_string(title.id) + ", the title of " + std::string(title.story) +
                                       " on the black screen");
        for (int id : context.labelInterfaceIds)
            if (!firstRows.contains(id))
                Error("Interface", "no row has the id " + std::to_string(id) + ", which a label of the play screen shows");
        // Position 14 counts from zero, so at least 15 rows are needed: 14 rows are reported, 15
        // pass.
        if (table.Interface.size() <= kClosingLinePosition)
            Error("Interface", "has " + std::to_string(table.Interface.size()) +
                                   " rows, but the closing line after the last story is read from the row at position " +
                                   std::to_string(kClosingLinePosition));
    }

    void CheckChapters()
    {
        // A line's chapter title finds the first row holding it in any column.
        std::map<std::string, size_t, std::less<>> firstRows;
        for (size_t row = 0; row < table.Chapter.size(); ++row) {
            bool named = false;
            for (const Column& column : kColumns) {
                const std::string& title = table.Chapter[row].*column.text;
                // Empty titles are left to RequireAllLanguages. Entered in the map, two of them
                // would be reported as duplicates of each other.
                if (title.empty())
                    continue;
                // One column is enough: a chapter counts as named when a line uses its title in
                // any of the languages.
                named = named || (context.story != nullptr && context.IsNamedByLine(title));
                auto [first, isFirst] = firstRows.emplace(title, row);
                // The same title in two columns of one row is no clash, as when the simplified and
                // traditional forms are identical; only a different row holding it is reported.
                if (!isFirst && first->second != row)
                    Warning(RowPlace("Chapter", row, column.member),
                            Quoted(title) + " is also a title of " + RowPlace("Chapter", first->second) + ", which is the one found");
            }
            if (context.story != nullptr && !named)
                Warning(RowPlace("Chapter", row), "no line of " + context.storyFile + " names this chapter");
        }
    }

    // Emote and card rows are found by their SimChinese text, the last row of a key winning.
    void CheckKeyedRows()
    {
        // Without a story table these sets stay empty, and CheckKeys leaves them unused in that
        // case, so no row is wrongly called unused.
        KeySet emoteNames, roleNames, roleInfos, placeNames, placeInfos;
        if (context.story != nullptr) {
            for (const auto& emote : context.story->Emoji)
                emoteNames.insert(emote.name);
            for (const auto& role : context.story->Role) {
                roleNames.insert(role.name);
                // An empty info may enter the set; it has no effect, because CheckKeys does not
                // look up empty keys.
                roleInfos.insert(role.info);
            }
            for (const auto& place : context.story->Place) {
                placeNames.insert(place.name);
                placeInfos.insert(place.info);
            }
        }
        CheckKeys("Emoji", table.Emoji, emoteNames, "the name of no emote");
        CheckKeys(content::CardTextArrayName(content::kRoleNameText), table.RoleName, roleNames, "the name of no role");
        CheckKeys(content::CardTextArrayName(content::kRoleInfoText), table.RoleInfo, roleInfos, "the info of no role");
        CheckKeys(content::CardTextArrayName(content::kPlaceNameText), table.PlaceName, placeNames, "the name of no place");
        CheckKeys(content::CardTextArrayName(content::kPlaceInfoText), table.PlaceInfo, placeInfos, "the info of no place");
    }

    // Finds duplicate keys and keys the story table does not use. Only the last row of a key is
    // tested for use, because the earlier ones are already reported as hidden by it.
    void CheckKeys(std::string_view array, const Rows& rows, const KeySet& keys, std::string_view unusedAs)
    {
        std::map<std::string, size_t, std::less<>> lastRows;
        // Plain assignment lets later rows overwrite earlier ones, the reverse of the emplace used
        // for ids and chapters, because here the last row wins. With one key in rows 2 and 5, row
        // 2 is warned about and points to row 5.
        for (size_t row = 0; row < rows.size(); ++row)
            lastRows[rows[row].SimChinese] = row;
        for (size_t row = 0; row < rows.size(); ++row) {
            const std::string& key = rows[row].SimChinese;
            const std::string place = RowPlace(array, row, "SimChinese");
            size_t last = lastRows[key];
            if (last != row)
                Warning(place, Quoted(key) + " is also the key of " + RowPlace(array, last) + ", the later row, which is the one shown");
            else if (context.story != nullptr && !key.empty() && !keys.contains(key))
                Warning(place, Quoted(key) + " is " + std::string(unusedAs) + " in " + context.storyFile);
        }
    }

    void CheckStoryTexts()
    {
        // The context walked the story table's arrays in the same order.
        for (size_t story = 0; story < std::size(content::kStoryArrays); ++story) {
            // The same index picks the array here and its lines in context.Stories(), so the two
            // have to stay in the same order, or texts would be compared with another story's
            // lines.
            const content::StoryArray& array = content::kStoryArrays[story];
            const Rows& rows = table.*array.texts;
            if (context.story == nullptr)
                CheckStoryTextsAlone(array.name, rows);
            else
                CheckStoryTextsBeside(array.name, rows, *context.Stories()[story].lines);
        }
    }

    // Row i holds the text of line i: a line with text has it in every language, a line without
    // text (which the history leaves out) has it in none.
    void CheckStoryTextsBeside(std::string_view array, const Rows& rows, const std::vector<TableReader::StoryStruct>& lines)
    {
        // The counts are compared first because a difference changes how mismatches are reported
        // below: with equal counts each differing row is an error of its own, otherwise just the
        // first one.
        const bool parallel = rows.size() == lines.size();
        if (!parallel)
            Error(std::string(array), "has " + std::to_string(rows.size()) + " rows, but " + std::string(array) + " of " +
                                          context.storyFile + " has " + std::to_string(lines.size()) +
                                          " lines; row i holds the text of line i");
        bool reportedShift = false;
        for (size_t row = 0; row < rows.size(); ++row) {
            const TableReader::LanguageStruct& texts = rows[row];
            // Rows past the last line, and those after a reported shift, have no line to be
            // compared with, so they are only checked to be full or empty. With 10 lines and a
            // stray row 3 among 11 rows, row 3 gives the one mismatch and rows 4 to 10 come here.
            if (row >= lines.size() || reportedShift) {
                CheckAllOrNone(array, row, texts);
                continue;
            }
            const std::string& info = lines[row].info;
            if (texts.SimChinese != info) {
                Error(RowPlace(array, row, "SimChinese"), Quoted(texts.SimChinese) + " differs from the line's info " + Quoted(info) +
                                                              " in " + context.storyFile);
                // After a row too many or too few every later row differs; the first one is
                // where the author has to look.
                if (!parallel) {
                    reportedShift = true;
                    continue;
                }
            }
            for (const Column& column : kColumns) {
                // SimChinese has already been compared with the line's info above, which covers a
                // missing or surplus text too.
                if (column.member == "SimChinese")
                    continue;
                const std::string& text = texts.*column.text;
                // The line's info decides whether a translation is due, not the row's own
                // SimChinese, so a row whose SimChinese is wrong is still judged by what the line
                // says.
                if (info.empty() && !text.empty())
                    Error(RowPlace(array, row, column.member),
                          "the line has no text in " + context.storyFile + ", so this row is empty in every language");
                else if (!info.empty() && text.empty())
                    Error(RowPlace(array, row, column.member), kMissing);
            }
        }
    }

    // Without the story table it cannot be known which lines have text, so a wholly empty row has
    // to be accepted.
    void CheckStoryTextsAlone(std::string_view array, const Rows& rows)
    {
        for (size_t row = 0; row < rows.size(); ++row)
            CheckAllOrNone(array, row, rows[row]);
    }

    void CheckAllOrNone(std::string_view array, size_t row, const TableReader::LanguageStruct& texts)
    {
        bool any = false;
        for (const Column& column : kColumns)
            any = any || !(texts.*column.text).empty();
        // A row with no text passes; one with some has each gap reported, so a row holding just
        // English gives three errors.
        if (any)
            RequireAllLanguages(array, row, texts);
    }

    LintContext& context;
    const TableReader::MultilingualismRoot& table;
};

} // namespace

// Does nothing when there is no language table, which also meets the condition of the checker's
// constructor.
void CheckLanguageTable(LintContext& context)
{
    if (context.languages != nullptr)
        LanguageChecker(context).Check();
}

} // namespace story_lint
