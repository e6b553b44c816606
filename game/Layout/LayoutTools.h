#pragma once

// Small helpers that keep the layout readable: an interface object is placed by its rectangle in
// its parent's space (x, y of the bottom-left corner; y up), and gets its picture or label in one
// call.
//
// A screen is one description for every shape of the screen (rt::ScreenShape): where a place or
// a size differs between shapes it is given as a function of the shape (a Placement), which the
// scene's arrangement runs again when the shape changes. A plain rectangle stands the same in
// every shape.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/Math.h"
#include "runtime/ScreenObject.h"
#include "runtime/ScreenShape.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"

namespace layout {

// Where an object stands for each shape: the same rectangle in all, or a function of the shape.
class Placement {
public:
    Placement(rt::Rect always) : m_area([always](const rt::ScreenShape&) { return always; }) {}
    template <typename F>
        requires std::is_invocable_r_v<rt::Rect, F, const rt::ScreenShape&>
    Placement(F area) : m_area(std::move(area))
    {
    }
    rt::Rect operator()(const rt::ScreenShape& shape) const { return m_area(shape); }

private:
    std::function<rt::Rect(const rt::ScreenShape&)> m_area;
};
using Sizing = std::function<float(const rt::ScreenShape&)>;

// A child whose rectangle covers `area` of the parent, measured from the parent's bottom-left.
rt::ScreenObject& Area(rt::ScreenObject& parent, std::string name, rt::Rect area);
rt::ScreenObject& Area(rt::ScreenObject& parent, std::string name, Placement area);
// A child placed by where it stands on the screen, whatever its parent's position: in the
// interface canvas a world position is a screen position.
rt::ScreenObject& OnScreen(rt::ScreenObject& parent, std::string name, rt::Rect screenArea);
rt::ScreenObject& OnScreen(rt::ScreenObject& parent, std::string name, Placement screenArea);
// A child covering the whole parent, whatever size the parent takes.
rt::ScreenObject& Fill(rt::ScreenObject& parent, std::string name);

// Places an object that exists already by `area` of its parent, for every shape.
void Place(rt::ScreenObject& object, Placement area);
// Runs arrange for the shape in force and again for each new one, while object lives.
void Arrange(rt::ScreenObject& object, std::function<void(const rt::ScreenShape&)> arrange);
const rt::ScreenShape& ShapeOf(rt::ScreenObject& anyObject);
// The label's font size for every shape.
void SizeText(rt::Label& label, Sizing fontSize);

// The picture of a resource path ("Sprite/UI/TitleBackground"); none when it is missing.
std::shared_ptr<const rt::Image> LoadPicture(rt::ScreenObject& anyObject, std::string_view path);

// An empty path gives a picture whose image the game sets later.
rt::Picture& AddPicture(rt::ScreenObject& object, std::string_view path, rt::Colour colour = rt::Colour::White());
rt::Picture& AddPlainRectangle(rt::ScreenObject& object, rt::Colour colour);
rt::Label& AddLabel(rt::ScreenObject& object, std::string text, float fontSize, rt::Colour colour,
                    rt::TextAlignment alignment = rt::TextAlignment::Centre);
// Names a control for the voice and the page's screen reader (AccessibleName.h).
void Name(rt::Behaviour& control, int id, bool isSpokenWhenReached = true);
// An invisible area over the control, grown about its centre to the size a finger needs on a
// phone (ScreenSizes.h); it takes the pointer for the control. Elsewhere it is the control's own.
void AddTouchArea(rt::ScreenObject& control);
// A label that shows the interface text `id` in the current language.

rt::Label& AddInterfaceLabel(rt::ScreenObject& object, int id, float fontSize, rt::Colour colour,
                             rt::TextAlignment alignment = rt::TextAlignment::Centre);

} // namespace layout
