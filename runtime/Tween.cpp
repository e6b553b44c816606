#include "runtime/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/Scene.h"

namespace rt {

namespace {
// A fixed frame time that adds up to a duration exactly ends the tween on that frame despite
// float rounding (the same margin the scene gives its waits).
constexpr double kEndTolerance = 1e-5;

// Guards the "no removal while walking" rule also when a setter throws.
class AdvancingScope {
public:
    explicit AdvancingScope(bool& advancing) : m_advancing(advancing) { m_advancing = true; }
    ~AdvancingScope() { m_advancing = false; }
    AdvancingScope(const AdvancingScope&) = delete;
    AdvancingScope& operator=(const AdvancingScope&) = delete;

private:
    bool& m_advancing;
};

uint64_t CurrentFrame(const ScreenObject& object)
{
    return object.GetScene().GetTime().frameCount;
}
} // namespace

namespace detail {
struct TweenState {
    ObjectRef<ScreenObject> owner;
    std::string propertyKey;
    float duration = 0;
    double elapsed = 0;
    // The scene frame during which the tween was made; it does not move in that frame.
    uint64_t createdInFrame = 0;
    std::function<void(float, bool)> apply;
    std::function<void()> onComplete;
    bool finished = false;   // completed, stopped, taken over or orphaned
};
} // namespace detail

// --- Easing

float EvaluateEase(Ease ease, float progress)
{
    float t = std::clamp(progress, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InOutSine:
        return -(std::cos(std::numbers::pi_v<float> * t) - 1.0f) / 2.0f;
    case Ease::OutQuad:
        return t * (2.0f - t);
    }
    return t;
}

bool PropertyCovers(std::string_view newerKey, std::string_view olderKey)
{
    if (olderKey.size() < newerKey.size() || olderKey.substr(0, newerKey.size()) != newerKey)
        return false;
    return olderKey.size() == newerKey.size() || olderKey[newerKey.size()] == '.';
}

// --- Handle

bool TweenHandle::IsActive() const
{
    auto state = m_state.lock();
    return state && !state->finished && state->owner;
}

void TweenHandle::Stop()
{
    // The service drops it at its next Advance; marking is enough to keep it from moving again.
    if (auto state = m_state.lock())
        state->finished = true;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback)
{
    if (auto state = m_state.lock(); state && !state->finished)
        state->onComplete = std::move(callback);
    return *this;
}

// --- Service

TweenService::TweenService() = default;

TweenService::~TweenService()
{
    // Handles hold weak references, so they see the end of every tween here.
    for (auto& tween : m_tweens)
        tween->finished = true;
}

TweenHandle TweenService::Add(ScreenObject& owner, std::string propertyKey, float duration, Apply apply)
{
    for (auto& older : m_tweens)
        if (!older->finished && older->owner.Get() == &owner && PropertyCovers(propertyKey, older->propertyKey))
            older->finished = true;
    auto state = std::make_shared<detail::TweenState>();
    state->owner = owner.Ref();
    state->propertyKey = std::move(propertyKey);
    state->duration = std::max(duration, 0.0f);
    state->createdInFrame = CurrentFrame(owner);
    state->apply = std::move(apply);
    m_tweens.push_back(state);
    return TweenHandle(state);
}

TweenHandle TweenService::TweenFloat(ScreenObject& owner, std::string propertyKey, const std::function<float()>& getter,
                                     std::function<void(float)> setter, float target, float duration, Ease ease)
{
    float start = getter();
    return Add(owner, std::move(propertyKey), duration,
               [start, target, ease, setter = std::move(setter)](float progress, bool atEnd) {
                   setter(atEnd ? target : Lerp(start, target, EvaluateEase(ease, progress)));
               });
}

TweenHandle TweenService::TweenVec3(ScreenObject& owner, std::string propertyKey, const std::function<Vec3()>& getter,
                                    std::function<void(Vec3)> setter, Vec3 target, float duration, Ease ease)
{
    Vec3 start = getter();
    return Add(owner, std::move(propertyKey), duration,
               [start, target, ease, setter = std::move(setter)](float progress, bool atEnd) {
                   setter(atEnd ? target : Lerp(start, target, EvaluateEase(ease, progress)));
               });
}

TweenHandle TweenService::TweenColour(ScreenObject& owner, std::string propertyKey,
                                      const std::function<Colour()>& getter, std::function<void(Colour)> setter,
                                      Colour target, float duration, Ease ease)
{
    Colour start = getter();
    return Add(owner, std::move(propertyKey), duration,
               [start, target, ease, setter = std::move(setter)](float progress, bool atEnd) {
                   setter(atEnd ? target : Lerp(start, target, EvaluateEase(ease, progress)));
               });
}

TweenHandle TweenService::MoveWorld(ScreenObject& object, Vec3 target, float duration, Ease ease)
{
    // The service only calls the setter while the owner is alive, so the plain pointer is safe.
    ScreenObject* moved = &object;
    return TweenVec3(
        object, "position", [moved] { return moved->WorldPosition(); },
        [moved](Vec3 position) { moved->SetWorldPosition(position); }, target, duration, ease);
}

TweenHandle TweenService::MoveWorldXZ(ScreenObject& object, Vec3 target, float duration, Ease ease)
{
    ScreenObject* moved = &object;
    // The height is carried through untouched: the tween reads it back at every frame instead of
    // writing the one it started with.
    return TweenVec3(
        object, "position.xz", [moved] { return moved->WorldPosition(); },
        [moved](Vec3 across) {
            Vec3 position = moved->WorldPosition();
            position.x = across.x;
            position.z = across.z;
            moved->SetWorldPosition(position);
        },
        {target.x, 0, target.z}, duration, ease);
}

TweenHandle TweenService::MoveWorldY(ScreenObject& object, float targetY, float duration, Ease ease)
{
    ScreenObject* moved = &object;
    return TweenFloat(
        object, "position.y", [moved] { return moved->WorldPosition().y; },
        [moved](float y) {
            Vec3 position = moved->WorldPosition();
            position.y = y;
            moved->SetWorldPosition(position);
        },
        targetY, duration, ease);
}

TweenHandle TweenService::ScaleTo(ScreenObject& object, Vec3 target, float duration, Ease ease)
{
    ScreenObject* scaled = &object;
    return TweenVec3(
        object, "scale", [scaled] { return scaled->LocalScale(); },
        [scaled](Vec3 scale) { scaled->SetLocalScale(scale); }, target, duration, ease);
}

namespace {
// The offsets of a punch as a function of time: swing i runs over [i/swings, (i+1)/swings) of
// the duration, from where swing i-1 ended to its own turning point. Forward swings reach
// (1 - i/swings) of the punch, a backward swing reaches elasticity times the forward one before
// it, and the last swing comes back to rest.
class PunchPath {
public:
    PunchPath(Vec3 punch, int swings, float elasticity) : m_punch(punch), m_swings(swings), m_elasticity(elasticity) {}

    Vec3 OffsetAt(float progress) const
    {
        float scaled = std::clamp(progress, 0.0f, 1.0f) * float(m_swings);
        int swing = std::min(int(scaled), m_swings - 1);
        float within = scaled - float(swing);
        Vec3 from = swing == 0 ? Vec3{} : TurningPoint(swing - 1);
        // The first swing leaves at full speed, like a struck object; the others turn smoothly.
        Ease ease = swing == 0 ? Ease::OutQuad : Ease::InOutSine;
        return Lerp(from, TurningPoint(swing), EvaluateEase(ease, within));
    }

private:
    Vec3 TurningPoint(int swing) const
    {
        if (swing >= m_swings - 1)
            return Vec3{};
        bool backward = swing % 2 == 1;
        int forwardSwing = backward ? swing - 1 : swing;
        float reach = 1.0f - float(forwardSwing) / float(m_swings);
        return backward ? m_punch * (-reach * m_elasticity) : m_punch * reach;
    }

    Vec3 m_punch;
    int m_swings;
    float m_elasticity;
};
} // namespace

TweenHandle TweenService::PunchWorldPosition(ScreenObject& object, Vec3 punch, float duration, float vibrato,
                                             float elasticity)
{
    // The product is rounded up by a hair so that 10 swings a second over 0.7 s make 7 swings,
    // not 6 because 0.7f is slightly less than 0.7.
    int swings = std::max(2, int(double(vibrato) * double(duration) + 1e-4));
    PunchPath path(punch, swings, std::clamp(elasticity, 0.0f, 1.0f));
    ScreenObject* moved = &object;
    Vec3 start = object.WorldPosition();
    return Add(object, "position", duration, [moved, start, path, punch](float progress, bool atEnd) {
        Vec3 swung = atEnd ? start : start + path.OffsetAt(progress);
        Vec3 position = moved->WorldPosition();
        if (punch.x != 0)
            position.x = swung.x;
        if (punch.y != 0)
            position.y = swung.y;
        if (punch.z != 0)
            position.z = swung.z;
        moved->SetWorldPosition(position);
    });
}

void TweenService::StopAll(ScreenObject& object)
{
    for (auto& tween : m_tweens)
        if (tween->owner.Get() == &object)
            tween->finished = true;
    RemoveFinished();
}

void TweenService::StopProperty(ScreenObject& object, std::string_view propertyKey)
{
    for (auto& tween : m_tweens)
        if (tween->owner.Get() == &object && PropertyCovers(propertyKey, tween->propertyKey))
            tween->finished = true;
    RemoveFinished();
}

void TweenService::Advance(float deltaTime)
{
    {
        AdvancingScope advancing(m_advancing);
        // Only the tweens there when the walk began move; the vector may grow under us.
        size_t count = m_tweens.size();
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<detail::TweenState> tween = m_tweens[i];
            if (tween->finished)
                continue;
            ScreenObject* owner = tween->owner.Get();
            if (!owner) {
                tween->finished = true;
                continue;
            }
            if (CurrentFrame(*owner) == tween->createdInFrame)
                continue;
            tween->elapsed += double(deltaTime);
            bool atEnd = tween->elapsed >= double(tween->duration) - kEndTolerance;
            float progress = atEnd ? 1.0f : float(tween->elapsed / double(tween->duration));
            tween->apply(progress, atEnd);
            // The setter may have stopped this tween or started one that took it over.
            if (atEnd && !tween->finished) {
                tween->finished = true;
                if (auto onComplete = std::move(tween->onComplete))
                    onComplete();
            }
        }
    }
    RemoveFinished();
}

void TweenService::RemoveFinished()
{
    if (m_advancing)
        return;
    std::erase_if(m_tweens, [](const auto& tween) { return tween->finished || !tween->owner; });
}

size_t TweenService::ActiveCount() const
{
    return size_t(std::count_if(m_tweens.begin(), m_tweens.end(),
                                [](const auto& tween) { return !tween->finished && tween->owner; }));
}

} // namespace rt
