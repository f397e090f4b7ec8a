/*
 * Catches HostError alone and copies its message out before the exception object is destroyed.
 */
#include "engine/testing/host_error_text.h"

#include "engine/error.h"

namespace engine::testing {

std::string HostErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const HostError& e) {
    return e.what();
  }
  return "no failure";
}

}  // namespace engine::testing
