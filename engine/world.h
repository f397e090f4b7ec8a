// engine::World: the process's one scene world and its frame loop. Each Tick runs, in order:
//   1 clock            times of this frame (Time)
//   2 posted work      MainThread::Post tasks and queued messages from other threads
//   3 Start            of components enabled since the last frame
//   4 Update
//   5 routines         waiting for the next frame, for time, or for a waitable
//   6 LateUpdate
//   7 OnGUI            (after GUI::BeginFrame)
//   8 routines         waiting for the end of the frame
//   9 destroys         Destroy() calls that are due
//  10 scene loads      asked for during the frame
// Main thread only; Get() creates a world on a real clock the first time it is called.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/time.h"

namespace engine {

class GameObject;
class Object;
class MonoBehaviour;
class Behaviour;
class AsyncOperation;

struct FrameTimes {
  std::int64_t deltaNs = 0;
  std::int64_t unscaledDeltaNs = 0;
  std::int64_t timeNs = 0;
  std::int64_t unscaledTimeNs = 0;
  int frameCount = 0;
  double timeScale = 1.0;
};

class World {
 public:
  static World& Get();
  // Destroys the current world (its objects get OnDisable and OnDestroy) and starts a fresh one
  // on `clock`, frame 0. Scene builders stay registered.
  static World& Reset(std::unique_ptr<Clock> clock);
  ~World();

  void Tick();
  // Runs frames at Application::targetFrameRate until Application::Quit or until `until()`.
  void Run(const std::function<bool()>& until = {});

  // Stops the world's time (a debugger holding the game at a breakpoint): until the matching
  // ReleaseClock, readings stay where they were, and the time the hold lasted never shows in
  // the frames' times. Holds nest.
  void HoldClock();
  void ReleaseClock();

  Clock& clock() { return *clock_; }
  const FrameTimes& times() const { return times_; }
  FrameTimes& mutableTimes() { return times_; }
  std::int64_t RealtimeNanoseconds() const;

  std::size_t objectCount() const { return objects_.size(); }
  std::size_t routineCount() const;

 private:
  friend class GameObject;
  friend class Transform;
  friend class Behaviour;
  friend class MonoBehaviour;
  friend class SceneManager;
  friend class Application;
  friend class ObjectTemplate;
  friend void Destroy(Object*, double);
  friend void DestroyImmediate(Object*);

  explicit World(std::unique_ptr<Clock> clock);
  // A routine started outside the routine passes now waits for the end of the frame.
  void NoteEndOfFrameWaiter();
  // The clock's reading less the time spent held.
  std::int64_t Now() const;

  // Objects.
  void Adopt(GameObject* go);
  void DestroyGameObjectNow(GameObject* go);
  // Destroys every root object (and so its tree) whose scene `doomed` picks.
  void DestroyRootsWhere(const std::function<bool(int sceneId)>& doomed);
  void DestroyComponentNow(class Component* c);
  // The one end of a behaviour: out of the frame lists, OnDisable, its routines stopped,
  // OnDestroy if it awoke. Callbacks may destroy it (and its object): nothing touches it after.
  void DestroyBehaviour(MonoBehaviour* b);
  void ActivationChanged(GameObject* root);
  void ComponentBecameActive(MonoBehaviour* b);
  void ComponentBecameInactive(MonoBehaviour* b);
  void Register(MonoBehaviour* b);
  void Unregister(MonoBehaviour* b);
  void StopRoutinesOf(MonoBehaviour* b);
  void DeliverPause(bool paused);

  // Frame phases.
  void RunStarts();
  void RunPhase(FramePhase phase);
  void RunRoutines(bool endOfFrame);
  void RunDestroys();
  void RunSceneLoad();
  void Compact();

  std::unique_ptr<Clock> clock_;
  std::int64_t startNs_ = 0;
  std::int64_t lastTickNs_ = 0;
  FrameTimes times_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  // The components each frame phase visits; null entries are gone.
  std::array<std::vector<MonoBehaviour*>, kFramePhaseCount> phaseLists_;
  bool listHoles_ = false;
  std::vector<MonoBehaviour*> pendingStart_;
  std::vector<MonoBehaviour*> starting_;  // the batch RunStarts is calling; null entries are gone
  std::vector<std::shared_ptr<RoutineState>> routines_;
  bool routinesEnded_ = false;  // a routine of the list has ended since the last Compact
  // A routine waits for the end of this frame: without one, the end-of-frame pass is skipped.
  bool endOfFrameWaiters_ = false;
  int holds_ = 0;               // HoldClock calls not yet released
  std::int64_t heldSinceNs_ = 0;  // the clock's reading when the outermost hold began
  std::int64_t heldNs_ = 0;       // time spent held, left out of every reading

  struct PendingDestroy {
    std::shared_ptr<Liveness> target;
    std::int64_t dueNs;
  };
  std::vector<PendingDestroy> destroys_;

  // Scenes.
  int activeScene_ = 1;
  std::string activeSceneName_;
  std::string pendingScene_;
  std::vector<std::shared_ptr<AsyncOperation>> pendingSceneOps_;

  static std::unique_ptr<World>& Slot();
};

}  // namespace engine
