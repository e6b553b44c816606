// storytool lint: checks the story table, the multilingual table and the resource folders against
// each other and prints one line per problem, then a line that counts them. The report goes to
// stdout; stderr only says why the content could not be found or the log not opened.

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "apps/common/ContentFolder.h"
#include "apps/common/LogFile.h"
#include "apps/storytool/Commands.h"
#include "apps/storytool/FrontEndFileCheck.h"
#include "authoring/PlayScreenTexts.h"
#include "authoring/StoryLint.h"
#include "runtime/Log.h"

namespace storytool {

namespace {

constexpr int kExitBadInput = 2;

struct LintOptions {
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> logFile;
};

int Fail(const std::string& message)
{
    std::cerr << "storytool lint: " << message << "\n";
    return kExitBadInput;
}

int Lint(const LintOptions& options)
{
    rt::Log log;
    if (auto opened = apps::AttachLogFile(log, options.logFile); !opened)
        return Fail(opened.ErrorMessage());
    // /proc/self/exe names the program; the path given here is only its fallback.
    auto content = apps::FindContentFolder(options.dataFolder, "");
    if (!content)
        return Fail(content.ErrorMessage());

    std::filesystem::path resources = content.Value() / "_Project" / "Resources";
    FrontEndFileCheck frontEnd;
    if (!frontEnd.ClipProblem().empty())
        std::cerr << "storytool lint: the clips are only looked for, not opened: " << frontEnd.ClipProblem() << "\n";
    PlayScreenContent screens = ReadPlayScreen(resources, log);
    LintReport report = StoryLint::Check(resources, log, screens.interfaceIds, screens.pictures, &frontEnd);
    for (const std::string& line : report.Lines())
        std::cout << line << "\n";
    std::cout << report.Summary() << "\n";
    return report.ExitStatus();
}

} // namespace

Command AddLintCommand(CLI::App& program)
{
    auto options = std::make_shared<LintOptions>();
    // The program's --help lists each command on one line; the rest is the command's own --help.
    CLI::App* command = program.add_subcommand("lint", "check both tables and the picture and audio folders");
    command->footer("Checks Story/Story.json, Story/Multilingualism.json and the picture and audio folders against "
                    "each other; exit status 0 without errors, 1 with errors, 2 when a table cannot be read.");
    command->add_option("--data", options->dataFolder, "the content folder (the one holding _Project/Resources)");
    command->add_option("--log", options->logFile, "write the diagnostic log to FILE (nothing is logged otherwise)");
    return [options] { return Lint(*options); };
}

} // namespace storytool
