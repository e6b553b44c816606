#pragma once

// Reads back the position a message begins with ("Story/Story.json:12:7: Role[1].id: ...") and
// finds what stands there in the text, the way an editor jumps there: lines from 1, columns from
// 1 in characters (code points). Written apart from the game's own counting, so a test that
// checks a message's position against the table does not only restate that code.

#include <cstddef>
#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>

namespace test_support {

struct MessagePosition {
    std::string file;
    size_t line = 0;
    size_t column = 0;
    std::string rest;   // what follows "<file>:<line>:<column>: "
};

inline std::optional<MessagePosition> PositionOf(const std::string& message)
{
    static const std::regex positioned(R"(^([^:]+):(\d+):(\d+): ([\s\S]*)$)");
    std::smatch match;
    if (!std::regex_match(message, match, positioned))
        return std::nullopt;
    return MessagePosition{match[1], std::stoul(match[2]), std::stoul(match[3]), match[4]};
}

// The text from `line`, `column` to the end of that line; "<no such line>" or "<past the line>"
// when the position lies outside the text, and "" exactly at a line's end. A byte order mark is
// no character an editor shows.
inline std::string TextAt(std::string_view text, size_t line, size_t column)
{
    size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (size_t current = 1; current < line; ++current) {
        size_t newline = text.find('\n', at);
        if (newline == std::string_view::npos)
            return "<no such line>";
        at = newline + 1;
    }
    for (size_t current = 1; current < column; ++current) {
        if (at >= text.size() || text[at] == '\n')
            return "<past the line>";
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    size_t end = text.find('\n', at);
    return std::string(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
}

// Line and column (from 1) of the byte at `offset`, the column counted in characters.
inline std::pair<size_t, size_t> LineAndColumnOfByte(std::string_view text, size_t offset)
{
    size_t lineStart = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    size_t characters = 0;
    for (size_t at = lineStart; at < offset; ++at)
        characters += (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
    return {size_t(std::count(text.begin(), text.begin() + offset, '\n')) + 1, characters + 1};
}

// "<file>:<line>:<column>" of the byte at `offset`, as a message begins.
inline std::string PositionText(std::string_view file, std::string_view text, size_t offset)
{
    auto [line, column] = LineAndColumnOfByte(text, offset);
    return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// What stands where the message says, or why it cannot be read.
inline std::string TextAtPositionOf(std::string_view text, const std::string& message)
{
    auto position = PositionOf(message);
    if (!position)
        return "<no position in: " + message + ">";
    return TextAt(text, position->line, position->column);
}

} // namespace test_support
