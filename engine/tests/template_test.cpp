/*
 * Covers loading resources by name and turning object templates into live objects. The fixture
 * registers a component with its fields and points the resource root at the test data. A template
 * passes through two stages: Parse or Load gives an inert description, and Instantiate builds
 * objects from it, setting registered fields before Awake. Errors in the shape of the JSON show up
 * in the first stage, a field value of the wrong type in the second.
 */
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/testing/world_test.h"

namespace {

using engine::GameObject;

struct TestSettings : engine::MonoBehaviour {
  // The defaults differ from the values in the test template ("alpha" and 3), so a field that was
  // never set shows up.
  std::string mode = "dev";
  int level = 0;
  std::string modeAtAwake;
  void Awake() override { modeAtAwake = mode; }
};

class Templates : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::ClassRegistry::Instance()
        .Register<TestSettings>("TestSettings")
        .Field("mode", &TestSettings::mode)
        .Field("level", &TestSettings::level);
    // The macro must be a string literal, since it is joined to the next one at compile time.
    engine::Resources::SetRoot(ORB_TEST_DATA "/resources");
  }
};

TEST_F(Templates, ResourcesAreNamedByPathWithoutExtension) {
  auto env = engine::Resources::Load<engine::TextAsset>("LuaEnv/plugin");
  ASSERT_TRUE(env);
  EXPECT_EQ(env->text(), "plugin env\n");
  EXPECT_TRUE(engine::Resources::Load<engine::TextAsset>("core/main.lua"));
  EXPECT_EQ(engine::Resources::Load("core/missing"), nullptr);
  EXPECT_EQ(engine::Resources::LoadAll<engine::TextAsset>("core").size(), 2u);
  // Compares pointers: a second load hands out the same asset instead of reading it anew.
  EXPECT_EQ(engine::Resources::Load("LuaEnv/plugin"), engine::Resources::Load("LuaEnv/plugin"));
  // A loader registered later keeps what is already loaded: callers hold pointers into it.
  auto settings = engine::Resources::Load("Build/settings");
  // This loader yields nothing, so it cannot supply the settings itself. The check is that adding
  // it does not empty the cache.
  engine::Resources::RegisterLoader(".later", [](const std::string&, const std::string&) { return nullptr; });
  EXPECT_EQ(engine::Resources::Load("Build/settings"), settings);
}

TEST_F(Templates, LoadingATemplateDoesNotInstantiateItAndInstantiatingClonesIt) {
  auto settings = engine::Resources::Load<engine::ObjectTemplate>("Build/settings");
  ASSERT_TRUE(settings);
  // Loading alone puts nothing into the world.
  EXPECT_EQ(GameObject::Find("settings"), nullptr);
  GameObject* a = engine::Instantiate(*settings);
  GameObject* b = engine::Instantiate(*settings);
  EXPECT_NE(a, b);
  auto* s = a->GetComponent<TestSettings>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->mode, "alpha");
  EXPECT_EQ(s->level, 3);
  EXPECT_EQ(s->modeAtAwake, "alpha");  // properties are set before Awake
  engine::Transform* inner = a->transform()->Find("inner");
  ASSERT_NE(inner, nullptr);
  // Find reaches the child although it is inactive.
  EXPECT_FALSE(inner->gameObject()->activeSelf());
  EXPECT_EQ(inner->localPosition, (engine::Vector3{1, 2, 3}));
}

TEST_F(Templates, CloningALiveObjectCopiesRegisteredProperties) {
  GameObject* original = GameObject::Create("orig");
  // Set on the live object, so a clone that started from the class defaults would show 0 here
  // instead of 9.
  original->AddComponent<TestSettings>()->level = 9;
  GameObject* clone = engine::Instantiate(*original);
  EXPECT_EQ(clone->name(), "orig(Clone)");
  EXPECT_EQ(clone->GetComponent<TestSettings>()->level, 9);
}

TEST_F(Templates, MalformedTemplatesFailNamingTheMember) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The messages spell out the way to the bad member, with list positions counted from 0:
  // root.children[0] is the first child.
  const Case cases[] = {
      {"{", "bad object template 't': not valid JSON"},
      {"[]", "bad object template 't': root is not an object"},
      {R"({"components": [{"mode": 1}]})", "bad object template 't': root.components[0] has no \"type\" text"},
      {R"({"children": [{"transform": {"position": [1]}}]})",
       "bad object template 't': root.children[0].transform.position is not an array of three numbers"},
  };
  for (const auto& c : cases) {
    try {
      engine::ObjectTemplate::Parse("t", c.text);
      ADD_FAILURE() << c.text;
    } catch (const engine::HostError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Parse has to accept this text, as an exception here would fail the test. The text "x" is held
  // against the whole-number field only when the object is built.
  auto wrongType = engine::ObjectTemplate::Parse("t", R"({"components": [{"type": "TestSettings", "level": "x"}]})");
  EXPECT_THROW(engine::Instantiate(*wrongType), engine::HostError);
  EXPECT_TRUE(GameObject::All().empty());  // the half-built copy is gone
}

}  // namespace
