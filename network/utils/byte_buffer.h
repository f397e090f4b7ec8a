// NetEngine::utils::ByteBuffer: a growable byte buffer with one position shared by reading and
// writing. Writes overwrite at the position and grow the buffer; integers are big-endian.
// Fixed-size reads fail with a HostError when fewer bytes remain (parsing input from the
// network never reads past the end). One thread at a time.
#pragma once

#include <cstdint>
#include <cstddef>

#include "network/bytes.h"

namespace NetEngine::utils {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(Bytes data) : data_(std::move(data)) {}

  void writeByte(std::uint8_t b);
  void writeShort(std::int16_t v);
  void writeInt(std::int32_t v);
  void writeLong(std::int64_t v);
  void writeBytes(const Bytes& data);
  void writeBytes(const Bytes& data, int offset, int size);
  void writeBytes(const std::uint8_t* data, std::size_t size);

  std::uint8_t readByte();
  std::int16_t readShort();
  std::int32_t readInt();
  std::int64_t readLong();
  // Up to `size` bytes from the position (fewer at the end).
  Bytes readBytes(int size);
  // Exactly `size` bytes into `data` from `offset`; fails when fewer remain.
  void readBytes(Bytes& data, int offset, int size);

  Bytes remainData() const;
  int remainSize() const { return static_cast<int>(data_.size() - position_); }
  int capacity() const { return static_cast<int>(data_.size()); }
  int position() const { return static_cast<int>(position_); }
  Bytes toArray() const { return data_; }
  void flip() { position_ = 0; }
  // A new buffer holding remainData(), its position at its end.
  ByteBuffer clone() const;

  // Reserves room for `size` more bytes (serialisers that know their size).
  void reserve(std::size_t size) { data_.reserve(position_ + size); }
  // Hands over the bytes held, leaving the buffer empty.
  Bytes release();

 private:
  void need(std::size_t size, const char* what) const;
  template <typename T>
  void writeBig(T v);
  template <typename T>
  T readBig(const char* what);

  Bytes data_;
  std::size_t position_ = 0;
};

}  // namespace NetEngine::utils
