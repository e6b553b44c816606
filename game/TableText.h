#pragma once

// A table's text as its authors see it in their editor: where each value that a message names
// stands (line and column), and where a text that is no JSON goes wrong. The text is parsed once,
// into the nlohmann::json document the game reads and the places of its values together.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace table_json {

// --- Positions in a table's text

// Line and column (both from 1) of the byte at `offset` in `text`. Columns count characters
// (code points), not bytes, as VS Code and the JetBrains IDEs count them, so a column on a line
// of Chinese text lands on the character it names there (Vim's %c counts bytes and lands short
// of it); a byte order mark at the start of the text is no character an editor shows, so it is
// not counted either.
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t offset);

// LineAndColumn for many offsets of one text: the lines are found once.
class TextLines {
public:
    explicit TextLines(std::string_view text);
    // As the free LineAndColumn above.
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
    // Where the top value, a top member, one of its rows or a member of that row stands; none
    // when the text has no such value.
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
// Parses text, recording the places of its values as it goes.
ParsedText Parse(std::string_view text);

} // namespace table_json
