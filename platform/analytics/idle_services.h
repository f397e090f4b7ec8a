// The analytics bridges that do nothing or answer fixed values: ToutiaoUtil (a single-instance
// component), FirebaseUtil and FacebookUtil (whose registrations fail at once). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/persistent_component.h"

class ToutiaoUtil : public engine::SingleInstance<ToutiaoUtil> {
 public:
  static void Init() {}
  static void Purchase(double, const std::string&) {}
  static void Common(const std::string&) {}
};

class FirebaseUtil {
 public:
  static void Init() {}
  static void Record_Tutorial_Complete(int) {}
  static void Record_Mission_Complete(int) {}
  static void Record_LevelUp(int) {}
};

class FacebookUtil {
 public:
  using Action = std::function<void()>;
  static inline const bool isLoggedIn = false;
  static inline const std::string userID, token, albumURL;
  static inline const std::string loginFailedError, cachedName;

  // Call failedAction at once when given; never successAction.
  static void Register(Action successAction, Action failedAction);
  static void Reregister(Action successAction, Action failedAction);
  static void RequestFullName() {}
  static void Init() {}
  static void CallLogin() {}
  static void RefreshToken() {}
};
