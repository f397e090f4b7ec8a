/*
 * Turns resource files into text assets and object templates, and templates or live objects into
 * new GameObjects, checking each step and its failures. The fixture registers one component class
 * and sets the resource root before each test; tests that need other files write them under
 * tempDir() and call SetRoot again. Bad structure is caught when a template is parsed, but a
 * property value of the wrong type only when Instantiate sets it on a component, so failures are
 * provoked at both stages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/testing/world_test.h"

namespace {

using engine::GameObject;

// modeAtAwake is not registered, so a copy can get it only from its own Awake. That makes it a
// record of order: "dev" would mean that Awake ran before the template's properties were set.
struct TestSettings : engine::MonoBehaviour {
  std::string mode = "dev";
  int level = 0;
  std::string modeAtAwake;
  void Awake() override { modeAtAwake = mode; }
};

class Templates : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The names given here are the JSON keys of a component in a template, so "level": 3 ends up
    // in TestSettings::level.
    engine::ClassRegistry::Instance()
        .Register<TestSettings>("TestSettings")
        .Field("mode", &TestSettings::mode)
        .Field("level", &TestSettings::level);
    // ORB_TEST_DATA has to be a string literal, since it is joined with the next one at compile
    // time.
    engine::Resources::SetRoot(ORB_TEST_DATA "/resources");
  }
};

TEST_F(Templates, ResourcesAreNamedByPathWithoutExtension) {
  auto env = engine::Resources::Load<engine::TextAsset>("LuaEnv/plugin");
  ASSERT_TRUE(env);
  EXPECT_EQ(env->text(), "plugin env\n");
  EXPECT_TRUE(engine::Resources::Load<engine::TextAsset>("core/main.lua"));
  EXPECT_EQ(engine::Resources::Load("core/missing"), nullptr);
  // Counts the text assets in the test data's core folder, so adding one there means changing this
  // number.
  EXPECT_EQ(engine::Resources::LoadAll<engine::TextAsset>("core").size(), 2u);
  // Compares identity, not content: the second Load must hand back the object the first one made.
  EXPECT_EQ(engine::Resources::Load("LuaEnv/plugin"), engine::Resources::Load("LuaEnv/plugin"));
  // A loader registered later keeps what is already loaded: callers hold pointers into it.
  auto settings = engine::Resources::Load("Build/settings");
  engine::Resources::RegisterLoader(".later", [](const std::string&, const std::string&) { return nullptr; });
  EXPECT_EQ(engine::Resources::Load("Build/settings"), settings);
}

TEST_F(Templates, AGamesOwnFolderWinsByResourceNameAndTheStockFolderFillsTheRest) {
  std::string game = tempDir() + "/game";
  // The folder must exist before SetRoot gets it as an overlay; the last check of this test shows
  // that a missing one throws.
  std::filesystem::create_directories(game + "/LuaEnv");
  std::filesystem::create_directories(game + "/Scenes");
  // Another kind of file under a stock name hides the stock file too: one folder answers a name.
  std::ofstream(game + "/LuaEnv/plugin.json") << R"({"own": true})";
  // Each stream is a temporary, so its file is flushed and closed at the end of the statement,
  // before any Load reads it.
  std::ofstream(game + "/Scenes/Title.txt") << "the game's own";
  engine::Resources::SetRoot(ORB_TEST_DATA "/resources", game);
  EXPECT_EQ(engine::Resources::overlay(), game);
  // The stock file of this name holds "plugin env\n", so this text proves that the game's folder
  // answered.
  EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("LuaEnv/plugin")->text(), R"({"own": true})");
  EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("Scenes/Title")->text(), "the game's own");
  // The game's folder has no Build/settings, so this one comes from the stock root.
  EXPECT_TRUE(engine::Resources::Load<engine::ObjectTemplate>("Build/settings"));
  // One and not two: the hidden stock plugin must not be listed beside the game's own.
  EXPECT_EQ(engine::Resources::LoadAll<engine::TextAsset>("LuaEnv").size(), 1u);
  EXPECT_THROW(engine::Resources::SetRoot(ORB_TEST_DATA "/resources", game + "/none"), engine::HostError);
}

TEST_F(Templates, LoadingATemplateDoesNotInstantiateItAndInstantiatingClonesIt) {
  auto settings = engine::Resources::Load<engine::ObjectTemplate>("Build/settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(GameObject::Find("settings"), nullptr);
  GameObject* a = engine::Instantiate(*settings);
  GameObject* b = engine::Instantiate(*settings);
  EXPECT_NE(a, b);
  auto* s = a->GetComponent<TestSettings>();
  ASSERT_NE(s, nullptr);
  // Both values come from the template; without them the fields would keep their defaults, "dev"
  // and 0.
  EXPECT_EQ(s->mode, "alpha");
  EXPECT_EQ(s->level, 3);
  EXPECT_EQ(s->modeAtAwake, "alpha");  // properties are set before Awake
  engine::Transform* inner = a->transform()->Find("inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_FALSE(inner->gameObject()->activeSelf());
  EXPECT_EQ(inner->localPosition, (engine::Vector3{1, 2, 3}));
}

TEST_F(Templates, CloningALiveObjectCopiesRegisteredProperties) {
  GameObject* original = GameObject::Create("orig");
  // Set on the live component after its creation, so 9 can reach the clone only by being read back
  // through the registered field.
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
  // Paths in the messages start at root, index components and children from zero and end with the
  // member: a position of [1] in the first child gives root.children[0].transform.position.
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
      // Reached only if Parse accepts the text. It records the failure and lets the loop go on to
      // the remaining cases.
      ADD_FAILURE() << c.text;
    } catch (const engine::HostError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // The structure is valid, so Parse accepts it; the text "x" clashes with the int field only once
  // a component exists.
  auto wrongType = engine::ObjectTemplate::Parse("t", R"({"components": [{"type": "TestSettings", "level": "x"}]})");
  EXPECT_THROW(engine::Instantiate(*wrongType), engine::HostError);
  EXPECT_TRUE(GameObject::All().empty());  // the half-built copy is gone
}

// A template whose objects nest `depth` deep: {"name":"n","children":[{...}]}.
std::string Nested(std::size_t depth) {
  std::string text;
  // Each level adds 24 characters to open and 2 to close, 26 in all, so 32 per level avoids
  // regrowth.
  text.reserve(depth * 32);
  for (std::size_t i = 0; i < depth; ++i) text += R"({"name":"n","children":[)";
  for (std::size_t i = 0; i < depth; ++i) text += "]}";
  return text;
}

TEST_F(Templates, ATemplateNestedTooDeepFailsNamingItWithoutExhaustingTheStack) {
  // Nested makes two JSON levels per object, its braces and its children array. 257 objects are
  // therefore 514 levels, which pass the bound of 576 and meet the object bound of 256, while
  // 20000 objects are 40000 levels and meet the JSON bound first.
  const std::string tooDeep = "bad object template 'UI/deep': its objects nest more than 256 deep";
  const std::string tooDeepText = "bad object template 'UI/deep': it nests more than 576 levels of JSON (objects nest at "
                                  "most 256 deep";
  // As a built-in resource file, the way content brings it.
  std::string root = tempDir() + "/res";
  std::filesystem::create_directories(root + "/UI");
  std::ofstream(root + "/UI/deep.prefab.json") << Nested(20000);
  engine::Resources::SetRoot(root);
  // Load reports a bad file with null and a log entry, where Parse throws.
  EXPECT_EQ(engine::Resources::Load<engine::ObjectTemplate>("UI/deep"), nullptr);
  EXPECT_TRUE(log().Contains("cannot load resource 'UI/deep': " + tooDeepText));
  // Deeper still, and as parsed data handed over whole (checked without recursion too).
  for (std::size_t depth : {257u, 100000u}) {
    try {
      engine::ObjectTemplate::Parse("UI/deep", Nested(depth));
      ADD_FAILURE() << depth;
    } catch (const engine::HostError& e) {
      // 257 objects fit the JSON bound and fail on their depth; 100 000 fail before parsing.
      EXPECT_NE(std::string(e.what()).find(depth == 257 ? tooDeep : tooDeepText), std::string::npos) << e.what();
    }
    auto data = nlohmann::json::parse(Nested(depth));
    try {
      // The constructor gets parsed data instead of text, so both depths must end in the message
      // about objects, not the one about JSON levels.
      engine::ObjectTemplate("UI/deep", std::move(data));
      ADD_FAILURE() << depth;
    } catch (const engine::HostError& e) {
      EXPECT_NE(std::string(e.what()).find(tooDeep), std::string::npos) << e.what();
    }
  }
  // The deepest allowed builds, and a bad member deep inside is named by its path.
  auto deepest = engine::ObjectTemplate::Parse("UI/deepest", Nested(256));
  GameObject* copy = engine::Instantiate(*deepest);
  // Starts at 1 for the top object; 255 steps down through first children then make 256.
  std::size_t levels = 1;
  for (engine::Transform* t = copy->transform(); t->childCount() > 0; t = t->GetChild(0)) ++levels;
  EXPECT_EQ(levels, 256u);
  try {
    // The empty first child pushes the faulty branch to index 1, so the path must carry true
    // indices.
    engine::ObjectTemplate::Parse("t", R"({"children":[{},{"children":[{"layer":"x"}]}]})");
    ADD_FAILURE();
  } catch (const engine::HostError& e) {
    EXPECT_EQ(std::string(e.what()), "bad object template 't': root.children[1].children[0].layer is not an integer");
  }
}

TEST_F(Templates, CopyingALiveTreeNestedTooDeepFailsAndLeavesNothing) {
  GameObject* top = GameObject::Create("top");
  engine::Transform* at = top->transform();
  // Each child hangs under the one before it, which with top makes a chain 301 deep, past the 256
  // that can be copied.
  for (int i = 0; i < 300; ++i) {
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(at);
    at = child->transform();
  }
  std::size_t before = GameObject::All().size();
  try {
    engine::Instantiate(*top);
    ADD_FAILURE();
  } catch (const engine::HostError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot copy 'top': its objects nest more than 256 deep (children within children)");
  }
  EXPECT_EQ(GameObject::All().size(), before);
}

}  // namespace
