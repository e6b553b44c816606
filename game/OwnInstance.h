#pragma once

// The single-instance rule of the three managers that keep their own static I (GameManager,
// TheatreMgr, Timer_Tool). Unlike SingletonBase, the object being created takes I itself,
// without a search of the screen.

#include "runtime/ScreenObject.h"

// Called from the creation step: an earlier instance that still exists is destroyed (at the end
// of the frame), and self becomes the instance.
template <typename T>
void TakeOverInstance(T*& instance, T& self)
{
    if (instance != nullptr && instance != &self && !instance->Object().IsDestroyPending())
        instance->Object().Destroy();
    instance = &self;
}

// Called from the destruction step, so the instance never designates a freed object.
template <typename T>
void ReleaseInstance(T*& instance, const T& self)
{
    if (instance == &self)
        instance = nullptr;
}
