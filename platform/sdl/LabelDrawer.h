#pragma once

#include <optional>

// Draws a Label widget: the text laid out by the same algorithm and font metrics that measured
// it, placed in the rectangle by its alignment, one texture per run of one style.

#include <string>
#include <unordered_map>

#include "platform/sdl/QuadGrid.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/TextTextures.h"
#include "runtime/Math.h"
#include "runtime/text/TextLayout.h"

namespace rt {
class Label;
}

namespace sdl {

class DrawList;
class ObjectProjection;
class TtfTextMeasurer;

// What the scene around a graphic adds to its colour: the light (world canvases) and the
// faders above it.
struct Shading {
    rt::Colour light = rt::Colour::White();
    float alpha = 1;
};

VertexColour Shade(rt::Colour colour, const Shading& shading);

class LabelDrawer {
public:
    LabelDrawer(SDL_Renderer* renderer, TtfTextMeasurer& measurer);

    // A line wholly outside the clip (screen pixels; the whole screen without one) is neither
    // rasterised nor drawn: a scrolled list of a hundred rows shows only a few of them.
    void Draw(DrawList& list, const rt::Label& label, const ObjectProjection& projection, const Shading& shading,
              const std::optional<DrawList::Clip>& clip = std::nullopt);
    // Marks the start of a frame: what it draws is kept until it has been drawn.
    void BeginFrame() { m_textures.BeginFrame(); }
    // Forgets the layouts of labels that were not drawn in the frame that ends.
    void EndFrame();
    // Forgets every text drawn and laid out: the fonts have been replaced.
    void ForgetText()
    {
        m_textures.Clear();
        m_layouts.clear();
        m_previousLayouts.clear();
    }
    const TextTextures& Textures() const { return m_textures; }
    size_t LayoutCount() const { return m_layoutsMade; }

private:
    // A label's lines as last laid out. Laying out measures every word with the font, and most
    // labels show the same text frame after frame.
    struct CachedLayout {
        std::string text;
        size_t shownBytes = 0;
        rt::TextStyle style;
        float width = 0;
        rt::TextLanguage language = rt::TextLanguage::SimplifiedChinese;
        rt::TextLayoutResult layout;
    };
    const rt::TextLayoutResult& LayoutOf(const rt::Label& label, float width);

    SDL_Renderer* m_renderer;   // not owned
    TtfTextMeasurer& m_measurer;
    TextTextures m_textures;
    // By label; the text, style, width and language decide whether a layout still holds, so a new label
    // at a freed label's address can never be given a wrong one.
    std::unordered_map<const rt::Label*, CachedLayout> m_layouts;
    std::unordered_map<const rt::Label*, CachedLayout> m_previousLayouts;
    size_t m_layoutsMade = 0;
};

} // namespace sdl
