/*
 * Tests callback lists and the button that runs one. Entries are either lambdas or a target object
 * with a method name found through the class registry, and Execute runs them in the order they
 * were added. The tests change lists while they run, share them between copies and destroy targets
 * or the button itself in mid-call. Lambdas append to the fixture's calls vector, so comparing it
 * checks order and count together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/testing/world_test.h"
#include "uikit/button.h"
#include "uikit/classes.h"
#include "uikit/event_delegate.h"

namespace {

using engine::GameObject;
using ui::EventDelegate;
using ui::EventList;

struct Receiver : engine::MonoBehaviour {
  int presses = 0;
  void Press() { ++presses; }
};

class Callbacks : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ui::RegisterUiKitClasses();
    // "Press" is registered and "Missing" is not, which is what the target test relies on.
    engine::ClassRegistry::Instance().Register<Receiver>("Receiver").Message("Press", &Receiver::Press);
  }
  std::vector<std::string> calls;
};

TEST_F(Callbacks, RunningAListIsSafeAgainstEntriesThatChangeIt) {
  EventList list;
  // Declared before the lambda that captures it by reference and filled in later; the lambda reads
  // it when it runs, so it sees the real entry.
  std::shared_ptr<EventDelegate> removed;
  // The final true makes the entry run once and then leave the list.
  EventDelegate::Add(list, [&] { calls.push_back("once"); }, true);
  EventDelegate::Add(list, [&] {
    calls.push_back("edits");
    EventDelegate::Remove(list, removed);
    EventDelegate::Add(list, [&] { calls.push_back("added"); });
  });
  removed = EventDelegate::Add(list, [&] { calls.push_back("removed"); });
  // An exception from one entry is logged and does not stop the entries after it.
  EventDelegate::Add(list, [&] { throw std::runtime_error("entry failed"); });
  EventDelegate::Add(list, [&] { calls.push_back("last"); });

  // In this pass "edits" removes an entry whose turn has not come, which is then skipped, and adds
  // one that has to wait for the next pass. On the second pass the same Remove finds nothing and
  // must do no harm.
  EventDelegate::Execute(list);
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "edits", "last"}));
  EXPECT_TRUE(log().Contains("entry failed"));
  calls.clear();
  EventDelegate::Execute(list);
  EXPECT_EQ(calls, (std::vector<std::string>{"edits", "last", "added"}));  // the second "added" waits
}

TEST_F(Callbacks, CopiesOfAListAreTheSameListAndSetReplacesIt) {
  EventList list;
  EventList copy = list;
  EventDelegate::Add(copy, [&] { calls.push_back("a"); });
  EXPECT_EQ(list.size(), 1u);
  // Set drops "a" before adding "b", and running the list through the copy shows that both names
  // reach one list.
  EventDelegate::Set(list, [&] { calls.push_back("b"); });
  EventDelegate::Execute(copy);
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
  EXPECT_TRUE(EventDelegate::IsValid(list));
  list.Clear();
  // An empty list is not valid.
  EXPECT_FALSE(EventDelegate::IsValid(copy));
}

TEST_F(Callbacks, TargetEntriesCallARegisteredMethodWhileTheTargetLives) {
  GameObject* go = GameObject::Create("receiver");
  auto* receiver = go->AddComponent<Receiver>();
  EventList list;
  EventDelegate::Add(list, std::make_shared<EventDelegate>(receiver, "Press"));
  EventDelegate::Add(list, std::make_shared<EventDelegate>(receiver, "Press"));  // the same entry: not added
  EventDelegate::Add(list, std::make_shared<EventDelegate>(receiver, "Missing"));
  // Two entries remain: one "Press", as the same target and method count as a duplicate, and
  // "Missing", whose lack of a method is reported when it runs and not when it is added.
  EXPECT_EQ(list.size(), 2u);
  EventDelegate::Execute(list);
  EXPECT_EQ(receiver->presses, 1);
  EXPECT_TRUE(log().Contains("callback entry: 'receiver' has no method 'Missing'"));
  engine::DestroyImmediate(go);
  EXPECT_FALSE(EventDelegate::IsValid(list));
  EventDelegate::Execute(list);  // a destroyed target is skipped
}

TEST_F(Callbacks, AButtonRunsItsClickListOnlyWhileActiveEnabledAndNotInsideAnotherClick) {
  GameObject* go = GameObject::Create("button");
  auto* button = go->AddComponent<ui::Button>();
  auto* other = GameObject::Create("other")->AddComponent<ui::Button>();
  EventDelegate::Add(other->onClick, [&] { calls.push_back("other"); });
  EventDelegate::Add(button->onClick, [&] {
    calls.push_back(ui::Button::current() == button ? "click" : "wrong current");
    other->OnClick();  // dropped: one click at a time
  });
  button->OnClick();
  go->SendMessage("OnClick");  // how the event system delivers it
  button->isEnabled(false);
  button->OnClick();
  button->isEnabled(true);
  go->SetActive(false);
  button->OnClick();
  // Two clicks count, the direct call and the message. The disabled and the inactive button add
  // nothing, and "other" is absent because its click came inside another one.
  EXPECT_EQ(calls, (std::vector<std::string>{"click", "click"}));
  EXPECT_EQ(ui::Button::current(), nullptr);
  // The same button works once the outer click is over, so the block does not outlast it.
  other->OnClick();
  EXPECT_EQ(calls.back(), "other");
}

TEST_F(Callbacks, AClickThatDestroysItsButtonFinishesTheList) {
  GameObject* go = GameObject::Create("button");
  auto* button = go->AddComponent<ui::Button>();
  // The first entry destroys the owner of the list being run. The second must still run, and
  // current() must go back to null.
  EventDelegate::Add(button->onClick, [&] { engine::DestroyImmediate(go); });
  EventDelegate::Add(button->onClick, [&] { calls.push_back("after"); });
  button->OnClick();
  EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
  EXPECT_EQ(ui::Button::current(), nullptr);
}

}  // namespace
