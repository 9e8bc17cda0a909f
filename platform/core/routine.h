#pragma once
// Routines: functions that run across frames, written as C++ coroutines.
//
// Use (in a component, which owns the routines it starts):
//   class Loader : public ComponentOf<Loader> {
//     public:
//       void OnStart() override { StartRoutine(*this, LoadLevelAsync(1)); }
//
//     private:
//       Routine LoadLevelAsync(int index) {
//           AsyncLoad load = Scenes().LoadAsync(index);
//           while (!load.isDone()) co_await NextFrame{};
//           /* ... the level is there ... */
//       }
//   };
//
// A started routine runs at once up to its first wait. It resumes in step 6 of a later frame:
// NextFrame waits one frame, WaitSeconds for game (scaled) seconds, WaitRealSeconds for real
// seconds. A routine ends when its function returns, or silently when its owner is destroyed.

#include <exception>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
namespace skewer::coro {
using std::coroutine_handle;
}  // namespace skewer::coro
#else
// libc++ 13 (the browser's build) keeps the coroutine handle in its experimental header.
#include <experimental/coroutine>
namespace skewer::coro {
using std::experimental::coroutine_handle;
}  // namespace skewer::coro
#endif

namespace skewer {

class Component;

enum class RoutineWait { None, Frame, GameSeconds, RealSeconds };

class Routine {
  public:
    /// Suspends a routine at its start (the engine runs it) and at its end (the engine frees it).
    struct SuspendAlways {
        bool await_ready() const noexcept { return false; }
        template <class Handle>
        void await_suspend(Handle) const noexcept {}
        void await_resume() const noexcept {}
    };
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        float remaining = 0;  // seconds left for the timed waits

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        SuspendAlways initial_suspend() noexcept { return {}; }
        SuspendAlways final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine over to the engine, which then owns it.
    [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait::Frame; }
    void await_resume() const noexcept {}
};

/// Waits for `seconds` of game time (slowed by the time scale).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::GameSeconds;
        h.promise().remaining = seconds;
    }
    void await_resume() const noexcept {}
};

/// Waits for `seconds` of real time.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::RealSeconds;
        h.promise().remaining = seconds;
    }
    void await_resume() const noexcept {}
};

/// Starts `routine` owned by `owner` on the current engine.
void StartRoutine(Component& owner, Routine routine);
/// Stops every routine owned by `owner`.
void StopRoutines(Component& owner);

}  // namespace skewer
