/*
 * Runs the whole check of a resource folder and returns one report. The story table and the
 * multilingual table are read first; one that cannot be read is reported and handed on as null,
 * and the passes still run with what is left. The passes share one context and add findings that
 * name a place in a table, and only at the end are those places turned into lines and columns,
 * from the text and source map kept with each table.
 */
#include "authoring/StoryLint.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "game/TableReader.h"
#include "authoring/LintContext.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"

namespace {

// What Read gives for one table. The text and the places stay beside the table because
// LocateFindings needs them after the passes.
template <typename Table>
struct ReadTable {
    std::optional<Table> table;
    // Without its extension when the text could not be loaded.
    std::string fileName;   // the file the author edits, "Story/Story.json"
    std::string text;
    table_json::SourceMap places;
};

// The table, or none after adding every fault the reader found to the report.
template <typename Table, typename Reader>
ReadTable<Table> Read(rt::Resources& resources, std::string_view path, Reader reader, LintReport& report)
{
    ReadTable<Table> read;
    read.fileName = std::string(path);
    auto text = resources.LoadText(path);
    if (!text) {
        report.AddUnreadableTable(text.ErrorMessage());
        return read;
    }
    // The path has no extension, so the one of the file found is added, for the report to name a
    // file the author can open.
    if (auto file = resources.Resolve(path, {".json", ".txt"}))
        read.fileName += file->extension().string();
    read.text = std::move(text.Value());
    auto reading = reader(read.text, read.fileName);
    for (std::string& fault : reading.faults)
        report.AddUnreadableTable(std::move(fault));
    read.table = std::move(reading.table);
    read.places = std::move(reading.places);
    return read;
}

// Points the findings of the passes into the table they name, by the value their place names.
template <typename Table>
void LocateFindings(const ReadTable<Table>& read, LintReport& report)
{
    table_json::TextLines lines(read.text);
    report.Locate(read.fileName, [&](std::string_view place) { return lines.LineAndColumn(read.places.Find(place)); });
}

} // namespace

LintReport StoryLint::Check(const std::filesystem::path& resourceRoot, rt::Log& log, const std::vector<int>& labelInterfaceIds,
                            const std::vector<std::string>& screenPictures, ContentFileCheck* fileCheck)
{
    log.Info("StoryLint::Check() resourceRoot: " + resourceRoot.string());
    LintReport report;
    rt::Resources resources(resourceRoot, log);
    // Used when the caller passes no check of its own. It is declared before the context, which is
    // given a reference to it.
    HeaderFileCheck headersOnly;

    auto story = Read<TableReader::TableRoot>(resources, TableReader::kStoryTable, &TableReader::ReadStoryTable, report);
    auto languages = Read<TableReader::MultilingualismRoot>(resources, TableReader::kMultilingualTable,
                                                            &TableReader::ReadMultilingualTable, report);

    // The context points into the two tables, so both must stay in place until the passes are
    // done.
    story_lint::LintContext context(story.table ? &*story.table : nullptr, story.fileName,
                                    languages.table ? &*languages.table : nullptr, languages.fileName, resources,
                                    fileCheck ? *fileCheck : headersOnly,
                                    report);
    context.labelInterfaceIds = labelInterfaceIds;
    context.screenPictures = screenPictures;
    story_lint::CheckEntries(context);
    story_lint::CheckStoryLines(context);
    story_lint::CheckStage(context);
    story_lint::CheckLanguageTable(context);
    story_lint::CheckResourceFolders(context);
    LocateFindings(story, report);
    LocateFindings(languages, report);

    log.Info("StoryLint::Check() " + report.Summary());
    return report;
}
