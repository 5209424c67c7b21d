#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Log.h"

namespace quarrow {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("A routine stopped on an exception: {}", e.what());
    } catch (...) {
        Log::Error("A routine stopped on an unknown exception");
    }
}

namespace {
// Whether the wait set on this frame is over after dt more seconds. A fresh frame has none.
bool Ready(Routine::promise_type& p, float dt) {
    if (p.waitTicks > 0) return --p.waitTicks == 0;
    if (p.until) {
        if (!p.until()) return false;
        p.until = nullptr;
        return true;
    }
    if (p.waitSeconds >= 0.0f) {
        p.waitSeconds -= dt;
        // A tiny tolerance so that 1.0 s is 60 ticks, not 61, despite float steps.
        if (p.waitSeconds > 1e-5f) return false;
        p.waitSeconds = -1.0f;
    }
    return true;
}
}  // namespace

bool RoutineRunner::Advance(Routine::Handle top, float dt, bool fresh) {
    // Find the innermost frame of the chain.
    Routine::Handle inner = top;
    std::vector<Routine::Handle> chain{top};
    while (inner.promise().child) {
        inner = inner.promise().child;
        chain.push_back(inner);
    }
    if (!fresh && !Ready(inner.promise(), dt)) return true;
    for (;;) {
        inner.resume();
        if (inner.promise().child) {  // it awaited a sub-routine: start that at once
            inner = inner.promise().child;
            chain.push_back(inner);
            continue;
        }
        if (!inner.done()) return true;
        chain.pop_back();
        inner.destroy();
        if (chain.empty()) return false;
        inner = chain.back();
        inner.promise().child = {};
    }
}

void RoutineRunner::DestroyChain(Routine::Handle top) {
    while (top) {
        Routine::Handle child = top.promise().child;
        top.destroy();
        top = child;
    }
}

void RoutineRunner::Start(Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!Advance(h, 0.0f, true)) return;
    if (ticking_)
        startedWhileTicking_.push_back(h);
    else
        running_.push_back(h);
}

void RoutineRunner::Tick(float dt) {
    ticking_ = true;
    for (std::size_t i = 0; i < running_.size();) {
        if (Advance(running_[i], dt, false)) {
            ++i;
        } else {
            running_.erase(running_.begin() + std::ptrdiff_t(i));
        }
        if (stopRequested_) break;  // StopAll ran inside a routine
    }
    ticking_ = false;
    if (stopRequested_) {
        stopRequested_ = false;
        StopAll();
        return;
    }
    running_.insert(running_.end(), startedWhileTicking_.begin(), startedWhileTicking_.end());
    startedWhileTicking_.clear();
}

void RoutineRunner::StopAll() {
    if (ticking_) {  // a routine is on the stack: destroy frames once it has suspended
        stopRequested_ = true;
        return;
    }
    for (Routine::Handle h : running_) DestroyChain(h);
    for (Routine::Handle h : startedWhileTicking_) DestroyChain(h);
    running_.clear();
    startedWhileTicking_.clear();
}

}  // namespace quarrow
