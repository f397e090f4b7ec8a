// automation::Query: which scene objects a test means, found the way a person names them: by
// path ("UIRoot/Login/Enter", "*" standing for any one name), name, a label's text (exact or a
// part of it), a component class ("ui.Button"; derived classes count) and whether it is
// visible (scene_view.h). Every criterion given must hold; none given matches every object.
// Queries are pure: they read the scene as it is now and never wait. A caller that waits for a
// match (the test runner) asks again after each frame, and on giving up reports the miss
// message, which names the query and the nearest paths that exist. The search covers what
// SurveyScene's default bounds cover. An object whose name holds '/' cannot be found by path,
// only by name. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace automation {

struct Query {
  std::optional<std::string> path;
  std::optional<std::string> name;
  std::optional<std::string> text;
  bool textContains = false;  // text matches anywhere in a label's text
  std::optional<std::string> component;
  std::optional<bool> visible;

  static Query Path(std::string path) {
    Query q;
    q.path = std::move(path);
    return q;
  }

  // How the query reads in messages: "path 'UIRoot/Login/Enter', visible".
  std::string Describe() const;
  // Why the query can never match (a component class nobody registered, an empty name in the
  // path), else empty.
  std::string Problem() const;
};

// The objects that match, in tree order (roots in creation order, children in sibling order);
// none for a query with a Problem.
std::vector<engine::GameObject*> FindAll(const Query& query);

struct FoundOne {
  engine::GameObject* object = nullptr;  // null on failure
  std::string error;                     // empty on success
  int matches = 0;
};
// The one object that matches. Fails on none (the miss message), on several (how many, and some
// of their paths) and on a query with a Problem.
FoundOne FindOne(const Query& query);

// The message for a query that matched nothing: the query, then the objects that meet part of
// it and why the rest fails, or the nearest existing paths ("did you mean ...", or what the
// deepest existing part of the path holds).
std::string DescribeMiss(const Query& query);

}  // namespace automation
