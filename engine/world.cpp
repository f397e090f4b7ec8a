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
  startNs_ = clock_->NowNanoseconds();
  lastTickNs_ = startNs_;
}

World::~World() = default;

std::int64_t World::RealtimeNanoseconds() const { return clock_->NowNanoseconds() - startNs_; }

std::size_t World::routineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->done(); }));
}

void World::Tick() {
  std::int64_t now = clock_->NowNanoseconds();
  std::int64_t unscaled = std::max<std::int64_t>(0, now - lastTickNs_);
  lastTickNs_ = now;
  times_.unscaledDeltaNs = unscaled;
  times_.deltaNs = static_cast<std::int64_t>(static_cast<double>(unscaled) * times_.timeScale + 0.5);
  times_.timeNs += times_.deltaNs;
  times_.unscaledTimeNs += unscaled;
  times_.frameCount++;

  Input::BeginFrame();
  MainThread::RunPosted();
  RunStarts();
  RunList(0);
  RunRoutines(false);
  RunList(1);
  GUI::BeginFrame();
  RunList(2);
  RunRoutines(true);
  RunDestroys();
  RunSceneLoad();
  Compact();
}

void World::Run(const std::function<bool()>& until) {
  while (!Application::quitRequested() && !(until && until())) {
    std::int64_t begin = clock_->NowNanoseconds();
    Tick();
    int fps = Application::targetFrameRate();
    if (fps <= 0) fps = 60;
    std::int64_t budget = 1'000'000'000LL / fps;
    std::int64_t spent = clock_->NowNanoseconds() - begin;
    clock_->SleepFor(budget - spent);
  }
}

void World::Adopt(GameObject* go) {
  go->slot_ = static_cast<int>(objects_.size());
  objects_.emplace_back(go);
}

void World::Register(MonoBehaviour* b) {
  for (int list = 0; list < 3; ++list) {
    if (!(b->callbacks_ & (1u << list))) continue;
    b->slots_[list] = static_cast<int>(lists_[list].size());
    lists_[list].push_back(b);
  }
}

void World::Unregister(MonoBehaviour* b) {
  for (int list = 0; list < 3; ++list) {
    if (b->slots_[list] >= 0) {
      lists_[list][static_cast<std::size_t>(b->slots_[list])] = nullptr;
      b->slots_[list] = -1;
      listHoles_ = true;
    }
  }
  std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<MonoBehaviour*>(nullptr));
}

void World::ComponentBecameActive(MonoBehaviour* b) {
  GameObject* go = b->gameObject();
  if (!b->awoken_) {
    b->awoken_ = true;
    Register(b);
    Guarded([b] { b->Awake(); });
    if (b->destroyed_ || !go->activeInHierarchy_) return;
  }
  if (!b->enabledCalled_ && b->enabled()) {
    b->enabledCalled_ = true;
    Guarded([b] { b->OnEnable(); });
    if (!b->started_ && !b->destroyed_) pendingStart_.push_back(b);
  }
}

void World::ComponentBecameInactive(MonoBehaviour* b) {
  if (!b->enabledCalled_) return;
  b->enabledCalled_ = false;
  Guarded([b] { b->OnDisable(); });
}

void World::ActivationChanged(GameObject* root) {
  std::vector<GameObject*> subtree;
  root->CollectSubtree(subtree);
  for (GameObject* go : subtree) {
    Transform* parent = go->transform_->parent_;
    bool active = go->activeSelf_ && !go->isTemplate() && (!parent || parent->gameObject()->activeInHierarchy_);
    if (active == go->activeInHierarchy_) continue;
    go->activeInHierarchy_ = active;
    Ref<GameObject> alive(go);
    for (std::size_t i = 0; alive && i < go->components_.size(); ++i) {
      auto* b = dynamic_cast<MonoBehaviour*>(go->components_[i].get());
      if (!b || b->destroyed_) continue;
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

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  if (!go || dynamic_cast<Transform*>(c)) {
    Debug::LogError("cannot destroy a Transform: destroy its GameObject instead");
    return;
  }
  if (auto* b = dynamic_cast<MonoBehaviour*>(c)) {
    if (b->destroyed_) return;
    b->destroyed_ = true;
    ComponentBecameInactive(b);
    StopRoutinesOf(b);
    if (b->awoken_) Guarded([b] { b->OnDestroy(); });
    Unregister(b);
  }
  auto& comps = go->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
  if (it != comps.end()) comps.erase(it);
}

void World::DestroyGameObjectNow(GameObject* root) {
  if (root->beingDestroyed_) return;
  std::vector<GameObject*> subtree;
  root->CollectSubtree(subtree);
  for (GameObject* go : subtree) go->beingDestroyed_ = true;
  // OnDisable for everything active first, then OnDestroy, as when a whole tree goes away.
  for (GameObject* go : subtree)
    for (std::size_t i = 0; i < go->components_.size(); ++i)
      if (auto* b = dynamic_cast<MonoBehaviour*>(go->components_[i].get())) ComponentBecameInactive(b);
  for (GameObject* go : subtree) {
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      auto* b = dynamic_cast<MonoBehaviour*>(go->components_[i].get());
      if (!b || b->destroyed_) continue;
      b->destroyed_ = true;
      StopRoutinesOf(b);
      if (b->awoken_) Guarded([b] { b->OnDestroy(); });
      Unregister(b);
    }
  }
  if (Transform* parent = root->transform_->parent_) {
    auto& kids = parent->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), root->transform_), kids.end());
    root->transform_->parent_ = nullptr;
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    int slot = (*it)->slot_;
    objects_[static_cast<std::size_t>(slot)].reset();
  }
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
    for (std::size_t c = 0; c < go->components_.size(); ++c)
      if (auto* b = dynamic_cast<MonoBehaviour*>(go->components_[c].get()); b && b->enabledCalled_)
        Guarded([b, paused] { b->OnApplicationPause(paused); });
  }
}

void World::RunStarts() {
  while (!pendingStart_.empty()) {
    std::vector<MonoBehaviour*> batch;
    batch.swap(pendingStart_);
    for (MonoBehaviour*& b : batch) {
      if (!b || b->started_ || !b->enabledCalled_) continue;
      b->started_ = true;
      MonoBehaviour* target = b;
      Guarded([target] { target->Start(); });
    }
  }
}

void World::RunList(int list) {
  auto& v = lists_[list];
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) {
    MonoBehaviour* b = v[i];
    if (!b || !b->started_ || !b->enabledCalled_) continue;
    try {
      if (list == 0) b->Update();
      else if (list == 1) b->LateUpdate();
      else b->OnGUI();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
}

void World::RunRoutines(bool endOfFrame) {
  const std::size_t n = routines_.size();
  const int frame = times_.frameCount;
  for (std::size_t i = 0; i < n; ++i) {
    // The list only grows during the frame (Compact removes), so the state stays alive even
    // if a step's StartCoroutine moves the vector.
    RoutineState* r = routines_[i].get();
    if (r->done()) continue;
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
    if (ready && !r->done()) r->Step();
  }
}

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
    for (int list = 0; list < 3; ++list) {
      auto& v = lists_[list];
      v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
      for (std::size_t i = 0; i < v.size(); ++i) v[i]->slots_[list] = static_cast<int>(i);
    }
    auto& o = objects_;
    o.erase(std::remove(o.begin(), o.end(), nullptr), o.end());
    for (std::size_t i = 0; i < o.size(); ++i) o[i]->slot_ = static_cast<int>(i);
    listHoles_ = false;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return r->done(); }),
                  routines_.end());
}

}  // namespace engine
