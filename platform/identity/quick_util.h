// QuickUtil: the channel SDK bridge. Its static operations each call one static method of the
// app's Java class com.zeltravon.orbelline.quick.QuickUtil; the SDK answers with named messages
// to the scene object "QuickUtil" (the single persistent QuickUtil component), which call the
// actions below. Init, logout and switch success actions are one-shot (cleared before their
// call); the others stay until replaced. A repeated Init once the SDK is initialised only calls
// (and clears) the init action: the SDK is never started twice, so a restarted boot logs in once.
// Init and login failures arrive as "InitFailed" / "LoginFailed", so the boot can offer a retry.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/android/java_class.h"
#include "engine/persistent_component.h"

class QuickUtil : public engine::SingleInstance<QuickUtil> {
 public:
  using Action = std::function<void(const std::string&)>;
  static constexpr const char* kJavaClass = "com.zeltravon.orbelline.quick.QuickUtil";
  static constexpr const char* kObjectName = "QuickUtil";

  static inline bool isInited = false;
  static inline Action initSuccessAction, loginSuccessAction, logoutSuccessAction, switchSuccessAction,
      paySuccessAction, payFailedAction;
  static inline Action initFailedAction, loginFailedAction;

  // The live instance, or null.
  static QuickUtil* INSTANCE() { return Instance(); }
  // The live instance, making the scene object "QuickUtil" with one when there is none.
  static QuickUtil* EnsureInstance();

  // `type`: the boot passes 1 or 2. Makes sure the receiver exists first.
  static void Init(int type);
  static void Login();
  static void Logout();
  static void Exit();
  static void Pay(const std::string& payJson);
  static void Consume(const std::string& data);
  static void Query();
  static void SetRoleInfo(const std::string& infoJson);

  // Messages from the Java side.
  void InitSuccess(const std::string& msg);
  void InitFailed(const std::string& msg);
  void LoginSuccess(const std::string& msg);
  void LoginFailed(const std::string& msg);
  void LogoutSucceed(const std::string& msg);
  void SwitchSucceed(const std::string& msg);
  void PaySucceed(const std::string& msg);
  void PayFailed(const std::string& msg);
  void SaveCurrentUID(const std::string& uid);

 private:
  static engine::android::JavaClass quickClass();
};
