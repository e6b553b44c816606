#include "platform/sdl/PointerHider.h"

#include <limits>

namespace sdl {

void PointerHider::Advance(float seconds, bool moved, bool fullscreen)
{
    // Going into full screen starts the wait afresh: the pointer was just used to get there.
    if (moved || fullscreen != m_wasFullscreen)
        m_stillSeconds = 0;
    else
        m_stillSeconds += seconds;
    m_wasFullscreen = fullscreen;
    m_shown = !fullscreen || m_stillSeconds < kStillSecondsBeforeHiding;
}

float PointerHider::SecondsUntilHiding() const
{
    if (!m_wasFullscreen || !m_shown)
        return std::numeric_limits<float>::infinity();
    return kStillSecondsBeforeHiding - m_stillSeconds;
}

} // namespace sdl
