#include "ui/excute_delay.h"

#include "engine/game_object.h"
#include "engine/time.h"

std::map<std::string, engine::Ref<ExcuteDelay>> ExcuteDelay::dict;

ExcuteDelay* ExcuteDelay::Delay(std::string actionName, EndAction endAction, double delay) {
  engine::CheckSeconds(delay, "the delay of ExcuteDelay.Delay");  // NaN or -inf would run at once, +inf never
  auto* object = engine::GameObject::Create(actionName);
  auto* component = object->AddComponent<ExcuteDelay>();
  component->actionName = std::move(actionName);
  component->endAction = std::move(endAction);
  component->delay = delay;
  return component;
}

void ExcuteDelay::delaySeconds(ExcuteDelay& self, double seconds) {
  self.delay = engine::CheckSeconds(seconds, "ExcuteDelay.delay");
}

void ExcuteDelay::Update() {
  delay -= engine::Time::deltaTime();
  if (delay > 0) return;
  // Finish first: an action that throws (or destroys things) must not make this run again.
  auto action = std::move(endAction);
  endAction = nullptr;
  enabled(false);
  engine::Destroy(gameObject());
  if (action) action();
}
