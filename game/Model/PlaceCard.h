#pragma once

#include "game/Model/Card.h"

// The card of a location; placeDataIndex is its entry in DataPool::PlaceCards.
class PlaceCard : public Card {
public:
    int placeDataIndex = 0;
};
