/*
 * Records mail requests in a log and sends no message back.
 */
#include "engine/android/fake_mail.h"

namespace engine::android {

std::shared_ptr<FakeMail> FakeMail::Install(InProcessRuntime& runtime) {
  auto fake = std::make_shared<FakeMail>();
  InProcessClass cls(kClassName);
  cls.Static("sendMail", [fake](JavaObject activity, std::string address, std::string subject) {
    // A null activity throws before logging, so the refused request leaves no line.
    RequireActivity(activity, "MailUI.sendMail");
    fake->log_.Add("sendMail", {address, subject});
  });
  runtime.Register(std::move(cls));
  return fake;
}

}  // namespace engine::android
