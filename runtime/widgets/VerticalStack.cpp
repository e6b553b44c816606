#include "runtime/widgets/VerticalStack.h"

#include <cmath>
#include <vector>

#include "runtime/ScreenObject.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/WidgetGeometry.h"

namespace rt {

void VerticalStack::Relayout()
{
    ScreenObject& stack = Object();
    if (!stack.HasRect())
        stack.SetRect({0, 0}, {0.5f, 1});

    std::vector<ScreenObject*> placed;
    float newHeight = paddingTop + paddingBottom;
    for (ScreenObject* child : stack.Children()) {
        if (!child->IsShownSelf() || !child->HasRect() || child->IsDestroyPending())
            continue;
        if (sizeChildrenToText)
            if (Label* label = child->Get<Label>())
                child->SetSize({child->Size().x, label->PreferredHeight()});
        if (!placed.empty())
            newHeight += spacing;
        newHeight += child->Size().y * std::fabs(child->LocalScale().y);
        placed.push_back(child);
    }

    // Resize first, keeping the top edge where it is in the parent: the children are placed
    // from the top of the new rectangle.
    float oldHeight = stack.Size().y;
    if (newHeight != oldHeight) {
        Vec3 position = stack.LocalPosition();
        position.y += (1 - stack.Pivot().y) * (oldHeight - newHeight) * stack.LocalScale().y;
        stack.SetLocalPosition(position);
        stack.SetSize({stack.Size().x, newHeight});
    }

    Rect rect = stack.LocalRect();
    float cursor = rect.y + rect.height - paddingTop;
    for (ScreenObject* child : placed) {
        float height = child->Size().y * std::fabs(child->LocalScale().y);
        PlaceSpan(*child, stack, Axis::Vertical, cursor - height, cursor);
        cursor -= height + spacing;
    }
}

} // namespace rt
