/*
 * Checks which objects a Query selects in a small fixed scene, and how FindOne words its failures.
 * SetUp builds that scene on top of the base fixture for each test, so the base's camera and atlas
 * objects are roots here too. The first test compares FindAll's paths with a table; the others
 * mostly compare FindOne's error text in full, so a change of wording, names or tree order shows
 * up here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/query.h"
#include "automation/scene_view.h"
#include "automation/tests/scene_fixture.h"
#include "uikit/button.h"

namespace {

using automation::Query;
using engine::GameObject;

class QueryTest : public automation::testing::SceneTest {
 protected:
  // UIRoot/Login/{Enter (a button with the label Caption "Enter game"), Title "Welcome"},
  // UIRoot/Chat/{Send (a button), Hidden (alpha 0)}.
  void SetUp() override {
    // The base goes first: Box needs the atlas it makes, and its two objects must exist before
    // UIRoot for the root order expected in the last test.
    SceneTest::SetUp();
    GameObject* root = Child("UIRoot", nullptr);
    GameObject* login = Child("Login", root);
    GameObject* enter = Box("Enter", 0, 0, 200, 80, login)->gameObject();
    enter->AddComponent<ui::Button>();
    AddLabel("Caption", "Enter game", enter);
    AddLabel("Title", "Welcome", login);
    GameObject* chat = Child("Chat", root);
    Box("Send", 300, 0, 100, 50, chat)->gameObject()->AddComponent<ui::Button>();
    // The box stays active and on the screen (x -300 is within the half-width of 640), so the
    // visible cases depend on alpha alone.
    Box("Hidden", -300, 0, 100, 50, chat)->alpha(0);
  }

  // Keeps FindAll's order, so comparing the result checks the order of the matches as well as
  // which they are.
  static std::vector<std::string> Paths(const Query& q) {
    std::vector<std::string> out;
    for (GameObject* go : automation::FindAll(q)) out.push_back(automation::PathOf(*go));
    return out;
  }
};

TEST_F(QueryTest, EachCriterionNarrowsTheMatchesInTreeOrder) {
  struct Case {
    const char* what;
    Query query;
    std::vector<std::string> paths;
  };
  // Lets a table row set only the fields it is about, as one expression; the others keep their
  // defaults.
  auto q = [](auto fill) {
    Query query;
    fill(query);
    return query;
  };
  const std::vector<Case> cases = {
      {"exact path", Query::Path("UIRoot/Login/Enter"), {"UIRoot/Login/Enter"}},
      {"path from a root only", Query::Path("Login/Enter"), {}},
      {"star for one level", Query::Path("UIRoot/*/Send"), {"UIRoot/Chat/Send"}},
      {"stars", Query::Path("UIRoot/*/*"),
       {"UIRoot/Login/Enter", "UIRoot/Login/Title", "UIRoot/Chat/Send", "UIRoot/Chat/Hidden"}},
      {"name anywhere", q([](Query& x) { x.name = "Caption"; }), {"UIRoot/Login/Enter/Caption"}},
      {"exact text", q([](Query& x) { x.text = "Enter"; }), {}},
      {"text part", q([](Query& x) { x.text = "Enter"; x.textContains = true; }), {"UIRoot/Login/Enter/Caption"}},
      {"component", q([](Query& x) { x.component = "ui.Button"; }), {"UIRoot/Login/Enter", "UIRoot/Chat/Send"}},
      {"derived components count", q([](Query& x) { x.component = "ui.Widget"; x.path = "UIRoot/Chat/*"; }),
       {"UIRoot/Chat/Send", "UIRoot/Chat/Hidden"}},
      {"visible", q([](Query& x) { x.path = "UIRoot/Chat/*"; x.visible = true; }), {"UIRoot/Chat/Send"}},
      {"not visible", q([](Query& x) { x.path = "UIRoot/Chat/*"; x.visible = false; }), {"UIRoot/Chat/Hidden"}},
      {"all at once", q([](Query& x) { x.path = "UIRoot/*/Send"; x.name = "Send"; x.component = "ui.Button"; x.visible = true; }),
       {"UIRoot/Chat/Send"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Paths(c.query), c.paths) << c.what << ": " << c.query.Describe();
}

TEST_F(QueryTest, FindOneNeedsExactlyOneMatchAndSaysWhatElseItFound) {
  automation::FoundOne one = automation::FindOne(Query::Path("UIRoot/Chat/Send"));
  EXPECT_EQ(one.object, GameObject::Find("UIRoot/Chat/Send"));
  EXPECT_EQ(one.error, "");

  Query buttons;
  buttons.component = "ui.Button";
  automation::FoundOne several = automation::FindOne(buttons);
  // With two matches FindOne gives no object rather than the first; the count and the paths in
  // tree order tell the caller what to narrow.
  EXPECT_EQ(several.object, nullptr);
  EXPECT_EQ(several.matches, 2);
  EXPECT_EQ(several.error,
            "2 objects match component 'ui.Button', where one is needed: 'UIRoot/Login/Enter', 'UIRoot/Chat/Send'; "
            "narrow the query (a longer path, a name, a text or visible)");
}

TEST_F(QueryTest, AMissNamesTheQueryAndTheNearestThingsThatExist) {
  auto miss = [](auto fill) {
    Query query;
    fill(query);
    return automation::FindOne(query).error;
  };
  EXPECT_EQ(miss([](Query& q) { q.path = "UIRoot/Login/Entr"; }),
            "no object matches path 'UIRoot/Login/Entr'; did you mean 'UIRoot/Login/Enter'?");
  // Login is the deepest part of the path that exists, so the message lists its direct children;
  // Caption, below Enter, is not among them.
  EXPECT_EQ(miss([](Query& q) { q.path = "UIRoot/Login/Settings/Back"; }),
            "no object matches path 'UIRoot/Login/Settings/Back'; 'UIRoot/Login' holds 'Enter', 'Title'");
  // No root is called 'Menu', so the roots are listed in creation order; the first two come from
  // the base fixture.
  EXPECT_EQ(miss([](Query& q) { q.path = "Menu/Play"; }),
            "no object matches path 'Menu/Play'; the roots are 'UI Camera', 'white', 'UIRoot'");
  EXPECT_EQ(miss([](Query& q) { q.name = "Sned"; }),
            "no object matches name 'Sned'; the nearest names are at 'UIRoot/Chat/Send'");
  EXPECT_EQ(miss([](Query& q) { q.text = "Welcom"; }),
            "no object matches text 'Welcom'; the nearest texts are on 'UIRoot/Login/Title' ('Welcome')");
  // The path does match here and only visibility rules the object out, so the message gives the
  // reason instead of similar names.
  EXPECT_EQ(miss([](Query& q) { q.path = "UIRoot/Chat/Hidden"; q.visible = true; }),
            "no object matches path 'UIRoot/Chat/Hidden', visible: 'UIRoot/Chat/Hidden' is not visible: its alpha is 0");
  EXPECT_EQ(miss([](Query& q) { q.path = "UIRoot/Login/Title"; q.component = "ui.Button"; }),
            "no object matches path 'UIRoot/Login/Title', component 'ui.Button': 'UIRoot/Login/Title' has no ui.Button "
            "(it has ui.Label)");
  // A registered class that no object carries; the next case is a name that is not registered at
  // all, which gets a different message.
  EXPECT_EQ(miss([](Query& q) { q.component = "ui.ScrollView"; }),
            "no object matches component 'ui.ScrollView': no object has a ui.ScrollView");
  std::string unknown = miss([](Query& q) { q.component = "ui.Buton"; });
  // Searching backwards from position 0 can only match at the start, so this is a prefix check and
  // the text after the first suggestion is left open.
  EXPECT_EQ(unknown.rfind("cannot find component 'ui.Buton': no class 'ui.Buton' is registered; did you mean 'ui.Button'", 0), 0u)
      << unknown;
  EXPECT_EQ(miss([](Query& q) { q.path = "UIRoot//Send"; }),
            "cannot find path 'UIRoot//Send': the path 'UIRoot//Send' has an empty name in it");
  // FindAll returns just a list, so a malformed path looks the same as no match; only FindOne
  // explains it.
  EXPECT_TRUE(automation::FindAll(Query::Path("UIRoot//Send")).empty());
}

}  // namespace
