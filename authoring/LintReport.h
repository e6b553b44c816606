#pragma once

// What `storytool lint` found in the story's content: one finding per problem, each naming the
// file the author edits and the place in it, so the author can go straight there; a place in a
// table comes first as the line and column an editor jumps to, as compilers write them:
//     Story/Story.json:412:18: Story_02[17].name: "阿明" is neither a role, a place nor a chapter title
// Errors are faults the player would show wrongly (or not at all); warnings are entries that do
// nothing, such as a role no line names or a picture no row names.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class LintSeverity { Error, Warning };

struct LintFinding {
    LintSeverity severity = LintSeverity::Error;
    std::string file;      // relative to the resource folder: "Story/Story.json", "Sprite/Role/阿明.png"
    std::string place;     // "Story_02[17].name", "Interface", or "" when the whole file is meant
    std::string message;
    size_t line = 0;       // from 1, of the value the place names; 0 when the finding has no position
    size_t column = 0;

    // "<file>:<line>:<column>: <place>: <message>", leaving out the parts that are empty or 0; a
    // warning says so before its message.
    std::string ToString() const;

    friend bool operator==(const LintFinding&, const LintFinding&) = default;
};

class LintReport {
public:
    // --- Adding findings
    void AddError(std::string file, std::string place, std::string message);
    void AddWarning(std::string file, std::string place, std::string message);
    // A fault that kept a table from being read: the reader's message, which names the file and
    // the position itself.
    void AddUnreadableTable(std::string message);
    // Gives the findings in `file` the line and column that `locate` finds for their place.
    void Locate(std::string_view file, const std::function<std::pair<size_t, size_t>(std::string_view place)>& locate);

    // --- Reading the result
    const std::vector<LintFinding>& Findings() const { return findings; }
    std::vector<std::string> Lines() const;   // ToString() of every finding, in the order found
    int ErrorCount() const;
    int WarningCount() const;
    bool HasUnreadableTable() const { return unreadableTable; }

    // "2 errors, 1 warning", or "no problems found".
    std::string Summary() const;
    // 0 without errors (warnings allowed), 1 with errors, 2 when a table could not be read.
    int ExitStatus() const;

private:
    std::vector<LintFinding> findings;
    bool unreadableTable = false;
};
