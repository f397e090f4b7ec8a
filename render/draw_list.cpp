/*
 * Turns the scene's object tree into a flat, sorted list of things to draw. The walk goes down
 * from each root object with a context that gathers the coordinate space, alpha, clip and group
 * from the objects above, and turns each widget that would show something into an item with its
 * sort keys. Once every root has been visited, the items are sorted and handed over. Items point
 * to their widgets without owning them.
 */
#include "render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "uikit/label.h"
#include "uikit/panel.h"
#include "uikit/root.h"
#include "uikit/sprite.h"

namespace render {
namespace {

// Where a subtree draws: how its positions map to pixels, the alpha every widget above passes
// down, the clip of the panels above, its group (the nearest panel; 0: the screen's).
struct Context {
  // Points at one of the walk's two spaces, so a context must not outlive its walk.
  const ScreenSpace* space = nullptr;
  double alpha = 1;
  Clip clip;
  int group = 0;
  int groupDepth = 0;
};

// An item with the keys it is sorted by (stably: ties keep the tree's order).
struct Placed {
  int groupDepth, group, depth;
  DrawItem item;
};

// Used for one list: VisitRoot for each root in turn, then Finish once, as it moves the items out.
class Walk {
 public:
  Walk(int width, int height, AtlasLookup& atlases)
      : design_(width, height), underRoot_(ScreenSpace::UnderRoot(width, height)), atlases_(atlases) {}

  void VisitRoot(const engine::Transform& t) { Visit(t, Context{&design_}); }

  DrawList Finish() {
    // Comparing the group before the widget depth keeps panels of equal depth from interleaving:
    // everything in group 1, even a widget of depth 50, comes before a widget of depth 0 in group
    // 2. Group numbers rise in visiting order, and the screen's group 0 comes first among those of
    // depth 0.
    std::stable_sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
      if (a.groupDepth != b.groupDepth) return a.groupDepth < b.groupDepth;
      if (a.group != b.group) return a.group < b.group;
      return a.depth < b.depth;
    });
    DrawList list;
    list.reserve(placed_.size());
    for (auto& p : placed_) list.push_back(std::move(p.item));
    return list;
  }

 private:
  // The context is taken by value, so what an object changes reaches its descendants but not its
  // siblings or its parent. An inactive object ends the walk for its whole subtree.
  void Visit(const engine::Transform& t, Context context) {
    engine::GameObject* go = t.gameObject();
    if (!go->activeInHierarchy()) return;
    // The space must be set before the panel is entered, because the panel's clip region is
    // converted to pixels with it. The panel in turn comes before the widgets, so those on the
    // same object belong to its group.
    if (go->GetComponent<ui::Root>()) context.space = &underRoot_;
    if (auto* panel = go->GetComponent<ui::Panel>(); panel && panel->enabled()) EnterPanel(*panel, context);
    bool first = true;
    for (const auto& component : go->components()) {
      auto* widget = dynamic_cast<ui::Widget*>(component.get());
      if (!widget) continue;
      if (widget->enabled()) Add(*widget, context);
      // This runs after Add, which multiplies in the widget's own alpha; the other way round it
      // would count twice. In a context of 0.8, a widget of alpha 0.5 draws at 0.4 and its
      // children start from 0.4. A disabled widget is not drawn but still passes its alpha down.
      if (first) context.alpha *= widget->alpha();  // the object's widget fades what it holds
      first = false;
    }
    for (const engine::Transform* child : t.children()) Visit(*child, context);
  }

  // A panel starts a group of its own, clipped to its region within the clips above it, and
  // fades what it holds by its alpha.
  void EnterPanel(const ui::Panel& panel, Context& context) {
    // Counting starts at 1, as 0 stands for the screen's group, and runs on across roots so that
    // no two panels share a number.
    context.group = ++groups_;
    context.alpha *= panel.alpha();
    context.groupDepth = panel.depth();
    if (!panel.hasClipping()) return;
    auto corners = panel.worldCorners();
    PixelRect region = context.space->ToPixels(corners[0], corners[2]);
    context.clip.span = Intersect(context.clip.span, Covered(region));
    engine::Vector3 scale = panel.transform()->lossyScale();
    // Softness is given in the panel's own units, so it is scaled like the panel: 10 units at
    // scale 1 and 1.5 pixels per unit fade over 15 pixels. The absolute value keeps a mirrored
    // panel's softness positive.
    double softX = panel.clipSoftness().x * std::abs(scale.x) * context.space->scale();
    double softY = panel.clipSoftness().y * std::abs(scale.y) * context.space->scale();
    // Added to the regions inherited from above, so nested fades multiply. It keeps the fractional
    // rectangle, not the whole pixels of the span.
    if (softX > 0 || softY > 0) context.clip.soft.push_back({region, softX, softY});
  }

  void Add(ui::Widget& widget, const Context& context) {
    DrawItem item;
    item.widget = &widget;
    item.id = widget.GetInstanceID();
    auto corners = widget.worldCorners();
    item.rect = context.space->ToPixels(corners[0], corners[2]);
    item.colour = widget.color();
    item.colour.a = context.alpha * widget.alpha();
    item.clip = context.clip;
    // Written as a negated comparison so that a NaN alpha is dropped too.
    if (!(item.colour.a > 0) || item.rect.width() <= 0 || item.rect.height() <= 0) return;
    if (auto* sprite = dynamic_cast<ui::Sprite*>(&widget)) {
      item.kind = ItemKind::Sprite;
      const ui::Atlas* atlas = atlases_.Find(*sprite);
      auto texture = atlas ? std::dynamic_pointer_cast<engine::Texture2D>(atlas->texture()) : nullptr;
      if (!texture) return;
      item.source = atlas;
      // The upload count makes two lists differ when the texture's pixels were uploaded again
      // while the texture object stayed the same.
      item.sourceVersion = texture->appliedCount();
      item.text = sprite->spriteName();
      item.fill = sprite->fillAmount();
    } else if (auto* image = dynamic_cast<ui::Texture*>(&widget)) {
      item.kind = ItemKind::Texture;
      auto texture = std::dynamic_pointer_cast<engine::Texture2D>(image->mainTexture());
      if (!texture) return;
      item.source = texture.get();
      item.sourceVersion = texture->appliedCount();
      item.uv = image->uvRect();
    } else if (auto* label = dynamic_cast<ui::Label*>(&widget)) {
      if (label->text().empty()) return;
      item.kind = ItemKind::Label;
      ui::TextStyle style = label->style();
      item.source = style.font;
      item.text = label->text();
      item.style[0] = style.fontSize, item.style[1] = style.spacingX, item.style[2] = style.spacingY;
      item.style[3] = style.maxLines, item.style[4] = style.markup;
    } else {
      return;  // a plain widget holds others and draws nothing itself
    }
    placed_.push_back({context.groupDepth, context.group, widget.depth(), std::move(item)});
  }

  const ScreenSpace design_, underRoot_;
  AtlasLookup& atlases_;
  std::vector<Placed> placed_;
  int groups_ = 0;
};

}  // namespace

DrawList BuildDrawList(int width, int height, AtlasLookup& atlases) {
  Walk walk(width, height, atlases);
  // Only objects without a parent start a walk; the others are reached through their parents, so
  // none is listed twice.
  for (engine::GameObject* go : engine::GameObject::All())
    if (!go->transform()->parent()) walk.VisitRoot(*go->transform());
  return walk.Finish();
}

}  // namespace render
