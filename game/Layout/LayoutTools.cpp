#include "game/Layout/LayoutTools.h"

#include "game/UI/AccessibleName.h"
#include "game/UI/MultilingualismText.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"

namespace layout {

rt::ScreenObject& Area(rt::ScreenObject& parent, std::string name, rt::Rect area)
{
    rt::ScreenObject& object = parent.CreateChild(std::move(name));
    rt::Rect parentRect = parent.HasRect() ? parent.LocalRect() : rt::Rect{};
    object.SetRect({area.width, area.height}, {0, 0});
    object.SetLocalPosition({parentRect.x + area.x, parentRect.y + area.y, 0});
    return object;
}

rt::ScreenObject& OnScreen(rt::ScreenObject& parent, std::string name, rt::Rect screenArea)
{
    rt::ScreenObject& object = parent.CreateChild(std::move(name));
    object.SetRect({screenArea.width, screenArea.height}, {0, 0});
    object.SetWorldPosition({screenArea.x, screenArea.y, 0});
    return object;
}

rt::ScreenObject& Fill(rt::ScreenObject& parent, std::string name)
{
    rt::Vec2 size = parent.HasRect() ? parent.Size() : rt::Vec2{};
    return Area(parent, std::move(name), {0, 0, size.x, size.y});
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

void Name(rt::Behaviour& control, int id, bool isSpokenWhenReached)
{
    auto& name = control.Object().Add<AccessibleName>();
    name.id = id;
    name.isSpokenWhenReached = isSpokenWhenReached;
}

} // namespace layout
