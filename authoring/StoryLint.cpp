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

// Keeps a sink on the log for as long as it lives.
class AttachedSink {
public:
    AttachedSink(rt::Log& log, std::shared_ptr<rt::CaptureSink> sink) : log(log), sink(std::move(sink)) { log.AddSink(this->sink); }
    ~AttachedSink() { log.RemoveSink(sink); }
    AttachedSink(const AttachedSink&) = delete;
    AttachedSink& operator=(const AttachedSink&) = delete;

private:
    rt::Log& log;
    std::shared_ptr<rt::CaptureSink> sink;
};

template <typename Table>
struct ReadTable {
    std::optional<Table> table;
    std::string fileName;   // the file the author edits, "Story/Story.json"
};

// The table, or none after adding the reader's message to the report.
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
    if (auto file = resources.Resolve(path, {".json", ".txt"}))
        read.fileName += file->extension().string();
    auto table = reader(text.Value(), read.fileName);
    if (!table) {
        report.AddUnreadableTable(table.ErrorMessage());
        return read;
    }
    read.table = std::move(table.Value());
    return read;
}

} // namespace

LintReport StoryLint::Check(const std::filesystem::path& resourceRoot, rt::Log& log, const std::vector<int>& labelInterfaceIds)
{
    log.Info("StoryLint::Check() resourceRoot: " + resourceRoot.string());
    LintReport report;
    auto resourceLog = std::make_shared<rt::CaptureSink>();
    AttachedSink attached(log, resourceLog);
    rt::Resources resources(resourceRoot, log);

    auto story = Read<TableReader::TableRoot>(resources, TableReader::kStoryTable, &TableReader::ReadTableRoot, report);
    auto languages = Read<TableReader::MultilingualismRoot>(resources, TableReader::kMultilingualTable,
                                                            &TableReader::ReadMultilingualismRoot, report);

    story_lint::LintContext context(story.table ? &*story.table : nullptr, story.fileName,
                                    languages.table ? &*languages.table : nullptr, languages.fileName, resources, *resourceLog,
                                    report);
    context.labelInterfaceIds = labelInterfaceIds;
    story_lint::CheckEntries(context);
    story_lint::CheckStoryLines(context);
    story_lint::CheckStage(context);
    story_lint::CheckLanguageTable(context);
    story_lint::CheckResourceFolders(context);

    log.Info("StoryLint::Check() " + report.Summary());
    return report;
}
