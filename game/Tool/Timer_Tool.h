#pragma once

// A service of named timers: a callback under a unique key, called once after a delay or every
// period, cancelled by key. The timers belong to the process, not to the Timer_Tool object: the
// object only drives them, once per frame with the scaled frame time, while it is the active
// instance. Without one (destroyed, hidden, or not on the screen) every timer waits where it
// stood. All of it runs on the frame thread; nothing is locked.
//
// Callbacks may add and delete timers during a pass. A timer deleted by a callback is not visited
// again in that pass. A timer added during a pass is not advanced in that pass: its time starts
// counting from the next frame, so a callback that adds a timer of 0 s does not loop forever.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/Tool/Timer.h"
#include "runtime/Behaviour.h"

class Timer_Tool : public rt::Behaviour {
public:
    static inline Timer_Tool* I = nullptr;

    // --- Registration; none of these needs an instance
    // Registers the timer unless its key is taken; the registered timer then keeps running.
    static bool AddTimer(Timer timer);
    // True when a timer with that key was removed.
    static bool DeleteTimer(const std::string& key);
    // True when there was at least one timer to remove.
    static bool AllDeleteTimer();
    // AddTimer of a timer that calls action once, after time seconds.
    static bool OneShot(std::string key, float time, std::function<void()> action);
    // AddTimer of a timer that calls action every time seconds.
    static bool Repeated(std::string key, float time, std::function<void()> action);

    // A timer counts frame time, so the screen does not rest while one is registered.
    bool IsMovingByItself() const override { return I == this && !mAll.empty(); }

protected:
    // The newest instance becomes the active one.
    void CreationStep() override;
    // Advances every timer by the frame's scaled time, while this is the active instance.
    void FrameStep() override;
    // The active instance gone, the timers wait.
    void DestructionStep() override;

private:
    // One pass over every registered timer, in key order, with the frame's elapsed time.
    static void AdvanceTimers(float elapsedSeconds);

    // Shared pointers so that a timer whose callback deletes it lives until the callback returns.
    static inline std::map<std::string, std::shared_ptr<Timer>> mAll;
};
