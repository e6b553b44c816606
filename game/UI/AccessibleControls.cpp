#include "game/UI/AccessibleControls.h"

#include <algorithm>
#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/Audio/SelfVoicing.h"
#include "game/LanguageMgr.h"
#include "game/Model/Card.h"
#include "runtime/Camera.h"
#include "runtime/Input.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/pointer/PointerHitTest.h"
#include "runtime/widgets/InteractiveWidget.h"

namespace {

bool IsUnder(const rt::ScreenObject* hit, const rt::ScreenObject& control)
{
    return hit != nullptr && (hit == &control || hit->IsDescendantOf(control));
}

// The bounds on the screen of corners given on it (y up, from its bottom-left corner).
template <typename Corners>
rt::Rect Bounds(const Corners& corners)
{
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const auto& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y);
        top = std::max(top, corner.y);
    }
    return {left, bottom, right - left, top - bottom};
}

// A point of the bounds where a tap reaches the control: the centre, else near a corner (the
// dialogue box's centre may lie under its own portrait, but a panel over it covers all of it).
std::optional<rt::Vec2> PressPoint(rt::Scene& scene, const rt::ScreenObject& control, const rt::Rect& bounds)
{
    const rt::Vec2 candidates[] = {{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2},
                                   {bounds.x + bounds.width * 0.1f, bounds.y + bounds.height * 0.1f},
                                   {bounds.x + bounds.width * 0.9f, bounds.y + bounds.height * 0.9f}};
    for (const rt::Vec2& candidate : candidates)
        if (IsUnder(rt::HitTest(scene, candidate), control))
            return candidate;
    return std::nullopt;
}

void Add(std::vector<AccessibleControl>& controls, std::string name, const rt::Rect& bounds, rt::Vec2 press, float screenHeight)
{
    if (name.empty())
        return;
    controls.push_back({std::move(name), {bounds.x, screenHeight - bounds.y - bounds.height, bounds.width, bounds.height},
                        {press.x, screenHeight - press.y}});
}

} // namespace

std::vector<AccessibleControl> AccessibleControls(rt::Scene& scene)
{
    std::vector<AccessibleControl> controls;
    const float screenHeight = scene.GetInput().ScreenSize().y;
    for (rt::InteractiveWidget* widget : scene.Root().FindAllInDescendants<rt::InteractiveWidget>()) {
        if (!widget->interactable || !widget->Object().HasRect())
            continue;
        const rt::ScreenObject& object = widget->Object();
        const rt::Rect bounds = Bounds(object.WorldCorners());
        if (auto press = PressPoint(scene, object, bounds))
            Add(controls, SelfVoicing::NameOf(object), bounds, *press, screenHeight);
    }
    // The cards on the table open their panel when pressed; they stand in the world, seen
    // through the camera.
    const rt::Camera* camera = rt::Camera::Main(scene);
    for (Card* card : scene.Root().FindAllInDescendants<Card>()) {
        const rt::ScreenObject& object = card->Object();
        if (camera == nullptr || !object.HasRect())
            continue;
        std::array<rt::Vec3, 4> corners = object.WorldCorners();
        for (rt::Vec3& corner : corners)
            corner = camera->WorldToScreenPoint(corner);
        const rt::Rect bounds = Bounds(corners);
        if (auto press = PressPoint(scene, object, bounds))
            Add(controls, card->NameText(), bounds, *press, screenHeight);
    }
    return controls;
}

std::string AccessibleControlsJson(rt::Scene& scene)
{
    nlohmann::json controls = nlohmann::json::array();
    for (const AccessibleControl& control : AccessibleControls(scene))
        controls.push_back({{"name", control.name},
                            {"x", control.area.x},
                            {"y", control.area.y},
                            {"width", control.area.width},
                            {"height", control.area.height},
                            {"pressX", control.press.x},
                            {"pressY", control.press.y}});
    const rt::Vec2 screen = scene.GetInput().ScreenSize();
    const int languageIndex = LanguageMgr::I != nullptr ? LanguageMgr::I->languageIndex : 0;
    return nlohmann::json{{"language", SelfVoicing::LanguageTag(languageIndex)}, {"screen", {screen.x, screen.y}}, {"controls", controls}}.dump();
}
