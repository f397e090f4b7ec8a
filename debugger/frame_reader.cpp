/*
 * Cuts a byte stream into message bodies by their Content-Length headers. Feed only appends to the
 * buffer; Next does the work and should be called until it returns nothing, since one Feed may
 * complete several messages. The length found by ParseHeader stays set between calls until the
 * whole body has arrived. After an error both methods do nothing more.
 */
#include "debugger/frame_reader.h"

#include <cctype>

namespace debugger {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

void FrameReader::Feed(std::string_view bytes) {
  if (failed()) return;
  buffer_.append(bytes);
}

bool FrameReader::ParseHeader(std::string_view header) {
  std::optional<std::size_t> length;
  while (!header.empty()) {
    std::size_t end = header.find("\r\n");
    std::string_view line = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 2);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      error_ = "malformed header line '" + std::string(line.substr(0, 80)) + "': expected 'Name: value'";
      return false;
    }
    if (!EqualsNoCase(Trim(line.substr(0, colon)), "Content-Length")) continue;  // e.g. Content-Type
    std::string_view value = Trim(line.substr(colon + 1));
    // Nineteen digits at most keeps the sum below from overflowing a 64-bit size_t:
    // 9999999999999999999 is still under 2^64.
    if (value.empty() || value.size() > 19) {
      error_ = "bad Content-Length '" + std::string(value.substr(0, 40)) + "'";
      return false;
    }
    std::size_t n = 0;
    for (char c : value) {
      if (c < '0' || c > '9') {
        error_ = "bad Content-Length '" + std::string(value) + "': not a decimal number";
        return false;
      }
      n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    // A repeated header with the same value is accepted; two values would leave the end of the
    // body in doubt.
    if (length && *length != n) {
      error_ = "two different Content-Length headers";
      return false;
    }
    length = n;
  }
  if (!length) {
    error_ = "message without a Content-Length header";
    return false;
  }
  if (*length > maxBody_) {
    error_ = "Content-Length " + std::to_string(*length) + " is over the limit of " + std::to_string(maxBody_) + " bytes";
    return false;
  }
  bodyLength_ = *length;
  return true;
}

std::optional<std::string> FrameReader::Next() {
  if (failed()) return std::nullopt;
  if (!bodyLength_) {
    std::size_t end = buffer_.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (buffer_.size() > kMaxHeader) error_ = "message header over " + std::to_string(kMaxHeader) + " bytes";
      return std::nullopt;
    }
    // The limit is needed here too, as an oversized header may arrive together with its end in one
    // Feed.
    if (end > kMaxHeader) {
      error_ = "message header over " + std::to_string(kMaxHeader) + " bytes";
      return std::nullopt;
    }
    if (!ParseHeader(std::string_view(buffer_).substr(0, end))) return std::nullopt;
    // Drops the header and its four end bytes, so the buffer now starts at the body.
    buffer_.erase(0, end + 4);
  }
  // A length of 0 passes at once and gives an empty body, which is different from no body.
  if (buffer_.size() < *bodyLength_) return std::nullopt;
  std::string body = buffer_.substr(0, *bodyLength_);
  buffer_.erase(0, *bodyLength_);
  bodyLength_.reset();
  return body;
}

}  // namespace debugger
