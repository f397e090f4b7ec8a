// engine::HostError: the one exception type the host throws for "fails with the message M".
// The Lua bridge turns it into a Lua error carrying exactly that message.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class HostError : public std::runtime_error {
 public:
  explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

// Text form of an exception: its type name, ": ", its message.
std::string DescribeException(const std::exception& e);

// A number as a refusal shows it: printf's %g, and NaN as "nan" whatever its sign bit.
std::string NumberText(double value);

}  // namespace engine
