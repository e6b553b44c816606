#pragma once

// The game's logic runs in fixed steps (Scene::Step(1/60 s)) whatever the real time, so that its
// timings are the same on every machine; this keeps those steps in line with a real clock. A
// frame that comes late runs the steps it missed, up to a bound so that a stall (a dragged
// window, a machine waking up, a browser tab brought back) does not replay seconds of play at
// once. A desktop loop sleeps between steps instead of spinning; a browser page may not block, so
// its loop is called at the display's rate (50, 60, 120 Hz or unevenly under load) and asks which
// steps are due at that moment.

#include <chrono>
#include <cstdint>

namespace rt {

// Where the real time comes from: the steady clock in the programs, a fake one in tests.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Seconds from any fixed start.
    virtual double Now() = 0;
    // Returns at the earliest at `seconds` (as Now counts them); it may return later.
    virtual void SleepUntil(double seconds) = 0;
};

class SteadyClockSource final : public ClockSource {
public:
    double Now() override;
    void SleepUntil(double seconds) override;

private:
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

class FixedStepPacer {
public:
    FixedStepPacer(ClockSource& clock, double stepSeconds, int mostStepsAtOnce);

    // Sleeps until the next step is due and says how many are due then: one on time, more after
    // a late frame, never more than the bound (the steps beyond it are dropped, not owed).
    // The first call starts the clock and returns one step at once.
    int WaitForSteps();
    // The same without sleeping: how many steps are due now, zero while the next is not.
    int StepsDueNow();
    // Forgets the time owed, after a pause in which the game was meant to stand still (a page in
    // the background): the next call starts the clock again with one step.
    void Restart() { m_started = false; }
    double StepSeconds() const { return m_step; }

    // --- At rest (a scene whose steps change nothing but its clock until a known step)
    bool IsStarted() const { return m_started; }
    // The real time at which the step `stepsAhead` steps after the next one is due.
    double DueTime(int64_t stepsAhead = 0) const { return m_nextDue + double(stepsAhead) * m_step; }
    // How many steps are due now, however many: steps at rest cost nothing, so none is dropped.
    int64_t CountDueNow();
    // Marks that many of the next steps as taken.
    void TakeSteps(int64_t steps) { m_nextDue += double(steps) * m_step; }
    double Now() { return m_clock.Now(); }
    uint64_t DroppedSteps() const { return m_dropped; }

private:
    int Start(double now);
    int TakeDue(double now);

    ClockSource& m_clock;   // not owned
    double m_step;
    int m_mostAtOnce;
    bool m_started = false;
    double m_nextDue = 0;
    uint64_t m_dropped = 0;
};

} // namespace rt
