#include "runtime/text/TextMarkup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

#include "runtime/text/TextBreakRules.h"
#include "runtime/text/Utf8.h"

namespace rt {

namespace {

std::string Lowercase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

std::string_view Unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<float> ParseHexByte(std::string_view digits)
{
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return float(value) / 255.0f;
}

std::optional<Colour> ParseColour(std::string_view value)
{
    if (!value.empty() && value.front() == '#') {
        std::string_view digits = value.substr(1);
        if (digits.size() != 6 && digits.size() != 8)
            return std::nullopt;
        std::array<float, 4> channels{1, 1, 1, 1};
        for (size_t i = 0; i < digits.size() / 2; ++i) {
            auto channel = ParseHexByte(digits.substr(i * 2, 2));
            if (!channel)
                return std::nullopt;
            channels[i] = *channel;
        }
        return Colour{channels[0], channels[1], channels[2], channels[3]};
    }
    static const std::pair<std::string_view, Colour> kNamed[] = {
        {"aqua", {0, 1, 1, 1}},          {"black", {0, 0, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"brown", {0.647f, 0.165f, 0.165f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"darkblue", {0, 0, 0.627f, 1}},
        {"fuchsia", {1, 0, 1, 1}},       {"green", {0, 0.502f, 0, 1}},
        {"grey", {0.502f, 0.502f, 0.502f, 1}}, {"gray", {0.502f, 0.502f, 0.502f, 1}},
        {"lightblue", {0.678f, 0.847f, 0.902f, 1}}, {"lime", {0, 1, 0, 1}},
        {"magenta", {1, 0, 1, 1}},       {"maroon", {0.502f, 0, 0, 1}},
        {"navy", {0, 0, 0.502f, 1}},     {"olive", {0.502f, 0.502f, 0, 1}},
        {"orange", {1, 0.647f, 0, 1}},   {"purple", {0.502f, 0, 0.502f, 1}},
        {"red", {1, 0, 0, 1}},           {"silver", {0.753f, 0.753f, 0.753f, 1}},
        {"teal", {0, 0.502f, 0.502f, 1}}, {"white", {1, 1, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
    };
    std::string name = Lowercase(value);
    for (auto& [knownName, colour] : kNamed)
        if (knownName == name)
            return colour;
    return std::nullopt;
}

std::optional<float> ParseSize(std::string_view value)
{
    float size = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    if (error != std::errc{} || end != value.data() + value.size() || !(size > 0))
        return std::nullopt;
    return size;
}

// The styles open at one point of a rich text. Closing a tag goes back to what was open before it.
class StyleStack {
public:
    explicit StyleStack(CharacterStyle base) : m_base(base) {}

    // Applies a tag's content (what lies between < and >); false when it is not a tag we know
    // or closes nothing, and then the caller keeps it as text.
    bool Apply(std::string_view tag)
    {
        std::string lower = Lowercase(tag);
        if (lower == "b")
            return ++m_bold, true;
        if (lower == "i")
            return ++m_italic, true;
        if (lower == "/b")
            return m_bold > 0 && (--m_bold, true);
        if (lower == "/i")
            return m_italic > 0 && (--m_italic, true);
        if (lower == "/color")
            return Pop(m_colours);
        if (lower == "/size")
            return Pop(m_sizes);
        if (lower.starts_with("color=")) {
            auto colour = ParseColour(Unquoted(tag.substr(6)));
            return colour && (m_colours.push_back(*colour), true);
        }
        if (lower.starts_with("size=")) {
            auto size = ParseSize(Unquoted(tag.substr(5)));
            return size && (m_sizes.push_back(*size), true);
        }
        return false;
    }

    CharacterStyle Current() const
    {
        CharacterStyle style = m_base;
        style.bold = style.bold || m_bold > 0;
        style.italic = style.italic || m_italic > 0;
        if (!m_sizes.empty())
            style.fontSize = m_sizes.back();
        if (!m_colours.empty()) {
            style.hasColour = true;
            style.colour = m_colours.back();
        }
        return style;
    }

private:
    template <typename T>
    static bool Pop(std::vector<T>& stack)
    {
        if (stack.empty())
            return false;
        stack.pop_back();
        return true;
    }

    CharacterStyle m_base;
    int m_bold = 0;
    int m_italic = 0;
    std::vector<Colour> m_colours;
    std::vector<float> m_sizes;
};

size_t StyleIndex(StyledText& styled, const CharacterStyle& style)
{
    // Texts change style a handful of times, so a linear look-up beats a map here.
    auto found = std::find(styled.styles.begin(), styled.styles.end(), style);
    if (found != styled.styles.end())
        return size_t(found - styled.styles.begin());
    styled.styles.push_back(style);
    return styled.styles.size() - 1;
}

} // namespace

StyledText ParseStyledText(std::string_view text, const TextStyle& style)
{
    StyledText styled;
    StyleStack stack(CharacterStyle{style.fontSize, style.bold, style.italic, false, Colour::White()});
    size_t currentStyle = StyleIndex(styled, stack.Current());
    // The last code point added, to see that a joiner glues the next character to it.
    char32_t previous = 0;

    size_t offset = 0;
    while (offset < text.size()) {
        if (style.richText && text[offset] == '<') {
            size_t close = text.find('>', offset + 1);
            size_t nextOpen = text.find('<', offset + 1);
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close) &&
                stack.Apply(text.substr(offset + 1, close - offset - 1))) {
                currentStyle = StyleIndex(styled, stack.Current());
                offset = close + 1;
                continue;
            }
        }
        char32_t codePoint = DecodeUtf8(text, offset);
        if (codePoint == U'\r') {
            // "\r\n" and a lone "\r" both end a line.
            if (offset < text.size() && text[offset] == '\n')
                ++offset;
            codePoint = U'\n';
        }
        auto& characters = styled.characters;
        bool joinsPrevious = !characters.empty() && characters.back().codePoint != U'\n' && codePoint != U'\n' &&
                             (IsJoiningMark(codePoint) || previous == 0x200D);
        if (joinsPrevious) {
            AppendUtf8(characters.back().text, codePoint);
            characters.back().sourceEnd = offset;
        } else {
            StyledCharacter character;
            AppendUtf8(character.text, codePoint);
            character.codePoint = codePoint;
            character.style = currentStyle;
            character.sourceEnd = offset;
            characters.push_back(std::move(character));
        }
        previous = codePoint;
    }
    return styled;
}

} // namespace rt
