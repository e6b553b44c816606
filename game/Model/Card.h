#pragma once

// A card on the table: a role card for a character or a place card for a location. A press
// raises it and shows its name and description beside it; the next press anywhere on the cards
// lowers every card again. The pictures carry no words: the card writes its name on itself, in
// the current language, and writes it again as soon as the language changes.

#include <memory>
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Resources.h"
#include "runtime/pointer/PointerReceiver.h"

namespace rt {
class Label;
class Picture;
}

class Card : public rt::Behaviour, public rt::PointerReceiver {
public:
    std::string name;
    std::string info;
    std::shared_ptr<const rt::Image> icon;
    // Given by the card template: the picture that shows icon, and the label on the card that
    // shows its name (fitted to its plate by the FitText beside it, if the template gives one).
    // Both are the card's own children and go with it.
    rt::Picture* iconPicture = nullptr;
    rt::Label* nameLabel = nullptr;

    // Sets icon and shows it in the card's picture.
    void SetIcon(std::shared_ptr<const rt::Image> image);
    // Writes the name in the current language, as large as fits the label's rectangle.
    void RefreshNameLabel();
    // The card's name and description in the current language, as the info panel shows them.
    std::string NameText() const;
    std::string InfoText() const;
    // Lowers a raised card to its resting height over aniTime.
    void RestoreHeightAni();
    // Puts the card at its resting height at once; a move across the table goes on.
    void RestoreHeight();

    // A press: closes an open panel and lowers every card; otherwise raises a card on the table
    // and opens its panel beside it.
    void PointerDown(const rt::PointerEvent& event) override;
    // Logs the pointer leaving the card.
    void PointerLeave(const rt::PointerEvent& event) override;

    float DefaultY() const { return defaultY; }
    float AniTime() const { return aniTime; }

protected:
    // Writes the name again when the language has changed.
    void FrameStep() override;

private:
    float defaultY = 0.1f;
    float aniTime = 0.5f;
    int nameLanguage = 0;          // the language the label was last written in
};
