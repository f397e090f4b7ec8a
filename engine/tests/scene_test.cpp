/*
 * Covers scene loading, messages sent to components by name, and component lookup by type name.
 * The fixture registers two scenes as functions that create one object each and loads the first,
 * so a test can tell which scene is up by the object it finds. Scene loads and queued messages
 * wait for a point in the frame, so tests check before and after runFrames; SendMessage acts
 * within the call. Message and type names work only after the class is registered.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/main_thread.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/testing/world_test.h"

namespace {

using engine::GameObject;
using engine::SceneManager;

class Scenes : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SceneManager::Register("Boot", [] { GameObject::Create("BootThing"); });
    SceneManager::Register("Game", [] { GameObject::Create("GameThing"); });
    // Loads without waiting for a frame, so tests begin with BootThing in place.
    SceneManager::LoadSceneNow("Boot");
  }
};

TEST_F(Scenes, SingleLoadReplacesEverythingButPersistentObjectsAtTheEndOfTheFrame) {
  GameObject* keeper = GameObject::Create("Keeper");
  GameObject* child = GameObject::Create("KeeperChild");
  child->transform()->SetParent(keeper->transform());
  // Only the parent is marked; the child has to survive through it.
  engine::DontDestroyOnLoad(keeper);
  SceneManager::LoadScene("Game");
  EXPECT_NE(GameObject::Find("BootThing"), nullptr);  // not before the frame ends
  runFrames(1);
  EXPECT_EQ(GameObject::Find("BootThing"), nullptr);
  EXPECT_NE(GameObject::Find("GameThing"), nullptr);
  // Compares pointers: the child must be the same object, not one made again under the same name.
  EXPECT_EQ(GameObject::Find("Keeper/KeeperChild"), child);
  EXPECT_EQ(SceneManager::activeSceneName(), "Game");
}

TEST_F(Scenes, AsyncLoadIsAWaitableAndCallsCompleted) {
  struct Loader : engine::MonoBehaviour {
    bool afterLoad = false;
  };
  auto* loader = GameObject::Create("Loader")->AddComponent<Loader>();
  // The load would otherwise destroy the object that runs the routine, and the routine would end
  // with it before setting afterLoad.
  engine::DontDestroyOnLoad(loader->gameObject());
  bool completed = false;
  loader->StartCoroutine([](Loader* l, bool* done) -> engine::Routine {
    auto op = SceneManager::LoadSceneAsync("Game");
    // Set before the wait, so the callback is in place when the load finishes. The pointer to the
    // test's local stays good because the frames run inside the test.
    op->completed = [done] { *done = true; };
    co_await op;
    l->afterLoad = GameObject::Find("GameThing") != nullptr;
  }(loader, &completed));
  runFrames(2);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(loader->afterLoad);
}

TEST_F(Scenes, UnknownSceneFailsNamingIt) {
  try {
    // The name is checked in the call itself, not when the load would take place, so the error
    // reaches the code that asked for the scene.
    SceneManager::LoadScene("Nowhere");
    FAIL();
  } catch (const engine::HostError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot load scene 'Nowhere': no scene of that name is registered (register it with "
              "SceneManager::Register)");
  }
}

struct Receiver : engine::MonoBehaviour {
  std::vector<std::string> got;
  void OnResult(const std::string& text) { got.push_back(text); }
};

TEST_F(Scenes, MessagesFromAnyThreadAreDeliveredByNameAtTheStartOfAFrame) {
  engine::ClassRegistry::Instance().Register<Receiver>("Receiver").Message("OnResult", &Receiver::OnResult);
  auto* r = GameObject::Create("IAPManager")->AddComponent<Receiver>();
  std::thread phone([] {
    engine::QueueMessage("IAPManager", "OnResult", "first");
    engine::QueueMessage("IAPManager", "OnResult", "second");
    // Two ways to miss: no object of that name, and an object without such a method. Both end as
    // log lines, since the sender has long moved on by the time of delivery.
    engine::QueueMessage("Nobody", "OnResult", "lost");
    engine::QueueMessage("IAPManager", "Unknown", "x");
  });
  // Joining first means all four messages are queued before the checks, so an empty list shows
  // that delivery waits for a frame.
  phone.join();
  EXPECT_TRUE(r->got.empty());
  runFrames(1);
  EXPECT_EQ(r->got, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(log().Contains("message OnResult to 'Nobody' dropped: no active scene object has that name"));
  EXPECT_TRUE(log().Contains("SendMessage Unknown has no receiver!"));
}

struct Pressable : engine::MonoBehaviour {
  std::vector<std::string> got;
  void OnPress(bool pressed) { got.push_back(pressed ? "press" : "release"); }
  void OnClick() { got.push_back("click"); }
};
// Adds nothing of its own; it gives the lookup by name a derived type to find.
struct FancyPressable : Pressable {};

TEST_F(Scenes, MessagesCarryATypedArgumentAndMayHaveNoReceiver) {
  engine::ClassRegistry::Instance()
      .Register<Pressable>("Pressable")
      .Message("OnPress", &Pressable::OnPress)
      .Message("OnClick", &Pressable::OnClick);
  engine::ClassRegistry::Instance().Register<Receiver>("Receiver").Message("OnResult", &Receiver::OnResult);
  GameObject* go = GameObject::Create("button");
  auto* p = go->AddComponent<Pressable>();
  auto* r = go->AddComponent<Receiver>();
  // The option only silences a missing receiver. One that exists is called as usual.
  go->SendMessage("OnPress", true, engine::SendMessageOptions::DontRequireReceiver);
  go->SendMessage("OnPress", false);
  go->SendMessage("OnClick");
  // A method without a parameter is still called when an argument comes along; the argument is
  // dropped.
  go->SendMessage("OnClick", std::string("ignored"));
  go->SendMessage("OnResult");
  go->SendMessage("OnHover", true, engine::SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(p->got, (std::vector<std::string>{"press", "release", "click", "click"}));
  EXPECT_EQ(r->got, (std::vector<std::string>{""}));
  // Has to come before the last OnHover below, which does log this text.
  EXPECT_FALSE(log().Contains("has no receiver"));
  // A wrong argument type is logged, not thrown, and the log names both the type expected and the
  // type sent.
  go->SendMessage("OnPress", std::string("yes"));
  go->SendMessage("OnResult", true);
  EXPECT_TRUE(log().Contains("message 'OnPress' takes a bool, not text"));
  EXPECT_TRUE(log().Contains("message 'OnResult' takes text, not a bool"));
  go->SendMessage("OnHover", true);
  EXPECT_TRUE(log().Contains("SendMessage OnHover has no receiver!"));
}

TEST_F(Scenes, GetComponentByTypeNameFindsDerivedTypes) {
  engine::ClassRegistry::Instance().Register<Pressable>("Pressable");
  engine::ClassRegistry::Instance().Register<FancyPressable>("FancyPressable");
  GameObject* go = GameObject::Create("button");
  // Added first, so the lookup has to pass over a component of another type.
  go->AddComponent<Receiver>();
  auto* fancy = go->AddComponent<FancyPressable>();
  // The object holds no plain Pressable. The match comes from the C++ base class, as the
  // registration names no parent.
  EXPECT_EQ(go->GetComponent("Pressable"), fancy);
  EXPECT_EQ(go->GetComponent("FancyPressable"), fancy);
  EXPECT_EQ(go->GetComponent("Unregistered"), nullptr);
  EXPECT_EQ(GameObject::Create("plain")->GetComponent("Pressable"), nullptr);
}

}  // namespace
