#pragma once

// Strict reading of the game's JSON tables. The story's authors edit the tables by hand, so every
// fault becomes one message that begins where the fault is, as compilers write it, then names the
// place (array, row, member) and what was expected there, for example
//     Story/Story.json:412:18: Story_02[17].name: expected a text, found a number
// A table with faults in several rows gives one message for each; the game stops at the first,
// the authors' tools list them all. Members that a row kind does not know are ignored, so
// authors may keep notes in the tables.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Result.h"

namespace table_json {

// --- Positions in a table's text

// Line and column (both from 1) of the byte at `offset` in `text`. Columns count characters
// (code points), not bytes, as VS Code and Emacs count them, so a column on a line of Chinese
// text lands on the character it names; a byte order mark at the start of the text is no
// character an editor shows, so it is not counted either.
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t offset);

// LineAndColumn for many offsets of one text: the lines are found once.
class TextLines {
public:
    explicit TextLines(std::string_view text);
    std::pair<size_t, size_t> LineAndColumn(size_t offset) const;

private:
    std::string_view text;
    std::vector<size_t> lineStarts;
};

// Where the values that messages name stand in a table's text, as byte offsets from 0: the top
// value, the members of the top object, the elements of those members that are arrays (the
// rows) and the members of rows that are objects. Deeper values are not kept: no message
// names them. Of a member written twice the last counts, as it is the one the parser keeps.
class SourceMap {
public:
    // --- Looking up
    size_t Root() const { return root; }
    std::optional<size_t> Array(std::string_view array) const;
    std::optional<size_t> Row(std::string_view array, size_t row) const;
    std::optional<size_t> Member(std::string_view array, size_t row, std::string_view member) const;
    // A place as messages write it: "" (the whole table), "Role", "Role[3]" or "Role[3].id".
    // A place the text lacks is shown by what would hold it: a missing member by its row, a
    // missing row or array by its array or the top object.
    size_t Find(std::string_view place) const;

    // --- Recording, in text order, while the text is parsed
    void SetRoot(size_t offset) { root = offset; }
    void AddTopMember(std::string key, size_t offset) { top.push_back({std::move(key), offset, {}}); }
    void AddRow(size_t offset) { top.back().rows.push_back({offset, members.size(), 0}); }
    void AddRowMember(std::string key, size_t offset)
    {
        members.push_back({std::move(key), offset});
        ++top.back().rows.back().memberCount;
    }

private:
    struct MemberPlace {
        std::string key;
        size_t offset;
    };
    // The members of all rows stand in one list, a row's after one another: one allocation for
    // the table instead of one for every row.
    struct RowPlace {
        size_t offset;
        size_t firstMember;
        size_t memberCount;
    };
    struct TopMember {
        std::string key;
        size_t offset;
        std::vector<RowPlace> rows;
    };
    const TopMember* FindTop(std::string_view key) const;
    const RowPlace* FindRow(std::string_view array, size_t row) const;

    size_t root = 0;
    std::vector<TopMember> top;
    std::vector<MemberPlace> members;
};

// --- Parsing

// Where a text that is not JSON goes wrong, for readers that report places their own way.
struct SyntaxFault {
    // Of the character at fault, from 0: an unexpected token's first byte; where a missing
    // separator (":" "," "}" "]") belongs, right after the token before it; a number out of
    // range, its first byte; the end of the text when it ends too soon.
    size_t offset = 0;
    std::string explanation;    // what the parser found, quoting at most the start of a long token
    bool numberOutOfRange = false;
};
// None when the text is JSON.
std::optional<SyntaxFault> FindSyntaxFault(std::string_view text);

// The text parsed once: the document and where its values stand, or where it is no JSON.
struct ParsedText {
    nlohmann::json document;
    SourceMap places;
    std::optional<SyntaxFault> fault;
};
ParsedText Parse(std::string_view text);

// What kind of value this is, as a message says it: "a text", "a number", "an array" ...
std::string Describe(const nlohmann::json& value);

// --- Reading the rows of a parsed table

// Every fault found in one table, each as a finished message "<file>:<line>:<column>: <what>",
// in the order the reader met them.
class FaultList {
public:
    FaultList(std::string_view text, std::string_view resourceName);
    void Add(size_t offset, const std::string& message);
    const std::vector<std::string>& Messages() const { return messages; }

private:
    std::string_view text;
    std::string resourceName;
    std::optional<TextLines> lines;   // found at the first fault: a clean table needs none
    std::vector<std::string> messages;
};

// One row object of a table array. A member of the wrong kind or a missing one is added to
// the table's faults and read as 0 or "", so the rest of the row and the table are still read.
class Row {
public:
    Row(const nlohmann::json& value, std::string_view array, size_t index, const SourceMap& places, FaultList& faults);

    // A JSON integer that fits a signed 32-bit integer.
    int Integer(std::string_view member) const;
    // A JSON string.
    std::string Text(std::string_view member) const;

private:
    const nlohmann::json* Member(std::string_view member) const;
    void AddFault(std::string_view member, const std::string& what) const;

    const nlohmann::json& m_value;
    std::string_view m_array;
    size_t m_index;
    const SourceMap& m_places;
    FaultList& m_faults;
};

// The top object of a parsed table, read array by array.
class TableWalk {
public:
    TableWalk(const nlohmann::json& root, const SourceMap& places, FaultList& faults)
        : m_root(root), m_places(places), m_faults(faults) {}

    // Every row of the array `name`, in order, each turned into a RowKind by readRow; the
    // elements that are no row objects are faults and left out.
    template <typename RowKind, typename ReadRow>
    std::vector<RowKind> Rows(std::string_view name, ReadRow readRow)
    {
        std::vector<RowKind> rows;
        const nlohmann::json* array = RequireArray(name);
        if (array == nullptr)
            return rows;
        rows.reserve(array->size());
        for (size_t index = 0; index < array->size(); ++index)
            if (IsRow(name, index, (*array)[index]))
                rows.push_back(readRow(Row((*array)[index], name, index, m_places, m_faults)));
        return rows;
    }

private:
    const nlohmann::json* RequireArray(std::string_view name);
    bool IsRow(std::string_view array, size_t index, const nlohmann::json& value);

    const nlohmann::json& m_root;
    const SourceMap& m_places;
    FaultList& m_faults;
};

// A table as read: the table when the text holds no fault, and every fault otherwise.
template <typename Table>
struct TableReading {
    std::optional<Table> table;
    std::vector<std::string> faults;   // each "<file>:<line>:<column>: <what>", in reading order
    SourceMap places;                  // where the values stand; only the top value when no JSON
};

// Parses `text` once and builds a Table from its top object with read(TableWalk&).
template <typename Table, typename Read>
TableReading<Table> ReadTable(std::string_view text, std::string_view resourceName, Read read)
{
    TableReading<Table> reading;
    ParsedText parsed = Parse(text);
    reading.places = std::move(parsed.places);
    FaultList faults(text, resourceName);
    if (parsed.fault) {
        faults.Add(parsed.fault->offset, parsed.fault->explanation);
    } else if (!parsed.document.is_object()) {
        faults.Add(reading.places.Root(),
                   "expected an object holding the table's arrays, found " + Describe(parsed.document));
    } else {
        TableWalk walk(parsed.document, reading.places, faults);
        Table table = read(walk);
        if (faults.Messages().empty())
            reading.table = std::move(table);
    }
    reading.faults = faults.Messages();
    return reading;
}

// The table, or the first of its faults: what a program that stops at a broken table needs.
template <typename Table>
rt::Result<Table> FirstFaultOrTable(TableReading<Table> reading)
{
    if (!reading.table)
        return rt::Error{reading.faults.front()};
    return std::move(*reading.table);
}

} // namespace table_json
