#pragma once

// Fades and switches a whole subtree for the pointer without hiding it: its alpha multiplies the
// alpha of every graphic below; with interactable off no button below reacts; with blocksPointer
// off the pointer passes through everything below to what lies underneath.

#include "runtime/Behaviour.h"

namespace rt {

class GroupFader : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksPointer = true;
};

} // namespace rt
