#include <cmath>

#include "game/Layout/LayoutTools.h"
#include "game/Layout/Screens.h"
#include "game/UI/Panel/BlackScreenPanel.h"

// The black screen of the transitions: a black picture over the whole screen and a white line
// across its middle. Both start transparent; the transitions fade them in and out.

namespace {

// Wide and tall enough for the closing line on two lines in every language; on a tall screen,
// across its middle with room for four.
constexpr rt::Rect kLine{160, 400, 1600, 280};
constexpr float kLineFontSize = 72;

rt::Rect LineFor(const rt::ScreenShape& shape)
{
    if (!shape.IsPortrait())
        return kLine;
    constexpr float kTallLineHeight = 600;
    return {60, std::round((shape.size.y - kTallLineHeight) / 2), shape.size.x - 120, kTallLineHeight};
}

} // namespace

rt::ScreenObject& BuildBlackScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "BlackScreenPanel");
    auto& transition = screen.Add<BlackScreenPanel>();

    // It takes the pointer even while still transparent: while a transition runs, no button of
    // the screens under it can be pressed, so none can start a second transition beside it.
    transition.image = &layout::AddPlainRectangle(layout::Fill(screen, "Black"), rt::Colour::Black().WithAlpha(0));
    transition.image->raycastTarget = true;

    rt::ScreenObject& line = layout::Area(screen, "Text", LineFor);
    transition.text = &layout::AddLabel(line, "", kLineFontSize, rt::Colour::White().WithAlpha(0));
    transition.text->lineSpacing = 1.2f;
    return screen;
}
