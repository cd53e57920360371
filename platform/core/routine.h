#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed once per frame after Update.
//   Routine blink() { co_await wait(0.5f); ...; co_await nextFrame(); ... }
// Awaiting another Routine runs it as a sub-step and continues when it ends.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace pf {

using RoutineId = uint64_t;

namespace detail {

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, Until };

struct RoutineState {
    std::coroutine_handle<> current;  // innermost frame to resume
    WaitKind kind = WaitKind::None;
    double until = 0;                 // clock value at which a timed wait ends
    std::function<bool()> predicate;  // for WaitKind::Until
    uint64_t suspendedFrame = 0;
    std::exception_ptr failure;
};

}  // namespace detail

class Routine {
public:
    struct promise_type {
        std::shared_ptr<detail::RoutineState> state = std::make_shared<detail::RoutineState>();
        std::coroutine_handle<> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.parent && !p.state->failure) {
                    p.state->current = p.parent;
                    return p.parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { state->failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from another routine: the child runs now, in the parent's slot.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        auto& child = handle_.promise();
        child.state = parent.promise().state;
        child.parent = parent;
        child.state->current = handle_;
        return handle_;
    }
    void await_resume() const {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
double scaledClock();
double realClock();
uint64_t frameClock();

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        auto& s = *h.promise().state;
        s.current = h;
        s.kind = kind;
        s.suspendedFrame = frameClock();
        if (kind == WaitKind::ScaledSeconds) s.until = scaledClock() + seconds;
        if (kind == WaitKind::RealSeconds) s.until = realClock() + seconds;
        s.predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the first frame at which scaled time has advanced by `seconds` (never while time scale is 0).
inline detail::WaitAwaiter wait(float seconds) { return {detail::WaitKind::ScaledSeconds, seconds, {}}; }
// Resumes after `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter waitRealtime(float seconds) { return {detail::WaitKind::RealSeconds, seconds, {}}; }
inline detail::WaitAwaiter nextFrame() { return {detail::WaitKind::NextFrame, 0, {}}; }
// Resumes on the first later frame at which the condition holds (checked once per frame).
inline detail::WaitAwaiter until(std::function<bool()> condition) {
    return {detail::WaitKind::Until, 0, std::move(condition)};
}

}  // namespace pf
