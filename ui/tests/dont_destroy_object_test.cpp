/*
 * Checks a component that keeps its object alive across scene loads and lists itself in a static
 * list, from which all such objects can be destroyed together. The list outlives each test's
 * world, so the fixture empties it before a test adds anything.
 */
#include "ui/dont_destroy_object.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/testing/world_test.h"

namespace {

class DontDestroyObjectTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    DontDestroyObject::objects.clear();  // entries left by an earlier test in this process
  }
};

engine::Ref<DontDestroyObject> Make(const char* name) {
  return engine::GameObject::Create(name)->AddComponent<DontDestroyObject>();
}

TEST_F(DontDestroyObjectTest, NewComponentsAreListedInOrderAndSurviveASceneLoad) {
  engine::SceneManager::Register("Next", [] { engine::GameObject::Create("fresh"); });
  auto a = Make("a");
  auto b = Make("b");
  auto* plain = engine::GameObject::Create("plain");
  // A Ref turns false once its object is destroyed, so this plain object shows that the load
  // really cleared the scene.
  engine::Ref<engine::GameObject> plainRef(plain);

  ASSERT_EQ(DontDestroyObject::objects.size(), 2u);
  EXPECT_EQ(DontDestroyObject::objects[0], a);
  EXPECT_EQ(DontDestroyObject::objects[1], b);

  engine::SceneManager::LoadScene("Next");
  runFrames(1);
  EXPECT_TRUE(a && b);
  EXPECT_FALSE(plainRef);
}

TEST_F(DontDestroyObjectTest, DestroyAllSkipsObjectsAlreadyGoneAndEmptiesTheList) {
  auto a = Make("a");
  auto gone = Make("gone");
  auto c = Make("c");
  engine::DestroyImmediate(gone->gameObject());

  DontDestroyObject::DestroyAll();
  EXPECT_TRUE(DontDestroyObject::objects.empty());
  // The objects are gone after a frame has run, so the refs are checked after it.
  runFrames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(c);
  // The streamed message is evaluated only on failure, so front() is not called on an empty log.
  EXPECT_TRUE(log().entries().empty()) << log().texts().front();

  auto later = Make("later");
  ASSERT_EQ(DontDestroyObject::objects.size(), 1u);
  EXPECT_EQ(DontDestroyObject::objects[0], later);
}

}  // namespace
