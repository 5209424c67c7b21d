#pragma once
// Timed routines ("wait n seconds, then ...") as C++20 coroutines. A routine belongs to a
// component, runs until its first wait when started, and is destroyed (cancelled) with it.
//
//   Routine Blink() { while (true) { Toggle(); co_await Wait(0.5f); } }
//   StartRoutine(Blink());
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace quarrow {

class Routine {
public:
    struct promise_type {
        float waitSeconds = -1.0f;                  // set by co_await Wait: seconds still to wait
        int waitTicks = 0;                          // set by co_await NextTick / WaitTicks
        std::function<bool()> until;                // set by co_await WaitUntil
        std::coroutine_handle<promise_type> child;  // an awaited sub-routine
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

    // co_await on a Routine runs it as a sub-routine; the caller resumes when it finishes.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(Handle parent) noexcept { parent.promise().child = release(); }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Wait {
    // A constructor, not an aggregate: co_await Wait(x) then needs no parenthesised aggregate
    // initialisation, which not every compiler has.
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
    void await_resume() const noexcept {}
};

struct WaitTicks {
    int ticks = 1;
    bool await_ready() const noexcept { return ticks <= 0; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitTicks = ticks; }
    void await_resume() const noexcept {}
};
inline WaitTicks NextTick() {
    return WaitTicks{1};
}

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) { h.promise().until = std::move(condition); }
    void await_resume() const noexcept {}
};

// Steps a set of routines; each component owns one. Waits count engine time (fixed ticks).
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner() { StopAll(); }

    // Runs the routine at once until its first wait.
    void Start(Routine routine);
    // Advances every routine by dt seconds; resumes those whose wait is over.
    void Tick(float dt);
    void StopAll();
    bool empty() const { return running_.empty(); }
    std::size_t size() const { return running_.size(); }

private:
    // Resumes the innermost routine of a chain; returns false when the whole chain finished.
    static bool Advance(Routine::Handle top, float dt, bool fresh);
    static void DestroyChain(Routine::Handle top);
    std::vector<Routine::Handle> running_;
    bool ticking_ = false;
    bool stopRequested_ = false;
    std::vector<Routine::Handle> startedWhileTicking_;
};

}  // namespace quarrow
