// IntButton reports its `number` to `onClick` when clicked while enabled. ThroughNameButton
// reports the name of what lies beneath it: a ray from the event system's last hit point, just
// past the centre depth of its own box collider, along +z; nothing without a collider or a hit.
// Main thread only.
#pragma once

#include <string>

#include "engine/component.h"
#include "ui/click_callbacks.h"
#include "uikit/event_handler.h"

class IntButton : public engine::MonoBehaviour, public ui::EventHandler {
 public:
  using OnClickList = ClickCallbacks<int>;
  OnClickList onClick;
  int number = 1;

  void SetOnClick(OnClickList::Callback callback) { onClick.Set(std::move(callback)); }
  OnClickList::Entry AddOnClick(OnClickList::Callback callback) { return onClick.Add(std::move(callback)); }
  void RemoveOnClick(const OnClickList::Entry& entry) { onClick.Remove(entry); }
  void OnClick() override;
};

class ThroughNameButton : public engine::MonoBehaviour, public ui::EventHandler {
 public:
  using OnClickList = ClickCallbacks<const std::string&>;
  OnClickList onClick;

  void SetOnClick(OnClickList::Callback callback) { onClick.Set(std::move(callback)); }
  OnClickList::Entry AddOnClick(OnClickList::Callback callback) { return onClick.Add(std::move(callback)); }
  void RemoveOnClick(const OnClickList::Entry& entry) { onClick.Remove(entry); }
  void OnClick() override;
};
