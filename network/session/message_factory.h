// NetEngine::session::MessageFactory: turns a received body into the message of its kind.
// Codes 0, 1, 2, 3, 16, 17, 32, 33, 48, 64 and 65 are accepted; any other (34 included) is
// refused with a HostError, as is a malformed body (see messages.h). Any thread.
#pragma once

#include <memory>

#include "network/bytes.h"
#include "network/session/messages.h"

namespace NetEngine::session {

class MessageFactory {
 public:
  // Reads the type at `offset`; the message itself always parses from index 0 of `rawData`.
  static std::shared_ptr<TMessage> fromBytes(const Bytes& rawData, int offset);
  static std::shared_ptr<TMessage> fromBytes(const Bytes& rawData) { return fromBytes(rawData, 0); }
};

}  // namespace NetEngine::session
