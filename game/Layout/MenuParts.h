#pragma once

// The parts the menu screens (story selection, settings, history) are built from, so that the
// three look like one game: a shade over what lies beneath, a paper panel, headings, caption
// buttons with a hover frame, round picture buttons, and a scrolled list.

#include <string>
#include <string_view>

#include "game/Layout/LayoutTools.h"
#include "runtime/Math.h"
#include "runtime/ScreenObject.h"

namespace rt {
class Button;
class Label;
class Picture;
class ScrollView;
class Scrollbar;
} // namespace rt

namespace menu_parts {

// The nine-slice border of Panel.png, in picture pixels.
inline constexpr float kPanelBorder = 64;
// The ends of Button.png, which keep their shape when it is stretched wide.
inline constexpr float kButtonBorder = 44;
inline constexpr float kCaptionFontSize = 40;
inline constexpr float kHeadingFontSize = 56;
inline constexpr float kRoundButtonSize = 96;

// A picture whose corners keep their size however the rectangle is stretched.
rt::Picture& AddSlicedPicture(rt::ScreenObject& object, std::string_view path, float border);

// A shade over the whole parent; it takes the pointer, so nothing beneath can be pressed.
rt::ScreenObject& AddBackdrop(rt::ScreenObject& screen);

// The paper panel of a menu, at `area` of the screen.
rt::ScreenObject& AddPanel(rt::ScreenObject& screen, layout::Placement area);

// The heading across the top of a panel, showing interface text `id`.
rt::Label& AddHeading(rt::ScreenObject& panel, std::string name, int id);

// The face of a Button.png button, stretched over the object's rectangle, and its Button.
rt::Button& AddButtonFace(rt::ScreenObject& object);
// Hover feedback: the frame ButtonHover.png, shown while the pointer is over the button, for
// buttons that stand in the layout; a lighter tint for the copies of templates, whose frame
// would show in the frame they are made in, before the hover frame's first start hides it.
void AddHoverFrame(rt::Button& button);
void AddHoverTint(rt::Button& button);

// A framed Button.png button at `area` of the parent. The caption is left to the caller when a
// button carries more than one label.
rt::Button& AddFramedButton(rt::ScreenObject& parent, std::string name, layout::Placement area);
// A framed button whose caption is interface text `id`.
rt::Button& AddCaptionButton(rt::ScreenObject& parent, std::string name, layout::Placement area, int id);

// A round picture button (Close.png, ArrowLeft.png ...) of the usual size at `area`, which a
// finger finds on a phone.
rt::Button& AddRoundButton(rt::ScreenObject& parent, std::string name, layout::Placement area, std::string_view face);
// The close button in the top-right corner of a panel of any size.
rt::Button& AddCloseButton(rt::ScreenObject& panel);
// The caption size of the menus' buttons on a shape.
float CaptionSize(const rt::ScreenShape& shape);

// A vertical list in `area` of the parent: a masked viewport, the content (a VerticalStack, top
// edge at the viewport's top, children centred across it) and a scrollbar at the right.
struct ScrolledList {
    rt::ScrollView* view = nullptr;
    rt::ScreenObject* content = nullptr;
    rt::Scrollbar* scrollbar = nullptr;
};
ScrolledList AddScrolledList(rt::ScreenObject& parent, std::string name, layout::Placement area, float spacing);

} // namespace menu_parts
