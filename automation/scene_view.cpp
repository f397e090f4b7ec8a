/*
 * Turns scene objects into ObjectStates by walking down from a root, so that each object is judged
 * with what the objects above it pass on. Walker::Enter handles one object and updates the Context
 * its children receive, which is why a parent must be entered before its children. Inspect runs it
 * along a single chain of ancestors and keeps the last state. SurveyScene runs it over every
 * root's tree through Visit, within the limits on count and depth.
 */
#include "automation/scene_view.h"

#include <utility>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "uikit/panel.h"
#include "uikit/root.h"
#include "uikit/widget.h"

namespace automation {
namespace {

// What the objects above pass down, as the renderer's walk does: the placement, the alpha, the
// clipping panels' pixels, and who made the object inactive or faded it out.
struct Context {
  const render::ScreenSpace* space = nullptr;
  double alpha = 1;
  std::string fadedBy;  // the first object whose panel or widget has alpha 0
  std::string inactive;  // the first inactive object
  // Wider than any screen, so the first clipping panel's region comes through Intersect unchanged.
  render::PixelSpan clip{-1'000'000'000, -1'000'000'000, 1'000'000'000, 1'000'000'000};
  // Each panel's own region, kept apart from the running `clip` so that Judge can name the panel
  // to blame.
  std::vector<std::pair<std::string, render::PixelSpan>> clippers;
};

class Walker {
 public:
  Walker()
      : width_(engine::Screen::width()),
        height_(engine::Screen::height()),
        design_(width_, height_),
        underRoot_(render::ScreenSpace::UnderRoot(width_, height_)) {
    // Points into this very walker: a copied walker's base would still point at the first one, and
    // every Context taken from base() needs the walker alive.
    base_.space = &design_;
  }

  const Context& base() const { return base_; }

  // The state of `go`, and in `context` what it passes to its children.
  ObjectState Enter(engine::GameObject& go, std::string path, int depthInTree, Context& context) const {
    ObjectState s;
    s.object = &go;
    s.path = std::move(path);
    s.depthInTree = depthInTree;
    // The walk comes from the root, so the outermost inactive object is kept and later ones don't
    // replace it.
    if (!go.activeSelf() && context.inactive.empty()) context.inactive = s.path;
    s.active = go.activeInHierarchy();
    if (go.GetComponent<ui::Root>()) context.space = &underRoot_;
    // The panel comes before the widget, so a panel fades and clips a widget on its own object
    // too. A disabled panel does neither.
    if (auto* panel = go.GetComponent<ui::Panel>(); panel && panel->enabled()) {
      context.alpha *= panel->alpha();
      if (!(panel->alpha() > 0) && context.fadedBy.empty()) context.fadedBy = s.path;
      if (panel->hasClipping()) {
        auto corners = panel->worldCorners();
        render::PixelSpan region = render::Covered(context.space->ToPixels(corners[0], corners[2]));
        context.clip = render::Intersect(context.clip, region);
        context.clippers.emplace_back(s.path, region);
      }
    }
    for (const auto& component : go.components()) {
      auto* widget = dynamic_cast<ui::Widget*>(component.get());
      if (!widget) continue;
      s.widget = widget;
      s.depth = widget->depth();
      auto corners = widget->worldCorners();
      s.rect = context.space->ToPixels(corners[0], corners[2]);
      s.alpha = context.alpha * widget->alpha();
      if (!(widget->alpha() > 0) && context.fadedBy.empty()) context.fadedBy = s.path;
      // Passed on even when the widget is disabled. With 0.5 from above and a widget at 0.5, the
      // widget and its children both start from 0.25.
      context.alpha *= widget->alpha();
      break;
    }
    Judge(s, context);
    return s;
  }

 private:
  // The first failing test gives the reason, so an inactive object that is also off the screen is
  // reported as inactive. `context` already includes the object's own share, hence the comparisons
  // of `who` with its own path.
  void Judge(ObjectState& s, const Context& context) const {
    auto hide = [&](std::string why) { s.hiddenBecause = std::move(why); };
    if (!s.active) {
      const std::string& who = context.inactive;
      return hide(who.empty() || who == s.path ? "it is inactive" : "'" + who + "' above it is inactive");
    }
    if (!s.widget) {
      s.visible = true;
      return;
    }
    if (!s.widget->enabled()) return hide("its widget is disabled");
    if (!(s.alpha > 0)) {
      const std::string& who = context.fadedBy;
      return hide(who.empty() || who == s.path ? "its alpha is 0" : "its alpha is 0 through '" + who + "'");
    }
    render::PixelSpan area = render::Covered(s.rect);
    if (area.empty()) return hide("it has no area (" + Size(s.rect) + ")");
    render::PixelSpan onScreen = render::Intersect(area, {0, 0, width_, height_});
    if (onScreen.empty()) return hide("it is off the screen");
    s.shown = render::Intersect(onScreen, context.clip);
    if (!s.shown.empty()) {
      s.visible = true;
      return;
    }
    // No single panel need hide the widget: of pixels 0 to 100, one panel may leave 0 to 40 and
    // another 60 to 100. Then the innermost panel is named; otherwise the outermost one that hides
    // it all alone.
    std::string clipper = context.clippers.empty() ? std::string() : context.clippers.back().first;
    for (const auto& [path, region] : context.clippers)
      if (render::Intersect(onScreen, region).empty()) {
        clipper = path;
        break;
      }
    hide("it is clipped away by the panel '" + clipper + "'");
  }

  static std::string Size(const render::PixelRect& r) {
    return std::to_string(static_cast<int>(r.width())) + " x " + std::to_string(static_cast<int>(r.height())) +
           " pixels";
  }

  // Declared before the two spaces because members are initialised in this order and the spaces
  // are built from the size.
  int width_, height_;
  render::ScreenSpace design_, underRoot_;
  Context base_;
};

}  // namespace

std::string PathOf(const engine::GameObject& object) {
  std::vector<const engine::Transform*> chain;
  for (const engine::Transform* t = object.transform(); t; t = t->parent()) chain.push_back(t);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->gameObject()->name();
  }
  return path;
}

ObjectState Inspect(const engine::GameObject& object) {
  std::vector<engine::GameObject*> chain;
  for (const engine::Transform* t = object.transform(); t; t = t->parent()) chain.push_back(t->gameObject());
  Walker walker;
  Context context = walker.base();
  std::string path;
  ObjectState state;
  int depth = 0;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it, ++depth) {
    path += (path.empty() ? "" : "/") + (*it)->name();
    state = walker.Enter(**it, path, depth, context);
  }
  return state;
}

namespace {

// `context` is taken by value, so what one child adds doesn't reach its siblings. With maxDepth 0
// the roots are recorded and the first child, at depth 1, only sets `truncated`.
void Visit(const Walker& walker, engine::GameObject& go, const std::string& parentPath, int depth, Context context,
           std::size_t maxObjects, int maxDepth, Survey& out) {
  if (out.objects.size() >= maxObjects || depth > maxDepth) {
    out.truncated = true;
    return;
  }
  std::string path = parentPath.empty() ? go.name() : parentPath + "/" + go.name();
  out.objects.push_back(walker.Enter(go, std::move(path), depth, context));
  std::string copy = out.objects.back().path;  // the vector may move while the children are added
  for (const engine::Transform* child : go.transform()->children())
    Visit(walker, *child->gameObject(), copy, depth + 1, context, maxObjects, maxDepth, out);
}

}  // namespace

Survey SurveyScene(std::size_t maxObjects, int maxDepth) {
  Survey out;
  Walker walker;
  // All() also yields children, so those with a parent are skipped here and reached through their
  // root.
  for (engine::GameObject* go : engine::GameObject::All())
    if (!go->transform()->parent()) Visit(walker, *go, "", 0, walker.base(), maxObjects, maxDepth, out);
  return out;
}

}  // namespace automation
