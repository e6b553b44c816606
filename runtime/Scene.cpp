#include "runtime/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Tween.h"

namespace rt {

namespace {
// Waits that reach their time within this margin count as reached, so that a fixed frame time
// adding up to a wait exactly resumes on that frame despite float rounding.
constexpr double kTimeTolerance = 1e-5;
// Steps without a happening before the screen may rest: a per-frame step that follows another's
// change (a text fitted, a list laid out, a scrollbar following its view) does so a step later,
// and such chains are a few links long.
constexpr int kSettlingSteps = 6;
// Start steps may make objects that start in the same frame; this bounds a chain that never ends.
constexpr int kMaxStartPasses = 64;
} // namespace

struct Scene::RoutineState {
    uint64_t id;
    Routine::Handle handle;
    Behaviour* owner;
    ObjectRef<ScreenObject> ownerObject;
    uint64_t suspendedInFrame = 0;
    bool running = false;
    bool stopRequested = false;
};

namespace {
// Marks a behaviour as executing for the guard of DestroyNow, also when a step throws.
class ExecutingScope {
public:
    ExecutingScope(std::vector<const Behaviour*>& stack, const Behaviour* behaviour) : m_stack(stack)
    {
        m_stack.push_back(behaviour);
    }
    ~ExecutingScope() { m_stack.pop_back(); }
    ExecutingScope(const ExecutingScope&) = delete;
    ExecutingScope& operator=(const ExecutingScope&) = delete;

private:
    std::vector<const Behaviour*>& m_stack;
};

Log& FallbackLog()
{
    static Log log;
    return log;
}
} // namespace

Scene::Scene(Services services)
    : m_services(services),
      m_root(new ScreenObject(*this, "Scene", nullptr)),
      m_input(std::make_unique<Input>()),
      m_tweens(std::make_unique<TweenService>())
{
}

Scene::~Scene()
{
    // Behaviours are told they are going (singletons let go of their instance), then every
    // routine frame is freed before the objects whose members the routines may point into.
    if (m_loaded)
        RunDestructionSteps(*m_root, m_root->IsShownInHierarchy());
    for (auto& state : m_routines)
        if (state->handle)
            state->handle.destroy();
    m_routines.clear();
    m_tweens.reset();
    m_root.reset();
}

Log& Scene::GetLog() const
{
    return m_services.log ? *m_services.log : FallbackLog();
}

void Scene::AddSystem(std::unique_ptr<FrameSystem> system)
{
    m_systems.push_back(std::move(system));
}

// --- Loading and building

void Scene::Load(const Builder& layout)
{
    if (m_loaded)
        throw std::logic_error("Scene::Load(): the play screen is loaded once; build further objects with CreateChild or Copy");
    m_arrangement.Follow(m_input->Shape());
    ++m_buildDepth;
    layout(*m_root);
    --m_buildDepth;
    m_loaded = true;
    CreateAndEnable(*m_root);
}

ScreenObject& Scene::CreateTemplate(ScreenObject& parent, std::string name, Builder builder)
{
    ScreenObject& templateObject = parent.CreateChild(std::move(name));
    templateObject.m_shown = false;
    ++m_buildDepth;
    builder(templateObject);
    --m_buildDepth;
    templateObject.m_builder = std::move(builder);
    return templateObject;
}

ScreenObject& Scene::Copy(const ScreenObject& templateObject, ScreenObject& container)
{
    if (!templateObject.IsTemplate())
        throw std::logic_error("Scene::Copy(): " + templateObject.Name() + " is not a template; make it with CreateTemplate");
    ScreenObject& copy = container.CreateChild(templateObject.Name());
    ++m_buildDepth;
    templateObject.m_builder(copy);
    --m_buildDepth;
    if (m_loaded && m_buildDepth == 0)
        CreateAndEnable(copy);
    return copy;
}

void Scene::BehaviourAttached(Behaviour& behaviour)
{
    // While a layout or template builds, steps wait until the whole tree is there.
    if (!m_loaded || m_buildDepth > 0)
        return;
    ScreenObject& object = behaviour.Object();
    if (!object.IsShownInHierarchy())
        return;
    behaviour.m_created = true;
    CallStep(behaviour, &Behaviour::CreationStep);
    if (object.IsShownInHierarchy() && !behaviour.m_enabled) {
        behaviour.m_enabled = true;
        m_startsPending = m_startsPending || !behaviour.m_started;
        CallStep(behaviour, &Behaviour::EnableStep);
    }
}

void Scene::CreateAndEnable(ScreenObject& object)
{
    if (!object.IsShownInHierarchy())
        return;
    ObjectRef<ScreenObject> self(&object);
    // Index loops: a step may attach behaviours or add children while we walk.
    for (size_t i = 0; i < object.m_behaviours.size(); ++i) {
        Behaviour& behaviour = *object.m_behaviours[i];
        if (!behaviour.m_created) {
            behaviour.m_created = true;
            CallStep(behaviour, &Behaviour::CreationStep);
            if (!self)
                return;
        }
        if (object.IsShownInHierarchy() && !behaviour.m_enabled) {
            behaviour.m_enabled = true;
            m_startsPending = m_startsPending || !behaviour.m_started;
            CallStep(behaviour, &Behaviour::EnableStep);
            if (!self)
                return;
        }
    }
    for (size_t i = 0; i < object.m_children.size(); ++i)
        CreateAndEnable(*object.m_children[i]);
}

void Scene::ShownChanged(ScreenObject& object, bool wasShownInHierarchy)
{
    m_happened = true;
    bool nowShown = object.IsShownInHierarchy();
    if (wasShownInHierarchy && !nowShown)
        BecameHidden(object);
    else if (!wasShownInHierarchy && nowShown)
        BecameShown(object);
}

void Scene::BecameShown(ScreenObject& object)
{
    if (!m_loaded || m_buildDepth > 0)
        return;
    CreateAndEnable(object);
}

void Scene::BecameHidden(ScreenObject& object)
{
    if (!object.m_shown && object.m_parent && !object.m_parent->IsShownInHierarchy())
        return;
    ObjectRef<ScreenObject> self(&object);
    for (size_t i = 0; i < object.m_behaviours.size(); ++i) {
        Behaviour& behaviour = *object.m_behaviours[i];
        if (!behaviour.m_enabled)
            continue;
        behaviour.m_enabled = false;
        StopRoutinesOf(behaviour);
        CallStep(behaviour, &Behaviour::DisableStep);
        if (!self)
            return;
    }
    for (size_t i = 0; i < object.m_children.size(); ++i)
        if (object.m_children[i]->m_shown)
            BecameHidden(*object.m_children[i]);
}

void Scene::CallStep(Behaviour& behaviour, void (Behaviour::*step)())
{
    // A frame step runs at rest too; it only follows what happened elsewhere.
    if (step != &Behaviour::FrameStep)
        m_happened = true;
    ExecutingScope executing(m_executing, &behaviour);
    (behaviour.*step)();
}

// --- Frames

void Scene::Step(float deltaSeconds)
{
    if (!m_loaded)
        throw std::logic_error("Scene::Step(): load the play screen before stepping it");
    AdvanceClock(deltaSeconds);
    m_happened = m_arrangement.Follow(m_input->Shape()) || m_happened || m_startsPending || !m_input->IsStill() || m_tweens->ActiveCount() > 0 ||
                 !m_destroyAtEndOfFrame.empty();

    RunStartSteps();
    for (auto& system : m_systems)
        system->BeforeFrameSteps(*this);
    RunFrameSteps();
    ResumeRoutines();
    m_tweens->Advance(m_time.deltaTime);
    for (auto& system : m_systems)
        system->AfterRoutines(*this);
    RunEndOfFrame();
    m_input->EndFrame();
    m_stepsSinceHappening = m_happened ? 0 : std::min(m_stepsSinceHappening + 1, kSettlingSteps);
    m_happened = false;
}

void Scene::AdvanceClock(float deltaSeconds)
{
    m_time.unscaledDeltaTime = deltaSeconds;
    m_time.deltaTime = deltaSeconds * m_time.timeScale;
    m_time.time += m_time.deltaTime;
    ++m_time.frameCount;
}

// --- Rest

bool Scene::HasBehaviourMovingByItself(const ScreenObject& object) const
{
    if (!object.m_shown)
        return false;
    for (auto& behaviour : object.m_behaviours)
        if (behaviour->m_started && behaviour->m_enabled && behaviour->m_receivesFrameSteps && behaviour->IsMovingByItself())
            return true;
    for (auto& child : object.m_children)
        if (HasBehaviourMovingByItself(*child))
            return true;
    return false;
}

bool Scene::IsAtRest() const
{
    if (!m_loaded || m_happened || m_stepsSinceHappening < kSettlingSteps || m_startsPending ||
        !m_destroyAtEndOfFrame.empty() || !m_input->IsStill() || m_tweens->ActiveCount() > 0)
        return false;
    for (auto& state : m_routines) {
        if (state->stopRequested)
            continue;
        const Routine::Wait& wait = Routine::Innermost(state->handle).promise().wait;
        if (!std::holds_alternative<Routine::SecondsWait>(wait) && !std::holds_alternative<Routine::ConditionWait>(wait))
            return false;
    }
    return !HasBehaviourMovingByItself(*m_root);
}

double Scene::RestsUntil() const
{
    double until = std::numeric_limits<double>::infinity();
    for (auto& state : m_routines) {
        if (state->stopRequested)
            continue;
        if (auto* seconds = std::get_if<Routine::SecondsWait>(&Routine::Innermost(state->handle).promise().wait))
            until = std::min(until, seconds->wakeTime);
    }
    for (auto& later : m_destroyLater)
        until = std::min(until, later.time);
    return until;
}

int64_t Scene::QuietStepsAhead(float deltaSeconds, int64_t most) const
{
    if (!IsAtRest())
        return 0;
    const double until = RestsUntil() - kTimeTolerance;
    const double step = double(deltaSeconds * m_time.timeScale);
    if (std::isinf(until))
        return most;
    // The clock adds the steps one by one as Step does, so the count follows the same roundings.
    double time = m_time.time;
    int64_t quiet = 0;
    while (quiet < most && time + step < until) {
        time += step;
        ++quiet;
    }
    return quiet;
}

bool Scene::IsQuietStep(float deltaSeconds) const
{
    return QuietStepsAhead(deltaSeconds, 1) == 1;
}

bool Scene::StepOrRest(float deltaSeconds)
{
    if (!m_loaded || !IsQuietStep(deltaSeconds)) {
        Step(deltaSeconds);
        return true;
    }
    StepQuietly(deltaSeconds, 1);
    return false;
}

void Scene::StepQuietly(float deltaSeconds, int64_t steps)
{
    // No step, no end of a frame: an input written since the last one is still to be read.
    if (steps <= 0)
        return;
    for (int64_t step = 0; step < steps; ++step)
        AdvanceClock(deltaSeconds);
    m_input->EndFrame();
    m_stepsSinceHappening = int(std::min<int64_t>(m_stepsSinceHappening + steps, kSettlingSteps));
}

void Scene::CollectSteps(ScreenObject& object, bool forStart)
{
    if (!object.m_shown)
        return;
    for (auto& behaviour : object.m_behaviours) {
        const Behaviour& candidate = *behaviour;
        bool wanted = forStart ? candidate.m_created && candidate.m_enabled && !candidate.m_started && !object.m_destroyPending
                               : candidate.m_started && candidate.m_enabled && candidate.m_receivesFrameSteps;
        if (wanted)
            m_pendingSteps.push_back({object.Ref(), behaviour.get()});
    }
    for (auto& child : object.m_children)
        CollectSteps(*child, forStart);
}

void Scene::RunStartSteps()
{
    for (int pass = 0; pass < kMaxStartPasses; ++pass) {
        // Only enable steps make new work here; most frames have none and skip the walk.
        if (!m_startsPending)
            return;
        m_startsPending = false;
        // An object on its way out never starts: a replaced manager must not run its start-up.
        m_pendingSteps.clear();
        CollectSteps(*m_root, true);
        auto steps = std::move(m_pendingSteps);
        m_pendingSteps.clear();
        for (auto& step : steps) {
            ScreenObject* object = step.object.Get();
            if (!object || !object->IsShownInHierarchy() || step.behaviour->m_started || !step.behaviour->m_enabled)
                continue;
            step.behaviour->m_started = true;
            CallStep(*step.behaviour, &Behaviour::StartStep);
        }
    }
    GetLog().Error("Scene: start steps kept making new objects to start; the rest start next frame");
}

void Scene::RunFrameSteps()
{
    m_pendingSteps.clear();
    CollectSteps(*m_root, false);
    // Steps may add objects (they start next frame) and so the tree walk would see them; the
    // list taken here is the frame's.
    std::vector<PendingStep> steps;
    steps.swap(m_pendingSteps);
    for (auto& step : steps) {
        ScreenObject* object = step.object.Get();
        if (!object || !object->IsShownInHierarchy() || !step.behaviour->m_enabled)
            continue;
        CallStep(*step.behaviour, &Behaviour::FrameStep);
    }
    // Keep the storage for the next frame.
    steps.clear();
    if (m_pendingSteps.capacity() < steps.capacity())
        m_pendingSteps.swap(steps);
}

// --- Routines

RoutineHandle Scene::StartRoutine(Behaviour& owner, Routine routine)
{
    if (!routine.IsValid())
        return {};
    ScreenObject& object = owner.Object();
    if (!object.IsShownInHierarchy()) {
        GetLog().Error("StartRoutine(): " + object.Name() + " is hidden, and a hidden object runs no routines");
        return {};
    }
    auto state = std::make_unique<RoutineState>();
    state->id = m_nextRoutineId++;
    state->handle = routine.Release();
    state->owner = &owner;
    state->ownerObject = object.Ref();
    state->handle.promise().scene = this;
    RoutineState& started = *state;
    uint64_t id = state->id;
    m_routines.push_back(std::move(state));
    ResumeRoutine(started);
    FinishRoutineIfDone(id);
    return RoutineHandle(this, id);
}

void Scene::ResumeRoutine(RoutineState& state)
{
    m_happened = true;
    state.running = true;
    Routine::Handle current = Routine::Innermost(state.handle);
    current.promise().wait = std::monostate{};
    {
        ExecutingScope executing(m_executing, state.owner);
        current.resume();
    }
    state.running = false;
    state.suspendedInFrame = m_time.frameCount;
}

void Scene::FinishRoutineIfDone(uint64_t id)
{
    auto found = FindRoutine(id);
    if (found == m_routines.end())
        return;
    RoutineState& state = **found;
    if (!state.handle.done() && !state.stopRequested)
        return;
    std::exception_ptr failure = state.handle.promise().failure;
    state.handle.destroy();
    m_routines.erase(found);
    if (failure)
        std::rethrow_exception(failure);
}

std::vector<std::unique_ptr<Scene::RoutineState>>::iterator Scene::FindRoutine(uint64_t id)
{
    return std::find_if(m_routines.begin(), m_routines.end(), [id](auto& state) { return state->id == id; });
}

void Scene::StopRoutine(const RoutineHandle& handle)
{
    uint64_t id = handle.Id();
    if (id == 0)
        return;
    auto found = FindRoutine(id);
    if (found == m_routines.end())
        return;
    if ((*found)->running) {
        // A routine cannot free its own frame while it runs; it ends at its next wait.
        (*found)->stopRequested = true;
        return;
    }
    (*found)->handle.destroy();
    m_routines.erase(found);
}

void Scene::StopRoutinesOf(const Behaviour& owner)
{
    std::vector<uint64_t> ids;
    for (auto& state : m_routines)
        if (state->owner == &owner)
            ids.push_back(state->id);
    for (uint64_t id : ids)
        StopRoutine(RoutineHandle(this, id));
}

bool Scene::IsRoutineRunning(uint64_t id) const
{
    return std::any_of(m_routines.begin(), m_routines.end(),
                       [id](auto& state) { return state->id == id && !state->stopRequested; });
}

void Scene::ResumeRoutines()
{
    std::vector<uint64_t> waiting;
    waiting.reserve(m_routines.size());
    for (auto& state : m_routines)
        waiting.push_back(state->id);
    for (uint64_t id : waiting) {
        auto found = FindRoutine(id);
        if (found == m_routines.end())
            continue;
        RoutineState& state = **found;
        if (state.running || state.stopRequested || state.suspendedInFrame >= m_time.frameCount)
            continue;
        ScreenObject* owner = state.ownerObject.Get();
        if (!owner || !owner->IsShownInHierarchy()) {
            StopRoutine(RoutineHandle(this, id));
            continue;
        }
        bool ready = std::visit(
            [this](auto& wait) {
                using W = std::decay_t<decltype(wait)>;
                if constexpr (std::is_same_v<W, Routine::SecondsWait>)
                    return m_time.time >= wait.wakeTime - kTimeTolerance;
                else if constexpr (std::is_same_v<W, Routine::FrameWait>)
                    return m_time.frameCount >= wait.frame;
                else if constexpr (std::is_same_v<W, Routine::ConditionWait>)
                    return wait.condition();
                else
                    return false;
            },
            Routine::Innermost(state.handle).promise().wait);
        // The condition may have stopped this very routine.
        found = FindRoutine(id);
        if (!ready || found == m_routines.end())
            continue;
        ResumeRoutine(**found);
        FinishRoutineIfDone(id);
    }
}

// --- Destruction

void Scene::Destroy(ScreenObject& object)
{
    if (&object == m_root.get())
        throw std::logic_error("Scene::Destroy(): the scene's root lives as long as the scene");
    if (object.m_destroyPending)
        return;
    object.m_destroyPending = true;
    m_destroyAtEndOfFrame.push_back(object.Ref());
}

void Scene::DestroyAfter(ScreenObject& object, float seconds)
{
    if (&object == m_root.get())
        throw std::logic_error("Scene::DestroyAfter(): the scene's root lives as long as the scene");
    m_destroyLater.push_back({object.Ref(), m_time.time + seconds});
}

void Scene::DestroyNow(ScreenObject& object)
{
    if (&object == m_root.get())
        throw std::logic_error("Scene::DestroyNow(): the scene's root lives as long as the scene");
    if (IsExecuting(object)) {
        GetLog().Error("DestroyNow(): " + object.Name() +
                       " is running a step or routine right now; it is destroyed at the end of the frame instead (use Destroy())");
        Destroy(object);
        return;
    }
    DestroyObject(object);
}

bool Scene::IsExecuting(const ScreenObject& object) const
{
    for (const Behaviour* behaviour : m_executing) {
        const ScreenObject& owner = behaviour->Object();
        if (&owner == &object || owner.IsDescendantOf(object))
            return true;
    }
    return false;
}

void Scene::RunEndOfFrame()
{
    for (auto it = m_destroyLater.begin(); it != m_destroyLater.end();) {
        if (m_time.time >= it->time - kTimeTolerance) {
            if (ScreenObject* object = it->object.Get())
                Destroy(*object);
            it = m_destroyLater.erase(it);
        } else {
            ++it;
        }
    }
    // Destruction steps may ask for more destruction; those go in the same end of frame.
    while (!m_destroyAtEndOfFrame.empty()) {
        auto batch = std::move(m_destroyAtEndOfFrame);
        m_destroyAtEndOfFrame.clear();
        for (auto& reference : batch)
            if (ScreenObject* object = reference.Get())
                DestroyObject(*object);
    }
}

void Scene::RunDestructionSteps(ScreenObject& object, bool shownInHierarchy)
{
    bool shown = shownInHierarchy && object.m_shown;
    for (size_t i = 0; i < object.m_behaviours.size(); ++i) {
        Behaviour& behaviour = *object.m_behaviours[i];
        StopRoutinesOf(behaviour);
        if (shown && behaviour.m_enabled) {
            behaviour.m_enabled = false;
            CallStep(behaviour, &Behaviour::DisableStep);
        }
        if (behaviour.m_created)
            CallStep(behaviour, &Behaviour::DestructionStep);
        StopRoutinesOf(behaviour);
    }
    for (size_t i = 0; i < object.m_children.size(); ++i)
        RunDestructionSteps(*object.m_children[i], shown);
}

void Scene::DestroyObject(ScreenObject& object)
{
    m_happened = true;
    object.m_destroyPending = true;
    RunDestructionSteps(object, object.IsShownInHierarchy());
    ScreenObject* parent = object.m_parent;
    auto& siblings = parent->m_children;
    auto found = std::find_if(siblings.begin(), siblings.end(), [&object](auto& child) { return child.get() == &object; });
    if (found != siblings.end())
        siblings.erase(found);
}

// --- Waits

void WaitSeconds::await_suspend(Routine::Handle handle) const
{
    Scene& scene = *handle.promise().scene;
    handle.promise().wait = Routine::SecondsWait{scene.m_time.time + seconds};
}

void NextFrame::await_suspend(Routine::Handle handle) const
{
    Scene& scene = *handle.promise().scene;
    handle.promise().wait = Routine::FrameWait{scene.m_time.frameCount + 1};
}

void WaitUntil::await_suspend(Routine::Handle handle)
{
    handle.promise().wait = Routine::ConditionWait{std::move(condition)};
}

// --- Routines that co_await routines

void Routine::FinalStep::await_suspend(Handle finished) const noexcept
{
    Handle parent = finished.promise().parent;
    if (!parent || finished.promise().inParentsAwait)
        return;
    parent.promise().child = {};
    // The parent's co_await frees this routine's frame as it goes on: nothing here may touch the
    // frame after this call.
    parent.resume();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) noexcept
{
    Handle handle = child.m_handle;
    handle.promise().scene = parent.promise().scene;
    handle.promise().parent = parent;
    parent.promise().child = handle;
    handle.promise().inParentsAwait = true;
    handle.resume();
    handle.promise().inParentsAwait = false;
    if (!handle.done())
        return true;
    parent.promise().child = {};
    return false;
}

void Routine::ChildAwaiter::await_resume() const
{
    if (child.IsValid() && child.m_handle.promise().failure)
        std::rethrow_exception(child.m_handle.promise().failure);
}

bool RoutineHandle::IsRunning() const
{
    return m_scene && m_id != 0 && m_scene->IsRoutineRunning(m_id);
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (m_handle)
            m_handle.destroy();
        m_handle = other.m_handle;
        other.m_handle = {};
    }
    return *this;
}

Routine::~Routine()
{
    if (m_handle)
        m_handle.destroy();
}

} // namespace rt
