#pragma once

// What `storytool lint` found in the story's content: one finding per problem, each naming the
// file the author edits and the place in it, so the author can go straight there:
//     Story/Story.json: Story_02[17].name: "阿明" is neither a role, a place nor a chapter title
// Errors are faults the player would show wrongly (or not at all); warnings are entries that do
// nothing, such as a role no line names or a picture no row names.

#include <string>
#include <vector>

enum class LintSeverity { Error, Warning };

struct LintFinding {
    LintSeverity severity = LintSeverity::Error;
    std::string file;      // relative to the resource folder: "Story/Story.json", "Sprite/Role/阿明.png"
    std::string place;     // "Story_02[17].name", "Interface", or "" when the whole file is meant
    std::string message;

    // "<file>: <place>: <message>", leaving out the parts that are empty; a warning says so
    // before its message.
    std::string ToString() const;

    friend bool operator==(const LintFinding&, const LintFinding&) = default;
};

class LintReport {
public:
    // --- Adding findings
    void AddError(std::string file, std::string place, std::string message);
    void AddWarning(std::string file, std::string place, std::string message);
    // A table that could not be read at all: the reader's message, which names the file itself.
    void AddUnreadableTable(std::string message);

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
