// storytool strings: the multilingual table as files translators' tools read (gettext PO, CSV),
// and back. `export` writes one language column with each text's context; `import` writes a
// translated file back into its column, refusing a file that does not match the table and
// leaving stale rows (whose source changed since the export) as they were.

#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "apps/common/ContentFolder.h"
#include "apps/common/LogFile.h"
#include "apps/storytool/Commands.h"
#include "authoring/StringTable.h"
#include "game/Tool/TextFile.h"
#include "runtime/Log.h"

namespace storytool {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFaults = 1;
constexpr int kExitBadInput = 2;

struct StringsOptions {
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> logFile;
    std::string language;
    std::string format;
    std::filesystem::path file;
};

int Fail(const std::string& message)
{
    std::cerr << "storytool strings: " << message << "\n";
    return kExitBadInput;
}

rt::Result<std::filesystem::path> ResourceRoot(const StringsOptions& options, rt::Log& log)
{
    if (auto opened = apps::AttachLogFile(log, options.logFile); !opened)
        return rt::Error{opened.ErrorMessage()};
    auto content = apps::FindContentFolder(options.dataFolder, "");
    if (!content)
        return rt::Error{content.ErrorMessage()};
    return content.Value() / "_Project" / "Resources";
}

// Now, as a PO header writes it.
std::string RevisionDate()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M+0000", &utc);
    return text;
}

int Export(const StringsOptions& options)
{
    rt::Log log;
    auto resources = ResourceRoot(options, log);
    if (!resources)
        return Fail(resources.ErrorMessage());
    auto language = authoring::FindLanguageColumn(options.language);
    if (!language)
        return Fail("\"" + options.language + "\" is no language to translate into: name TraChinese (zh_TW), English (en) or Japanese (ja)");
    std::optional<authoring::StringFormat> format;
    if (options.format == "po")
        format = authoring::StringFormat::Po;
    else if (options.format == "csv")
        format = authoring::StringFormat::Csv;
    else if (options.format.empty())
        format = authoring::FormatOfFile(options.file);
    if (!format)
        return Fail("say --format po or --format csv, or name a .po or .csv file");

    auto entries = authoring::CollectStrings(*resources, *language);
    if (!entries)
        return Fail(entries.ErrorMessage());
    const std::string text = *format == authoring::StringFormat::Po ? authoring::WritePo(*entries, *language, RevisionDate())
                                                                     : authoring::WriteCsv(*entries, *language);
    if (auto written = ReplaceFileAtomically(options.file, text); !written)
        return Fail(written.ErrorMessage());
    std::cout << options.file.string() << ": " << entries->size() << " texts in " << language->column << "\n";
    return kExitDone;
}

int Import(const StringsOptions& options)
{
    rt::Log log;
    auto resources = ResourceRoot(options, log);
    if (!resources)
        return Fail(resources.ErrorMessage());
    auto report = authoring::ImportStrings(*resources, options.file);
    if (!report)
        return Fail(report.ErrorMessage());
    for (const auto& line : report->stale)
        std::cout << line << "\n";
    std::cout << "Story/Multilingualism.json: " << report->changed << " texts of " << report->column << " changed, "
              << report->unchanged << " already so, " << report->untranslated << " left untranslated, " << report->stale.size()
              << " stale\n";
    return report->stale.empty() ? kExitDone : kExitFaults;
}

void AddCommonOptions(CLI::App& command, StringsOptions& options)
{
    command.add_option("--data", options.dataFolder, "the content folder (the one holding _Project/Resources)");
    command.add_option("--log", options.logFile, "write the diagnostic log to FILE (nothing is logged otherwise)");
}

} // namespace

Command AddStringsCommand(CLI::App& program)
{
    auto options = std::make_shared<StringsOptions>();
    CLI::App* command = program.add_subcommand(
        "strings", "export the multilingual table for translators as PO or CSV, or import a translated file");
    command->require_subcommand(1);
    CLI::App* exporting = command->add_subcommand(
        "export", "write one language column with each text's context (array, row, speaker, source, picture) to FILE");
    exporting->add_option("--language", options->language, "TraChinese (zh_TW), English (en) or Japanese (ja)")->required();
    exporting->add_option("--format", options->format, "po or csv (from FILE's extension otherwise)")
        ->check(CLI::IsMember({"po", "csv"}));
    exporting->add_option("file", options->file, "the file to write")->required();
    AddCommonOptions(*exporting, *options);
    CLI::App* importing = command->add_subcommand(
        "import", "write a translated PO or CSV file back into its column; exit 1 when some rows were stale");
    importing->add_option("file", options->file, "the translated file")->required()->check(CLI::ExistingFile);
    AddCommonOptions(*importing, *options);
    return [options, exporting] { return exporting->parsed() ? Export(*options) : Import(*options); };
}

} // namespace storytool
