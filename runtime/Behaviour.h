#pragma once

// What is attached to a screen object: the game's managers, screens and widgets are behaviours.
// The order in which the scene calls the steps is written down once, in Scene.h.

#include <string_view>

#include "runtime/Routine.h"

namespace rt {

class Log;
class Scene;
class ScreenObject;

class Behaviour {
public:
    Behaviour() = default;
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    // --- Where it lives
    ScreenObject& Object() const { return *m_object; }
    Scene& GetScene() const;
    Log& GetLog() const;

    // --- Step-wise routines owned by this behaviour; they end when its object is hidden or
    // destroyed. Starting one runs its first step before StartRoutine returns.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // --- Lifecycle state
    bool IsCreated() const { return m_created; }
    bool HasStarted() const { return m_started; }

    // A behaviour whose frame step changes something with no input and no routine (it counts
    // time, or plays on) says so while it does; the screen does not rest then (Scene.h).
    virtual bool IsMovingByItself() const { return false; }

protected:
    // A behaviour without a per-frame step says so in its constructor, so the scene's walk of
    // every frame passes it by (pictures, labels, markers: most of the screen).
    void SkipFrameSteps() { m_receivesFrameSteps = false; }

    // --- Steps, in the order Scene.h documents
    virtual void CreationStep() {}
    virtual void EnableStep() {}
    virtual void StartStep() {}
    virtual void FrameStep() {}
    virtual void DisableStep() {}
    virtual void DestructionStep() {}

private:
    friend class Scene;
    friend class ScreenObject;

    ScreenObject* m_object = nullptr;
    bool m_created = false;
    bool m_started = false;
    bool m_enabled = false;   // between an enable step and the matching disable step
    bool m_receivesFrameSteps = true;
};

} // namespace rt
