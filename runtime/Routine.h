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

    struct promise_type {
        Scene* scene = nullptr;
        Wait wait;
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };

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
