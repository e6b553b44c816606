#pragma once

// In full screen the pointer would stand over the picture for the whole story; it goes away
// after a while without movement and comes back with the first movement. In a window it stays,
// as every other window's does.

namespace sdl {

class PointerHider {
public:
    static constexpr float kStillSecondsBeforeHiding = 3;

    // One frame of `seconds` in which the pointer did or did not move.
    void Advance(float seconds, bool moved, bool fullscreen);
    bool IsShown() const { return m_shown; }
    // Seconds without movement before it hides; infinity when it stays (in a window, or hidden).
    float SecondsUntilHiding() const;

private:
    float m_stillSeconds = 0;
    bool m_wasFullscreen = false;
    bool m_shown = true;
};

} // namespace sdl
