#include "game/Layout/LayoutTools.h"

#include "game/Layout/ScreenSizes.h"
#include "game/UI/AccessibleName.h"
#include "game/UI/MultilingualismText.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"

namespace layout {

namespace {

void PlaceInParent(rt::ScreenObject& object, rt::Rect area)
{
    const rt::ScreenObject* parent = object.Parent();
    rt::Rect parentRect = parent && parent->HasRect() ? parent->LocalRect() : rt::Rect{};
    object.SetRect({area.width, area.height}, {0, 0});
    object.SetLocalPosition({parentRect.x + area.x, parentRect.y + area.y, 0});
}

void PlaceOnScreen(rt::ScreenObject& object, rt::Rect screenArea)
{
    object.SetRect({screenArea.width, screenArea.height}, {0, 0});
    object.SetWorldPosition({screenArea.x, screenArea.y, 0});
}

} // namespace

rt::ScreenObject& Area(rt::ScreenObject& parent, std::string name, rt::Rect area)
{
    rt::ScreenObject& object = parent.CreateChild(std::move(name));
    PlaceInParent(object, area);
    return object;
}

rt::ScreenObject& Area(rt::ScreenObject& parent, std::string name, Placement area)
{
    rt::ScreenObject& object = parent.CreateChild(std::move(name));
    Place(object, std::move(area));
    return object;
}

rt::ScreenObject& OnScreen(rt::ScreenObject& parent, std::string name, rt::Rect screenArea)
{
    rt::ScreenObject& object = parent.CreateChild(std::move(name));
    PlaceOnScreen(object, screenArea);
    return object;
}

rt::ScreenObject& OnScreen(rt::ScreenObject& parent, std::string name, Placement screenArea)
{
    rt::ScreenObject& object = parent.CreateChild(std::move(name));
    Arrange(object, [&object, screenArea = std::move(screenArea)](const rt::ScreenShape& shape) {
        PlaceOnScreen(object, screenArea(shape));
    });
    return object;
}

rt::ScreenObject& Fill(rt::ScreenObject& parent, std::string name)
{
    rt::ScreenObject& object = parent.CreateChild(std::move(name));
    Arrange(object, [&object](const rt::ScreenShape&) {
        const rt::ScreenObject* above = object.Parent();
        rt::Vec2 size = above && above->HasRect() ? above->Size() : rt::Vec2{};
        PlaceInParent(object, {0, 0, size.x, size.y});
    });
    return object;
}

void Place(rt::ScreenObject& object, Placement area)
{
    Arrange(object, [&object, area = std::move(area)](const rt::ScreenShape& shape) { PlaceInParent(object, area(shape)); });
}

void Arrange(rt::ScreenObject& object, std::function<void(const rt::ScreenShape&)> arrange)
{
    object.GetScene().GetArrangement().Add(object, std::move(arrange));
}

const rt::ScreenShape& ShapeOf(rt::ScreenObject& anyObject)
{
    return anyObject.GetScene().GetArrangement().Shape();
}

void SizeText(rt::Label& label, Sizing fontSize)
{
    Arrange(label.Object(), [&label, fontSize = std::move(fontSize)](const rt::ScreenShape& shape) { label.fontSize = fontSize(shape); });
}

std::shared_ptr<const rt::Image> LoadPicture(rt::ScreenObject& anyObject, std::string_view path)
{
    rt::Resources* resources = anyObject.GetScene().GetServices().resources;
    return resources ? resources->LoadPicture(path) : nullptr;
}

rt::Picture& AddPicture(rt::ScreenObject& object, std::string_view path, rt::Colour colour)
{
    auto& picture = object.Add<rt::Picture>();
    if (!path.empty())
        picture.picture = LoadPicture(object, path);
    picture.colour = colour;
    return picture;
}

rt::Picture& AddPlainRectangle(rt::ScreenObject& object, rt::Colour colour)
{
    auto& picture = object.Add<rt::Picture>();
    picture.colour = colour;
    return picture;
}

rt::Label& AddLabel(rt::ScreenObject& object, std::string text, float fontSize, rt::Colour colour, rt::TextAlignment alignment)
{
    auto& label = object.Add<rt::Label>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.colour = colour;
    label.alignment = alignment;
    return label;
}

rt::Label& AddInterfaceLabel(rt::ScreenObject& object, int id, float fontSize, rt::Colour colour, rt::TextAlignment alignment)
{
    rt::Label& label = AddLabel(object, "", fontSize, colour, alignment);
    object.Add<MultilingualismText>().id = id;
    return label;
}

void AddTouchArea(rt::ScreenObject& control)
{
    rt::ScreenObject& area = control.CreateChild("TouchArea");
    Arrange(area, [&area, &control](const rt::ScreenShape& shape) {
        const rt::Vec2 size = control.HasRect() ? control.Size() : rt::Vec2{};
        PlaceInParent(area, sizes::TouchArea(shape, {0, 0, size.x, size.y}));
    });
    AddPlainRectangle(area, rt::Colour::Clear());
}

void Name(rt::Behaviour& control, int id, bool isSpokenWhenReached)
{
    auto& name = control.Object().Add<AccessibleName>();
    name.id = id;
    name.isSpokenWhenReached = isSpokenWhenReached;
}

} // namespace layout
