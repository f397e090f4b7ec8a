/*
 * Registers a channel SDK class whose static methods log the call and, for init, login, logout and
 * pay, answer with messages chosen by the scripted SdkAnswer of that step. The scripts and the two
 * accounts share mutex_, while the log has its own lock. Values are copied out under mutex_ and
 * sent after it is released, so no message goes out with the lock held. The registered methods own
 * the fake through a shared_ptr, so it lives at least as long as they do.
 */
#include "engine/android/fake_channel_sdk.h"

#include <nlohmann/json.hpp>

#include "engine/error.h"

namespace engine::android {
namespace {

void Send(const std::string& method, const std::string& text) {
  InProcessRuntime::SendMessage(FakeChannelSdk::kReceiver, method, text);
}

}  // namespace

SdkAnswer ParseSdkAnswer(const std::string& text) {
  static const std::map<std::string, SdkAnswer> kNames = {{"ok", SdkAnswer::Ok},
                                                          {"never", SdkAnswer::Never},
                                                          {"fail", SdkAnswer::Fail},
                                                          {"twice", SdkAnswer::Twice},
                                                          {"switch", SdkAnswer::Switch}};
  // The match is exact and case-sensitive: "OK" is refused.
  auto it = kNames.find(text);
  if (it == kNames.end())
    throw HostError("unknown channel SDK answer '" + text + "': use ok, never, fail, twice or switch");
  return it->second;
}

std::shared_ptr<FakeChannelSdk> FakeChannelSdk::Install(InProcessRuntime& runtime) {
  auto fake = std::make_shared<FakeChannelSdk>();
  InProcessClass cls(kClassName);
  cls.Static("StartInit", [fake](int type, JavaObject activity) {
       // Checked before logging, so a null activity leaves neither a log line nor an answer.
       RequireActivity(activity, "QuickUtil.StartInit");
       fake->log_.Add("StartInit", {std::to_string(type)});
       fake->AnswerInit();
     })
      .Static("Login", [fake] {
        fake->log_.Add("Login");
        fake->AnswerLogin();
      })
      .Static("Logout", [fake] {
        fake->log_.Add("Logout");
        fake->AnswerLogout();
      })
      .Static("Exit", [fake] { fake->log_.Add("Exit"); })
      .Static("Pay", [fake](std::string payJson) {
        fake->log_.Add("Pay", {payJson});
        fake->AnswerPay(payJson);
      })
      .Static("Consume", [fake](std::string data) { fake->log_.Add("Consume", {data}); })
      .Static("Query", [fake] { fake->log_.Add("Query"); })
      .Static("SetRoleInfo", [fake](std::string infoJson) { fake->log_.Add("SetRoleInfo", {infoJson}); });
  runtime.Register(std::move(cls));
  return fake;
}

void FakeChannelSdk::answer(Step step, SdkAnswer value) {
  engine::MutexLock lock(mutex_);
  answers_[step] = value;
}

void FakeChannelSdk::answerAll(SdkAnswer value) {
  // The lock is taken anew for each step, so a call arriving in between can see some steps with
  // the new answer and others with the old.
  for (Step step : {Step::Init, Step::Login, Step::Logout, Step::Pay}) answer(step, value);
}

void FakeChannelSdk::accounts(Account first, Account second) {
  engine::MutexLock lock(mutex_);
  current_ = std::move(first);
  other_ = std::move(second);
}

SdkAnswer FakeChannelSdk::AnswerFor(Step step) const {
  engine::MutexLock lock(mutex_);
  auto it = answers_.find(step);
  // A step that was never scripted answers with plain success.
  return it == answers_.end() ? SdkAnswer::Ok : it->second;
}

std::string FakeChannelSdk::LoginMessage(const Account& account) {
  // The JSON library sorts object keys, so the text is
  // {"token":"token-10001","uid":"10001","userName":"player10001"} for the first default account,
  // whatever the order here.
  return nlohmann::json{{"uid", account.uid}, {"userName", account.userName}, {"token", "token-" + account.uid}}.dump();
}

void FakeChannelSdk::AnswerInit() {
  switch (AnswerFor(Step::Init)) {
    case SdkAnswer::Never: return;
    case SdkAnswer::Fail: Send("InitFailed", "channel SDK initialisation failed: no network"); return;
    // Sends the first message and falls through for the second.
    case SdkAnswer::Twice: Send("InitSuccess", ""); [[fallthrough]];
    case SdkAnswer::Ok:
    // Only a login can be followed by a switch, so for init this is the same as Ok.
    case SdkAnswer::Switch: Send("InitSuccess", ""); return;
  }
}

void FakeChannelSdk::AnswerLogin() {
  // Read once, so a script changed during the login cannot mix two kinds of answer.
  SdkAnswer answer = AnswerFor(Step::Login);
  if (answer == SdkAnswer::Never) return;
  if (answer == SdkAnswer::Fail) {
    Send("LoginFailed", "channel login failed: the player closed the login screen");
    return;
  }
  Account account;
  {
    engine::MutexLock lock(mutex_);
    // One copy serves all the messages below, so they name the same account even if a switch
    // happens meanwhile.
    account = current_;
  }
  Send("SaveCurrentUID", account.uid);
  Send("LoginSuccess", LoginMessage(account));
  if (answer == SdkAnswer::Twice) Send("LoginSuccess", LoginMessage(account));
  // With the default accounts the receiver gets SaveCurrentUID 10001, LoginSuccess, SaveCurrentUID
  // 20002 and SwitchSucceed, in that order.
  if (answer == SdkAnswer::Switch) Switch();
}

void FakeChannelSdk::AnswerLogout() {
  SdkAnswer answer = AnswerFor(Step::Logout);
  // Logout has no failure message, so Fail is as silent as Never.
  if (answer == SdkAnswer::Never || answer == SdkAnswer::Fail) return;
  Send("LogoutSucceed", "");
  if (answer == SdkAnswer::Twice) Send("LogoutSucceed", "");
}

void FakeChannelSdk::AnswerPay(const std::string& payJson) {
  switch (AnswerFor(Step::Pay)) {
    case SdkAnswer::Never: return;
    case SdkAnswer::Fail: Send("PayFailed", "payment cancelled by the player"); return;
    // The success message carries the caller's payJson back unchanged, here twice by falling
    // through.
    case SdkAnswer::Twice: Send("PaySucceed", payJson); [[fallthrough]];
    case SdkAnswer::Ok:
    case SdkAnswer::Switch: Send("PaySucceed", payJson); return;
  }
}

void FakeChannelSdk::ReportSwitch() {
  // The parentheses set the player's act apart from calls made by the app. A switch that follows a
  // scripted login goes straight to Switch and leaves no such line.
  log_.Add("(player switches account)");
  Switch();
}

void FakeChannelSdk::Switch() {
  Account account;
  {
    engine::MutexLock lock(mutex_);
    // Exchanging the two instead of overwriting current_ means that a second switch returns to the
    // first account.
    std::swap(current_, other_);
    account = current_;
  }
  Send("SaveCurrentUID", account.uid);
  Send("SwitchSucceed", LoginMessage(account));
}

}  // namespace engine::android
