#pragma once

// Fades and switches a whole subtree for the pointer without hiding it: its alpha multiplies the
// alpha of every graphic below; with interactable off no button below reacts; with blocksPointer
// off the pointer passes through everything below to what lies underneath.

#include "runtime/Behaviour.h"

namespace rt {

class ScreenObject;

class GroupFader : public Behaviour {
public:
    GroupFader() { SkipFrameSteps(); }

    float alpha = 1;
    bool interactable = true;
    bool blocksPointer = true;

    // --- What every fader on an object and its parents adds up to
    // The product of their alphas.
    static float CombinedAlpha(const ScreenObject& object);
    // False when any of them has interactable off.
    static bool AllowsInteraction(const ScreenObject& object);
};

} // namespace rt
