#pragma once

// The play screen: the tree of screen objects, its clock, and the frame loop that drives them.
//
// THE LIFECYCLE (every later class relies on this comment instead of repeating it)
//
// Steps of a behaviour: creation, enable, start, per-frame, disable, destruction.
//
// Loading. Load() runs the layout function, which builds the whole tree. Only then, walking the
// tree depth first (parents before children, children in order, behaviours in the order they
// were attached), every object shown in the hierarchy gets, behaviour by behaviour, its creation
// step followed by its enable step. All of them run before any start step. Objects hidden at
// load get nothing yet.
//
// Showing and hiding. When an object becomes shown in the hierarchy (its own flag and all its
// parents'), every behaviour below it that becomes shown gets its creation step if it never had
// one, then its enable step; this repeats on every hidden-to-shown change. When it becomes hidden
// in the hierarchy each behaviour gets its disable step and every routine it owns ends at once.
//
// Objects made during play (CreateChild + Add, or Copy of a template) get their creation and
// enable steps at once if they are shown in the hierarchy: for a copy, after the whole copy has
// been built.
//
// One frame, Step(dt):
//   1. the clock advances by dt times the time scale; when the input brings a new screen shape,
//      the arrangement (ScreenShape.h) lays the screen out for it;
//   2. start steps: every created, shown behaviour that has not started gets its start step,
//      once, in tree order (objects made during these steps start in the same frame);
//   3. systems that run before the frame (pointer routing);
//   4. per-frame steps of every started behaviour shown in the hierarchy, in tree order; objects
//      added during this walk get theirs from the next frame;
//   5. routines whose wait is over resume, in the order they began waiting;
//   6. systems that run after the routines (tweens);
//   7. end of frame: objects whose destruction was asked for (Destroy, or DestroyAfter whose
//      time has come) are destroyed: disable steps if shown, destruction steps of behaviours
//      that were created, routines ended, then the objects are freed.
//
// Rest. When nothing can change before a known time but by input, a step only advances the
// clock: IsAtRest() says so, RestsUntil() gives that time (the earliest routine wait or timed
// destruction; infinity when only input can wake the screen), and StepOrRest() takes such a
// step without walking the tree, with the same clock arithmetic as Step, so every later step
// comes at the same time as it would have. A screen rests when no tween runs, no routine waits
// for the next frame, no behaviour plays on by itself (IsMovingByItself), the input is still,
// and a few steps have passed since the last thing that happened (a routine resumed, a start,
// a show or hide, a destruction) so that the per-frame steps that follow others (fitting a
// text, laying out a list) have caught up. A routine waiting on a condition rests with the
// rest: its condition can only turn with a change of the screen.
//
// Destruction is deferred to the end of the frame so that a step may destroy any object,
// itself included, while the scene is walking the tree. DestroyNow exists for code that runs
// outside a step (tests, tear-down) and refuses, with a log line, to free an object whose step
// or routine is running at that moment.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Routine.h"
#include "runtime/ScreenObject.h"
#include "runtime/ScreenShape.h"

namespace rt {

class Input;
class KeyValueStore;
class Log;
class Platform;
class Resources;
class Speech;
class TextMeasurer;
class TweenService;

// The machine services the play screen uses. The scene does not own them.
struct Services {
    Log* log = nullptr;
    Resources* resources = nullptr;
    KeyValueStore* store = nullptr;
    Platform* platform = nullptr;
    TextMeasurer* textMeasurer = nullptr;
    // None: the play screen is never heard (tests, storytool).
    Speech* speech = nullptr;
};

struct Time {
    float deltaTime = 0;          // scaled time of this frame, seconds
    float unscaledDeltaTime = 0;
    double time = 0;              // scaled time since load
    float timeScale = 1;
    uint64_t frameCount = 0;      // frames stepped since load
};

// A part of the runtime that takes a turn in every frame.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void BeforeFrameSteps(Scene&) {}
    virtual void AfterRoutines(Scene&) {}
};

class Scene {
public:
    explicit Scene(Services services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- Loading
    // Builds the tree below Root() with the layout function, then runs the creation and enable
    // steps. A scene is loaded once.
    void Load(const Builder& layout);
    bool IsLoaded() const { return m_loaded; }
    ScreenObject& Root() { return *m_root; }

    // --- Frames
    void Step(float deltaSeconds);
    const Time& GetTime() const { return m_time; }
    void SetTimeScale(float scale) { m_time.timeScale = scale; }
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { m_targetFrameRate = framesPerSecond; }

    // --- Rest (see the top of this file)
    bool IsAtRest() const;
    // Scene time; meaningful while IsAtRest().
    double RestsUntil() const;
    // Whether a step of deltaSeconds taken now would change nothing but the clock.
    bool IsQuietStep(float deltaSeconds) const;
    // Step(deltaSeconds), or only its clock when the step is quiet. True when it walked the tree.
    bool StepOrRest(float deltaSeconds);
    // The quiet steps of deltaSeconds from now before the first that is not (at most `most`).
    int64_t QuietStepsAhead(float deltaSeconds, int64_t most) const;
    // Takes that many quiet steps at once (no more than QuietStepsAhead gave).
    void StepQuietly(float deltaSeconds, int64_t steps);

    // --- Services
    const Services& GetServices() const { return m_services; }
    Log& GetLog() const;
    Input& GetInput() { return *m_input; }
    TweenService& Tweens() { return *m_tweens; }
    // Where the layout registers what moves with the screen's shape; the layout function runs
    // with the input's shape already in force.
    Arrangement& GetArrangement() { return m_arrangement; }
    void AddSystem(std::unique_ptr<FrameSystem> system);

    // --- Templates and copies
    // A template object below parent, built by builder; it stays hidden and serves as the source
    // of copies.
    ScreenObject& CreateTemplate(ScreenObject& parent, std::string name, Builder builder);
    // A new, shown object built by the template's builder as the last child of container.
    ScreenObject& Copy(const ScreenObject& templateObject, ScreenObject& container);

    // --- Finding
    // The first live object (not awaiting destruction) shown in the hierarchy that carries a T,
    // depth first; nullptr when there is none.
    template <typename T>
    T* FindFirst(bool includeHidden = false) const;
    template <typename T>
    std::vector<T*> FindAll(bool includeHidden = false) const;

    // --- Destruction
    void Destroy(ScreenObject& object);
    void DestroyAfter(ScreenObject& object, float seconds);
    void DestroyNow(ScreenObject& object);

    // --- Routines (behaviours call these through StartRoutine/StopRoutine)
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutinesOf(const Behaviour& owner);
    bool IsRoutineRunning(uint64_t id) const;
    size_t RunningRoutineCount() const { return m_routines.size(); }

private:
    friend class ScreenObject;
    friend struct WaitSeconds;
    friend struct NextFrame;
    friend struct WaitUntil;
    struct RoutineState;
    struct BuildScope;

    // Lifecycle plumbing used by ScreenObject.
    void BehaviourAttached(Behaviour& behaviour);
    void ShownChanged(ScreenObject& object, bool wasShownInHierarchy);
    void BecameShown(ScreenObject& object);
    void BecameHidden(ScreenObject& object);
    void CreateAndEnable(ScreenObject& object);
    void CallStep(Behaviour& behaviour, void (Behaviour::*step)());

    struct PendingStep {
        ObjectRef<ScreenObject> object;
        Behaviour* behaviour;
    };
    void CollectSteps(ScreenObject& object, bool forStart);
    void RunStartSteps();
    void RunFrameSteps();
    void ResumeRoutines();
    void ResumeRoutine(RoutineState& state);
    std::vector<std::unique_ptr<RoutineState>>::iterator FindRoutine(uint64_t id);
    void FinishRoutineIfDone(uint64_t id);
    void RunEndOfFrame();
    void AdvanceClock(float deltaSeconds);
    bool HasBehaviourMovingByItself(const ScreenObject& object) const;
    void DestroyObject(ScreenObject& object);
    void RunDestructionSteps(ScreenObject& object, bool shownInHierarchy);
    bool IsExecuting(const ScreenObject& object) const;

    template <typename T>
    static void Collect(const ScreenObject& object, std::vector<T*>& found, bool includeHidden, bool firstOnly);

    Services m_services;
    std::unique_ptr<ScreenObject> m_root;
    std::unique_ptr<Input> m_input;
    std::unique_ptr<TweenService> m_tweens;
    Arrangement m_arrangement;
    std::vector<std::unique_ptr<FrameSystem>> m_systems;
    Time m_time;
    int m_targetFrameRate = 60;
    bool m_loaded = false;
    int m_buildDepth = 0;
    std::vector<ObjectRef<ScreenObject>> m_builtDuringScope;

    std::vector<std::unique_ptr<RoutineState>> m_routines;
    uint64_t m_nextRoutineId = 1;
    std::vector<const Behaviour*> m_executing;   // behaviours whose step or routine is running now
    std::vector<PendingStep> m_pendingSteps;
    bool m_startsPending = false;                // a behaviour was enabled that has not started
    bool m_happened = false;                     // something happened since the last step ended
    int m_stepsSinceHappening = 0;

    struct TimedDestruction {
        ObjectRef<ScreenObject> object;
        double time;
    };
    std::vector<ObjectRef<ScreenObject>> m_destroyAtEndOfFrame;
    std::vector<TimedDestruction> m_destroyLater;
};

template <typename T>
void Scene::Collect(const ScreenObject& object, std::vector<T*>& found, bool includeHidden, bool firstOnly)
{
    if (!includeHidden && !object.IsShownSelf())
        return;
    if (!object.IsDestroyPending()) {
        for (auto& behaviour : object.Behaviours())
            if (auto* match = dynamic_cast<T*>(behaviour.get())) {
                found.push_back(match);
                if (firstOnly)
                    return;
            }
    }
    for (auto& child : object.m_children) {
        Collect(*child, found, includeHidden, firstOnly);
        if (firstOnly && !found.empty())
            return;
    }
}

template <typename T>
T* Scene::FindFirst(bool includeHidden) const
{
    std::vector<T*> found;
    Collect(*m_root, found, includeHidden, true);
    return found.empty() ? nullptr : found.front();
}

template <typename T>
std::vector<T*> Scene::FindAll(bool includeHidden) const
{
    std::vector<T*> found;
    Collect(*m_root, found, includeHidden, false);
    return found;
}

} // namespace rt
