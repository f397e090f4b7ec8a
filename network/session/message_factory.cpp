/*
 * Picks the message class from one type byte, then lets that new object's virtual fromByte read
 * the header and fields. A refused code throws before any parsing starts, and a parse that throws
 * releases the half-filled message with its shared_ptr.
 */
#include "network/session/message_factory.h"

#include "engine/error.h"
#include "engine/format.h"

namespace NetEngine::session {
namespace {

std::shared_ptr<TMessage> Create(std::uint8_t code) {
  // The enum's underlying type is uint8_t, so any byte may be cast to it; one with no case, such
  // as 5, falls through to the throw.
  switch (static_cast<MessageType>(code)) {
    case MessageType::LogonRequest: return std::make_shared<LogonRequest>();
    case MessageType::LogonReply: return std::make_shared<LogonReply>();
    case MessageType::LogoutRequest: return std::make_shared<LogoutRequest>();
    case MessageType::LogoutReply: return std::make_shared<LogoutReply>();
    case MessageType::Request: return std::make_shared<Request>();
    case MessageType::Response: return std::make_shared<Response>();
    case MessageType::Subscribe: return std::make_shared<Subscribe>();
    case MessageType::Publish: return std::make_shared<Publish>();
    case MessageType::RoomMsg: return std::make_shared<RoomMsg>();
    case MessageType::Ping: return std::make_shared<Ping>();
    case MessageType::Pong: return std::make_shared<Pong>();
    case MessageType::Unsubscribe: break;  // never accepted from the server
  }
  throw engine::HostError(engine::Format("cannot parse a message: type code {0} is not accepted", code));
}

}  // namespace

std::shared_ptr<TMessage> MessageFactory::fromBytes(const Bytes& rawData, int offset) {
  // An empty body is refused even at offset 0, since 0 >= 0 holds, so the index below stays in
  // range.
  if (offset < 0 || static_cast<std::size_t>(offset) >= rawData.size())
    throw engine::HostError(
        engine::Format("cannot parse a message: no type byte at offset {0} of a {1}-byte body", offset, rawData.size()));
  std::shared_ptr<TMessage> message = Create(rawData[offset]);
  message->fromByte(rawData);
  return message;
}

}  // namespace NetEngine::session
