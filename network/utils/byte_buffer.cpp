/*
 * Implements the buffer over one vector and one index. Every write ends in the raw-pointer
 * writeBytes, and integer reads go through readBig, which asks `need` first. The methods keep
 * position_ <= data_.size(); if that broke, the unsigned subtraction of the two would wrap to a
 * huge count and the range checks would pass wrongly.
 */
#include "network/utils/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/error.h"
#include "engine/format.h"

namespace NetEngine::utils {

// Compares with what remains instead of adding size to the position, so a huge size cannot
// overflow the test.
void ByteBuffer::need(std::size_t size, const char* what) const {
  if (data_.size() - position_ < size)
    throw engine::HostError(engine::Format("ByteBuffer.{0}: needs {1} bytes at position {2}, only {3} remain", what, size,
                                           position_, data_.size() - position_));
}

void ByteBuffer::writeBytes(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  // At position 3 of a 4-byte buffer, writing 3 bytes overwrites one, appends two and leaves the
  // position at 6, again the end.
  const std::size_t overlap = std::min(size, data_.size() - position_);
  if (overlap > 0) std::memcpy(data_.data() + position_, data, overlap);
  data_.insert(data_.end(), data + overlap, data + size);
  position_ += size;
}

template <typename T>
void ByteBuffer::writeBig(T v) {
  std::uint8_t bytes[sizeof(T)];
  auto u = static_cast<std::make_unsigned_t<T>>(v);
  // Filling from the last index down puts the lowest byte last, which is big-endian order: -2 as a
  // short becomes ff fe.
  for (std::size_t i = sizeof(T); i-- > 0;) {
    bytes[i] = static_cast<std::uint8_t>(u);
    u = static_cast<decltype(u)>(u >> 8);
  }
  writeBytes(bytes, sizeof(T));
}

template <typename T>
T ByteBuffer::readBig(const char* what) {
  // Checked before anything moves, so a failed read leaves the position where it was.
  need(sizeof(T), what);
  std::make_unsigned_t<T> u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) u = static_cast<decltype(u)>((u << 8) | data_[position_ + i]);
  position_ += sizeof(T);
  return static_cast<T>(u);
}

void ByteBuffer::writeByte(std::uint8_t b) { writeBytes(&b, 1); }
void ByteBuffer::writeShort(std::int16_t v) { writeBig(v); }
void ByteBuffer::writeInt(std::int32_t v) { writeBig(v); }
void ByteBuffer::writeLong(std::int64_t v) { writeBig(v); }
void ByteBuffer::writeBytes(const Bytes& data) { writeBytes(data.data(), data.size()); }

void ByteBuffer::writeBytes(const Bytes& data, int offset, int size) {
  // The signs are tested first because a negative int would convert to a huge size_t; the sum is
  // then formed in size_t, where two ints cannot overflow.
  if (offset < 0 || size < 0 || static_cast<std::size_t>(offset) + size > data.size())
    throw engine::HostError(engine::Format("ByteBuffer.writeBytes: {0} bytes at offset {1} run past the end of a {2}-byte array",
                                           size, offset, data.size()));
  writeBytes(data.data() + offset, static_cast<std::size_t>(size));
}

std::uint8_t ByteBuffer::readByte() { return readBig<std::uint8_t>("readByte"); }
std::int16_t ByteBuffer::readShort() { return readBig<std::int16_t>("readShort"); }
std::int32_t ByteBuffer::readInt() { return readBig<std::int32_t>("readInt"); }
std::int64_t ByteBuffer::readLong() { return readBig<std::int64_t>("readLong"); }

Bytes ByteBuffer::readBytes(int size) {
  // A negative size counts as zero.
  const std::size_t n = std::min<std::size_t>(size < 0 ? 0 : size, data_.size() - position_);
  Bytes out(data_.begin() + position_, data_.begin() + position_ + n);
  position_ += n;
  return out;
}

void ByteBuffer::readBytes(Bytes& data, int offset, int size) {
  if (offset < 0 || size < 0 || static_cast<std::size_t>(offset) + size > data.size())
    throw engine::HostError(engine::Format("ByteBuffer.readBytes: {0} bytes at offset {1} do not fit a {2}-byte array", size,
                                           offset, data.size()));
  need(static_cast<std::size_t>(size), "readBytes");
  if (size == 0) return;
  std::memcpy(data.data() + offset, data_.data() + position_, static_cast<std::size_t>(size));
  position_ += size;
}

Bytes ByteBuffer::remainData() const { return Bytes(data_.begin() + position_, data_.end()); }

ByteBuffer ByteBuffer::clone() const {
  ByteBuffer copy(remainData());
  copy.position_ = copy.data_.size();
  return copy;
}

Bytes ByteBuffer::release() {
  // The position has to return to 0 with the emptied vector, or it would point past the end.
  position_ = 0;
  return std::exchange(data_, Bytes());
}

}  // namespace NetEngine::utils
