#include "game/Model/Card.h"

#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "game/UI/UIManager.h"
#include "runtime/Camera.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/Tween.h"
#include "runtime/widgets/Picture.h"

namespace {

// The world height a pressed card rises to.
constexpr float kRaisedY = 0.5f;

// Card text kinds of the multilingual table.
constexpr int kRoleNameText = 1;
constexpr int kRoleInfoText = 2;
constexpr int kPlaceNameText = 3;
constexpr int kPlaceInfoText = 4;

CardInfoPanel* InfoPanel()
{
    if (UIManager::I == nullptr || UIManager::I->CardInfoPanel == nullptr)
        return nullptr;
    rt::ScreenObject& screen = *UIManager::I->CardInfoPanel;
    if (auto* panel = screen.Get<CardInfoPanel>())
        return panel;
    return screen.FindInDescendants<CardInfoPanel>(true);
}

} // namespace

void Card::SetIcon(std::shared_ptr<const rt::Image> image)
{
    icon = std::move(image);
    if (iconPicture != nullptr)
        iconPicture->SetPicture(icon);
}

void Card::PointerDown(const rt::PointerEvent&)
{
    UIManager* screens = UIManager::I;
    if (screens == nullptr)
        return;
    // A press while the panel is open only closes it, so at most one card is ever raised.
    if (screens->IsOpenedCardInfoPanel()) {
        if (TheatreMgr::I != nullptr)
            for (Card* card : TheatreMgr::I->GetAllCards())
                card->RestoreHeightAni();
        screens->HideCardInfoPanel();
        return;
    }

    GetScene().Tweens().MoveWorldY(Object(), kRaisedY, aniTime);
    screens->ShowCardInfoPanel();
    if (!Object().HasRect())
        return;

    // Read now: the rise starts moving the card only in the next frame.
    rt::Vec3 bottomRight = Object().WorldCorners()[3];
    CardInfoPanel* panel = InfoPanel();
    if (panel == nullptr)
        return;
    if (rt::Camera* camera = rt::Camera::Main(GetScene()))
        panel->RefreshPos(camera->WorldToScreenPoint(bottomRight));
    const bool isRole = DataPool::I != nullptr && DataPool::I->IsRoleCard(name);
    if (LanguageMgr::I != nullptr)
        panel->ShowCardInfo(LanguageMgr::I->GetCardText(name, isRole ? kRoleNameText : kPlaceNameText),
                            LanguageMgr::I->GetCardText(info, isRole ? kRoleInfoText : kPlaceInfoText));
}

void Card::PointerLeave(const rt::PointerEvent&)
{
    GetLog().Info("OnPointerExit() name: " + name);
}

void Card::RestoreHeightAni()
{
    if (Object().WorldPosition().y > defaultY)
        GetScene().Tweens().MoveWorldY(Object(), defaultY, aniTime);
}

void Card::RestoreHeight()
{
    // The height only: a card on its way in or out still arrives, and a jolt goes on forwards.
    GetScene().Tweens().StopProperty(Object(), "position.y");
    rt::Vec3 position = Object().WorldPosition();
    position.y = defaultY;
    Object().SetWorldPosition(position);
}
