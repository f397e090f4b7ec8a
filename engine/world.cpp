#include "engine/world.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/gui.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "engine/scene.h"

namespace engine {
namespace {

// Runs one lifecycle callback; an exception is logged and the frame goes on.
template <typename F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
}

World*& Current() {
  static World* world = nullptr;  // left alive at exit: threads and statics may still log
  return world;
}

}  // namespace

World& World::Get() {
  World*& w = Current();
  if (!w) w = new World(std::make_unique<RealClock>());
  return *w;
}

World& World::Reset(std::unique_ptr<Clock> clock) {
  World*& w = Current();
  if (w) {
    // Destroy everything while the old world is still the current one: OnDestroy may use it.
    w->DestroyRootsWhere([](int) { return true; });
    delete w;
  }
  w = new World(std::move(clock));
  return *w;
}

World::World(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
  MainThread::Adopt();
  startNs_ = Now();
  lastTickNs_ = startNs_;
}

std::int64_t World::Now() const {
  return (holds_ > 0 ? heldSinceNs_ : clock_->NowNanoseconds()) - heldNs_;
}

void World::HoldClock() {
  if (holds_++ == 0) heldSinceNs_ = clock_->NowNanoseconds();
}

void World::ReleaseClock() {
  if (holds_ == 0) return;
  if (--holds_ == 0) heldNs_ += std::max<std::int64_t>(0, clock_->NowNanoseconds() - heldSinceNs_);
}

World::~World() = default;

std::int64_t World::RealtimeNanoseconds() const { return Now() - startNs_; }

std::size_t World::routineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->done(); }));
}

void World::Tick() {
  std::int64_t now = Now();
  std::int64_t unscaled = std::max<std::int64_t>(0, now - lastTickNs_);
  lastTickNs_ = now;
  times_.unscaledDeltaNs = unscaled;
  // The scale is at most kMaxTimeScale, so only a clock jump beyond any real frame needs the cap.
  double scaled = static_cast<double>(unscaled) * times_.timeScale + 0.5;
  times_.deltaNs = scaled < 9e18 ? static_cast<std::int64_t>(scaled) : std::int64_t{9'000'000'000'000'000'000};
  times_.timeNs = SaturatingAdd(times_.timeNs, times_.deltaNs);
  times_.unscaledTimeNs = SaturatingAdd(times_.unscaledTimeNs, unscaled);
  times_.frameCount++;

  Input::BeginFrame();
  MainThread::RunPosted();
  RunStarts();
  RunPhase(FramePhase::Update);
  RunRoutines(false);
  RunPhase(FramePhase::LateUpdate);
  GUI::BeginFrame();
  RunPhase(FramePhase::OnGUI);
  RunRoutines(true);
  RunDestroys();
  RunSceneLoad();
  Compact();
}

void World::Run(const std::function<bool()>& until) {
  while (!Application::quitRequested() && !(until && until())) {
    std::int64_t begin = Now();
    Tick();
    int fps = Application::targetFrameRate();
    if (fps <= 0) fps = 60;
    std::int64_t budget = 1'000'000'000LL / fps;
    std::int64_t spent = Now() - begin;
    clock_->SleepFor(budget - spent);
  }
}

void World::Adopt(GameObject* go) {
  go->slot_ = static_cast<int>(objects_.size());
  objects_.emplace_back(go);
}

void World::Register(MonoBehaviour* b) {
  for (FramePhase phase : kFramePhases) {
    if (!HasCallback(b->callbacks_, phase)) continue;
    auto& list = phaseLists_[IndexOf(phase)];
    b->phaseSlots_[IndexOf(phase)] = static_cast<int>(list.size());
    list.push_back(b);
  }
}

void World::Unregister(MonoBehaviour* b) {
  for (FramePhase phase : kFramePhases) {
    int& slot = b->phaseSlots_[IndexOf(phase)];
    if (slot < 0) continue;
    phaseLists_[IndexOf(phase)][static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    listHoles_ = true;
  }
  // Out of the start lists: in place when it has one entry (a batch keeps the index it had while
  // pending), so destroying many fresh components costs no scan each.
  if (b->startEntries_ == 1) {
    auto slot = static_cast<std::size_t>(b->startSlot_);
    for (auto* list : {&pendingStart_, &starting_})
      if (slot < list->size() && (*list)[slot] == b) (*list)[slot] = nullptr;
  } else if (b->startEntries_ > 1) {
    std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<MonoBehaviour*>(nullptr));
    std::replace(starting_.begin(), starting_.end(), b, static_cast<MonoBehaviour*>(nullptr));
  }
  b->startEntries_ = 0;
}

// Awake and OnEnable may destroy the component (and its object): checked after each.
void World::ComponentBecameActive(MonoBehaviour* b) {
  Ref<MonoBehaviour> alive(b);
  LifecycleState& state = b->lifecycle_;
  if (state.TryAwake()) {
    Register(b);
    Guarded([b] { b->Awake(); });
    if (!alive || state.destroyed() || !b->gameObject()->activeInHierarchy_) return;
  }
  if (b->enabled() && state.TryEnable()) {
    Guarded([b] { b->OnEnable(); });
    if (alive && !state.started() && !state.destroyed()) {
      b->startSlot_ = static_cast<int>(pendingStart_.size());
      ++b->startEntries_;
      pendingStart_.push_back(b);
    }
  }
}

void World::ComponentBecameInactive(MonoBehaviour* b) {
  if (b->lifecycle_.TryDisable()) Guarded([b] { b->OnDisable(); });
}

void World::ActivationChanged(GameObject* root) {
  std::vector<GameObject*> objects;
  root->CollectSubtree(objects);
  // Handles: a callback on one object may destroy others of the subtree.
  std::vector<Ref<GameObject>> subtree(objects.begin(), objects.end());
  for (const Ref<GameObject>& handle : subtree) {
    GameObject* go = handle.get();
    if (!go) continue;
    Transform* parent = go->transform_->parent_;
    bool active = go->activeSelf_ && !go->isTemplate() && (!parent || parent->gameObject()->activeInHierarchy_);
    if (active == go->activeInHierarchy_) continue;
    go->activeInHierarchy_ = active;
    Ref<GameObject> alive(go);
    for (std::size_t i = 0; alive && i < go->components_.size(); ++i) {
      auto* b = dynamic_cast<MonoBehaviour*>(go->components_[i].get());
      if (!b || b->lifecycle_.destroyed()) continue;
      if (active) {
        if (go->activeInHierarchy_) ComponentBecameActive(b);
      } else {
        ComponentBecameInactive(b);
        StopRoutinesOf(b);
      }
    }
  }
}

void World::StopRoutinesOf(MonoBehaviour* b) {
  for (auto& r : routines_)
    if (r->owner == b && !r->done()) r->Stop();
}

void World::DestroyBehaviour(MonoBehaviour* b) {
  LifecycleState& state = b->lifecycle_;
  if (!state.TryDestroy()) return;
  const bool awoken = state.awoken();
  // Out of the lists first: if a callback below frees it, nothing the world holds points at it.
  Unregister(b);
  Ref<MonoBehaviour> alive(b);
  ComponentBecameInactive(b);
  StopRoutinesOf(b);  // compares owners only, so safe when OnDisable freed it
  if (alive && awoken) Guarded([b] { b->OnDestroy(); });
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  if (!go || dynamic_cast<Transform*>(c)) {
    Debug::LogError("cannot destroy a Transform: destroy its GameObject instead");
    return;
  }
  Ref<GameObject> objectAlive(go);
  if (auto* b = dynamic_cast<MonoBehaviour*>(c)) {
    if (b->lifecycle_.destroyed()) return;
    DestroyBehaviour(b);
    if (!objectAlive) return;  // its OnDisable or OnDestroy destroyed the whole object
  }
  auto& comps = go->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
  if (it != comps.end()) comps.erase(it);
}

void World::DestroyGameObjectNow(GameObject* root) {
  if (root->beingDestroyed_) return;
  std::vector<GameObject*> objects;
  root->CollectSubtree(objects);
  for (GameObject* go : objects) go->beingDestroyed_ = true;
  // Handles: a callback may destroy an ancestor of the tree immediately, and so the tree with it.
  std::vector<Ref<GameObject>> subtree(objects.begin(), objects.end());
  // OnDisable for everything active first, then OnDestroy, as when a whole tree goes away.
  for (const Ref<GameObject>& go : subtree)
    for (std::size_t i = 0; go && i < go->components_.size(); ++i)
      if (auto* b = dynamic_cast<MonoBehaviour*>(go->components_[i].get())) ComponentBecameInactive(b);
  // One at a time from the front: a callback may add or remove components of the object.
  auto nextToDestroy = [](const GameObject& go) -> MonoBehaviour* {
    for (const auto& c : go.components_)
      if (auto* b = dynamic_cast<MonoBehaviour*>(c.get()); b && !b->lifecycle_.destroyed()) return b;
    return nullptr;
  };
  for (const Ref<GameObject>& go : subtree)
    while (MonoBehaviour* b = go ? nextToDestroy(*go) : nullptr) DestroyBehaviour(b);
  if (!subtree.front()) return;  // already gone with an ancestor
  if (Transform* parent = root->transform_->parent_) {
    auto& kids = parent->children_;  // searched from the back: the last child goes in O(1)
    if (auto it = std::find(kids.rbegin(), kids.rend(), root->transform_); it != kids.rend())
      kids.erase(std::next(it).base());
    root->transform_->parent_ = nullptr;
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    if (*it) objects_[static_cast<std::size_t>((*it)->slot_)].reset();
  listHoles_ = true;
}

void World::DestroyRootsWhere(const std::function<bool(int sceneId)>& doomed) {
  // Handles, because one root's OnDestroy may destroy another.
  std::vector<Ref<GameObject>> roots;
  for (auto& go : objects_)
    if (go && !go->transform()->parent() && doomed(go->sceneId_)) roots.emplace_back(go.get());
  for (auto& r : roots)
    if (r) DestroyGameObjectNow(r.get());
}

void World::DeliverPause(bool paused) {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* go = objects_[i].get();
    if (!go || !go->activeInHierarchy_) continue;
    Ref<GameObject> alive(go);  // a pause callback may destroy its own object
    for (std::size_t c = 0; alive && c < go->components_.size(); ++c)
      if (auto* b = dynamic_cast<MonoBehaviour*>(go->components_[c].get()); b && b->lifecycle_.active())
        Guarded([b, paused] { b->OnApplicationPause(paused); });
  }
}

void World::RunStarts() {
  while (!pendingStart_.empty()) {
    // Kept where Unregister finds it: one Start may destroy a component later in the batch.
    starting_.clear();
    starting_.swap(pendingStart_);
    for (std::size_t i = 0; i < starting_.size(); ++i) {
      MonoBehaviour* b = starting_[i];
      if (!b) continue;
      starting_[i] = nullptr;
      --b->startEntries_;
      if (b->lifecycle_.TryStart()) Guarded([b] { b->Start(); });
    }
  }
  starting_.clear();
}

void World::RunPhase(FramePhase phase) {
  auto& list = phaseLists_[IndexOf(phase)];
  const std::size_t n = list.size();  // components added during the phase wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    MonoBehaviour* b = list[i];
    if (!b || !b->lifecycle_.running()) continue;
    Guarded([b, phase] {
      switch (phase) {
        case FramePhase::Update: b->Update(); break;
        case FramePhase::LateUpdate: b->LateUpdate(); break;
        case FramePhase::OnGUI: b->OnGUI(); break;
      }
    });
  }
}

void World::RunRoutines(bool endOfFrame) {
  if (endOfFrame && !endOfFrameWaiters_) return;  // a second pass over every routine for nothing
  if (!endOfFrame) endOfFrameWaiters_ = false;    // found again below, and by StartCoroutine
  const std::size_t n = routines_.size();
  const int frame = times_.frameCount;
  for (std::size_t i = 0; i < n; ++i) {
    // The list only grows during the frame (Compact removes), so the state stays alive even
    // if a step's StartCoroutine moves the vector.
    RoutineState* r = routines_[i].get();
    if (r->done()) {
      routinesEnded_ = true;
      continue;
    }
    auto& p = r->handle.promise();
    bool ready = false;
    if (p.waitKind == WaitKind::EndOfFrame) {
      ready = endOfFrame;
    } else if (!endOfFrame && p.waitFrame < frame) {
      switch (p.waitKind) {
        case WaitKind::NextFrame: ready = true; break;
        case WaitKind::GameTime: ready = times_.timeNs >= p.waitUntilNs; break;
        case WaitKind::RealTime: ready = RealtimeNanoseconds() >= p.waitUntilNs; break;
        case WaitKind::Predicate:
          try {
            ready = !p.keepWaiting || !p.keepWaiting();
          } catch (const std::exception& e) {
            Debug::LogException(e);
            r->Stop();
          }
          break;
        default: break;
      }
    }
    if (ready) {
      r->Step(frame);
      routinesEnded_ = routinesEnded_ || r->done();
    }
    if (!endOfFrame && r->kind() == WaitKind::EndOfFrame) endOfFrameWaiters_ = true;
  }
}

void World::NoteEndOfFrameWaiter() { endOfFrameWaiters_ = true; }

void World::RunDestroys() {
  for (std::size_t i = 0; i < destroys_.size();) {
    if (destroys_[i].dueNs > times_.timeNs) {
      ++i;
      continue;
    }
    Object* target = destroys_[i].target->object;
    destroys_.erase(destroys_.begin() + static_cast<std::ptrdiff_t>(i));
    if (target) DestroyImmediate(target);
  }
}

void World::RunSceneLoad() {
  if (pendingScene_.empty()) return;
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  auto ops = std::move(pendingSceneOps_);
  pendingSceneOps_.clear();
  SceneManager::LoadSceneNow(name);
  for (auto& op : ops) {
    op->isDone_ = true;
    if (op->completed) Guarded([&op] { op->completed(); });
  }
}

void World::Compact() {
  if (listHoles_) {
    for (FramePhase phase : kFramePhases) {
      auto& list = phaseLists_[IndexOf(phase)];
      list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
      for (std::size_t i = 0; i < list.size(); ++i) list[i]->phaseSlots_[IndexOf(phase)] = static_cast<int>(i);
    }
    auto& o = objects_;
    o.erase(std::remove(o.begin(), o.end(), nullptr), o.end());
    for (std::size_t i = 0; i < o.size(); ++i) o[i]->slot_ = static_cast<int>(i);
    listHoles_ = false;
  }
  // Only when one has ended: a pass over every routine each frame would cost as much as running them.
  if (routinesEnded_) {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return r->done(); }),
                    routines_.end());
    routinesEnded_ = false;
  }
}

}  // namespace engine
