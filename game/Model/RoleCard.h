#pragma once

#include "game/Model/Card.h"

// The card of a character; roleDataIndex is its entry in DataPool::RoleCards.
class RoleCard : public Card {
public:
    int roleDataIndex = 0;
};
