/*
 * Holds the less frequent steps of frame routines: timed waits, nested routines and ending. An
 * await records its wait in the promise; Finish and Stop free the coroutine frame and clear the
 * handle, so the destructor cannot free it twice.
 */
#include "engine/routine.h"

#include "engine/component.h"
#include "engine/debug.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {


bool Coroutine::done() const { return !state_ || state_->done(); }

namespace {
detail::SetWaitAwaiter SetWait(Routine::promise_type& p, WaitKind kind, std::int64_t untilNs) {
  p.waitKind = kind;
  p.waitUntilNs = untilNs;
  return {};
}
}  // namespace

detail::SetWaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  return SetWait(*this, WaitKind::GameTime, Time::timeNanoseconds() + SecondsToNanoseconds(w.seconds));
}
detail::SetWaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  return SetWait(*this, WaitKind::RealTime, Time::realtimeNanoseconds() + SecondsToNanoseconds(w.seconds));
}
// The outer routine polls the started child's handle. Without an owner the empty handle reads as
// done, so the outer routine goes on at its next poll.
detail::PredicateAwaiter<Coroutine> Routine::promise_type::await_transform(Routine&& child) {
  if (!owner) {
    Debug::LogError("a nested routine needs an owner: start the outer routine with StartCoroutine");
    return {Coroutine()};
  }
  return {owner->StartCoroutine(std::move(child))};
}

RoutineState::~RoutineState() {
  if (handle) handle.destroy();
}

void RoutineState::Finish() {
  auto& p = handle.promise();
  if (p.failure) {
    try {
      std::rethrow_exception(p.failure);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    } catch (...) {
      Debug::LogError("a frame routine ended with an unknown exception");
    }
    stopped = true;
  }
  if (stopped || handle.done()) {
    handle.destroy();
    handle = {};
  }
}

void RoutineState::Stop() {
  stopped = true;
  // A routine stopped from inside its own step is still executing in that frame, so it is only
  // marked; Step calls Finish once resume returns.
  if (!running && handle) {
    handle.destroy();
    handle = {};
  }
}

}  // namespace engine
