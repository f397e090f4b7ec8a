// NetEngine::session::ByteField: a byte field of a session message (the payload, an opcode, a
// topic, a message's data): none, or bytes that never change once set. A parsed message copies
// its payload once and its other fields are views into that copy, so a parse copies each byte
// once; a field a sender sets holds its own bytes (an array moved in is adopted, not copied).
// Copying a field shares its bytes.
//
// It reads as a std::optional<Bytes> does: has_value, bool, `*field` and `field->` give the
// bytes as a span, value_or gives a copy, and it converts to std::optional<Bytes> (a copy) where
// a callback takes one. Like its message it belongs to one thread at a time; copies that share
// its bytes may live on other threads, since nobody writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "network/bytes.h"

namespace NetEngine::session {

// Appends `data` to `out` (whose capacity the caller reserved).
void AppendBytes(Bytes& out, std::span<const std::uint8_t> data);

class ByteField {
 public:
  using View = std::span<const std::uint8_t>;

  // Implicit, as an optional's are: `request.message = data;`.
  ByteField() = default;
  ByteField(std::nullopt_t) {}
  ByteField(const Bytes& bytes) : ByteField(CopyOf(bytes)) {}
  ByteField(Bytes&& bytes);
  ByteField(const std::optional<Bytes>& bytes);
  ByteField(std::optional<Bytes>&& bytes);
  ByteField(const ByteField&) = default;
  ByteField& operator=(const ByteField&) = default;
  // The source is left none.
  ByteField(ByteField&& other) noexcept;
  ByteField& operator=(ByteField&& other) noexcept;

  // A copy of `bytes`. A large one is placed half a page from its source modulo 4 KiB: some
  // processors copy many times slower when the target lies a little past the source modulo
  // 4 KiB, which is where the heap often puts a buffer allocated after its source.
  static ByteField CopyOf(View bytes);
  static constexpr std::size_t kPlacedFrom = 8192;  // below this the 4 KiB of room cost more
  // `size` bytes from `offset` of these bytes, sharing them; the caller checked the bounds.
  ByteField slice(std::size_t offset, std::size_t size) const;

  bool has_value() const { return present_; }
  explicit operator bool() const { return present_; }
  // The bytes (empty when none).
  const View& operator*() const { return bytes_; }
  const View* operator->() const { return &bytes_; }
  Bytes value_or(const Bytes& fallback) const;
  // A copy, for callbacks that take an optional.
  operator std::optional<Bytes>() const;

  friend bool operator==(const ByteField& a, const ByteField& b);
  friend bool operator==(const ByteField& a, const Bytes& b);
  friend bool operator==(const ByteField& a, const std::optional<Bytes>& b);

 private:
  std::shared_ptr<const void> owner_;  // keeps bytes_ alive
  View bytes_;
  bool present_ = false;
};

}  // namespace NetEngine::session
