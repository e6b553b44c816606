#pragma once

// Text in the object's rectangle. A plain label shows its text literally; a rich-text label
// (richText = true) understands the markup of TextLayout.h.

#include <string>
#include <string_view>

#include "runtime/widgets/Graphic.h"
#include "runtime/text/TextLayout.h"

namespace rt {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

class Label : public Graphic {
public:
    Label() { raycastTarget = false; }

    std::string text;
    // The whole text a typewriter is typing into the label. While the label's text is a
    // beginning of it, its lines break where the whole text's will: a word being typed stands
    // where it stays, it never jumps to the next line when the words after it arrive.
    std::string typedTowards;
    float fontSize = 32;
    bool bold = false;
    bool richText = false;
    bool wrap = true;
    float lineSpacing = 1.0f;
    TextAlignment alignment = TextAlignment::TopLeft;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    float GetFontSize() const { return fontSize; }
    void SetFontSize(float size) { fontSize = size; }

    TextStyle Style() const { return {fontSize, bold, false, richText, lineSpacing}; }
    // What is laid out: the text, or the whole text being typed with only the text shown.
    std::string_view LaidOutText() const;
    LayoutOptions LaidOutOptions() const;
    // The height the text needs, as it is shown, at the current font size and the rectangle's
    // width, measured by the scene's text measurer (0 without one).
    float PreferredHeight() const;
};

} // namespace rt
