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

rt::ScreenObject& AddPanel(rt::ScreenObject& screen, layout::Placement area)
{
    rt::ScreenObject& panel = layout::OnScreen(screen, "Panel", std::move(area));
    AddSlicedPicture(panel, "Sprite/UI/Panel", kPanelBorder);
    return panel;
}

rt::Label& AddHeading(rt::ScreenObject& panel, std::string name, int id)
{
    constexpr float kHeadingHeight = 96;
    constexpr float kHeadingTopGap = 44;
    rt::ScreenObject& heading = layout::Area(panel, std::move(name), [&panel](const rt::ScreenShape&) {
        rt::Vec2 size = panel.Size();
        return rt::Rect{kPanelBorder, size.y - kHeadingTopGap - kHeadingHeight, size.x - 2 * kPanelBorder, kHeadingHeight};
    });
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

rt::Button& AddFramedButton(rt::ScreenObject& parent, std::string name, layout::Placement area)
{
    rt::Button& button = AddButtonFace(layout::Area(parent, std::move(name), std::move(area)));
    AddHoverFrame(button);
    layout::AddTouchArea(button.Object());
    return button;
}

float CaptionSize(const rt::ScreenShape& shape)
{
    return shape.IsPortrait() ? kCaptionFontSize + 4 : kCaptionFontSize;
}

rt::Button& AddCaptionButton(rt::ScreenObject& parent, std::string name, layout::Placement area, int id)
{
    rt::Button& button = AddFramedButton(parent, std::move(name), std::move(area));
    rt::Label& caption = layout::AddInterfaceLabel(layout::Fill(button.Object(), "Caption"), id, kCaptionFontSize, palette::Ink);
    layout::SizeText(caption, CaptionSize);
    return button;
}

rt::Button& AddRoundButton(rt::ScreenObject& parent, std::string name, layout::Placement area, std::string_view face)
{
    rt::ScreenObject& object = layout::Area(parent, std::move(name), std::move(area));
    rt::Picture& picture = layout::AddPicture(object, face);
    auto& button = object.Add<rt::Button>();
    button.targetGraphic = &picture;
    button.highlightedTint = kHoverTint;
    button.pressedTint = kPressTint;
    layout::AddTouchArea(object);
    return button;
}

rt::Button& AddCloseButton(rt::ScreenObject& panel)
{
    // Inside the panel's painted border, clear of its heading's text.
    constexpr float kFromCorner = 128;
    return AddRoundButton(panel, "Close", [&panel](const rt::ScreenShape&) {
        const rt::Vec2 size = panel.Size();
        return rt::Rect{size.x - kFromCorner, size.y - kFromCorner, kRoundButtonSize, kRoundButtonSize};
    }, "Sprite/UI/Close");
}

ScrolledList AddScrolledList(rt::ScreenObject& parent, std::string name, layout::Placement area, float spacing)
{
    ScrolledList list;
    rt::ScreenObject& frame = layout::Area(parent, std::move(name), std::move(area));
    list.view = &frame.Add<rt::ScrollView>();
    // Before the viewport and the rows take their new sizes, while the old ones still tell
    // which row stands at the top.
    rt::ScrollView& view = *list.view;
    layout::Arrange(frame, [&view](const rt::ScreenShape&) { view.KeepTopChildInPlace(); });

    // The viewport clips the list and, with an invisible graphic, lets the wheel find it anywhere
    // over the list, also between rows.
    auto viewportWidth = [&frame] { return frame.Size().x - kScrollbarGap - kScrollbarWidth; };
    rt::ScreenObject& viewport =
        layout::Area(frame, "Viewport", [&frame, viewportWidth](const rt::ScreenShape&) { return rt::Rect{0, 0, viewportWidth(), frame.Size().y}; });
    viewport.Add<rt::Mask>();
    layout::AddPlainRectangle(viewport, rt::Colour::Clear());
    list.view->viewport = &viewport;

    // The content keeps its scroll position across a new shape: its top stays as far above the
    // viewport's top as it was.
    rt::ScreenObject& content = viewport.CreateChild("Content");
    layout::Arrange(content, [&content, &viewport](const rt::ScreenShape&) {
        const rt::Vec2 size = viewport.Size();
        content.SetRect({size.x, content.HasRect() ? content.Size().y : 0}, {0.5f, 1});
        content.SetLocalPosition({size.x / 2, size.y, 0});
    });
    auto& stack = content.Add<rt::VerticalStack>();
    stack.spacing = spacing;
    stack.paddingTop = spacing / 2;
    stack.paddingBottom = spacing / 2;
    list.content = &content;
    list.view->content = &content;

    rt::ScreenObject& bar = layout::Area(frame, "Scrollbar", [&frame](const rt::ScreenShape&) {
        return rt::Rect{frame.Size().x - kScrollbarWidth, 0, kScrollbarWidth, frame.Size().y};
    });
    layout::AddPlainRectangle(bar, kTrackColour);
    list.scrollbar = &bar.Add<rt::Scrollbar>();
    // On a phone a finger drags the list itself; a bar a finger's width would cover the rows.
    rt::Scrollbar& scrollbar = *list.scrollbar;
    layout::Arrange(bar, [&scrollbar](const rt::ScreenShape& shape) { scrollbar.interactable = !shape.isSmall; });
    rt::ScreenObject& handle = layout::Area(bar, "Handle", {0, 0, kScrollbarWidth, 0});
    layout::AddPlainRectangle(handle, kHandleColour);
    list.scrollbar->handleRect = &handle;
    list.scrollbar->value = 1;
    list.scrollbar->size = 1;
    list.view->verticalScrollbar = list.scrollbar;
    return list;
}

} // namespace menu_parts
