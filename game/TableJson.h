#pragma once

// Strict reading of the game's JSON tables. The story's authors edit the tables by hand, so every
// fault becomes one message that names the place (array, row, member; line and column for a
// syntax error) and what was expected there, for example
//     Story_02[17].name: expected a text, found a number
// Members that a row kind does not know are ignored, so authors may keep notes in the tables.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Result.h"

namespace table_json {

// The document, or an error "line L, column C: <what the parser found>". Columns count
// characters, not bytes, so they match what an editor shows for Chinese text.
rt::Result<nlohmann::json> Parse(std::string_view text);

// Where a text that is not JSON goes wrong, for readers that report places their own way.
struct SyntaxFault {
    size_t offset = 0;          // of the byte at fault, from 0; a number out of range: its first byte
    std::string explanation;    // what the parser found, quoting at most the start of a long token
    bool numberOutOfRange = false;
};
// None when the text is JSON.
std::optional<SyntaxFault> FindSyntaxFault(std::string_view text);

// Line and column (both from 1) of the byte at `offset` in `text`.
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t offset);

// What kind of value this is, as a message says it: "a text", "a number", "an array" ...
std::string Describe(const nlohmann::json& value);

// A fault found while walking a parsed table. It is thrown only inside ReadTable's `read`
// function and always turned into an rt::Error there; it never leaves the reading code.
class Fault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The array that the top object of the table holds under `name`.
const nlohmann::json& RequireArray(const nlohmann::json& root, std::string_view name);

// One row object of a table array, named for messages ("Role[3]").
class Row {
public:
    Row(const nlohmann::json& value, std::string place);

    // A JSON integer that fits a signed 32-bit integer.
    int Integer(std::string_view member) const;
    // A JSON string.
    std::string Text(std::string_view member) const;

private:
    const nlohmann::json& Member(std::string_view member) const;

    const nlohmann::json& m_value;
    std::string m_place;
};

// Every row of the array `name`, in order, each turned into a RowKind by readRow.
template <typename RowKind, typename ReadRow>
std::vector<RowKind> ReadRows(const nlohmann::json& root, std::string_view name, ReadRow readRow)
{
    const nlohmann::json& array = RequireArray(root, name);
    std::vector<RowKind> rows;
    rows.reserve(array.size());
    for (size_t index = 0; index < array.size(); ++index)
        rows.push_back(readRow(Row(array[index], std::string(name) + "[" + std::to_string(index) + "]")));
    return rows;
}

// Parses `text` and builds a Table from the top object with read(const nlohmann::json&).
// Every fault comes back as one message that begins with the resource's name.
template <typename Table, typename Read>
rt::Result<Table> ReadTable(std::string_view text, std::string_view resourceName, Read read)
{
    std::string prefix = std::string(resourceName) + ": ";
    auto document = Parse(text);
    if (!document)
        return rt::Error{prefix + document.ErrorMessage()};
    if (!document->is_object())
        return rt::Error{prefix + "expected an object holding the table's arrays, found " + Describe(document.Value())};
    try {
        return read(document.Value());
    } catch (const Fault& fault) {
        return rt::Error{prefix + fault.what()};
    }
}

} // namespace table_json
