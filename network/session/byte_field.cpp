/*
 * Keeps each field's bytes in shared, unchanging storage with a view beside it, so copies and
 * slices share the storage and only the view differs. Constructors either adopt a vector or go
 * through CopyOf; comparisons look at presence and content, not at who owns the bytes.
 */
#include "network/session/byte_field.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace NetEngine::session {

void AppendBytes(Bytes& out, std::span<const std::uint8_t> data) { out.insert(out.end(), data.begin(), data.end()); }

ByteField::ByteField(Bytes&& bytes) {
  auto owned = std::make_shared<const Bytes>(std::move(bytes));
  // The view points into the vector held by the shared_ptr, so moving that pointer afterwards
  // leaves it valid.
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

// The source's view is cleared too, or it would point at bytes it no longer keeps alive.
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
  if (bytes.size() < kPlacedFrom) {
    Bytes copy(bytes.begin(), bytes.end());
    return ByteField(std::move(copy));
  }
  // Half a page from the source modulo 4 KiB: the copy never runs at an aliased distance. The
  // room is left unwritten (a vector would zero it first, a second pass over the bytes).
  std::shared_ptr<std::uint8_t[]> owned(new std::uint8_t[bytes.size() + 4096]);
  const auto gap = reinterpret_cast<std::uintptr_t>(owned.get()) - reinterpret_cast<std::uintptr_t>(bytes.data());
  // With a gap of 100 the offset is 6144 - 100 = 6044, modulo 4096 = 1948, and 100 + 1948 = 2048.
  // It stays below 4096, so the extra room suffices.
  const std::size_t offset = (2048 + 4096 - gap % 4096) % 4096;
  std::memcpy(owned.get() + offset, bytes.data(), bytes.size());
  ByteField field;
  field.bytes_ = View(owned.get() + offset, bytes.size());
  field.owner_ = std::move(owned);
  field.present_ = true;
  return field;
}

ByteField ByteField::slice(std::size_t offset, std::size_t size) const {
  ByteField part;
  part.owner_ = owner_;
  part.bytes_ = bytes_.subspan(offset, size);
  // Even an empty slice is present, not none.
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
  // None and present-but-empty differ.
  return a.present_ == b.present_ && std::ranges::equal(a.bytes_, b.bytes_);
}

bool operator==(const ByteField& a, const Bytes& b) { return a.present_ && std::ranges::equal(a.bytes_, b); }

bool operator==(const ByteField& a, const std::optional<Bytes>& b) {
  return b ? a == *b : !a.present_;
}

}  // namespace NetEngine::session
