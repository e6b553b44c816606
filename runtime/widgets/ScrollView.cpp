#include "runtime/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "runtime/ScreenObject.h"
#include "runtime/widgets/Scrollbar.h"
#include "runtime/widgets/VerticalStack.h"
#include "runtime/widgets/WidgetGeometry.h"

namespace rt {

namespace {
// Top edges in the content's own space.
float ContentTop(const ScreenObject& content)
{
    const Rect rect = content.LocalRect();
    return rect.y + rect.height;
}
float ChildTop(const ScreenObject& child)
{
    const Rect rect = child.LocalRect();
    return child.LocalPosition().y + rect.y + rect.height;
}

float ContentHeight(const ScreenObject& content)
{
    return content.Size().y * std::fabs(content.LocalScale().y);
}
} // namespace

ScreenObject& ScrollView::Viewport() const
{
    return viewport ? *viewport : Object();
}

void ScrollView::SetVerticalNormalizedPosition(float position)
{
    verticalNormalizedPosition = std::clamp(position, 0.0f, 1.0f);
    UpdateLayout();
}

void ScrollView::KeepTopChildInPlace()
{
    const ScreenObject& port = Viewport();
    if (!content || !content->HasRect() || !port.HasRect() || m_anchor)
        return;
    const float scrolled = (1 - verticalNormalizedPosition) * ScrollableHeight();
    for (size_t index = 0; index < content->ChildCount(); ++index) {
        const ScreenObject& child = content->Child(index);
        if (!child.IsShownSelf() || !child.HasRect() || !(child.Size().y > 0))
            continue;
        const float below = ContentTop(*content) - ChildTop(child);
        if (scrolled < below + child.Size().y) {
            m_anchor = Anchor{index, std::max(0.0f, scrolled - below) / child.Size().y};
            return;
        }
    }
}

float ScrollView::ScrollableHeight() const
{
    const ScreenObject& port = Viewport();
    if (!content || !content->HasRect() || !port.HasRect())
        return 0;
    return std::max(0.0f, ContentHeight(*content) - port.Size().y);
}

void ScrollView::UpdateLayout()
{
    ListenToScrollbar();
    ScreenObject& port = Viewport();
    if (!content || !content->HasRect() || !port.HasRect())
        return;
    // A stack inside lays out first so that a line added this frame is already counted.
    if (auto* stack = content->Get<VerticalStack>())
        stack->Relayout();

    float scrollable = ScrollableHeight();
    if (m_anchor && m_anchor->child < content->ChildCount() && scrollable > 0) {
        const ScreenObject& child = content->Child(m_anchor->child);
        const float below = ContentTop(*content) - ChildTop(child);
        const float from = below + m_anchor->fraction * (child.HasRect() ? child.Size().y : 0);
        verticalNormalizedPosition = 1 - from / scrollable;
    }
    m_anchor.reset();
    verticalNormalizedPosition = scrollable > 0 ? std::clamp(verticalNormalizedPosition, 0.0f, 1.0f) : 1.0f;
    Rect view = port.LocalRect();
    float top = view.y + view.height + (1 - verticalNormalizedPosition) * scrollable;
    PlaceSpan(*content, port, Axis::Vertical, top - ContentHeight(*content), top);

    if (verticalScrollbar) {
        float height = ContentHeight(*content);
        verticalScrollbar->SetSize(scrollable > 0 && height > 0 ? view.height / height : 1.0f);
        verticalScrollbar->SetValueWithoutNotify(verticalNormalizedPosition);
    }
}

void ScrollView::ListenToScrollbar()
{
    if (!verticalScrollbar || verticalScrollbar == m_listenedScrollbar)
        return;
    m_listenedScrollbar = verticalScrollbar;
    // The scrollbar may outlive the scroll view, so its handler holds a reference that knows.
    ObjectRef<ScrollView> self(this);
    verticalScrollbar->onValueChanged.AddListener([self](float value) {
        if (ScrollView* view = self.Get())
            view->SetVerticalNormalizedPosition(value);
    });
}

void ScrollView::MoveBy(float pixels)
{
    float scrollable = ScrollableHeight();
    if (scrollable <= 0)
        return;
    SetVerticalNormalizedPosition(verticalNormalizedPosition - pixels / scrollable);
}

void ScrollView::Scroll(const PointerEvent& event)
{
    ScreenObject& port = Viewport();
    if (!event.hitObject || (event.hitObject != &port && !event.hitObject->IsDescendantOf(port)))
        return;
    // Turning the wheel forward brings the start of the content back into view.
    MoveBy(-event.wheel * scrollSensitivity);
}

void ScrollView::Drag(const PointerEvent& event)
{
    if (event.button != PointerButton::Left)
        return;
    ScreenObject& port = Viewport();
    auto now = ScreenToLocalPoint(port, event.position);
    auto before = ScreenToLocalPoint(port, event.position - event.delta);
    if (now && before)
        MoveBy(now->y - before->y);
}

} // namespace rt
