/*
 * Collects stream bytes in one buffer and cuts frames off its front. Next advances start_ instead
 * of erasing, so several frames from one Feed come out by repeated calls, and the consumed bytes
 * are dropped later. A decoded length is remembered between calls, so the prefix of a frame that
 * arrives in pieces is judged once.
 */
#include "network/session/frame_reader.h"

#include <algorithm>

namespace NetEngine::session {

void FrameReader::Feed(std::span<const std::uint8_t> bytes) {
  if (error_ != Status::NeedMore) return;
  // Only the unfinished frame is kept, so moving it to the front stays cheap.
  if (start_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

FrameReader::Status FrameReader::Next(Bytes& body) {
  if (error_ != Status::NeedMore) return error_;
  if (!haveLength_) {
    if (buffered() < 4) return Status::NeedMore;
    const std::uint8_t* p = buffer_.data() + start_;
    length_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                        static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]));
    haveLength_ = true;
    // Both checks come before the frame size is computed, since a negative length cast to size_t
    // would become huge.
    if (length_ < 0) return error_ = Status::Negative;
    if (length_ >= limit_) return error_ = Status::TooBig;
  }
  const std::size_t frame = 4 + static_cast<std::size_t>(length_);
  if (buffered() < frame) return Status::NeedMore;
  const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + 4);
  body.assign(first, first + length_);
  start_ += frame;
  haveLength_ = false;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return Status::Frame;
}

int FrameReader::prefixBytes() const { return static_cast<int>(std::min<std::size_t>(buffered(), 4)); }

int FrameReader::bodyBytes() const {
  if (!haveLength_ || error_ != Status::NeedMore) return 0;
  // haveLength_ means the 4 prefix bytes are buffered, so the subtraction cannot wrap; the cap
  // leaves out bytes of a following frame.
  return static_cast<int>(std::min<std::size_t>(buffered() - 4, static_cast<std::size_t>(length_)));
}

Bytes FrameReader::prefix() const {
  const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(start_);
  return Bytes(first, first + prefixBytes());
}

}  // namespace NetEngine::session
