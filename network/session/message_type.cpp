/*
 * Maps each known type code to its name, which the message's ToString and error text use.
 */
#include "network/session/message_type.h"

namespace NetEngine::session {

std::string MessageTypeName(MessageType type) {
  switch (type) {
    case MessageType::LogonRequest: return "LogonRequest";
    case MessageType::LogonReply: return "LogonReply";
    case MessageType::LogoutRequest: return "LogoutRequest";
    case MessageType::LogoutReply: return "LogoutReply";
    case MessageType::Request: return "Request";
    case MessageType::Response: return "Response";
    case MessageType::Subscribe: return "Subscribe";
    case MessageType::Publish: return "Publish";
    case MessageType::Unsubscribe: return "Unsubscribe";
    case MessageType::RoomMsg: return "RoomMsg";
    case MessageType::Ping: return "Ping";
    case MessageType::Pong: return "Pong";
  }
  // Reached by a byte cast to the enum without matching a member, such as 5, which gives "5"; a
  // scoped enum needs the cast to become a number.
  return std::to_string(static_cast<int>(type));
}

}  // namespace NetEngine::session
