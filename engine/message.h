// What GameObject::SendMessage carries: the method's one argument (none, a bool such as a press
// flag, or text), and whether a message nobody receives is an error.
#pragma once

#include <string>
#include <variant>

namespace engine {

using MessageArgument = std::variant<std::monostate, bool, std::string>;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// "none", "a bool" or "text", for messages about a mismatched argument.
inline const char* ArgumentKind(const MessageArgument& arg) {
  switch (arg.index()) {
    case 1: return "a bool";
    case 2: return "text";
    default: return "none";
  }
}

}  // namespace engine
