// engine::android::FakeChannelSdk: the app's channel SDK bridge com.zeltravon.orbelline.quick.QuickUtil
// played in process. Its static methods (StartInit, Login, Logout, Exit, Pay, Consume, Query,
// SetRoleInfo) are logged; init, login, logout and pay answer as the SDK does, with named
// messages to the scene object "QuickUtil" delivered on the main thread, and each step's answer
// is scriptable (SdkAnswer). A scripted failure of init or login answers "InitFailed" /
// "LoginFailed", so a caller can offer a retry. Any thread may call.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/android/call_log.h"
#include "engine/android/in_process_runtime.h"
#include "engine/mutex.h"

namespace engine::android {

// ok: answers once with success; never: no answer; fail: the failure message (pay, init and
// login have one; logout answers nothing); twice: the success message twice; switch: as ok, and a
// login is followed by a switch to the second account ("SwitchSucceed").
enum class SdkAnswer { Ok, Never, Fail, Twice, Switch };
// "ok", "never", "fail", "twice", "switch"; fails with a HostError listing them.
SdkAnswer ParseSdkAnswer(const std::string& text);

class FakeChannelSdk {
 public:
  static constexpr const char* kClassName = "com.zeltravon.orbelline.quick.QuickUtil";
  static constexpr const char* kReceiver = "QuickUtil";

  enum class Step { Init, Login, Logout, Pay };
  struct Account {
    std::string uid;
    std::string userName;
  };

  static std::shared_ptr<FakeChannelSdk> Install(InProcessRuntime& runtime);

  void answer(Step step, SdkAnswer value);
  // Every step at once (what a headless run's --sdk sets).
  void answerAll(SdkAnswer value);
  // The account a login reports (first) and the one a switch goes to (second); a switch
  // exchanges them, so the next login reports the account switched to.
  void accounts(Account first, Account second);
  // The player switches account in the SDK's own screen: "SaveCurrentUID" and "SwitchSucceed".
  void ReportSwitch();

  // The text a login or switch answer carries for `account` (compact JSON).
  static std::string LoginMessage(const Account& account);

  CallLog& log() { return log_; }

 private:
  SdkAnswer AnswerFor(Step step) const;
  void AnswerInit();
  void AnswerLogin();
  void AnswerLogout();
  void AnswerPay(const std::string& payJson);
  void Switch();

  CallLog log_;
  mutable engine::Mutex mutex_;
  std::map<Step, SdkAnswer> answers_ ORB_GUARDED_BY(mutex_);
  Account current_ ORB_GUARDED_BY(mutex_){"10001", "player10001"};
  Account other_ ORB_GUARDED_BY(mutex_){"20002", "player20002"};
};

}  // namespace engine::android
