#include "authoring/Typography.h"

#include "runtime/text/TextBreakRules.h"
#include "runtime/text/Utf8.h"

namespace {

std::u32string Decode(std::string_view utf8)
{
    std::u32string text;
    for (size_t offset = 0; offset < utf8.size();)
        text += rt::DecodeUtf8(utf8, offset);
    return text;
}

std::string Encode(std::u32string_view text)
{
    std::string utf8;
    for (char32_t codePoint : text)
        rt::AppendUtf8(utf8, codePoint);
    return utf8;
}

bool IsPunctuation(char32_t codePoint)
{
    return rt::IsClosingPunctuation(codePoint) || rt::IsOpeningPunctuation(codePoint);
}

// Quotation marks of either script, which CJK text uses as its own.
bool IsQuote(char32_t codePoint)
{
    return codePoint == U'\u201C' || codePoint == U'\u201D' || codePoint == U'\u2018' || codePoint == U'\u2019' ||
           codePoint == U'"' || codePoint == U'\'';
}

std::u32string_view Trimmed(std::u32string_view text)
{
    while (!text.empty() && (text.back() == U' ' || text.back() == rt::kIdeographicSpace))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == U' ' || text.front() == rt::kIdeographicSpace))
        text.remove_prefix(1);
    return text;
}

// One word alone, or at most two CJK characters beside their punctuation and quotes.
bool IsLone(std::u32string_view line)
{
    line = Trimmed(line);
    if (line.empty())
        return false;
    size_t cjk = 0, other = 0;
    for (char32_t codePoint : line) {
        if (rt::IsCjk(codePoint) && !rt::IsDigit(codePoint) && !IsPunctuation(codePoint))
            ++cjk;
        else if (!IsPunctuation(codePoint) && !IsQuote(codePoint))
            ++other;
    }
    if (cjk == 0)
        return line.find(U' ') == std::u32string_view::npos;
    return other == 0 && cjk <= 2;
}

// The last piece of a line that may move down to the next: its last word, or its last CJK
// character with the punctuation that holds on to it; empty where the line is that piece.
std::u32string LastPiece(std::u32string_view line, bool& latin)
{
    line = Trimmed(line);
    if (line.empty())
        return {};
    const size_t space = line.rfind(U' ');
    latin = !rt::IsCjk(line.back()) || (space != std::u32string_view::npos && !rt::IsCjk(line[space + 1]));
    if (latin)
        return space == std::u32string_view::npos ? std::u32string() : std::u32string(line.substr(space + 1));
    size_t start = line.size();
    while (start > 0 && rt::IsClosingPunctuation(line[start - 1]))
        --start;
    if (start > 0)
        --start;
    while (start > 0 && rt::IsOpeningPunctuation(line[start - 1]))
        --start;
    return start == 0 ? std::u32string() : std::u32string(line.substr(start));
}

std::string Quoted(std::u32string_view text)
{
    return "\"" + Encode(text) + "\"";
}

} // namespace

// For each line but the last, whether the paragraph has a space where the line ends: a break
// at a space parts nothing.
std::vector<bool> BreaksAtSpaces(std::u32string_view paragraph, const std::vector<std::u32string>& lines)
{
    std::vector<bool> atSpace(lines.size(), false);
    size_t position = 0;
    for (size_t index = 0; index < lines.size(); ++index) {
        position += lines[index].size();
        while (position < paragraph.size() && (paragraph[position] == U' ' || paragraph[position] == rt::kIdeographicSpace)) {
            atSpace[index] = true;
            ++position;
        }
    }
    return atSpace;
}

std::vector<std::string> TypographicFaults(std::string_view paragraph, const std::vector<std::string>& lines, float width,
                                           const MeasureLine& measure)
{
    std::vector<std::string> faults;
    std::vector<std::u32string> decoded;
    for (const std::string& line : lines)
        decoded.push_back(Decode(line));
    const std::vector<bool> atSpace = BreaksAtSpaces(Decode(paragraph), decoded);
    for (size_t index = 0; index < decoded.size(); ++index) {
        std::u32string_view line = Trimmed(decoded[index]);
        if (line.empty())
            continue;
        const std::string number = std::to_string(index + 1);
        if (index > 0 && rt::IsClosingPunctuation(line.front()))
            faults.push_back("line " + number + " starts with " + Quoted(line.substr(0, 1)));
        if (index + 1 < decoded.size() && rt::IsOpeningPunctuation(line.back()))
            faults.push_back("line " + number + " ends with " + Quoted(line.substr(line.size() - 1)));
        if (index + 1 < decoded.size() && rt::IsDigit(line.back())) {
            std::u32string_view next = Trimmed(decoded[index + 1]);
            if (!next.empty() && !atSpace[index] &&
                (rt::IsDigit(next.front()) || (rt::IsCjk(next.front()) && !IsPunctuation(next.front()))))
                faults.push_back("a number parted from its unit: " + Quoted(line.substr(line.size() - 1)) + " / " +
                                 Quoted(next.substr(0, 1)));
        }
    }
    if (decoded.size() >= 2 && IsLone(decoded.back())) {
        bool latin = false;
        const std::u32string piece = LastPiece(decoded[decoded.size() - 2], latin);
        const std::u32string last(Trimmed(decoded.back()));
        if (!piece.empty() && measure(Encode(piece + (latin ? U" " : U"") + last)) <= width)
            faults.push_back(std::string(latin ? "a lone last word " : "a lone last fragment ") + Quoted(last));
    }
    return faults;
}
