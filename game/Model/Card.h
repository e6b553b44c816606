#pragma once

// A card on the table: a role card for a character or a place card for a location. A press
// raises it and shows its name and description beside it; the next press anywhere on the cards
// lowers every card again.

#include <memory>
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Resources.h"
#include "runtime/pointer/PointerReceiver.h"

namespace rt {
class Picture;
}

class Card : public rt::Behaviour, public rt::PointerReceiver {
public:
    std::string name;
    std::string info;
    std::shared_ptr<const rt::Image> icon;
    // Given by the card template: the picture that shows icon.
    rt::Picture* iconPicture = nullptr;

    void SetIcon(std::shared_ptr<const rt::Image> image);
    void RestoreHeightAni();
    void RestoreHeight();

    void PointerDown(const rt::PointerEvent& event) override;
    void PointerLeave(const rt::PointerEvent& event) override;

    float DefaultY() const { return defaultY; }
    float AniTime() const { return aniTime; }

private:
    float defaultY = 0.1f;
    float aniTime = 0.5f;
};
