#include "game/UI/AccessibleControls.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/Audio/SelfVoicing.h"
#include "game/LanguageMgr.h"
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

} // namespace

std::vector<AccessibleControl> AccessibleControls(rt::Scene& scene)
{
    std::vector<AccessibleControl> controls;
    const float screenHeight = scene.GetInput().ScreenSize().y;
    for (rt::InteractiveWidget* widget : scene.Root().FindAllInDescendants<rt::InteractiveWidget>()) {
        if (!widget->interactable || !widget->Object().HasRect())
            continue;
        const rt::ScreenObject& object = widget->Object();
        auto corners = object.WorldCorners();
        float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
        for (const rt::Vec3& corner : corners) {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            bottom = std::min(bottom, corner.y);
            top = std::max(top, corner.y);
        }
        // The centre, else a point near a corner: the dialogue box's centre may lie under the
        // portrait or the text, which are its own, but a panel over it covers all of it.
        const rt::Vec2 candidates[] = {{(left + right) / 2, (bottom + top) / 2},
                                       {left + (right - left) * 0.1f, bottom + (top - bottom) * 0.1f},
                                       {right - (right - left) * 0.1f, top - (top - bottom) * 0.1f}};
        const rt::Vec2* press = nullptr;
        for (const rt::Vec2& candidate : candidates)
            if (IsUnder(rt::HitTest(scene, candidate), object)) {
                press = &candidate;
                break;
            }
        if (press == nullptr)
            continue;
        std::string name = SelfVoicing::NameOf(object);
        if (name.empty())
            continue;
        controls.push_back({std::move(name), {left, screenHeight - top, right - left, top - bottom}, {press->x, screenHeight - press->y}});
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
