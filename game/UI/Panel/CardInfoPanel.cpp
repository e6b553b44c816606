#include "game/UI/Panel/CardInfoPanel.h"

#include <algorithm>
#include <cmath>

#include "game/Audio/SelfVoicing.h"

#include "runtime/Camera.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Label.h"

namespace {

// How far above the card's corner the panel stands, as a share of the view's height.
constexpr float kRaiseInView = 0.15f;

// Screen pixels kept between the panel and what it must stay clear of.
constexpr float kMargin = 12;

bool Overlap(const rt::Rect& a, const rt::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The rectangle moved into the area, as far as it fits there.
rt::Rect Inside(rt::Rect rect, const rt::Rect& area)
{
    if (area.width <= 0 || area.height <= 0)
        return rect;
    rect.x = std::clamp(rect.x, area.x + kMargin, std::max(area.x + kMargin, area.x + area.width - kMargin - rect.width));
    rect.y = std::clamp(rect.y, area.y + kMargin, std::max(area.y + kMargin, area.y + area.height - kMargin - rect.height));
    return rect;
}

} // namespace

void CardInfoPanel::RefreshPos(rt::Vec3 pointerPos)
{
    rt::Camera* camera = rt::Camera::Main(GetScene());
    if (camera == nullptr)
        return;
    rt::Vec3 viewport = camera->ScreenToViewportPoint(pointerPos);
    viewport.y += kRaiseInView;
    rt::Vec3 screen = camera->ViewportToScreenPoint(viewport);
    // On the interface layer a world position is a screen position; the point's depth in front
    // of the camera means nothing there, so the panel keeps its own.
    rt::Vec3 position = Object().WorldPosition();
    position.x = screen.x;
    position.y = screen.y;
    Object().SetWorldPosition(position);
    KeepOnScreen();
}

void CardInfoPanel::KeepOnScreen()
{
    rt::ScreenObject& panel = Object();
    if (!panel.HasRect())
        return;
    const rt::Vec3 position = panel.WorldPosition();
    const rt::Rect local = panel.LocalRect();
    // On the interface layer the panel's world position is a screen position.
    const rt::Rect placed{position.x + local.x, position.y + local.y, local.width, local.height};
    rt::Rect rect = Inside(placed, keepInside);
    for (const rt::Rect& obstacle : keepClearOf) {
        if (!Overlap(rect, obstacle))
            continue;
        // The nearest way out that stays inside: to the left of it, below it, or above it.
        rt::Rect left = rect, below = rect, above = rect;
        left.x = obstacle.x - kMargin - rect.width;
        below.y = obstacle.y - kMargin - rect.height;
        above.y = obstacle.y + obstacle.height + kMargin;
        rt::Rect best = rect;
        float shortest = INFINITY;
        for (const rt::Rect& candidate : {left, below, above}) {
            if (Inside(candidate, keepInside).x != candidate.x || Inside(candidate, keepInside).y != candidate.y)
                continue;
            float distance = std::fabs(candidate.x - rect.x) + std::fabs(candidate.y - rect.y);
            if (distance < shortest) {
                shortest = distance;
                best = candidate;
            }
        }
        rect = best;
    }
    panel.SetWorldPosition({position.x + rect.x - placed.x, position.y + rect.y - placed.y, position.z});
}

void CardInfoPanel::ShowCardInfo(const std::string& name, const std::string& info)
{
    if (cardName != nullptr)
        cardName->SetText(name);
    if (cardInfo != nullptr)
        cardInfo->SetText(info);
    // Opening the panel stops the line, and the panel is read in its place.
    if (SelfVoicing* voice = SelfVoicing::I)
        voice->Present({name, info});
}
