#pragma once

// Small helpers that keep the layout readable: an interface object is placed by its rectangle in
// its parent's space (x, y of the bottom-left corner; y up), and gets its picture or label in one
// call.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Math.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"

namespace layout {

// A child whose rectangle covers `area` of the parent, measured from the parent's bottom-left.
rt::ScreenObject& Area(rt::ScreenObject& parent, std::string name, rt::Rect area);
// A child placed by where it stands on the screen, whatever its parent's position: in the
// interface canvas a world position is a screen position.
rt::ScreenObject& OnScreen(rt::ScreenObject& parent, std::string name, rt::Rect screenArea);
// A child covering the whole parent.
rt::ScreenObject& Fill(rt::ScreenObject& parent, std::string name);

// The picture of a resource path ("Sprite/UI/TitleBackground"); none when it is missing.
std::shared_ptr<const rt::Image> LoadPicture(rt::ScreenObject& anyObject, std::string_view path);

// An empty path gives a picture whose image the game sets later.
rt::Picture& AddPicture(rt::ScreenObject& object, std::string_view path, rt::Colour colour = rt::Colour::White());
rt::Picture& AddPlainRectangle(rt::ScreenObject& object, rt::Colour colour);
rt::Label& AddLabel(rt::ScreenObject& object, std::string text, float fontSize, rt::Colour colour,
                    rt::TextAlignment alignment = rt::TextAlignment::Centre);
// A label that shows the interface text `id` in the current language.
// Names a control for the voice and the page's screen reader (AccessibleName.h).
void Name(rt::Behaviour& control, int id, bool isSpokenWhenReached = true);

rt::Label& AddInterfaceLabel(rt::ScreenObject& object, int id, float fontSize, rt::Colour colour,
                             rt::TextAlignment alignment = rt::TextAlignment::Centre);

} // namespace layout
