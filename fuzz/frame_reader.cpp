// Feeds an arbitrary byte stream to a FrameReader in pieces whose sizes the input's first byte
// chooses, as receives would return it, and parses every frame it gives: nothing but whole
// bodies, NeedMore or a sticky error comes out, and no body reaches the limit. Declared lengths
// up to the limit are reachable, so large allocations are tried.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/error.h"
#include "network/io/channel_main_worker.h"
#include "network/session/frame_reader.h"
#include "network/session/message_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using NetEngine::session::FrameReader;
  constexpr std::int32_t kLimit = NetEngine::io::ChannelMainWorker::RECV_BUFFER_SIZE;
  const std::size_t piece = 1 + data[0];
  FrameReader reader(kLimit);
  NetEngine::Bytes body;
  for (std::size_t at = 1; at < size;) {
    const std::size_t n = std::min(piece, size - at);
    reader.Feed({data + at, n});
    at += n;
    FrameReader::Status status;
    while ((status = reader.Next(body)) == FrameReader::Status::Frame) {
      if (body.size() >= static_cast<std::size_t>(kLimit)) std::abort();
      try {
        (void)NetEngine::session::MessageFactory::fromBytes(body)->ToString();
      } catch (const engine::HostError&) {
      }
    }
    if (status != FrameReader::Status::NeedMore) {
      if (reader.Next(body) != status) std::abort();  // errors are sticky
      return 0;
    }
  }
  return 0;
}
