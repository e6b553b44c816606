#pragma once

// The game's logic runs at a fixed rate against the real clock while the browser calls the frame
// at the display's rate (50, 60, 90, 120 Hz or an uneven rate under load). Each frame asks how
// many fixed steps are due; the rest of a step carries over. After a long stall (a slow frame,
// a tab brought back) at most a few steps are caught up and the rest of the time is dropped, so
// the game slows down for a moment instead of racing through seconds of story at once.

#include <algorithm>

namespace sdl::web {

class StepClock {
public:
    StepClock(double stepSeconds, int mostStepsPerFrame) : m_step(stepSeconds), m_mostSteps(mostStepsPerFrame) {}

    // The steps to run now, for the real seconds since the last frame.
    int Advance(double elapsedSeconds)
    {
        // A clock that went backwards or a first frame with no previous one adds nothing.
        m_owed += std::max(0.0, elapsedSeconds);
        int steps = static_cast<int>(m_owed / m_step);
        if (steps > m_mostSteps) {
            steps = m_mostSteps;
            m_owed = 0;
            return steps;
        }
        m_owed -= steps * m_step;
        return steps;
    }

    // Forgets the time owed, after a pause during which the game was meant to stand still.
    void Reset() { m_owed = 0; }

    double StepSeconds() const { return m_step; }

private:
    double m_step;
    int m_mostSteps;
    double m_owed = 0;
};

} // namespace sdl::web
