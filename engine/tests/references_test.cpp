/*
 * Checks that references between objects, whether written as paths in a JSON template or copied
 * along with a live tree, end at the right object or component. The fixture registers the
 * component types under the names the JSON uses, and Build parses and instantiates in one call, so
 * an error from either step reaches the test from the same place. The tests then look from a
 * component in the middle of the tree at what its references hold.
 */
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/testing/world_test.h"

namespace {

using engine::GameObject;
using engine::Ref;

struct Target : engine::MonoBehaviour {
  int tag = 0;
};

struct Holder : engine::MonoBehaviour {
  Ref<GameObject> object;
  Ref<Target> target;
  Ref<Target> none;
  bool linkedAtAwake = false;
  // Records the links at the moment of Awake. A check made after the build could not tell whether
  // they were set before or after it.
  void Awake() override { linkedAtAwake = object && target; }
};

class References : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::ClassRegistry::Instance().Register<Target>("Target").Field("tag", &Target::tag);
    engine::ClassRegistry::Instance()
        .Register<Holder>("Holder")
        .Reference("object", &Holder::object)
        .Reference("target", &Holder::target)
        .Reference("none", &Holder::none);
  }
  static GameObject* Build(const std::string& text) {
    return engine::Instantiate(*engine::ObjectTemplate::Parse("t", text));
  }
};

// The holder sits in the middle of the tree, so its references reach up to the root and down a
// path that is built after it.
constexpr const char* kTree = R"({"name": "t", "components": [{"type": "Target", "tag": 1}],
  "children": [
    {"name": "mid", "components": [{"type": "Holder", "object": ".", "target": "mid/leaf", "none": null}],
     "children": [{"name": "leaf", "active": false, "components": [{"type": "Target", "tag": 2}]}]}]})";

TEST_F(References, TemplatePathsResolveOnceTheTreeExistsAndBeforeAnythingAwakes) {
  GameObject* root = Build(kTree);
  auto* holder = root->transform()->Find("mid")->gameObject()->GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  // The holder sits on "mid", yet "." gives the root: paths start at the root of the template, not
  // at the object that holds the reference.
  EXPECT_EQ(holder->object.get(), root);
  ASSERT_TRUE(holder->target);
  EXPECT_EQ(holder->target->tag, 2);  // found below an inactive object
  EXPECT_FALSE(holder->none);
  EXPECT_TRUE(holder->linkedAtAwake);
}

TEST_F(References, AReferenceThatDoesNotResolveFailsNamingThePathAndLeavesNothing) {
  struct Case {
    // Raw JSON pasted in after "target":, so a path brings its own quotes and 7 arrives as a
    // number.
    const char* reference;
    const char* message;
  };
  const Case cases[] = {
      {R"("mid/nothing")", "bad object template 't': Holder.target: no object at the path 'mid/nothing' below 't'"},
      {R"("mid")", "bad object template 't': Holder.target: the object at the path 'mid' has no Target"},
      {R"("")", "bad object template 't': Holder.target: no object at the path '' below 't'"},
      {"7", "bad object template 't': Holder.target: a reference is a path text (or null), not 7"},
  };
  for (const auto& c : cases) {
    std::string text = R"({"name": "t", "children": [{"name": "mid", "components": [{"type": "Holder", "target": )" +
                       std::string(c.reference) + "}]}]}";
    try {
      Build(text);
      ADD_FAILURE() << c.reference;
    } catch (const engine::HostError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Checked inside the loop, so that objects left by one failed build are reported against the
    // case that left them.
    EXPECT_TRUE(GameObject::All().empty()) << c.reference;
  }
}

TEST_F(References, AClonePointsIntoItselfWhereTheOriginalPointedIntoTheOriginal) {
  GameObject* outside = GameObject::Create("outside");
  auto* outsideTarget = outside->AddComponent<Target>();
  GameObject* root = Build(kTree);
  // Two children of one name: the copy keeps the second, not the first found by name.
  GameObject* twin = GameObject::Create("leaf");
  twin->transform()->SetParent(root->transform()->Find("mid"));
  auto* twinTarget = twin->AddComponent<Target>();
  twinTarget->tag = 3;
  auto* holder = root->transform()->Find("mid")->gameObject()->GetComponent<Holder>();
  // Moves the link from the template's leaf (tag 2) to the twin (tag 3), so the tag tells which of
  // the two a copied reference reached.
  holder->target = twinTarget;
  holder->none = outsideTarget;

  GameObject* clone = engine::Instantiate(*root);
  auto* copy = clone->transform()->Find("mid")->gameObject()->GetComponent<Holder>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->object.get(), clone);
  ASSERT_TRUE(copy->target);
  EXPECT_NE(copy->target.get(), twinTarget);
  // A lookup by the path "mid/leaf" would find the first leaf and give 2. Getting 3 means the copy
  // follows the position of the object in the tree.
  EXPECT_EQ(copy->target->tag, 3);
  EXPECT_EQ(copy->target->transform()->parent(), clone->transform()->Find("mid"));
  EXPECT_EQ(copy->none.get(), outsideTarget);  // outside the tree: the same object
}

}  // namespace
