/*
 * Works out how many UI pixels fill the screen's height and scales the root's object to match.
 * activeHeight is the basis for both the scale and the screen-to-UI factor, which other code gets
 * through the nearest root above an object.
 */
#include "uikit/root.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "uikit/enum_names.h"

namespace ui {
namespace {

constexpr const char* kScalingNames[] = {"PixelPerfect", "FixedSize", "FixedSizeOnMobiles"};

}  // namespace

int Root::activeHeight() const {
  bool fixed = scalingStyle == Scaling::FixedSize ||
               (scalingStyle == Scaling::FixedSizeOnMobiles && engine::Application::isMobilePlatform());
  if (fixed) return std::max(manualHeight, 1);
  int low = std::max(minimumHeight, 1);
  // The upper limit is raised to at least the lower one, since std::clamp needs ordered bounds.
  // With the default limits a screen 2000 high gives 1536.
  return std::clamp(engine::Screen::height(), low, std::max(maximumHeight, low));
}

double Root::pixelSizeAdjustment() const {
  int screen = engine::Screen::height();
  // A fixed height of 720 on a screen 1440 high gives 0.5 UI pixels per screen pixel.
  return screen > 0 ? static_cast<double>(activeHeight()) / screen : 1.0;
}

Root* Root::Find(const engine::GameObject* go) {
  for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (Root* root = t->gameObject()->GetComponent<Root>()) return root;
  return nullptr;
}

double Root::GetPixelSizeAdjustment(const engine::GameObject* go) {
  Root* root = Find(go);
  return root ? root->pixelSizeAdjustment() : 1.0;
}

void Root::UpdateScale() {
  // activeHeight is at least 1, so this never divides by zero.
  double s = 2.0 / activeHeight();
  transform()->localScale = {s, s, s};
}

const char* ScalingName(Root::Scaling scaling) { return EnumName(scaling, kScalingNames); }
Root::Scaling ParseScaling(std::string_view name) { return ParseEnum<Root::Scaling>(name, kScalingNames, "UI root scaling"); }

}  // namespace ui
