// MailUtil: opens the phone's mail composer through the app's Java class
// com.zeltravon.orbelline.ui.MailUI ("sendMail", on the calling thread). On iPhone (the engine's
// platform at the time of the call) it does nothing. Errors of the Java side reach the caller.
// Main thread only.
#pragma once

#include <string>

class MailUtil {
 public:
  static constexpr const char* kJavaClass = "com.zeltravon.orbelline.ui.MailUI";
  static void Send(const std::string& mailAddr, const std::string& subject);
};
