// Frame routines on C++20 coroutines. A function returning engine::Routine is a routine;
// MonoBehaviour::StartCoroutine runs its first step at once, inside the call, and the world
// resumes it when what it waits for is done:
//   co_await NextFrame{};                 the next frame, after Update
//   co_await WaitForSeconds{s};           game time (scaled); ends on the frame that reaches it
//   co_await WaitForSecondsRealtime{s};   unscaled real time
//   co_await WaitForEndOfFrame{};         after OnGUI of this frame
//   co_await x;                           anything with bool keepWaiting() (lvalue, temporary or
//                                         shared_ptr), polled once per frame after Update
//   co_await handle;                      another routine's Coroutine handle, until it ends
//   co_await OtherRoutine();              starts it on the same owner and waits for its end
// A routine ends with its object (destroyed or deactivated), not when its component is merely
// disabled. An exception escaping a routine is logged and ends that routine. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/waitable.h"

namespace engine {

class MonoBehaviour;
class Routine;

struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForSeconds {
  double seconds;
};
struct WaitForSecondsRealtime {
  double seconds;
};

enum class WaitKind { Running, NextFrame, GameTime, RealTime, EndOfFrame, Predicate, Done };

struct RoutineState;

// The handle StartCoroutine returns: a waitable that reads done once the routine has ended.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
  bool done() const;
  bool keepWaiting() const { return !done(); }
  const std::shared_ptr<RoutineState>& state() const { return state_; }
  explicit operator bool() const { return state_ != nullptr; }

 private:
  std::shared_ptr<RoutineState> state_;
};

namespace detail {

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Keeps what is awaited alive in the coroutine frame while the routine waits on it.
template <typename Held>
struct PredicateAwaiter {
  Held held;
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> h) noexcept {
    auto& p = h.promise();
    p.waitKind = WaitKind::Predicate;
    p.keepWaiting = [this] { return Poll(); };
  }
  void await_resume() const noexcept {}
  bool Poll() {
    using Plain = std::remove_cvref_t<Held>;
    if constexpr (IsSharedPtr<Plain>::value || std::is_pointer_v<Plain>) {
      return held && held->keepWaiting();
    } else {
      return held.keepWaiting();
    }
  }
};

struct SetWaitAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) noexcept {}
  void await_resume() const noexcept {}
};

}  // namespace detail

class Routine {
 public:
  struct promise_type {
    WaitKind waitKind = WaitKind::Running;
    std::int64_t waitUntilNs = 0;
    int waitFrame = 0;  // the frame of the step that began the wait (set by RoutineState::Step)
    std::function<bool()> keepWaiting;
    MonoBehaviour* owner = nullptr;
    std::exception_ptr failure;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      waitKind = WaitKind::Done;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }

    // The waits of every frame are set here, inline: a routine's step costs little more than a
    // bare resume.
    detail::SetWaitAwaiter await_transform(NextFrame) noexcept {
      waitKind = WaitKind::NextFrame;
      return {};
    }
    detail::SetWaitAwaiter await_transform(WaitForEndOfFrame) noexcept {
      waitKind = WaitKind::EndOfFrame;
      return {};
    }
    detail::SetWaitAwaiter await_transform(WaitForSeconds w);
    detail::SetWaitAwaiter await_transform(WaitForSecondsRealtime w);
    detail::PredicateAwaiter<Coroutine> await_transform(Routine&& child);

    template <typename W>
    auto await_transform(W&& w) {
      using Plain = std::remove_cvref_t<W>;
      if constexpr (detail::IsSharedPtr<Plain>::value) {
        return detail::PredicateAwaiter<Plain>{std::forward<W>(w)};
      } else {
        static_assert(Waitable<Plain>, "co_await needs a waitable: a type with bool keepWaiting()");
        if constexpr (std::is_lvalue_reference_v<W>) {
          return detail::PredicateAwaiter<Plain*>{&w};
        } else {
          return detail::PredicateAwaiter<Plain>{std::move(w)};
        }
      }
    }
  };

  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// One started routine, owned by the world's routine list.
struct RoutineState {
  Routine::Handle handle;
  MonoBehaviour* owner = nullptr;
  bool running = false;  // inside resume(): a stop then only marks it
  bool stopped = false;
  ~RoutineState();
  WaitKind kind() const { return handle ? handle.promise().waitKind : WaitKind::Done; }
  // The promise's Done is set by final_suspend, so it reads as handle.done() without another load.
  bool done() const { return stopped || !handle || handle.promise().waitKind == WaitKind::Done; }
  // Runs one step in frame `frame` (the wait it ends on counts from there); logs a failure;
  // frees the frame when the routine has ended or was stopped. Inline: it is the frame loop's
  // innermost step.
  void Step(int frame) {
    if (done()) return;
    auto& p = handle.promise();
    p.waitKind = WaitKind::Running;
    if (p.keepWaiting) p.keepWaiting = nullptr;
    running = true;
    handle.resume();
    running = false;
    p.waitFrame = frame;
    if (p.failure || stopped || p.waitKind == WaitKind::Done) Finish();
  }
  void Stop();

 private:
  // After a step that failed, stopped or ended the routine: logs a failure, frees the frame.
  void Finish();
};

}  // namespace engine
