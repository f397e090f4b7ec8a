/*
 * A present field pairs a span with a shared owner of the memory it points into; none has neither.
 * New memory enters through the constructor that takes a Bytes rvalue, where the copying paths end
 * too. From there slice cuts further spans under the same owner, so a slice stays valid after the
 * field it came from is gone.
 */
#include "network/session/byte_field.h"

#include <algorithm>
#include <utility>

namespace NetEngine::session {

void AppendBytes(Bytes& out, std::span<const std::uint8_t> data) {
  constexpr std::size_t kStep = 2048;
  // 5000 bytes go in as 2048, 2048 and 904; empty data never enters the loop.
  for (std::size_t done = 0; done < data.size(); done += kStep) {
    const auto piece = data.subspan(done, std::min(kStep, data.size() - done));
    out.insert(out.end(), piece.begin(), piece.end());
  }
}

ByteField::ByteField(Bytes&& bytes) {
  auto owned = std::make_shared<const Bytes>(std::move(bytes));
  // The span points at the bytes inside the shared vector; moving the pointer to that vector
  // afterwards does not move them.
  bytes_ = View(*owned);
  owner_ = std::move(owned);
  present_ = true;
}

ByteField::ByteField(const std::optional<Bytes>& bytes) {
  if (bytes) *this = CopyOf(*bytes);
}

ByteField::ByteField(std::optional<Bytes>&& bytes) {
  if (bytes) *this = ByteField(std::move(*bytes));
}

// A defaulted move would leave the source's span and flag set without an owner, so both are reset
// here.
ByteField::ByteField(ByteField&& other) noexcept
    : owner_(std::move(other.owner_)), bytes_(std::exchange(other.bytes_, View())),
      present_(std::exchange(other.present_, false)) {}

ByteField& ByteField::operator=(ByteField&& other) noexcept {
  if (this != &other) {
    owner_ = std::move(other.owner_);
    bytes_ = std::exchange(other.bytes_, View());
    present_ = std::exchange(other.present_, false);
  }
  return *this;
}

ByteField ByteField::CopyOf(View bytes) {
  Bytes copy;
  copy.reserve(bytes.size());
  AppendBytes(copy, bytes);
  return ByteField(std::move(copy));
}

ByteField ByteField::slice(std::size_t offset, std::size_t size) const {
  ByteField part;
  part.owner_ = owner_;
  part.bytes_ = bytes_.subspan(offset, size);
  part.present_ = true;
  return part;
}

Bytes ByteField::value_or(const Bytes& fallback) const {
  if (!present_) return fallback;
  Bytes copy;
  copy.reserve(bytes_.size());
  AppendBytes(copy, bytes_);
  return copy;
}

ByteField::operator std::optional<Bytes>() const {
  if (!present_) return std::nullopt;
  return value_or(Bytes{});
}

bool operator==(const ByteField& a, const ByteField& b) {
  // Presence counts, so none differs from a present field of zero bytes although both spans are
  // empty.
  return a.present_ == b.present_ && std::ranges::equal(a.bytes_, b.bytes_);
}

bool operator==(const ByteField& a, const Bytes& b) { return a.present_ && std::ranges::equal(a.bytes_, b); }

bool operator==(const ByteField& a, const std::optional<Bytes>& b) {
  return b ? a == *b : !a.present_;
}

}  // namespace NetEngine::session
