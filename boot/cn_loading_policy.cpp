/*
 * Keeps one pair of callbacks, replaced by each Show, and sends both buttons through one routine
 * that runs the chosen callback before hiding the panel.
 */
#include "boot/cn_loading_policy.h"

#include "engine/game_object.h"

void CNLoadingPolicy::Start() {
  if (yesBtnObj) ui::EventDelegate::Add(yesBtnObj->onClick, ui::CallWhileAlive(this, &CNLoadingPolicy::YesClick));
  if (noBtnObj) ui::EventDelegate::Add(noBtnObj->onClick, ui::CallWhileAlive(this, &CNLoadingPolicy::NoClick));
}

void CNLoadingPolicy::Show(Callback yesCallback, Callback noCallback) {
  _yesCallback = std::move(yesCallback);
  _NoClick = std::move(noCallback);
  gameObject()->SetActive(true);
}

void CNLoadingPolicy::RunThenClose(const Callback& callback) {
  // Taken before the callback so that nothing after it needs this component, which the callback
  // might destroy.
  engine::Ref<engine::GameObject> panel(gameObject());
  Callback run = callback;  // the callback may show the panel again, replacing it
  if (run) run();
  if (panel) panel->SetActive(false);
}

void CNLoadingPolicy::YesClick() { RunThenClose(_yesCallback); }
void CNLoadingPolicy::NoClick() { RunThenClose(_NoClick); }
