#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace eng {

class Component;

/// What a suspended routine waits for.
enum class WaitKind : std::uint8_t { NextFrame, GameTime, RealTime, Until };

/// A timed routine: a C++20 coroutine owned by a component and resumed by the engine after the
/// frame step. Write it as a member returning Routine and start it with Component::startRoutine:
///
///   eng::Routine UnlockPanel::moveBack() { co_await eng::waitRealtime(stay); moving = 1; }
///
/// A routine runs synchronously up to its first co_await, then resumes on a later frame (never in
/// the frame it suspended). It ends with its component's destruction or stopRoutine/stopAllRoutines;
/// whatever it holds may have vanished when it resumes, so hold references that can tell (ObjRef).
class Routine {
 public:
  struct promise_type {
    WaitKind kind = WaitKind::NextFrame;
    double until = 0;                  // deadline for GameTime / RealTime
    std::uint64_t suspendedFrame = 0;  // frame in which it suspended
    std::function<bool()> pred;        // for Until

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  /// Hands the coroutine over to the scheduler.
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = nullptr;
  }
  Handle h_{};
};

/// Identifies a started routine for stopRoutine; 0 is "none".
using RoutineId = std::uint64_t;

namespace detail {
struct Awaiter {
  WaitKind kind;
  double amount;
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (stops while the time scale is 0).
inline detail::Awaiter wait(float seconds) { return {WaitKind::GameTime, seconds, {}}; }
/// Waits `seconds` of real time, unaffected by the time scale.
inline detail::Awaiter waitRealtime(float seconds) { return {WaitKind::RealTime, seconds, {}}; }
/// Waits until `pred` is true; tested once per frame after the frame step.
inline detail::Awaiter waitUntil(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
/// Waits for the next frame.
inline detail::Awaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }

}  // namespace eng
