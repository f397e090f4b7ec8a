// The trees of object templates: outside every scene, changed in place, copied, owned by the asset.
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/container.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/testing/world_test.h"

namespace {

using engine::GameObject;

// The counters tell a component that merely exists in a template, which stays at 0 and 0, from one
// in a copy, which wakes once and then counts frames.
struct Counted : engine::MonoBehaviour {
  int awakes = 0, updates = 0;
  void Awake() override { ++awakes; }
  void Update() override { ++updates; }
};

constexpr const char* kHero = R"({"name": "Hero", "components": [{"type": "Counted"}],
  "children": [{"name": "Weapon", "active": false, "components": [{"type": "Counted"}]}, {"name": "Shield"}]})";

class TemplateTrees : public engine::testing::WorldTest {
 protected:
  // The JSON names its component class by string, so Counted has to be registered before a test
  // builds a tree from kHero.
  void SetUp() override {
    WorldTest::SetUp();
    engine::ClassRegistry::Instance().Register<Counted>("Counted");
    engine::SceneManager::Register("Next", [] {});
  }
};

TEST_F(TemplateTrees, ATemplatesTreeIsOutsideEveryScene) {
  auto tpl = engine::ObjectTemplate::Parse("hero", kHero);
  GameObject* root = tpl->root();
  EXPECT_EQ(tpl->root(), root);  // built once
  EXPECT_TRUE(root->isTemplate());
  EXPECT_TRUE(root->activeSelf());
  EXPECT_FALSE(root->activeInHierarchy());
  EXPECT_FALSE(root->transform()->Find("Weapon")->gameObject()->activeSelf());  // the data's own flag
  // Gives a wrongly scheduled Awake or Update three frames to happen before the counters are read.
  runFrames(3);
  auto* counted = root->GetComponent<Counted>();
  EXPECT_EQ(counted->awakes, 0);
  EXPECT_EQ(counted->updates, 0);
  EXPECT_EQ(GameObject::Find("Hero"), nullptr);
  EXPECT_EQ(GameObject::FindObjectOfType<Counted>(true), nullptr);
  EXPECT_TRUE(GameObject::All().empty());
  engine::SceneManager::LoadSceneNow("Next");
  EXPECT_EQ(tpl->root(), root);  // scene loads leave it alone
}

TEST_F(TemplateTrees, ChangesInsideTheTreeShowInLaterCopies) {
  auto tpl = engine::ObjectTemplate::Parse("hero", kHero);
  // The edit is made on the built tree and not in the JSON, so a copy built from kHero again would
  // miss it.
  tpl->root()->transform()->Find("Shield")->localPosition = {4, 5, 6};
  GameObject* copy = engine::Instantiate(*tpl);
  EXPECT_EQ(copy->name(), "Hero");
  EXPECT_FALSE(copy->isTemplate());
  EXPECT_TRUE(copy->activeInHierarchy());
  // No frame has run yet: Awake happens inside Instantiate, while the first Update waits for the
  // next frame.
  EXPECT_EQ(copy->GetComponent<Counted>()->awakes, 1);
  EXPECT_EQ(copy->transform()->Find("Shield")->localPosition, (engine::Vector3{4, 5, 6}));
  EXPECT_FALSE(copy->transform()->Find("Weapon")->gameObject()->activeSelf());
  runFrames(1);
  EXPECT_EQ(copy->GetComponent<Counted>()->updates, 1);
  EXPECT_EQ(tpl->root()->GetComponent<Counted>()->updates, 0);
}

TEST_F(TemplateTrees, TemplatesCannotBeDestroyedOrMixedWithSceneObjects) {
  auto tpl = engine::ObjectTemplate::Parse("hero", kHero);
  GameObject* root = tpl->root();
  engine::Transform* shield = root->transform()->Find("Shield");
  // Six calls are refused from here to the last SetParent, and each logs one error. Moving a
  // template's child to a scene object, detaching it and putting a scene object under the template
  // all count.
  engine::Destroy(root);
  engine::DestroyImmediate(shield->gameObject());
  engine::DontDestroyOnLoad(root);
  GameObject* scene = GameObject::Create("Scene");
  shield->SetParent(scene->transform());
  shield->SetParent(nullptr);
  scene->transform()->SetParent(root->transform());
  // A destroy put off to the end of the frame would take effect here, before the checks.
  runFrames(1);
  EXPECT_EQ(tpl->root(), root);
  EXPECT_EQ(shield->parent(), root->transform());
  EXPECT_EQ(scene->transform()->parent(), nullptr);
  EXPECT_EQ(root->sceneId(), GameObject::kTemplateScene);
  std::size_t errors = 0;
  for (const auto& e : log().entries()) errors += e.level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 6u);
}

TEST_F(TemplateTrees, TheTreeGoesWithItsAssetOrItsBundlesFullUnload) {
  // Declared outside the block so that it outlives the asset and can show that the tree is gone.
  engine::Ref<GameObject> dropped;
  {
    auto tpl = engine::ObjectTemplate::Parse("hero", kHero);
    dropped = tpl->root();
  }
  EXPECT_FALSE(dropped);

  engine::BundleWriter w;
  w.Add("prefabs/hero.prefab.json", "GameObject", kHero);
  auto file = std::make_shared<const std::string>(w.Finish());
  // Each round needs its own bundle because Unload uses it up; the file bytes are shared by both.
  for (bool unloadAll : {false, true}) {
    auto bundle = std::make_shared<engine::AssetBundle>("prefab_ui", engine::BundleContainer::Parse(file));
    auto tpl = bundle->LoadAsset<engine::ObjectTemplate>("hero.prefab");
    ASSERT_TRUE(tpl);
    // The test still holds tpl during Unload, so with true the tree goes although the asset
    // pointer is alive, and with false it stays.
    engine::Ref<GameObject> root = tpl->root();
    bundle->Unload(unloadAll);
    EXPECT_EQ(static_cast<bool>(root), !unloadAll);
  }
}

}  // namespace
