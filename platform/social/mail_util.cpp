/*
 * Opens the mail composer with one static Java call that is given the main activity, and returns
 * before any Java work on iPhone.
 */
#include "platform/social/mail_util.h"

#include "engine/android/java_class.h"
#include "engine/application.h"
#include "platform/settings/android_system.h"

void MailUtil::Send(const std::string& mailAddr, const std::string& subject) {
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) return;
  engine::android::JavaClass(kJavaClass).CallStatic("sendMail", AndroidSystem::mainActivity(), mailAddr, subject);
}
