#pragma once

// Movements and fades of properties over time, advanced by the scene once per frame after the
// routines (step 6 of the frame in Scene.h).
//
//     scene.Tweens().MoveWorld(card, marker.WorldPosition(), 1.0f).OnComplete([this] { isEntered = true; });
//     scene.Tweens().TweenColour(picture.Object(), "colour", [&] { return picture.colour; },
//                                [&](Colour value) { picture.colour = value; }, Colour::Clear(), 0.5f);
//
// Rules every tween follows:
// - It belongs to an owner screen object and is dropped silently once the owner is destroyed;
//   its setter is never called after that.
// - It names the property it drives with a key ("position", "position.y", "colour",
//   "light.intensity"). A new tween takes over, without completing them, the older tweens of the
//   same owner whose key it covers: a key covers itself and every key below it ("position"
//   covers "position.y"; "position.y" does not cover "position").
// - The start value is read when the tween is made. A tween made during frame N first moves in
//   frame N+1, by that frame's time, and tweens of one frame are applied oldest first, so the
//   newest wins where two drive the same value.
// - At its end it writes the exact end value, then calls its completion callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Math.h"
#include "runtime/ScreenObject.h"

namespace rt {

enum class Ease { Linear, InOutSine, OutQuad };

// The eased fraction of the way for a fraction of the time, both 0..1.
float EvaluateEase(Ease ease, float progress);

// Whether a tween of newerKey takes over one of olderKey on the same object.
bool PropertyCovers(std::string_view newerKey, std::string_view olderKey);

namespace detail {
struct TweenState;
}

// Refers to one tween. It stays safe to use after the tween has ended, after its owner has been
// destroyed and after the scene is gone; it then refers to nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const;
    // Ends the tween where it stands, without completing it.
    void Stop();
    // Called once when the tween reaches its end (not when it is stopped or taken over).
    TweenHandle& OnComplete(std::function<void()> callback);

private:
    friend class TweenService;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> state) : m_state(std::move(state)) {}

    std::weak_ptr<detail::TweenState> m_state;
};

class TweenService {
public:
    TweenService();
    ~TweenService();
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    // --- Generic tweens of a property read once through getter and written through setter
    TweenHandle TweenFloat(ScreenObject& owner, std::string propertyKey, const std::function<float()>& getter,
                           std::function<void(float)> setter, float target, float duration, Ease ease = Ease::OutQuad);
    TweenHandle TweenVec3(ScreenObject& owner, std::string propertyKey, const std::function<Vec3()>& getter,
                          std::function<void(Vec3)> setter, Vec3 target, float duration, Ease ease = Ease::OutQuad);
    TweenHandle TweenColour(ScreenObject& owner, std::string propertyKey, const std::function<Colour()>& getter,
                            std::function<void(Colour)> setter, Colour target, float duration, Ease ease = Ease::OutQuad);

    // --- Movements of a screen object
    // The world position, key "position".
    TweenHandle MoveWorld(ScreenObject& object, Vec3 target, float duration, Ease ease = Ease::OutQuad);
    // The world position across, x and z only, key "position.xz"; the height stays wherever
    // anything else puts it, also after that has ended.
    TweenHandle MoveWorldXZ(ScreenObject& object, Vec3 target, float duration, Ease ease = Ease::OutQuad);
    // The world height only, key "position.y"; x and z stay wherever anything else puts them.
    TweenHandle MoveWorldY(ScreenObject& object, float targetY, float duration, Ease ease = Ease::OutQuad);
    // The local scale, key "scale".
    TweenHandle ScaleTo(ScreenObject& object, Vec3 target, float duration, Ease ease = Ease::OutQuad);
    // Swings the world position out along punch and back through its start with shrinking
    // swings, key "position". vibrato: swings per second of duration (at least two in all);
    // elasticity 0..1: how far each backward swing goes relative to the forward one before it.
    // Ends exactly where it started. Only the axes along which punch is not 0 are written, so a
    // punch forwards and a rise of the height that starts meanwhile both take effect.
    TweenHandle PunchWorldPosition(ScreenObject& object, Vec3 punch, float duration, float vibrato = 10,
                                   float elasticity = 1);

    // --- Stopping
    // Ends every tween of object where it stands, without completing them.
    void StopAll(ScreenObject& object);
    // Ends, where they stand, the tweens of object whose key propertyKey covers: "position.y"
    // stops the height movements and leaves a movement of the whole position running.
    void StopProperty(ScreenObject& object, std::string_view propertyKey);

    // --- Frames
    // The scene calls this once per frame with the frame's scaled time. Tweens made while it
    // runs (by setters or completion callbacks) first move at the next call.
    void Advance(float deltaTime);

    // Tweens still running whose owner is alive.
    size_t ActiveCount() const;

private:
    // apply(progress, atEnd) writes the property for a fraction of the time 0..1; atEnd asks
    // for the exact end value.
    using Apply = std::function<void(float progress, bool atEnd)>;

    TweenHandle Add(ScreenObject& owner, std::string propertyKey, float duration, Apply apply);
    void RemoveFinished();

    std::vector<std::shared_ptr<detail::TweenState>> m_tweens;
    bool m_advancing = false;
};

} // namespace rt
