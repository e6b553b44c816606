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

#include "game/TableText.h"
#include "runtime/Result.h"

namespace table_json {

// What kind of value this is, as a message says it: "a text", "a number", "an array" ...
std::string Describe(const nlohmann::json& value);

// --- Reading the rows of a parsed table

// Every fault found in one table, each as a finished message "<file>:<line>:<column>: <what>",
// in the order the reader met them.
class FaultList {
public:
    FaultList(std::string_view text, std::string_view resourceName);
    // Adds the message, preceded by the file and the line and column of the byte at offset.
    void Add(size_t offset, const std::string& message);
    // The finished messages, in the order added.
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
