#pragma once

// Ways to hide and show a screen object without clearing its shown flag, so that it keeps its
// per-frame steps and its routines.

#include "runtime/Math.h"

namespace rt {
class ScreenObject;
}

class ActiveTool {
public:
    static rt::ScreenObject& SetActive2D(rt::ScreenObject& obj, bool isActived);
    static rt::ScreenObject& SetActive_OnScale(rt::ScreenObject& obj, bool isActived, rt::Vec3 scale);
    static rt::ScreenObject& SetActive_OnScale(rt::ScreenObject& obj, bool isActived);
    static rt::ScreenObject& SetActive_OnPos(rt::ScreenObject& obj, bool isActived, rt::Vec3 pos);
    static rt::ScreenObject& SetActive_OnPos(rt::ScreenObject& obj, bool isActived);
    static rt::ScreenObject& SetActive_OnRender(rt::ScreenObject& obj, bool isActived);
};
