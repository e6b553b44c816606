#include "game/TableText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

#include "runtime/text/Excerpt.h"

namespace table_json {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

bool IsJsonWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A character of a number or of true, false and null.
bool IsBareTokenCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' || c == '.';
}

// Where the complete token that ends just before `end` begins. Only used for tokens the parser
// accepted as tokens, so a string is closed and its inner quotes are escaped.
size_t TokenStart(std::string_view text, size_t end)
{
    if (end == 0)
        return 0;
    char last = text[end - 1];
    if (last == '"') {
        // The opening quote is the first one back that no odd run of backslashes escapes.
        for (size_t at = end - 1; at-- > 0;) {
            if (text[at] != '"')
                continue;
            size_t backslashes = 0;
            while (backslashes < at && text[at - 1 - backslashes] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                return at;
        }
        return 0;
    }
    if (std::strchr("{}[]:,", last) != nullptr)
        return end - 1;
    size_t at = end;
    while (at > 0 && IsBareTokenCharacter(text[at - 1]))
        --at;
    return at;
}

// Reads the text for nlohmann's parser and leaves behind how far it has read, so the reader
// below knows where each value ends. The parser reads one character at a time and only past a
// value's end for a number (one character, which it then keeps for the next token).
class ReadingPosition {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    ReadingPosition(const char* at, const char** reached) : at(at), reached(reached) {}
    reference operator*() const { return *at; }
    ReadingPosition& operator++()
    {
        *reached = ++at;
        return *this;
    }
    ReadingPosition operator++(int)
    {
        ReadingPosition before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ReadingPosition& other) const { return at == other.at; }

private:
    const char* at;
    const char** reached;
};

// Builds the document as nlohmann's own reader does and records where the values that messages
// name begin. nlohmann's reader tells a handler nothing of positions but the one of a fault, so
// each value's start is found from how far the text had been read at the handler's call before
// it: between the two stand only blanks and at most one "," or ":".
class PlacingReader {
public:
    using json = nlohmann::json;

    PlacingReader(std::string_view text, const char* const& reached, ParsedText& parsed)
        : text(text), reached(reached), parsed(parsed), dom(parsed.document, /*allow_exceptions=*/false)
    {
    }

    bool null()
    {
        Place();
        return dom.null();
    }
    bool boolean(bool value)
    {
        Place();
        return dom.boolean(value);
    }
    bool number_integer(json::number_integer_t value)
    {
        Place();
        return dom.number_integer(value);
    }
    bool number_unsigned(json::number_unsigned_t value)
    {
        Place();
        return dom.number_unsigned(value);
    }
    bool number_float(json::number_float_t value, const json::string_t& written)
    {
        Place();
        return dom.number_float(value, written);
    }
    bool string(json::string_t& value)
    {
        Place();
        return dom.string(value);
    }
    bool binary(json::binary_t& value)
    {
        Place();
        return dom.binary(value);
    }
    bool start_object(std::size_t size)
    {
        Place();
        containers.push_back(Container::Object);
        return dom.start_object(size);
    }
    bool key(json::string_t& key)
    {
        Mark();
        if (containers.size() == kTopDepth)
            topKey = key;
        else if (containers.size() == kMemberDepth)
            memberKey = key;
        return dom.key(key);
    }
    bool end_object()
    {
        containers.pop_back();
        Mark();
        return dom.end_object();
    }
    bool start_array(std::size_t size)
    {
        Place();
        containers.push_back(Container::Array);
        return dom.start_array(size);
    }
    bool end_array()
    {
        containers.pop_back();
        Mark();
        return dom.end_array();
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const json::exception& error)
    {
        SyntaxFault& fault = parsed.fault.emplace();
        // The whole token the parser last read is in its message, and that token may be
        // megabytes of an unterminated string; only its start is quoted.
        std::string shortToken = rt::Excerpt(lastToken);
        if (error.id == kNumberOverflow) {
            // The parser stands just past the number; the author wants to be shown its start.
            fault.offset = position >= lastToken.size() ? position - lastToken.size() : 0;
            fault.explanation = "the number " + shortToken + " is out of range";
            fault.numberOutOfRange = true;
            return false;
        }
        std::string& explanation = fault.explanation;
        explanation = ParserExplanation(error.what());
        fault.offset = FaultOffset(position, explanation);
        std::string quoted = "last read: '" + lastToken + "'";
        if (size_t at = explanation.find(quoted); at != std::string::npos)
            explanation.replace(at, quoted.size(), "last read: '" + shortToken + "'");
        else if (explanation.size() > kLongestExplanation)
            explanation = rt::Excerpt(explanation, kLongestExplanation);
        return false;
    }

private:
    enum class Container : char { Object, Array };
    static constexpr size_t kTopDepth = 1;      // inside the top object
    static constexpr size_t kRowDepth = 2;      // inside one of its arrays
    static constexpr size_t kMemberDepth = 3;   // inside a row
    static constexpr int kNumberOverflow = 406;
    static constexpr size_t kLongestExplanation = 200;

    void Mark() { mark = size_t(reached - text.data()); }

    // Records where the value the parser has just read begins, when a message may name it.
    void Place()
    {
        size_t start = mark;
        if (start == 0 && text.starts_with(kByteOrderMark))
            start = kByteOrderMark.size();
        while (start < text.size() && (IsJsonWhitespace(text[start]) || text[start] == ',' || text[start] == ':'))
            ++start;
        Mark();

        SourceMap& places = parsed.places;
        size_t depth = containers.size();
        if (depth == 0)
            places.SetRoot(start);
        else if (containers[0] != Container::Object)
            return;
        else if (depth == kTopDepth)
            places.AddTopMember(std::move(topKey), start);
        else if (containers[1] != Container::Array)
            return;
        else if (depth == kRowDepth)
            places.AddRow(start);
        else if (depth == kMemberDepth && containers[2] == Container::Object)
            places.AddRowMember(std::move(memberKey), start);
    }

    // `position` counts the bytes the parser has read, the end of the text as one more.
    size_t FaultOffset(size_t position, const std::string& explanation) const
    {
        size_t read = std::min(position, text.size());
        // What the scanner could not make a token of: the character it stopped at.
        size_t dash = explanation.find(" - ");
        std::string_view found = dash == std::string::npos ? std::string_view() : std::string_view(explanation).substr(dash + 3);
        if (!found.starts_with("unexpected "))
            return position > 0 ? std::min(position - 1, text.size()) : 0;
        // A whole token the parser did not expect there.
        size_t token = found.starts_with("unexpected end of input") ? text.size() : TokenStart(text, read);
        bool separatorMissing = explanation.ends_with("expected ':'") || explanation.ends_with("expected '}'") ||
                                explanation.ends_with("expected ']'");
        if (!separatorMissing)
            return token;
        // Where the separator belongs, as a compiler points at a missing ";": right after the
        // key or value before it, even when the next token is lines further on.
        size_t end = token;
        while (end > 0 && IsJsonWhitespace(text[end - 1]))
            --end;
        return end;
    }

    std::string_view text;
    const char* const& reached;
    ParsedText& parsed;
    nlohmann::detail::json_sax_dom_parser<json> dom;
    std::vector<Container> containers;
    size_t mark = 0;
    std::string topKey;
    std::string memberKey;
};

} // namespace

// --- Positions

TextLines::TextLines(std::string_view text) : text(text)
{
    lineStarts.push_back(0);
    for (const char* at = text.data(), *end = text.data() + text.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))) != nullptr;)
        lineStarts.push_back(size_t(++at - text.data()));
}

std::pair<size_t, size_t> TextLines::LineAndColumn(size_t offset) const
{
    offset = std::min(offset, text.size());
    size_t line = size_t(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin());
    size_t lineStart = lineStarts[line - 1];
    if (lineStart == 0 && text.starts_with(kByteOrderMark) && offset >= kByteOrderMark.size())
        lineStart = kByteOrderMark.size();
    size_t column = 1;
    for (size_t index = lineStart; index < offset; ++index)
        if (!IsUtf8Continuation(text[index]))
            ++column;
    return {line, column};
}

std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t offset)
{
    return TextLines(text).LineAndColumn(offset);
}

const SourceMap::TopMember* SourceMap::FindTop(std::string_view key) const
{
    auto found = std::find_if(top.rbegin(), top.rend(), [&](const TopMember& member) { return member.key == key; });
    return found == top.rend() ? nullptr : &*found;
}

const SourceMap::RowPlace* SourceMap::FindRow(std::string_view array, size_t row) const
{
    const TopMember* member = FindTop(array);
    if (member == nullptr || row >= member->rows.size())
        return nullptr;
    return &member->rows[row];
}

std::optional<size_t> SourceMap::Array(std::string_view array) const
{
    const TopMember* member = FindTop(array);
    return member ? std::optional(member->offset) : std::nullopt;
}

std::optional<size_t> SourceMap::Row(std::string_view array, size_t row) const
{
    const RowPlace* place = FindRow(array, row);
    return place ? std::optional(place->offset) : std::nullopt;
}

std::optional<size_t> SourceMap::Member(std::string_view array, size_t row, std::string_view member) const
{
    const RowPlace* place = FindRow(array, row);
    if (place == nullptr)
        return std::nullopt;
    for (size_t index = place->firstMember + place->memberCount; index-- > place->firstMember;)
        if (members[index].key == member)
            return members[index].offset;
    return std::nullopt;
}

size_t SourceMap::Find(std::string_view place) const
{
    size_t bracket = place.find('[');
    std::string_view array = place.substr(0, bracket);
    std::optional<size_t> arrayOffset = array.empty() ? std::nullopt : Array(array);
    if (!arrayOffset)
        return root;
    size_t close = place.find(']', bracket);
    if (bracket == std::string_view::npos || close == std::string_view::npos)
        return *arrayOffset;
    size_t row = 0;
    auto [end, error] = std::from_chars(place.data() + bracket + 1, place.data() + close, row);
    std::optional<size_t> rowOffset = error == std::errc{} ? Row(array, row) : std::nullopt;
    if (!rowOffset)
        return *arrayOffset;
    std::string_view rest = place.substr(close + 1);
    if (!rest.starts_with('.'))
        return *rowOffset;
    return Member(array, row, rest.substr(1)).value_or(*rowOffset);
}

// --- Parsing

ParsedText Parse(std::string_view text)
{
    ParsedText parsed;
    const char* reached = text.data();
    PlacingReader reader(text, reached, parsed);
    bool read = nlohmann::json::sax_parse(ReadingPosition(text.data(), &reached),
                                          ReadingPosition(text.data() + text.size(), &reached), &reader);
    if (!read) {
        if (!parsed.fault)
            parsed.fault = SyntaxFault{0, "the text could not be read as JSON", false};
        parsed.document = nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return parsed;
}

std::optional<SyntaxFault> FindSyntaxFault(std::string_view text)
{
    return Parse(text).fault;
}

} // namespace table_json
