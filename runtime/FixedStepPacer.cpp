#include "runtime/FixedStepPacer.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace rt {

double SteadyClockSource::Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void SteadyClockSource::SleepUntil(double seconds)
{
    // The kernel's timer slack is tens of microseconds; a late wake-up only means the step is
    // caught up a little later, so no busy wait is worth its cost in idle time.
    std::this_thread::sleep_until(m_start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(seconds)));
}

FixedStepPacer::FixedStepPacer(ClockSource& clock, double stepSeconds, int mostStepsAtOnce)
    : m_clock(clock), m_step(stepSeconds > 0 ? stepSeconds : 1.0 / 60.0), m_mostAtOnce(std::max(mostStepsAtOnce, 1))
{
}

int FixedStepPacer::Start(double now)
{
    m_started = true;
    m_nextDue = now + m_step;
    return 1;
}

int FixedStepPacer::WaitForSteps()
{
    double now = m_clock.Now();
    if (!m_started)
        return Start(now);
    while (now < m_nextDue) {
        m_clock.SleepUntil(m_nextDue);
        now = m_clock.Now();
    }
    return TakeDue(now);
}

int FixedStepPacer::StepsDueNow()
{
    double now = m_clock.Now();
    if (!m_started)
        return Start(now);
    // A clock that jumped back past the last step would otherwise hold the game still until it
    // caught up again.
    if (now < m_nextDue - m_step)
        m_nextDue = now + m_step;
    if (now < m_nextDue)
        return 0;
    return TakeDue(now);
}

int64_t FixedStepPacer::CountDueNow()
{
    if (!m_started)
        return 0;
    const double now = m_clock.Now();
    if (now < m_nextDue)
        return 0;
    return 1 + static_cast<int64_t>(std::floor((now - m_nextDue) / m_step));
}

int FixedStepPacer::TakeDue(double now)
{
    // The step due at m_nextDue, and every whole step that has passed since.
    const double behind = std::floor((now - m_nextDue) / m_step);
    const double due = 1 + behind;
    if (due > double(m_mostAtOnce)) {
        m_dropped += static_cast<uint64_t>(due) - static_cast<uint64_t>(m_mostAtOnce);
        m_nextDue = now + m_step;
        return m_mostAtOnce;
    }
    m_nextDue += due * m_step;
    return static_cast<int>(due);
}

} // namespace rt
