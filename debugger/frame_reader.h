// debugger::FrameReader: splits the byte stream of an editor's connection into the bodies of its
// messages ("Content-Length: N\r\n\r\n" then N bytes). Pure: bytes in, bodies out, no socket.
// Sizes come from outside, so the header and the body are bounded before anything is kept; the
// first error is sticky (the stream cannot be trusted past it and the connection is closed).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace debugger {

class FrameReader {
 public:
  static constexpr std::size_t kMaxHeader = 8 * 1024;
  static constexpr std::size_t kDefaultMaxBody = 1024 * 1024;

  explicit FrameReader(std::size_t maxBody = kDefaultMaxBody) : maxBody_(maxBody) {}

  void Feed(std::string_view bytes);
  // The next whole body, if one is buffered; none when more bytes are needed or on an error.
  std::optional<std::string> Next();

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  bool ParseHeader(std::string_view header);

  std::size_t maxBody_;
  std::string buffer_;
  std::optional<std::size_t> bodyLength_;  // set once the current message's header is read
  std::string error_;
};

}  // namespace debugger
