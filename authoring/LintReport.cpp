/*
 * Collects findings in the order they are added and turns them into text lines, counts, a summary
 * and an exit status. Findings start without a position, and Locate fills in line and column
 * afterwards. It reaches only findings already added, so it belongs after the checks and before
 * the lines are read.
 */
#include "authoring/LintReport.h"

#include <algorithm>
#include <utility>

namespace {

std::string Counted(int count, const std::string& singular, const std::string& plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

} // namespace

std::string LintFinding::ToString() const
{
    std::string text;
    // A line of 0 drops the column as well, leaving just the file name.
    if (!file.empty() && line > 0)
        text += file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
    else if (!file.empty())
        text += file + ": ";
    if (!place.empty())
        text += place + ": ";
    if (severity == LintSeverity::Warning)
        text += "warning: ";
    return text + message;
}

void LintReport::AddError(std::string file, std::string place, std::string message)
{
    findings.push_back({LintSeverity::Error, std::move(file), std::move(place), std::move(message)});
}

void LintReport::AddWarning(std::string file, std::string place, std::string message)
{
    findings.push_back({LintSeverity::Warning, std::move(file), std::move(place), std::move(message)});
}

void LintReport::AddUnreadableTable(std::string message)
{
    // With the file left empty, ToString gives the bare message, and Locate passes over the
    // finding when it is called for a named table.
    findings.push_back({LintSeverity::Error, "", "", std::move(message)});
    unreadableTable = true;
}

void LintReport::Locate(std::string_view file, const std::function<std::pair<size_t, size_t>(std::string_view place)>& locate)
{
    for (LintFinding& finding : findings) {
        if (finding.file != file)
            continue;
        // The place is the only key handed over, so findings with the same place get the same
        // position.
        auto [line, column] = locate(finding.place);
        finding.line = line;
        finding.column = column;
    }
}

std::vector<std::string> LintReport::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(findings.size());
    for (const LintFinding& finding : findings)
        lines.push_back(finding.ToString());
    return lines;
}

int LintReport::ErrorCount() const
{
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const LintFinding& finding) { return finding.severity == LintSeverity::Error; }));
}

int LintReport::WarningCount() const
{
    // There are just two severities, so whatever is not an error is a warning.
    return int(findings.size()) - ErrorCount();
}

std::string LintReport::Summary() const
{
    if (findings.empty())
        return "no problems found";
    return Counted(ErrorCount(), "error", "errors") + ", " + Counted(WarningCount(), "warning", "warnings");
}

int LintReport::ExitStatus() const
{
    // Tested first because an unreadable table is also counted as an error and would otherwise
    // give 1.
    if (unreadableTable)
        return 2;
    return ErrorCount() > 0 ? 1 : 0;
}
