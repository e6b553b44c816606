#include "game/Layout/MenuParts.h"

#include "game/Layout/LayoutTools.h"
#include "game/Layout/Palette.h"
#include "game/UI/OptionFrameButton.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Mask.h"
#include "runtime/widgets/Picture.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/widgets/Scrollbar.h"
#include "runtime/widgets/VerticalStack.h"

namespace menu_parts {

namespace {

constexpr float kScrollbarWidth = 16;
constexpr float kScrollbarGap = 24;
// Quiet colours: a list that fits shows the handle over the whole track.
constexpr rt::Colour kTrackColour = palette::Ink.WithAlpha(0.06f);
constexpr rt::Colour kHandleColour = palette::Ink.WithAlpha(0.22f);
constexpr rt::Colour kHoverTint{1, 0.93f, 0.88f, 1};
constexpr rt::Colour kPressTint{0.90f, 0.85f, 0.80f, 1};

} // namespace

rt::Picture& AddSlicedPicture(rt::ScreenObject& object, std::string_view path, float border)
{
    rt::Picture& picture = layout::AddPicture(object, path);
    picture.sliceLeft = picture.sliceRight = picture.sliceTop = picture.sliceBottom = border;
    return picture;
}

rt::ScreenObject& AddBackdrop(rt::ScreenObject& screen)
{
    rt::ScreenObject& backdrop = layout::Fill(screen, "Backdrop");
    layout::AddPlainRectangle(backdrop, palette::Shade);
    return backdrop;
}

rt::ScreenObject& AddPanel(rt::ScreenObject& screen, rt::Rect area)
{
    rt::ScreenObject& panel = layout::OnScreen(screen, "Panel", area);
    AddSlicedPicture(panel, "Sprite/UI/Panel", kPanelBorder);
    return panel;
}

rt::Label& AddHeading(rt::ScreenObject& panel, std::string name, int id)
{
    constexpr float kHeadingHeight = 96;
    constexpr float kHeadingTopGap = 44;
    rt::Vec2 size = panel.Size();
    rt::ScreenObject& heading = layout::Area(panel, std::move(name), {kPanelBorder, size.y - kHeadingTopGap - kHeadingHeight,
                                                                      size.x - 2 * kPanelBorder, kHeadingHeight});
    rt::Label& label = layout::AddInterfaceLabel(heading, id, kHeadingFontSize, palette::Ink);
    label.bold = true;
    return label;
}

rt::Button& AddButtonFace(rt::ScreenObject& object)
{
    rt::Picture& face = AddSlicedPicture(object, "Sprite/UI/Button", kButtonBorder);
    auto& button = object.Add<rt::Button>();
    button.targetGraphic = &face;
    button.pressedTint = kPressTint;
    return button;
}

void AddHoverFrame(rt::Button& button)
{
    // The frame is the one picture below the button besides its face; it never takes the pointer,
    // so hovering it still counts as hovering the button.
    rt::ScreenObject& object = button.Object();
    rt::Picture& frame = AddSlicedPicture(layout::Fill(object, "Frame"), "Sprite/UI/ButtonHover", kButtonBorder);
    frame.raycastTarget = false;
    object.Add<OptionFrameButton>();
}

void AddHoverTint(rt::Button& button)
{
    button.highlightedTint = kHoverTint;
}

rt::Button& AddFramedButton(rt::ScreenObject& parent, std::string name, rt::Rect area)
{
    rt::Button& button = AddButtonFace(layout::Area(parent, std::move(name), area));
    AddHoverFrame(button);
    return button;
}

rt::Button& AddCaptionButton(rt::ScreenObject& parent, std::string name, rt::Rect area, int id)
{
    rt::Button& button = AddFramedButton(parent, std::move(name), area);
    layout::AddInterfaceLabel(layout::Fill(button.Object(), "Caption"), id, kCaptionFontSize, palette::Ink);
    return button;
}

rt::Button& AddRoundButton(rt::ScreenObject& parent, std::string name, rt::Vec2 corner, std::string_view face)
{
    rt::ScreenObject& object = layout::Area(parent, std::move(name), {corner.x, corner.y, kRoundButtonSize, kRoundButtonSize});
    rt::Picture& picture = layout::AddPicture(object, face);
    auto& button = object.Add<rt::Button>();
    button.targetGraphic = &picture;
    button.highlightedTint = kHoverTint;
    button.pressedTint = kPressTint;
    return button;
}

ScrolledList AddScrolledList(rt::ScreenObject& parent, std::string name, rt::Rect area, float spacing)
{
    ScrolledList list;
    rt::ScreenObject& frame = layout::Area(parent, std::move(name), area);
    list.view = &frame.Add<rt::ScrollView>();

    // The viewport clips the list and, with an invisible graphic, lets the wheel find it anywhere
    // over the list, also between rows.
    const float viewportWidth = area.width - kScrollbarGap - kScrollbarWidth;
    rt::ScreenObject& viewport = layout::Area(frame, "Viewport", {0, 0, viewportWidth, area.height});
    viewport.Add<rt::Mask>();
    layout::AddPlainRectangle(viewport, rt::Colour::Clear());
    list.view->viewport = &viewport;

    rt::ScreenObject& content = viewport.CreateChild("Content");
    content.SetRect({viewportWidth, 0}, {0.5f, 1});
    content.SetLocalPosition({viewportWidth / 2, area.height, 0});
    auto& stack = content.Add<rt::VerticalStack>();
    stack.spacing = spacing;
    stack.paddingTop = spacing / 2;
    stack.paddingBottom = spacing / 2;
    list.content = &content;
    list.view->content = &content;

    rt::ScreenObject& bar = layout::Area(frame, "Scrollbar", {area.width - kScrollbarWidth, 0, kScrollbarWidth, area.height});
    layout::AddPlainRectangle(bar, kTrackColour);
    list.scrollbar = &bar.Add<rt::Scrollbar>();
    rt::ScreenObject& handle = layout::Area(bar, "Handle", {0, 0, kScrollbarWidth, area.height});
    layout::AddPlainRectangle(handle, kHandleColour);
    list.scrollbar->handleRect = &handle;
    list.scrollbar->value = 1;
    list.scrollbar->size = 1;
    list.view->verticalScrollbar = list.scrollbar;
    return list;
}

} // namespace menu_parts
