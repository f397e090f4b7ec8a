// NetEngine::session::FrameReader: cuts a byte stream into frame bodies (a 4-byte big-endian
// length, then that many bytes). It takes bytes, never a socket: the channel worker feeds it what
// each receive returned and takes whole bodies out, so framing is tested without a network.
//
// Next gives a body, asks for more bytes, or reports an error, which is sticky: a length that is
// negative or not below the limit ends the stream (nothing is allocated for it, and later bytes
// are ignored). The reader buffers at most one unfinished frame plus the bytes of one Feed beyond
// it. While a frame is unfinished, prefixBytes/bodyBytes tell how far it got, for the log line of
// a stream that ends there. A reader belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "network/bytes.h"

namespace NetEngine::session {

class FrameReader {
 public:
  enum class Status { Frame, NeedMore, TooBig, Negative };

  // A body must be shorter than `limit` bytes.
  explicit FrameReader(std::int32_t limit) : limit_(limit) {}

  void Feed(std::span<const std::uint8_t> bytes);
  // Frame: the next body is moved into `body`. The other results leave `body` alone.
  Status Next(Bytes& body);

  // The frame being read: bytes of its length prefix buffered (0 to 4), and once the prefix is
  // complete its length and the body bytes buffered so far.
  int prefixBytes() const;
  std::int32_t length() const { return length_; }
  int bodyBytes() const;
  // The 4 prefix bytes as they arrived (after TooBig or Negative, the offending length).
  Bytes prefix() const;

 private:
  std::size_t buffered() const { return buffer_.size() - start_; }

  const std::int32_t limit_;
  Bytes buffer_;                     // unread bytes from start_ on
  std::size_t start_ = 0;            // where the frame being read begins
  bool haveLength_ = false;          // its prefix is complete
  std::int32_t length_ = 0;          // and says this
  Status error_ = Status::NeedMore;  // TooBig or Negative once the stream is broken
};

}  // namespace NetEngine::session
