#include "platform/sdl/LabelDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/LogicalScreen.h"
#include "platform/sdl/ObjectProjection.h"
#include "platform/sdl/TtfTextMeasurer.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Label.h"

namespace sdl {

namespace {

unsigned char ToByte(float value)
{
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

enum class Place { Start, Middle, End };

Place Horizontal(rt::TextAlignment alignment)
{
    switch (alignment) {
    case rt::TextAlignment::Top:
    case rt::TextAlignment::Centre:
    case rt::TextAlignment::Bottom:
        return Place::Middle;
    case rt::TextAlignment::TopRight:
    case rt::TextAlignment::Right:
    case rt::TextAlignment::BottomRight:
        return Place::End;
    default:
        return Place::Start;
    }
}

Place Vertical(rt::TextAlignment alignment)
{
    switch (alignment) {
    case rt::TextAlignment::Left:
    case rt::TextAlignment::Centre:
    case rt::TextAlignment::Right:
        return Place::Middle;
    case rt::TextAlignment::BottomLeft:
    case rt::TextAlignment::Bottom:
    case rt::TextAlignment::BottomRight:
        return Place::End;
    default:
        return Place::Start;
    }
}

// Where something of this length starts inside the room, from the room's start.
float Offset(Place place, float room, float length)
{
    switch (place) {
    case Place::Middle:
        return (room - length) / 2;
    case Place::End:
        return room - length;
    default:
        return 0;
    }
}

// Whether the rectangle, in the object's own space (y up), reaches into the clip on the screen.
bool Overlaps(const ObjectProjection& projection, float left, float right, float lower, float upper,
              const DrawList::Clip& clip)
{
    float minimumX = 0, maximumX = 0, minimumY = 0, maximumY = 0;
    bool first = true;
    for (rt::Vec2 corner : {rt::Vec2{left, lower}, rt::Vec2{left, upper}, rt::Vec2{right, lower}, rt::Vec2{right, upper}}) {
        auto point = projection.Project(corner);
        if (!point)
            return true;   // behind the camera in part: left to the renderer
        minimumX = first ? point->x : std::min(minimumX, point->x);
        maximumX = first ? point->x : std::max(maximumX, point->x);
        minimumY = first ? point->y : std::min(minimumY, point->y);
        maximumY = first ? point->y : std::max(maximumY, point->y);
        first = false;
    }
    return maximumX >= float(clip.x) && minimumX <= float(clip.x + clip.width) && maximumY >= float(clip.y) &&
           minimumY <= float(clip.y + clip.height);
}

bool SameStyle(const rt::TextStyle& a, const rt::TextStyle& b)
{
    return a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic && a.richText == b.richText &&
           a.lineSpacing == b.lineSpacing;
}

} // namespace

VertexColour Shade(rt::Colour colour, const Shading& shading)
{
    return {ToByte(colour.r * shading.light.r), ToByte(colour.g * shading.light.g), ToByte(colour.b * shading.light.b),
            ToByte(colour.a * shading.alpha)};
}

LabelDrawer::LabelDrawer(SDL_Renderer* renderer, TtfTextMeasurer& measurer)
    : m_renderer(renderer), m_measurer(measurer), m_textures(renderer, measurer.Fonts())
{
}

void LabelDrawer::Draw(DrawList& list, const rt::Label& label, const ObjectProjection& projection, const Shading& shading,
                       const std::optional<DrawList::Clip>& clip)
{
    if (label.text.empty() || label.colour.a * shading.alpha <= 0)
        return;
    rt::Rect rect = label.Object().LocalRect();
    const rt::TextLanguage language = m_measurer.CurrentLanguage();
    const rt::TextLayoutResult& layout = LayoutOf(label, label.wrap ? rect.width : 0);

    // Text space: from the top-left corner of the rectangle, y down.
    const float top = rect.y + rect.height;
    const float textTop = Offset(Vertical(label.alignment), rect.height, layout.height);
    const LogicalSize screen = CurrentLogicalSize(m_renderer);
    const DrawList::Clip shown = clip ? *clip : DrawList::Clip{0, 0, screen.width, screen.height};
    for (const rt::TextLine& line : layout.lines) {
        const float lineLeft = Offset(Horizontal(label.alignment), rect.width, line.width);
        // The line's box with a line's height of room around it for what the font draws past it.
        const float lineUpper = top - textTop - line.y + line.height;
        const float lineLower = top - textTop - line.y - 2 * line.height;
        const float boxLeft = rect.x + lineLeft - line.height, boxRight = rect.x + lineLeft + line.width + line.height;
        if (!Overlaps(projection, boxLeft, boxRight, lineLower, lineUpper, shown))
            continue;
        for (const rt::TextRun& run : line.runs) {
            const TextTexture* piece = m_textures.Get(run.text, language, run.fontSize, run.bold, run.italic);
            if (!piece)
                continue;
            // Runs of different sizes share the line's baseline.
            float runTop = textTop + line.y + line.ascent - m_measurer.Metrics().Ascent(run.fontSize);
            float left = rect.x + lineLeft + run.x + run.originOffset;
            float upper = top - runTop;
            float lower = upper - static_cast<float>(piece->height);
            // A marked-up colour replaces the label's, but fading the label fades it too.
            rt::Colour runColour = run.hasColour ? run.colour.WithAlpha(run.colour.a * label.colour.a) : label.colour;
            VertexColour colour = Shade(runColour, shading);
            DrawGrid(list, piece->texture, projection,
                     GridLines::Span(left, left + static_cast<float>(piece->width), 0, 1),
                     GridLines::Span(lower, upper, 0, 1), colour);
        }
    }
}

const rt::TextLayoutResult& LabelDrawer::LayoutOf(const rt::Label& label, float width)
{
    const rt::TextStyle style = label.Style();
    const rt::TextLanguage language = m_measurer.CurrentLanguage();
    const std::string_view text = label.LaidOutText();
    const rt::LayoutOptions options = label.LaidOutOptions();
    auto holds = [&](const CachedLayout& cached) {
        return cached.width == width && cached.language == language && SameStyle(cached.style, style) &&
               cached.shownBytes == options.shownBytes && cached.text == text;
    };
    if (auto current = m_layouts.find(&label); current != m_layouts.end()) {
        if (holds(current->second))
            return current->second.layout;
        m_layouts.erase(current);
    }
    if (auto previous = m_previousLayouts.find(&label); previous != m_previousLayouts.end() && holds(previous->second))
        return m_layouts.emplace(&label, std::move(previous->second)).first->second.layout;

    ++m_layoutsMade;
    CachedLayout made{std::string(text), options.shownBytes, style, width, language,
                      m_measurer.Layout(text, style, width, options)};
    return m_layouts.emplace(&label, std::move(made)).first->second.layout;
}

void LabelDrawer::EndFrame()
{
    m_previousLayouts = std::move(m_layouts);
    m_layouts.clear();
}

} // namespace sdl
