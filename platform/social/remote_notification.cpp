/*
 * Holds the current push token and at most one waiting action, and brings them together in
 * HandOver. SetGetTokenAction goes there when a token is known, UpdateToken when a non-empty one
 * arrives.
 */
#include "platform/social/remote_notification.h"

#include "engine/android/java_class.h"
#include "engine/application.h"
#include "engine/persistent_component.h"
#include "platform/social/classes.h"

namespace {

void HandOver() {
  // The field is cleared before the call, so an action that sets a new one does not lose it. The
  // explicit nullptr is needed because a moved-from std::function has an unspecified value.
  RemoteNotification::Action action = std::move(RemoteNotification::getTokenAction);
  RemoteNotification::getTokenAction = nullptr;
  if (action) action(RemoteNotification::token);
}

}  // namespace

void RemoteNotification::Register() {
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) return;
  token = engine::android::JavaClass(kJavaClass).CallStatic<std::string>("getCloudMessageToken");
  if (!updateObj) {
    RegisterSocialClasses();
    updateObj = engine::CreatePersistent<RemoteNotification>(kObjectName)->gameObject();
  }
}

void RemoteNotification::SetGetTokenAction(Action action) {
  getTokenAction = std::move(action);
  if (!token.empty()) HandOver();
}

void RemoteNotification::UpdateToken(const std::string& newToken) {
  // An empty token neither erases the known one nor uses up the waiting action.
  if (newToken.empty()) return;
  token = newToken;
  HandOver();
}

void RemoteNotification::RefreshToken(const std::string& msg) { UpdateToken(msg); }
