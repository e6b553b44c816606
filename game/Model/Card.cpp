#include "game/Model/Card.h"

#include <algorithm>
#include <vector>

#include "game/ContentKinds.h"
#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/TheatreMgr.h"
#include "game/UI/FitText.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "game/UI/UIManager.h"
#include "runtime/Camera.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/Tween.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"

namespace {

// The world height a pressed card rises to.
constexpr float kRaisedY = 0.5f;

using content::kPlaceInfoText;
using content::kPlaceNameText;
using content::kRoleInfoText;
using content::kRoleNameText;

CardInfoPanel* InfoPanel()
{
    if (UIManager::I->CardInfoPanel == nullptr)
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

std::string Card::NameText() const
{
    const bool isRole = DataPool::I->IsRoleCard(name);
    return LanguageMgr::I->GetCardText(name, isRole ? kRoleNameText : kPlaceNameText);
}

std::string Card::InfoText() const
{
    const bool isRole = DataPool::I->IsRoleCard(name);
    return LanguageMgr::I->GetCardText(info, isRole ? kRoleInfoText : kPlaceInfoText);
}

void Card::RefreshNameLabel()
{
    if (nameLabel == nullptr)
        return;
    nameLanguage = LanguageMgr::I->languageIndex;
    nameLabel->SetText(NameText());
    // "Grandpa Zhang" needs more room than 张爷爷: the plate's fitting shrinks it, now rather
    // than at the next frame, so a new card shows its name right from its first.
    if (FitText* fit = nameLabel->Object().Get<FitText>())
        fit->Fit();
}

void Card::FrameStep()
{
    // The settings screen changes the language while the cards lie on the table.
    if (nameLabel != nullptr && LanguageMgr::I->languageIndex != nameLanguage)
        RefreshNameLabel();
}

void Card::PointerDown(const rt::PointerEvent&)
{
    UIManager* screens = UIManager::I;
    // A press while the panel is open only closes it, so at most one card is ever raised.
    if (screens->IsOpenedCardInfoPanel()) {
        for (Card* card : TheatreMgr::I->GetAllCards())
            card->RestoreHeightAni();
        screens->HideCardInfoPanel();
        return;
    }

    // A card on its way out is off the table already: it is lowered and described no more, and a
    // panel opened for it would stay open once it is gone.
    const std::vector<Card*> onTable = TheatreMgr::I->GetAllCards();
    if (std::find(onTable.begin(), onTable.end(), this) == onTable.end())
        return;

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
    panel->ShowCardInfo(NameText(), InfoText());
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
