#include "game/Layout/LayoutTools.h"
#include "game/Layout/Screens.h"
#include "game/UI/Panel/BlackScreenPanel.h"

// The black screen of the transitions: a black picture over the whole screen and a white line
// across its middle. Both start transparent; the transitions fade them in and out.

namespace {

// Wide and tall enough for the closing line on two lines in every language.
constexpr rt::Rect kLine{160, 400, 1600, 280};
constexpr float kLineFontSize = 72;

} // namespace

rt::ScreenObject& BuildBlackScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "BlackScreenPanel");
    auto& transition = screen.Add<BlackScreenPanel>();

    // It takes the pointer even while still transparent: while a transition runs, no button of
    // the screens under it can be pressed, so none can start a second transition beside it.
    transition.image = &layout::AddPlainRectangle(layout::Fill(screen, "Black"), rt::Colour::Black().WithAlpha(0));
    transition.image->raycastTarget = true;

    rt::ScreenObject& line = layout::Area(screen, "Text", kLine);
    transition.text = &layout::AddLabel(line, "", kLineFontSize, rt::Colour::White().WithAlpha(0));
    transition.text->lineSpacing = 1.2f;
    return screen;
}
