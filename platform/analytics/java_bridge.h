// The analytics bridges' access to their Java classes: one cached class handle per class name,
// and the guard of the boot's calls, which must never stop the boot's flow (a Java error is
// logged without the call's arguments and swallowed). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/android/java_class.h"

namespace analytics {

// The handle of the Java class, made on first use and kept for the process (made anew for a
// newly installed runtime).
engine::android::JavaClass JavaClassNamed(const char* className);
// Runs `call`; an exception is logged as "<what> failed: <error>" and not rethrown.
void CallForBoot(const std::string& what, const std::function<void()>& call);

}  // namespace analytics
