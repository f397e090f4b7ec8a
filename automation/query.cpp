/*
 * Finds scene objects by path, name, text, component and visibility, and explains a search that
 * does not give exactly one. Each search surveys the scene afresh and puts every object through
 * two stages: Identifies decides whether it is the one meant, Rest whether it also meets the other
 * demands. A match passes both. The split matters to DescribeMiss, which first reports objects
 * that passed the first stage but not the second, and only then looks for similar paths, names or
 * texts. FindOne ties these together and puts a problem, a miss or an ambiguity into its error
 * text.
 */
#include "automation/query.h"

#include <algorithm>
#include <set>

#include "automation/scene_view.h"
#include "automation/tree_dump.h"
#include "engine/game_object.h"
#include "engine/nearest_names.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "uikit/label.h"

namespace automation {
namespace {

constexpr std::size_t kListed = 5;  // paths a message lists

// Keeps empty parts, so "/A" gives "" and "A", and Query::Problem can reject them. Even an empty
// path yields one part, so the result is never empty.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string ListPaths(const std::vector<std::string>& paths) {
  std::string out;
  for (std::size_t i = 0; i < paths.size() && i < kListed; ++i) out += (i ? ", " : "") + Quoted(paths[i]);
  if (paths.size() > kListed) out += " and " + std::to_string(paths.size() - kListed) + " more";
  return out;
}

bool PathMatches(const engine::GameObject& go, const std::vector<std::string>& parts) {
  const engine::Transform* t = go.transform();
  for (auto it = parts.rbegin(); it != parts.rend(); ++it, t = t->parent()) {
    if (!t) return false;
    if (*it != "*" && *it != t->gameObject()->name()) return false;
  }
  // Ancestors left over mean the path began below a root: "Login/Enter" does not match
  // UIRoot/Login/Enter.
  return t == nullptr;  // the path starts at a root
}

const ui::Label* LabelOf(const engine::GameObject& go) { return go.GetComponent<ui::Label>(); }

bool TextMatches(const engine::GameObject& go, const Query& q) {
  const ui::Label* label = LabelOf(go);
  if (!label) return false;
  // Both forms are case-sensitive. An empty text with textContains matches every object that has a
  // label, as find returns 0 for it.
  return q.textContains ? label->text().find(*q.text) != std::string::npos : label->text() == *q.text;
}

// The criteria that say which object is meant (path, name, text), apart from those it must
// also meet (component, visible).
bool Identifies(const ObjectState& s, const Query& q, const std::vector<std::string>& parts) {
  if (q.path && !PathMatches(*s.object, parts)) return false;
  if (q.name && s.object->name() != *q.name) return false;
  if (q.text && !TextMatches(*s.object, q)) return false;
  return true;
}

// Why an identified object fails the rest, empty when it does not.
std::string Rest(const ObjectState& s, const Query& q) {
  // Tested before visibility, so an object failing both is reported only for the missing
  // component.
  if (q.component && !s.object->GetComponent(*q.component)) {
    std::string has;
    // Transform is left out of the list, so an object with nothing else reads "no components".
    for (const auto& c : s.object->components())
      if (!dynamic_cast<const engine::Transform*>(c.get())) has += (has.empty() ? "" : ", ") + ClassNameOf(*c);
    return "has no " + *q.component + " (" + (has.empty() ? "no components" : "it has " + has) + ")";
  }
  if (q.visible && s.visible != *q.visible) return *q.visible ? "is not visible: " + s.hiddenBecause : "is visible";
  return {};
}

}  // namespace

// Lists the criteria in a fixed order for messages, as in "path 'UIRoot/Login', visible". Unset
// ones are skipped, which differs from visible set to false.
std::string Query::Describe() const {
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
  if (path) add("path " + Quoted(*path));
  if (name) add("name " + Quoted(*name));
  if (text) add((textContains ? "text containing " : "text ") + Quoted(*text));
  if (component) add("component " + Quoted(*component));
  if (visible) add(*visible ? "visible" : "not visible");
  return out.empty() ? "any object" : out;
}

// Tells whether the query makes sense at all, without looking at the scene; empty means it can be
// run. This keeps a misspelt class from being reported as an object that is absent.
std::string Query::Problem() const {
  if (component && !engine::ClassRegistry::Instance().Find(*component)) {
    std::string hint = engine::ClassRegistry::Instance().Suggest(*component, true);
    return "no class " + Quoted(*component) + " is registered" + (hint.empty() ? "" : "; " + hint);
  }
  if (path) {
    for (const std::string& part : Split(*path))
      if (part.empty()) return "the path " + Quoted(*path) + " has an empty name in it";
  }
  return {};
}

std::vector<engine::GameObject*> FindAll(const Query& query) {
  std::vector<engine::GameObject*> found;
  // A faulty query gives the same empty result as a miss; callers needing the reason ask Problem,
  // as FindOne does.
  if (!query.Problem().empty()) return found;
  std::vector<std::string> parts = query.path ? Split(*query.path) : std::vector<std::string>();
  // objects is a data member of the temporary survey, so the loop's reference keeps the whole
  // survey alive until the loop ends. An accessor function returning a reference would not do
  // that.
  for (const ObjectState& s : SurveyScene().objects)
    if (Identifies(s, query, parts) && Rest(s, query).empty()) found.push_back(s.object);
  return found;
}

FoundOne FindOne(const Query& query) {
  FoundOne out;
  if (std::string problem = query.Problem(); !problem.empty()) {
    out.error = "cannot find " + query.Describe() + ": " + problem;
    return out;
  }
  std::vector<engine::GameObject*> found = FindAll(query);
  // object is set only when this is 1. A count of 0 goes with either a faulty query or a miss, and
  // error tells them apart.
  out.matches = static_cast<int>(found.size());
  if (found.size() == 1) {
    out.object = found.front();
    return out;
  }
  if (found.empty()) {
    out.error = DescribeMiss(query);
    return out;
  }
  std::vector<std::string> paths;
  for (engine::GameObject* go : found) paths.push_back(PathOf(*go));
  out.error = std::to_string(found.size()) + " objects match " + query.Describe() + ", where one is needed: " +
              ListPaths(paths) + "; narrow the query (a longer path, a name, a text or visible)";
  return out;
}

// Tries explanations from most to least specific and returns the first that applies. It takes its
// own survey, so it can be called without a FindAll before it.
std::string DescribeMiss(const Query& query) {
  std::string head = "no object matches " + query.Describe();
  if (std::string problem = query.Problem(); !problem.empty()) return head + ": " + problem;
  Survey survey = SurveyScene();
  if (survey.objects.empty()) return head + ": the scene has no objects";
  std::vector<std::string> parts = query.path ? Split(*query.path) : std::vector<std::string>();

  // Objects that are the ones meant but fail the rest: say why. A query by component or
  // visibility alone means the objects of that component.
  bool identified = query.path || query.name || query.text;
  std::vector<std::string> why;
  for (const ObjectState& s : survey.objects) {
    if (!Identifies(s, query, parts)) continue;
    // With no path, name or text, every object counts as identified. Without this line a query for
    // a component alone would list the whole scene as lacking it.
    if (!identified && query.component && !s.object->GetComponent(*query.component)) continue;
    if (std::string rest = Rest(s, query); !rest.empty()) why.push_back(Quoted(s.path) + " " + rest);
  }
  if (why.empty() && !identified)
    return head + (query.component ? ": no object has a " + *query.component : std::string(": none is"));
  if (!why.empty()) {
    std::string out = head + ": ";
    for (std::size_t i = 0; i < why.size() && i < kListed; ++i) out += (i ? "; " : "") + why[i];
    if (why.size() > kListed) out += "; and " + std::to_string(why.size() - kListed) + " more";
    return out;
  }

  // Nothing is the one meant: the nearest of what exists.
  std::vector<std::string> paths;
  for (const ObjectState& s : survey.objects) paths.push_back(s.path);
  if (query.path) {
    // A path query always returns inside this block, so the name and text hints below serve only
    // queries without a path.
    if (std::string hint = engine::DidYouMean(engine::NearestNames(*query.path, paths)); !hint.empty())
      return head + "; " + hint;
    // The deepest leading part of the path that exists, and what it holds.
    for (std::size_t keep = parts.size() - 1; keep > 0; --keep) {
      std::vector<std::string> prefix(parts.begin(), parts.begin() + static_cast<long>(keep));
      for (const ObjectState& s : survey.objects) {
        if (!PathMatches(*s.object, prefix)) continue;
        std::vector<std::string> children;
        for (const engine::Transform* c : s.object->transform()->children()) children.push_back(c->gameObject()->name());
        if (children.empty()) return head + "; " + Quoted(s.path) + " has no children";
        return head + "; " + Quoted(s.path) + " holds " + ListPaths(children);
      }
    }
    std::vector<std::string> roots;
    for (const ObjectState& s : survey.objects)
      if (s.depthInTree == 0) roots.push_back(s.path);
    return head + "; the roots are " + ListPaths(roots);
  }
  if (query.name) {
    // The set removes repeats, so many objects sharing a name are one candidate for the
    // nearest-name search. The paths of all objects bearing a chosen name are collected
    // afterwards.
    std::set<std::string> names;
    for (const ObjectState& s : survey.objects) names.insert(s.object->name());
    auto nearest = engine::NearestNames(*query.name, {names.begin(), names.end()});
    std::vector<std::string> near;
    for (const ObjectState& s : survey.objects)
      if (std::find(nearest.begin(), nearest.end(), s.object->name()) != nearest.end()) near.push_back(s.path);
    if (!near.empty()) return head + "; the nearest names are at " + ListPaths(near);
  }
  if (query.text) {
    std::vector<std::string> texts, near;
    for (const ObjectState& s : survey.objects)
      if (const ui::Label* l = LabelOf(*s.object)) texts.push_back(l->text());
    auto nearest = engine::NearestNames(*query.text, texts);
    for (const ObjectState& s : survey.objects)
      if (const ui::Label* l = LabelOf(*s.object); l && std::find(nearest.begin(), nearest.end(), l->text()) != nearest.end())
        near.push_back(s.path + "' (" + Quoted(l->text()) + ")");
    if (!near.empty()) {
      std::string out = head + "; the nearest texts are on ";
      for (std::size_t i = 0; i < near.size() && i < kListed; ++i) out += (i ? ", '" : "'") + near[i];
      return out;
    }
  }
  // Reached when neither the name nor the text has anything close to it; a name hint, when there
  // is one, wins over a text hint.
  return head;
}

}  // namespace automation
