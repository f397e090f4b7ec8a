// RemoteNotification: the push-notification token. Register reads the token the app's Java
// class com.zeltravon.orbelline.firebase.FirebaseUtil has now (possibly empty) and makes the
// persistent object "RemoteNotificationUpdater", which keeps receiving "RefreshToken": every
// non-empty token that arrives replaces `token`, so a rotated token is never missed. An action
// waiting for the token is called exactly once — at SetGetTokenAction when a token is known,
// else at the first non-empty token that arrives — and then forgotten. On iPhone (the engine's
// platform at the time of the call) Register does nothing. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"

class RemoteNotification : public engine::MonoBehaviour {
 public:
  using Action = std::function<void(const std::string&)>;
  static constexpr const char* kJavaClass = "com.zeltravon.orbelline.firebase.FirebaseUtil";
  static constexpr const char* kObjectName = "RemoteNotificationUpdater";

  static inline Action getTokenAction;
  static inline engine::Ref<engine::GameObject> updateObj;
  static inline std::string token;

  static void Register();
  static void SetGetTokenAction(Action action);
  // Ignored when empty; otherwise the new token, handed to a waiting action.
  static void UpdateToken(const std::string& newToken);
  static void ClearBadge() {}

  void RefreshToken(const std::string& msg);
};
