/*
 * Switches the listed objects off at creation and on again once the delay has passed. Being
 * enabled again before that restarts the wait.
 */
#include "ui/active_delay.h"

#include "engine/game_object.h"
#include "engine/time.h"

namespace {

void SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  // Looping over a copy keeps the iteration valid if the list changes during SetActive.
  auto copy = objects;
  for (auto& obj : copy)
    if (obj) obj->SetActive(active);
}

}  // namespace

void ActiveDelay::Awake() { SetAll(objArray, false); }

void ActiveDelay::OnEnable() { startTime = static_cast<float>(engine::Time::realtimeSinceStartup()); }

void ActiveDelay::Update() {
  if (isActived || engine::Time::realtimeSinceStartup() - startTime < delay) return;
  isActived = true;
  enabled(false);
  SetAll(objArray, true);
}
