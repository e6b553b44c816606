#pragma once

// The first half of laying text out: turning a label's text into characters that each know their
// style. Rich text reads the tags of TextLayout.h; a tag it does not understand, or a closing tag
// with nothing open, stays in the text as ordinary characters, so an author sees the mistake on
// screen instead of losing words. Plain text keeps every character.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Math.h"
#include "runtime/text/TextLayout.h"

namespace rt {

struct CharacterStyle {
    float fontSize = 32;
    bool bold = false;
    bool italic = false;
    bool hasColour = false;
    Colour colour;

    friend bool operator==(const CharacterStyle&, const CharacterStyle&) = default;
};

struct StyledCharacter {
    std::string text;       // UTF-8: the code point and the marks that join it
    char32_t codePoint = 0; // the first code point
    size_t style = 0;       // index into StyledText::styles
    size_t sourceEnd = 0;   // the byte of the source text after the character (and its marks)
};

struct StyledText {
    std::vector<CharacterStyle> styles;
    std::vector<StyledCharacter> characters;
};

StyledText ParseStyledText(std::string_view text, const TextStyle& style);

} // namespace rt
