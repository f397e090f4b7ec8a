/*
 * Forwards channel SDK operations to static Java methods and routes the answers, which arrive as
 * handler calls carrying a text, to the stored actions. Init makes the receiver before starting
 * Java, and the flag set by InitSuccess lets later Init calls be answered locally. Some success
 * answers use up their action; the others leave it in place for repeated answers.
 */
#include "platform/identity/quick_util.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "platform/identity/classes.h"
#include "platform/settings/android_system.h"

using engine::android::JavaClass;

namespace {

// Calls a one-shot action: cleared first, so an action that sets a new one keeps it.
void CallOnce(QuickUtil::Action& action, const std::string& msg) {
  QuickUtil::Action taken = std::move(action);
  // A moved-from std::function has an unspecified state, so only this explicit null ensures that a
  // second message finds no action.
  action = nullptr;
  if (taken) taken(msg);
}

void Call(const QuickUtil::Action& action, const std::string& msg) {
  if (action) action(msg);
}

}  // namespace

QuickUtil* QuickUtil::EnsureInstance() {
  if (!Instance()) {
    RegisterIdentityClasses();
    engine::GameObject::Create(kObjectName)->AddComponent<QuickUtil>();
  }
  return Instance();
}

JavaClass QuickUtil::quickClass() {
  static engine::android::CachedJavaClass _quickClass(kJavaClass);
  return _quickClass.get();
}

void QuickUtil::Init(int type) {
  EnsureInstance();
  // A repeated Init ignores type and makes no Java call; it answers with an empty message.
  if (isInited) {
    CallOnce(initSuccessAction, "");
    return;
  }
  try {
    // The handle is discarded: this lookup only gets a failure logged. Execution continues either
    // way, and an exception from the call below reaches the caller.
    quickClass();
  } catch (const std::exception&) {
    engine::Debug::LogError("java class error!");
  }
  JavaClass(kJavaClass).CallStatic("StartInit", type, AndroidSystem::mainActivity());
}

void QuickUtil::Login() { quickClass().CallStatic("Login"); }
void QuickUtil::Logout() { quickClass().CallStatic("Logout"); }
void QuickUtil::Exit() { quickClass().CallStatic("Exit"); }
void QuickUtil::Pay(const std::string& payJson) { quickClass().CallStatic("Pay", payJson); }
void QuickUtil::Consume(const std::string& data) { quickClass().CallStatic("Consume", data); }
void QuickUtil::Query() { quickClass().CallStatic("Query"); }
void QuickUtil::SetRoleInfo(const std::string& infoJson) { quickClass().CallStatic("SetRoleInfo", infoJson); }

void QuickUtil::InitSuccess(const std::string& msg) {
  // Set before the action runs, so an Init made from inside it takes the early return.
  isInited = true;
  CallOnce(initSuccessAction, msg);
}
void QuickUtil::InitFailed(const std::string& msg) { Call(initFailedAction, msg); }
void QuickUtil::LoginSuccess(const std::string& msg) { Call(loginSuccessAction, msg); }
void QuickUtil::LoginFailed(const std::string& msg) { Call(loginFailedAction, msg); }
void QuickUtil::LogoutSucceed(const std::string& msg) { CallOnce(logoutSuccessAction, msg); }
void QuickUtil::SwitchSucceed(const std::string& msg) { CallOnce(switchSuccessAction, msg); }
void QuickUtil::PaySucceed(const std::string& msg) { Call(paySuccessAction, msg); }
void QuickUtil::PayFailed(const std::string& msg) { Call(payFailedAction, msg); }

void QuickUtil::SaveCurrentUID(const std::string& uid) {
  std::string key = "CHANNEL_UID_" + uid;
  // For uid "42" the key is CHANNEL_UID_42: the first call reads 0 and stores 1, the next reads 1
  // and writes nothing.
  if (engine::PlayerPrefs::GetInt(key, 0) <= 0) engine::PlayerPrefs::SetInt(key, 1);
}
