// Feeds arbitrary bodies to MessageFactory::fromBytes: every input either parses or fails with
// a HostError; a parsed message serialises again (when its fields are all present).
#include <cstddef>
#include <cstdint>

#include "engine/error.h"
#include "network/session/message_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const NetEngine::Bytes body(data, data + size);
  try {
    auto message = NetEngine::session::MessageFactory::fromBytes(body);
    (void)message->ToString();
    try {
      (void)message->toBytes();
    } catch (const engine::HostError&) {
      // A parsed empty opcode is none, which cannot be serialised again.
    }
  } catch (const engine::HostError&) {
  }
  return 0;
}
