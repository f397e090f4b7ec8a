// Components: Component (attached to one GameObject), Behaviour (can be enabled and disabled)
// and MonoBehaviour (the lifecycle and frame routines). Lifecycle, in order:
//   Awake        once, when the component first becomes active in the hierarchy
//   OnEnable     each time it becomes enabled and active
//   Start        once, before its first Update (in the frame after it was enabled)
//   Update, LateUpdate, OnGUI   each frame while enabled and active
//   OnDisable    each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy    once, when destroyed (only if it had awoken)
//   OnApplicationPause(bool)    when the application pauses or resumes
// Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/message.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  template <typename T>
  T* GetComponent() const;

  // Delivers SendMessage(method, argument). The default looks the method up in the class
  // registry under this component's registered type; returns whether a receiver was found.
  virtual bool ReceiveMessage(std::string_view method, const MessageArgument& argument);

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void enabled(bool value);
  bool isActiveAndEnabled() const;

 private:
  friend class World;
  bool enabled_ = true;
};

// The frame phases that visit components, in frame order; the world keeps one list per phase.
enum class FramePhase : unsigned { Update, LateUpdate, OnGUI };
inline constexpr FramePhase kFramePhases[] = {FramePhase::Update, FramePhase::LateUpdate, FramePhase::OnGUI};
inline constexpr std::size_t kFramePhaseCount = std::size(kFramePhases);
constexpr std::size_t IndexOf(FramePhase phase) { return static_cast<std::size_t>(phase); }

// Which per-frame callbacks a MonoBehaviour class overrides (one bit per phase), found at
// compile time so the frame loop only visits components that have something to do.
enum FrameCallback : unsigned { kUpdate = 1, kLateUpdate = 2, kOnGUI = 4 };
constexpr bool HasCallback(unsigned callbacks, FramePhase phase) { return callbacks & (1u << IndexOf(phase)); }

// Where a MonoBehaviour stands in its lifecycle. Anyone may read it; only the world moves it
// on, and each step says whether its callback is due: Awake once, OnEnable and OnDisable in
// turn, Start once while enabled, destroyed once.
class LifecycleState {
 public:
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool active() const { return active_; }  // OnEnable ran and OnDisable has not yet
  bool destroyed() const { return destroyed_; }
  // Visited in the frame phases: started and still active.
  bool running() const { return started_ && active_; }

 private:
  friend class World;
  bool TryAwake() { return Step(awoken_, true); }
  bool TryEnable() { return Step(active_, true); }
  bool TryDisable() { return Step(active_, false); }
  bool TryStart() { return active_ && Step(started_, true); }
  bool TryDestroy() { return Step(destroyed_, true); }
  // Sets `flag` to `to`; true when that changed it.
  static bool Step(bool& flag, bool to) {
    if (flag == to) return false;
    flag = to;
    return true;
  }

  bool awoken_ = false;
  bool started_ = false;
  bool active_ = false;
  bool destroyed_ = false;
};

class MonoBehaviour : public Behaviour {
 public:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Runs the routine's first step now; fails (logged, done handle) when the object is inactive.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& routine);
  void StopAllCoroutines();

  template <typename T>
  static constexpr unsigned CallbacksOf() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (MonoBehaviour::*)()>) mask |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (MonoBehaviour::*)()>) mask |= kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (MonoBehaviour::*)()>) mask |= kOnGUI;
    return mask;
  }

 private:
  friend class World;
  friend class GameObject;
  friend class Behaviour;
  unsigned callbacks_ = 0;  // FrameCallback bits
  LifecycleState lifecycle_;
  std::array<int, kFramePhaseCount> phaseSlots_{-1, -1, -1};  // index in the world's phase lists
  // Its last entry in the world's start list (the same index once that list becomes the batch
  // being started) and how many entries it has there: one entry is cleared in place on destroy.
  int startSlot_ = -1;
  int startEntries_ = 0;
};

}  // namespace engine

#include "engine/game_object.h"  // Component::GetComponent is defined there
