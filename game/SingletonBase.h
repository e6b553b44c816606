#pragma once

// The single-instance rule of six managers: the one object of class T is reached from anywhere
// through T::I. (GameManager, TheatreMgr and Timer_Tool keep their own I; see OwnInstance.h.)
//
// Registration happens in the creation step, which is final here so that no derived class can
// forget it: a derived class puts its own creation work in OnCreated(), which runs after I is
// set, and its own tear-down in OnDestroyed(). The destruction step lets go of I, so I never
// designates a freed object, even when a test builds and tears down many scenes in one process.

#include "runtime/Behaviour.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"

template <typename T>
class SingletonBase : public rt::Behaviour {
public:
    // The one object of class T, or nullptr while there is none.
    static inline T* I = nullptr;

protected:
    void CreationStep() final
    {
        if (I != nullptr && I != this && !I->Object().IsDestroyPending())
            I->Object().Destroy();
        // The search skips the object destroyed above, which lives until the end of the frame.
        // Only an object that has had its creation step is taken: its destruction step is then
        // sure to run and clear I again.
        T* found = GetScene().template FindFirst<T>();
        I = (found != nullptr && found->IsCreated()) ? found : static_cast<T*>(this);
        OnCreated();
    }

    void DestructionStep() final
    {
        if (I == this)
            I = nullptr;
        OnDestroyed();
    }

    // Runs at the end of the creation step, with I already set.
    virtual void OnCreated() {}
    // Runs in the destruction step, after I has been let go.
    virtual void OnDestroyed() {}
};
