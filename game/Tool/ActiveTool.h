#pragma once

// Ways to hide and show a screen object without clearing its shown flag, so that it keeps its
// per-frame steps and its routines. Each returns obj.

#include "runtime/Math.h"

namespace rt {
class ScreenObject;
}

class ActiveTool {
public:
    // The object's own GroupFader, else the nearest one above it: opacity, interaction and
    // pointer blocking on or off together. Without a fader nothing changes.
    static rt::ScreenObject& SetActive2D(rt::ScreenObject& obj, bool isActived);
    // "Shown" by scale: the local scale becomes scale (one when not given), or zero.
    static rt::ScreenObject& SetActive_OnScale(rt::ScreenObject& obj, bool isActived, rt::Vec3 scale);
    static rt::ScreenObject& SetActive_OnScale(rt::ScreenObject& obj, bool isActived);
    // "Shown" by place: the local position becomes pos (the origin when not given), or far out
    // of sight.
    static rt::ScreenObject& SetActive_OnPos(rt::ScreenObject& obj, bool isActived, rt::Vec3 pos);
    static rt::ScreenObject& SetActive_OnPos(rt::ScreenObject& obj, bool isActived);
    // Switches the drawing of every picture and label of obj and its shown descendants. Those are
    // the runtime's only renderers; it has no physics colliders to switch with them.
    static rt::ScreenObject& SetActive_OnRender(rt::ScreenObject& obj, bool isActived);
};
