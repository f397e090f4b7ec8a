// NetEngine::session::MessageType: the one-byte type code at the start of every message body.
#pragma once

#include <cstdint>
#include <string>

namespace NetEngine::session {

enum class MessageType : std::uint8_t {
  LogonRequest = 0,
  LogonReply = 1,
  LogoutRequest = 2,
  LogoutReply = 3,
  Request = 16,
  Response = 17,
  Subscribe = 32,
  Publish = 33,
  Unsubscribe = 34,
  RoomMsg = 48,
  Ping = 64,
  Pong = 65,
};

// The member name ("Request"), or the decimal code for a byte outside the table.
std::string MessageTypeName(MessageType type);

}  // namespace NetEngine::session
