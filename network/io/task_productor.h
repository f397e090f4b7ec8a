// TaskProductor and UITask: what the main-thread pump (UnityThreadRunner) takes work from. A
// productor hands out its queued tasks one by one, oldest first; getTask is called on the main
// thread only, while other threads may be queuing.
#pragma once

#include <functional>

class TaskProductor {
 public:
  virtual ~TaskProductor() = default;
  // The next task, or an empty function when none is queued.
  virtual std::function<void()> getTask() = 0;
};

// One queued task: `msgIdx` is the request index for a request's result, 0 for other events.
struct UITask {
  std::function<void()> action;
  int msgIdx = 0;
};
