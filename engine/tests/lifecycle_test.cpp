/*
 * Pins down when the world calls a component's callbacks and how objects are found, parented and
 * destroyed. Recorder components append "object.Callback" to a shared list, and tests compare that
 * list after running frames, usually clearing it first to drop the setup calls. Awake and OnEnable
 * run inside AddComponent or SetActive, while Start, the updates and deferred destruction need a
 * frame. The later tests destroy objects from within callbacks, where the world must notice that
 * what it was about to visit is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/error.h"
#include "engine/main_thread.h"

#include <thread>
#include "engine/game_object.h"
#include "engine/testing/world_test.h"

namespace {

using engine::GameObject;

// Shared by all recorders so that the order between objects shows too. It outlives each test,
// hence the clear in SetUp.
std::vector<std::string> calls;

class Recorder : public engine::MonoBehaviour {
 public:
  void Awake() override { calls.push_back(gameObject()->name() + ".Awake"); }
  void OnEnable() override { calls.push_back(gameObject()->name() + ".OnEnable"); }
  void Start() override { calls.push_back(gameObject()->name() + ".Start"); }
  void Update() override { calls.push_back(gameObject()->name() + ".Update"); }
  void LateUpdate() override { calls.push_back(gameObject()->name() + ".LateUpdate"); }
  void OnGUI() override { calls.push_back(gameObject()->name() + ".OnGUI"); }
  void OnDisable() override { calls.push_back(gameObject()->name() + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(gameObject()->name() + ".OnDestroy"); }
  void OnApplicationPause(bool paused) override {
    calls.push_back(gameObject()->name() + (paused ? ".Pause" : ".Resume"));
  }
};

class Lifecycle : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    calls.clear();
  }
};

// Start runs once, just before the first Update; the second frame goes straight to Update.
TEST_F(Lifecycle, RunsCallbacksInTheFrameOrder) {
  GameObject::Create("a")->AddComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  calls.clear();
  runFrames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.OnGUI", "a.Update",
                                              "a.LateUpdate", "a.OnGUI"}));
}

TEST_F(Lifecycle, WorkPostedFromOtherThreadsRunsBeforeStartAndUpdate) {
  GameObject::Create("a")->AddComponent<Recorder>();
  calls.clear();
  // The join makes sure the work is queued before the frame runs. The posted function itself runs
  // within runFrames, so the list needs no lock.
  std::thread([] { engine::MainThread::Post([] { calls.push_back("posted"); }); }).join();
  runFrames(1);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "posted");
  EXPECT_EQ(calls[1], "a.Start");
}

TEST_F(Lifecycle, DeactivationDisablesTheSubtreeAndReactivationDoesNotStartAgain) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Recorder>();
  runFrames(1);
  calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  // This frame must add nothing: the list below goes from OnDisable directly to OnEnable. The
  // missing Start shows that a component keeps its started state while its parent is inactive.
  runFrames(1);
  parent->SetActive(true);
  runFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate", "c.OnGUI"}));
}

TEST_F(Lifecycle, ComponentOfAnInactiveObjectAwakesOnlyWhenActivated) {
  GameObject* go = GameObject::Create("x");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  runFrames(1);
  EXPECT_TRUE(calls.empty());
  go->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdatesButStillAwakes) {
  GameObject* go = GameObject::Create("d");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  // Disabled before its first activation, the component still gets Awake, but OnEnable and Start
  // wait until it is enabled.
  r->enabled(false);
  go->SetActive(true);
  runFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"d.Awake"}));
  r->enabled(true);
  runFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"d.Awake", "d.OnEnable", "d.Start", "d.Update", "d.LateUpdate", "d.OnGUI"}));
}

// Destroying the parent takes the child with it. The child still gets its full round of updates in
// that frame, then OnDisable and OnDestroy, and after that handles to the object and to the
// component both read as null.
TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadNullAfter) {
  GameObject* go = GameObject::Create("g");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(go->transform());
  child->AddComponent<Recorder>();
  engine::Ref<GameObject> handle(go);
  engine::Ref<Recorder> component(child->GetComponent<Recorder>());
  runFrames(1);
  calls.clear();
  engine::Destroy(go);
  EXPECT_TRUE(handle);  // still there until the frame ends
  runFrames(1);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(component);
  EXPECT_EQ(calls, (std::vector<std::string>{"child.Update", "child.LateUpdate", "child.OnGUI", "child.OnDisable",
                                              "child.OnDestroy"}));
  EXPECT_EQ(GameObject::Find("child"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTimeAndImmediateDestroyDoesNot) {
  GameObject* later = GameObject::Create("later");
  GameObject* now = GameObject::Create("now");
  engine::Ref<GameObject> laterRef(later), nowRef(now);
  engine::Destroy(later, 1.0);
  engine::DestroyImmediate(now);
  // No frame has run here: DestroyImmediate acts within the call.
  EXPECT_FALSE(nowRef);
  // At 0.9 s of game time the object is still there; the next 0.1 s reaches its delay of 1.0 s.
  advance(0.9, 0.1);
  EXPECT_TRUE(laterRef);
  advance(0.1, 0.1);
  EXPECT_FALSE(laterRef);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  GameObject* go = GameObject::Create("o");
  auto* r = go->AddComponent<Recorder>();
  engine::Destroy(r);
  runFrames(1);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(GameObject::Find("o"), go);
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : engine::MonoBehaviour {
    bool spawned = false;
    void Update() override {
      // AddComponent runs Awake and OnEnable right here, in the middle of the frame. The new
      // component then gets no LateUpdate or OnGUI from this frame either; its first frame is the
      // next one, beginning with Start.
      if (!spawned) GameObject::Create("late")->AddComponent<Recorder>();
      spawned = true;
    }
  };
  GameObject::Create("s")->AddComponent<Spawner>();
  runFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  runFrames(1);
  EXPECT_EQ(calls[2], "late.Start");
}

TEST_F(Lifecycle, PauseAndResumeReachActiveComponents) {
  GameObject::Create("a")->AddComponent<Recorder>();
  GameObject* off = GameObject::Create("off");
  off->AddComponent<Recorder>();
  off->SetActive(false);
  calls.clear();
  engine::Application::Pause(true);
  // Pausing again while paused is no change, so no second callback follows.
  engine::Application::Pause(true);
  engine::Application::Pause(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Pause", "a.Resume"}));
}

TEST_F(Lifecycle, FindsByNamePathAndType) {
  GameObject* root = GameObject::Create("Root");
  GameObject* panel = GameObject::Create("Panel");
  panel->transform()->SetParent(root->transform());
  panel->AddComponent<Recorder>();
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->transform()->SetParent(root->transform());
  hidden->AddComponent<Recorder>();
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::Find("Panel"), panel);
  EXPECT_EQ(GameObject::Find("Root/Panel"), panel);
  // The global Find passes over inactive objects, whereas a transform's Find sees inactive
  // children. The searches by type skip inactive objects unless asked with true.
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(root->transform()->Find("Hidden"), hidden->transform());
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(Lifecycle, RefusesToParentUnderADescendant) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  b->transform()->SetParent(a->transform());
  // This would close a loop between a and b. The call is refused with a log entry instead of an
  // exception, and a remains a root.
  a->transform()->SetParent(b->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_TRUE(log().Contains("cannot parent 'a' under its own descendant 'b'"));
}

TEST_F(Lifecycle, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  struct Thrower : engine::MonoBehaviour {
    void Update() override { throw engine::HostError("boom"); }
  };
  GameObject::Create("t")->AddComponent<Thrower>();
  GameObject::Create("r")->AddComponent<Recorder>();
  runFrames(1);
  // The log names the exception's type as well as its message.
  EXPECT_TRUE(log().Contains("engine::HostError: boom"));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "r.Update"), calls.end());
}

// Callbacks may destroy their own object or others the world is about to visit: the world
// checks before it touches them again (the sanitizer build shows any read of a freed one).
TEST_F(Lifecycle, CallbacksThatDestroyObjectsTheWorldStillHoldsAreSafe) {
  struct SelfDestroyingAwake : engine::MonoBehaviour {
    void Awake() override { engine::DestroyImmediate(gameObject()); }
  };
  // Awake runs inside AddComponent and destroys the object, so the call has to return null rather
  // than a pointer to a freed component.
  EXPECT_EQ(GameObject::Create("gone")->AddComponent<SelfDestroyingAwake>(), nullptr);
  EXPECT_EQ(GameObject::Find("gone"), nullptr);

  // One Start destroys a component later in the same batch; one Awake destroys a sibling that
  // the same activation would visit next; a pause callback destroys its own object.
  struct Killer : engine::MonoBehaviour {
    GameObject* victim = nullptr;
    void Start() override { engine::DestroyImmediate(victim); }
  };
  struct SiblingKiller : engine::MonoBehaviour {
    GameObject* sibling = nullptr;
    void Awake() override { engine::DestroyImmediate(sibling); }
  };
  struct PauseKiller : engine::MonoBehaviour {
    void OnApplicationPause(bool) override { engine::DestroyImmediate(gameObject()); }
  };
  GameObject* victim = GameObject::Create("victim");
  // Added before the victim's recorder, so that its Start comes first in the batch that holds
  // both. The victim pointer can be set afterwards because Start waits for a frame.
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  killer->victim = victim;
  victim->AddComponent<Recorder>();
  GameObject* parent = GameObject::Create("parent");
  // With the parent inactive, Awake of the two children waits until SetActive. That leaves time to
  // set the sibling pointer, which Awake uses.
  parent->SetActive(false);
  GameObject* first = GameObject::Create("first");
  first->transform()->SetParent(parent->transform());
  auto* siblingKiller = first->AddComponent<SiblingKiller>();
  GameObject* sibling = GameObject::Create("sibling");
  sibling->transform()->SetParent(parent->transform());
  sibling->AddComponent<Recorder>();
  siblingKiller->sibling = sibling;
  GameObject::Create("paused")->AddComponent<PauseKiller>();
  calls.clear();
  // This frame runs the killer's Start, the activation after it runs the sibling killer's Awake,
  // and Pause runs the last callback. The final frame shows that the world's lists still work
  // after all three.
  runFrames(1);
  parent->SetActive(true);
  engine::Application::Pause(true);
  runFrames(1);
  EXPECT_EQ(GameObject::Find("victim"), nullptr);
  EXPECT_EQ(GameObject::Find("sibling"), nullptr);
  EXPECT_EQ(GameObject::Find("paused"), nullptr);
  // A zero count means the destroyed component was skipped though it was already due for its
  // callback.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "victim.Start"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "sibling.Awake"), 0);
}

// Destroy callbacks that destroy more: OnDisable destroys the object of the component being
// destroyed; OnDestroy removes a sibling the same tree destruction would visit next and adds a
// component to its doomed object. Each ends once, and nothing freed stays in a frame list.
TEST_F(Lifecycle, DestroyCallbacksThatDestroyOrAddMoreAreSafe) {
  struct DisableKillsObject : Recorder {
    void OnDisable() override {
      Recorder::OnDisable();
      // Destroys the whole object while one of its components is halfway through its own
      // destruction, so the outer call resumes with the object gone.
      engine::DestroyImmediate(gameObject());
    }
  };
  GameObject* doomed = GameObject::Create("doomed");
  auto* killer = doomed->AddComponent<DisableKillsObject>();
  doomed->AddComponent<Recorder>();
  runFrames(1);
  calls.clear();
  engine::DestroyImmediate(killer);
  EXPECT_EQ(GameObject::Find("doomed"), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"doomed.OnDisable", "doomed.OnDisable", "doomed.OnDestroy"}));

  struct DestroyReshapes : Recorder {
    void OnDestroy() override {
      Recorder::OnDestroy();
      // The last recorder is the sibling added after this component. DestroyReshapes is a Recorder
      // too and appears in the same list, so the order in which the two are added below matters.
      engine::DestroyImmediate(gameObject()->GetComponents<Recorder>().back());
      gameObject()->AddComponent<Recorder>();
    }
  };
  GameObject* tree = GameObject::Create("tree");
  tree->AddComponent<DestroyReshapes>();
  tree->AddComponent<Recorder>();
  runFrames(1);
  calls.clear();
  engine::DestroyImmediate(tree);
  runFrames(2);
  EXPECT_EQ(GameObject::Find("tree"), nullptr);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tree.Update"), 0);
  // Both original recorders awoke before the list was cleared, so their two OnDestroy calls have
  // no Awake here. The one added during destruction must balance: if it awakes, the counts are 3
  // and 1; if it never does, 2 and 0.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tree.OnDestroy"), std::count(calls.begin(), calls.end(), "tree.Awake") + 2);
}

}  // namespace
