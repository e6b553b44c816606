#include "game/TableJson.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "runtime/text/Excerpt.h"

namespace table_json {

namespace {

// The parser's own explanation without its "[json.exception.parse_error.101] parse error at
// line 1, column 5: " head: we give the position ourselves, counted in characters.
std::string ParserExplanation(std::string_view what)
{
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

// Sees the document go by without keeping it, and stops at the first fault with where it is.
// Only used once a parse has failed: the parser hands a SAX reader the position of every fault,
// a number too large for a double among them, where its exceptions carry one only for syntax.
class FaultFinder final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::json::exception& error) override
    {
        fault.emplace();
        // The whole token the parser last read is in its message, and that token may be
        // megabytes of an unterminated string; only its start is quoted.
        std::string shortToken = rt::Excerpt(lastToken);
        if (error.id == kNumberOverflow) {
            // The parser stands just past the number; the author wants to be shown its start.
            fault->offset = position >= lastToken.size() ? position - lastToken.size() : 0;
            fault->explanation = "the number " + shortToken + " is out of range";
            fault->numberOutOfRange = true;
            return false;
        }
        // The parser counts the bytes it has read, the offending one included.
        fault->offset = position > 0 ? position - 1 : 0;
        std::string& explanation = fault->explanation;
        explanation = ParserExplanation(error.what());
        std::string quoted = "last read: '" + lastToken + "'";
        if (size_t at = explanation.find(quoted); at != std::string::npos)
            explanation.replace(at, quoted.size(), "last read: '" + shortToken + "'");
        else if (explanation.size() > kLongestExplanation)
            explanation = rt::Excerpt(explanation, kLongestExplanation);
        return false;
    }

    static constexpr int kNumberOverflow = 406;
    static constexpr size_t kLongestExplanation = 200;

    std::optional<SyntaxFault> fault;
};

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

std::optional<SyntaxFault> FindSyntaxFault(std::string_view text)
{
    FaultFinder finder;
    nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
    return finder.fault;
}

rt::Result<nlohmann::json> Parse(std::string_view text)
{
    constexpr bool allowExceptions = false;
    nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, allowExceptions);
    if (!document.is_discarded())
        return document;
    std::optional<SyntaxFault> fault = FindSyntaxFault(text);
    if (!fault)
        return rt::Error{"the text could not be read as JSON"};
    auto [line, column] = LineAndColumn(text, fault->offset);
    return rt::Error{"line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + fault->explanation};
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
