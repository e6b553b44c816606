#include "game/TableJson.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace table_json {

namespace {

// The parser's own explanation without its "[json.exception.parse_error.101] parse error at
// line 1, column 5: " head: we give the position ourselves, counted in characters.
std::string ParserExplanation(const nlohmann::json::parse_error& error)
{
    std::string_view what = error.what();
    size_t head = what.find("parse error");
    if (head != std::string_view::npos) {
        size_t colon = what.find(": ", head);
        if (colon != std::string_view::npos)
            return std::string(what.substr(colon + 2));
    }
    return std::string(what);
}

bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t offset)
{
    offset = std::min(offset, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t index = 0; index < offset; ++index) {
        if (text[index] == '\n') {
            ++line;
            lineStart = index + 1;
        }
    }
    size_t column = 1;
    for (size_t index = lineStart; index < offset; ++index)
        if (!IsUtf8Continuation(text[index]))
            ++column;
    return {line, column};
}

rt::Result<nlohmann::json> Parse(std::string_view text)
{
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        // The parser counts the bytes it has read, the offending one included.
        size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        auto [line, column] = LineAndColumn(text, offset);
        return rt::Error{"line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + ParserExplanation(error)};
    }
}

std::string Describe(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::boolean: return "a truth value";
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "a value of another kind";
    }
}

const nlohmann::json& RequireArray(const nlohmann::json& root, std::string_view name)
{
    auto found = root.find(name);
    if (found == root.end())
        throw Fault("the array \"" + std::string(name) + "\" is missing");
    if (!found->is_array())
        throw Fault(std::string(name) + ": expected an array, found " + Describe(*found));
    return *found;
}

Row::Row(const nlohmann::json& value, std::string place) : m_value(value), m_place(std::move(place))
{
    if (!m_value.is_object())
        throw Fault(m_place + ": expected a row object, found " + Describe(m_value));
}

const nlohmann::json& Row::Member(std::string_view member) const
{
    auto found = m_value.find(member);
    if (found == m_value.end())
        throw Fault(m_place + ": the member \"" + std::string(member) + "\" is missing");
    return *found;
}

int Row::Integer(std::string_view member) const
{
    const nlohmann::json& value = Member(member);
    bool fits = false;
    if (value.is_number_integer() && value.is_number_unsigned())
        fits = value.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    else if (value.is_number_integer()) {
        int64_t number = value.get<int64_t>();
        fits = number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
    }
    if (!fits) {
        std::string found = value.is_number() ? value.dump() : Describe(value);
        throw Fault(m_place + "." + std::string(member) + ": expected an integer that fits 32 bits, found " + found);
    }
    return static_cast<int>(value.get<int64_t>());
}

std::string Row::Text(std::string_view member) const
{
    const nlohmann::json& value = Member(member);
    if (!value.is_string())
        throw Fault(m_place + "." + std::string(member) + ": expected a text, found " + Describe(value));
    return value.get<std::string>();
}

} // namespace table_json
