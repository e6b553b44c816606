#pragma once

// Step-wise routines as C++20 coroutines.
//
//     Routine TheatreMgr::Action_Delay()
//     {
//         co_await WaitSeconds{actionTime};
//         isActioned = true;
//     }
//
// A Routine does nothing until a behaviour starts it; StartRoutine runs its first step (up to
// the first co_await) before it returns, and the scene resumes it between frames after that.
// The body must not start at the call itself: `SetFadeProcess(FadeIn_Process(clip))` relies on
// the outer call stopping the old process before the new one's first step runs.
//
// Waits:
//   co_await WaitSeconds{s};   scaled game time; resumes in the first frame at which s seconds
//                              of frame time have passed since the wait began (never the same frame)
//   co_await NextFrame{};      resumes in the next frame
//   co_await WaitUntil{pred};  resumes once pred() is true; tested at once, then once per frame
//   co_await Child();          runs another routine to its end, then goes on (below)
//
// Composition. A routine may co_await another routine: the child runs as part of the parent,
// under the same owner and the same handle. Its first step runs at once, inside the parent's
// step; after that the scene resumes the child at its waits, and when the child's last step ends
// the parent goes on in the same frame, straight after it. Stopping the parent (StopRoutine on
// its handle, or its owner hidden or destroyed) ends the child too, and a failure in the child
// reaches the parent at its co_await.
//
// The hand-overs resume the other routine from inside the awaiter rather than by returning its
// handle (symmetric transfer): WebAssembly without its tail-call extension, which the browsers of
// older phones lack, cannot compile the latter. A chain of co_awaits only nests as deep as it is.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <variant>

namespace rt {

class Scene;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct SecondsWait {
        double wakeTime;
    };
    struct FrameWait {
        uint64_t frame;
    };
    struct ConditionWait {
        std::function<bool()> condition;
    };
    using Wait = std::variant<std::monostate, SecondsWait, FrameWait, ConditionWait>;

    // Hands control back to the awaiting parent, if any, when a routine's last step ends.
    struct FinalStep {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle finished) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Scene* scene = nullptr;
        Wait wait;
        std::exception_ptr failure;
        Handle parent;   // the routine that co_awaits this one
        Handle child;    // the routine this one co_awaits, while it runs
        // While the parent's co_await runs this routine's first step: a routine that ends within
        // it lets the parent go on by not suspending it, since the parent is not waiting yet.
        bool inParentsAwait = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalStep final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };

    struct ChildAwaiter;
    ChildAwaiter operator co_await() && noexcept;

    // The routine that runs now within handle's chain of co_awaits: handle itself, or the
    // innermost child it waits for.
    static Handle Innermost(Handle handle)
    {
        while (handle.promise().child)
            handle = handle.promise().child;
        return handle;
    }

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return bool(m_handle); }
    // Gives up ownership of the coroutine; the scene takes it when the routine starts.
    Handle Release()
    {
        Handle handle = m_handle;
        m_handle = {};
        return handle;
    }

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

// co_await on a routine: the awaiter owns the child's frame, and it lives in the parent's frame,
// so freeing the parent frees the child wherever it stands.
struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.IsValid(); }
    // False (the parent goes on at once) when the child ended within its first step.
    bool await_suspend(Handle parent) noexcept;
    void await_resume() const;
};

inline Routine::ChildAwaiter Routine::operator co_await() && noexcept
{
    return ChildAwaiter{std::move(*this)};
}

// A started routine. Copies refer to the same routine; an empty handle refers to none.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(Scene* scene, uint64_t id) : m_scene(scene), m_id(id) {}

    bool IsRunning() const;
    bool IsEmpty() const { return m_id == 0; }
    uint64_t Id() const { return m_id; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    Scene* m_scene = nullptr;
    uint64_t m_id = 0;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};

} // namespace rt
