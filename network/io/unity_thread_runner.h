// UnityThreadRunner: the main-thread pump, a component on a scene object that survives scene
// loads. Once per frame (Update) it runs the actions other threads posted with Run, then every
// registered productor's queued tasks, productor by productor in registration order, each
// drained until empty. A task that pauses delivery (pauseTask) stops the pass right after
// itself; the rest waits, in order, for resumeTask. An exception from an action or a task is
// logged and the pass goes on, so a failing Lua callback never reaches a network thread.
//
// Threads: Run is for any thread but the main thread (it only appends to the action queue);
// everything else is main thread only. Locks, in nesting order: the runner's own lock, then the
// action queue's or the productor list's, then a productor's task list. All re-entrant, so a
// task may register, unregister, pause or resume.
// Ownership: productors are not owned; a productor unregisters itself before it goes away
// (NetEngineWrapper does so in its destructor). When the runner is destroyed (the app quits) it
// stops every started network engine (NetEngineWrapper::shutdown).
#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "engine/component.h"
#include "engine/mutex.h"
#include "network/io/task_productor.h"
#include "network/logger.h"

class UnityThreadRunner : public engine::MonoBehaviour {
 public:
  // The runner: the known one, else the first in the scene, else a new scene object
  // "UnityThreadRunner" with a runner on it. Main thread.
  static UnityThreadRunner* Instance();
  // The live runner, or null; never creates one.
  static UnityThreadRunner* Existing();
  // Called once at start-up on the main thread: creates the runner and records the main thread.
  static void InitilizeInstance();

  void registTaskProductor(TaskProductor* productor);
  void unregistTaskProductor(TaskProductor* productor);
  void pauseTask();
  void resumeTask();
  // From a worker thread: `action` runs on the main thread in the next frame that is not paused.
  // On the main thread it fails with "This api can not be called in unity thread".
  static void Run(std::function<void()> action);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static NetEngine::ILogger& logger();

  std::atomic<bool> pause{false};
  int errorCnt = 0;  // how often "no task productor found!" was written

 private:
  void runQueue();
  void runProductors();

  engine::RecursiveMutex lock_;  // the runner's own lock
  engine::RecursiveMutex productorsLock_;
  std::vector<TaskProductor*> taskProductors ORB_GUARDED_BY(productorsLock_);
};
