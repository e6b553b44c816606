#include "game/UI/Panel/CardInfoPanel.h"

#include "runtime/Camera.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Label.h"

namespace {

// How far above the card's corner the panel stands, as a share of the view's height.
constexpr float kRaiseInView = 0.15f;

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
}

void CardInfoPanel::ShowCardInfo(const std::string& name, const std::string& info)
{
    if (cardName != nullptr)
        cardName->SetText(name);
    if (cardInfo != nullptr)
        cardInfo->SetText(info);
}
