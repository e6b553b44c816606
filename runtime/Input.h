#pragma once

// What the player did since the last frame. The front end (or a test, or a replay) writes
// events before a frame; the game reads them during the frame; the scene forgets the edges
// ("went down this frame", the wheel) when the frame ends. Positions are in screen pixels of
// the logical screen, origin bottom-left, y up.

#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/Math.h"
#include "runtime/ScreenShape.h"

namespace rt {

enum class Key : uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Escape, Space, Return, Tab, Backspace, Left, Right, Up, Down,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class PointerButton : uint8_t { Left, Right, Middle, Count };

// The axis name of the mouse wheel: positive when the wheel turns forward, away from the user.
inline constexpr std::string_view kWheelAxis = "Mouse ScrollWheel";

class Input {
public:
    // --- Reading, during a frame
    bool GetKeyDown(Key key) const { return m_keysDown[Index(key)]; }
    bool GetKey(Key key) const { return m_keysHeld[Index(key)]; }
    // kWheelAxis gives the wheel turned in this frame; any other name gives 0.
    float GetAxis(std::string_view name) const { return name == kWheelAxis ? m_wheel : 0.0f; }
    Vec2 PointerPosition() const { return m_pointer; }
    bool GetPointerButtonDown(PointerButton button) const { return m_buttonsDown[Index(button)]; }
    bool GetPointerButtonUp(PointerButton button) const { return m_buttonsUp[Index(button)]; }
    bool GetPointerButton(PointerButton button) const { return m_buttonsHeld[Index(button)]; }
    Vec2 ScreenSize() const { return m_shape.size; }
    const ScreenShape& Shape() const { return m_shape; }
    // Nothing was written since the last frame ended and nothing is held: a frame would read
    // what the one before it read.
    bool IsStill() const
    {
        auto anyHeld = [](const auto& held) {
            for (bool isHeld : held)
                if (isHeld)
                    return true;
            return false;
        };
        return !m_written && !anyHeld(m_keysHeld) && !anyHeld(m_buttonsHeld);
    }

    // --- Writing, between frames
    void PressKey(Key key)
    {
        m_written = true;
        m_keysDown[Index(key)] = !m_keysHeld[Index(key)] || m_keysDown[Index(key)];
        m_keysHeld[Index(key)] = true;
    }
    void ReleaseKey(Key key)
    {
        m_written = true;
        m_keysHeld[Index(key)] = false;
    }
    void SetPointerPosition(Vec2 position)
    {
        m_written = m_written || position.x != m_pointer.x || position.y != m_pointer.y;
        m_pointer = position;
    }
    void PressPointer(PointerButton button)
    {
        m_written = true;
        m_buttonsDown[Index(button)] = true;
        m_buttonsHeld[Index(button)] = true;
    }
    void ReleasePointer(PointerButton button)
    {
        m_written = true;
        m_buttonsUp[Index(button)] = true;
        m_buttonsHeld[Index(button)] = false;
    }
    void TurnWheel(float amount)
    {
        m_written = true;
        m_wheel += amount;
    }
    void SetScreenSize(Vec2 size) { SetShape({size, m_shape.isSmall}); }
    // The scene lays itself out anew for a new shape at the start of the next frame.
    void SetShape(const ScreenShape& shape)
    {
        m_written = m_written || shape != m_shape;
        m_shape = shape;
    }

    // The scene calls this when a frame ends.
    void EndFrame()
    {
        m_keysDown.fill(false);
        m_buttonsDown.fill(false);
        m_buttonsUp.fill(false);
        m_wheel = 0;
        m_written = false;
    }

private:
    static constexpr size_t Index(Key key) { return static_cast<size_t>(key); }
    static constexpr size_t Index(PointerButton button) { return static_cast<size_t>(button); }

    std::array<bool, static_cast<size_t>(Key::Count)> m_keysDown{};
    std::array<bool, static_cast<size_t>(Key::Count)> m_keysHeld{};
    std::array<bool, static_cast<size_t>(PointerButton::Count)> m_buttonsDown{};
    std::array<bool, static_cast<size_t>(PointerButton::Count)> m_buttonsUp{};
    std::array<bool, static_cast<size_t>(PointerButton::Count)> m_buttonsHeld{};
    Vec2 m_pointer{};
    float m_wheel = 0;
    ScreenShape m_shape;
    bool m_written = false;   // since the last frame ended
};

} // namespace rt
