/*
 * Converts messages to and from bytes. When parsing, TMessage::fromByte fills the header and
 * copies the rest into payload, then a subclass walks that payload with a PayloadReader and keeps
 * slices of it. When writing, payloadSize checks the fields and counts their bytes, then
 * writePayload emits them through a FieldWriter; that order is required, because writePayload
 * relies on the checks. The toBytes of a kind with fields first rebuilds payload from them, while
 * appendFrame writes them straight to the caller's buffer.
 */
#include "network/session/messages.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/error.h"
#include "engine/format.h"

namespace NetEngine::session {
namespace {

using View = ByteField::View;

// Reads the fields of a payload in order; every read is bounds-checked.
class PayloadReader {
 public:
  // Holds references to the message's payload and to the span inside it, so the payload must not
  // be replaced or moved while the reader is in use.
  PayloadReader(const TMessage& m, const char* kind) : payload_(m.payload), data_(*m.payload), kind_(kind) {}

  template <typename T>
  T integer(const char* field) {
    need(sizeof(T), field);
    std::make_unsigned_t<T> v = 0;
    // Each step shifts the earlier bytes up and adds the next: 01 02 becomes 0x0102, or 258. The
    // unsigned accumulator keeps shifts out of the sign bit.
    for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<decltype(v)>((v << 8) | data_[pos_ + i]);
    pos_ += sizeof(T);
    return static_cast<T>(v);
  }
  // A view into the payload.
  ByteField bytes(std::size_t size, const char* field) {
    need(size, field);
    ByteField out = payload_.slice(pos_, size);
    pos_ += size;
    return out;
  }
  ByteField rest() { return bytes(data_.size() - pos_, "message"); }
  [[noreturn]] void fail(const std::string& why) const {
    throw engine::HostError(engine::Format("cannot parse a {0} message: {1}", kind_, why));
  }

 private:
  void need(std::size_t size, const char* field) const {
    // pos_ advances only after this check passes, so it never exceeds the size and the subtraction
    // cannot wrap, as pos_ + size could.
    if (data_.size() - pos_ < size)
      fail(engine::Format("its {0}-byte payload ends inside {1} (needs {2} bytes at offset {3})", data_.size(), field, size,
                          pos_));
  }

  const ByteField& payload_;
  const View& data_;
  const char* kind_;
  std::size_t pos_ = 0;
};

// Only none is refused; a present field of zero bytes passes. The returned view is valid only as
// long as the field's bytes are.
View Required(const ByteField& field, const char* kind, const char* name) {
  if (!field)
    throw engine::HostError(engine::Format("cannot serialise a {0} message: its {1} is missing (set it, empty if need be)",
                                           kind, name));
  return *field;
}

std::uint8_t OpCodeLength(View opCode, const char* kind) {
  // The length travels in one byte: 255 fits, while 256 would be cut to 0 by the cast.
  if (opCode.size() > 255)
    throw engine::HostError(engine::Format("cannot serialise a {0} message: its opcode is {1} bytes, at most 255 fit", kind,
                                           opCode.size()));
  return static_cast<std::uint8_t>(opCode.size());
}

// A zero length on the wire reads as none. Required refuses none, so a message parsed that way
// needs its opCode set before its fields are written again.
ByteField OpCodeOrNone(ByteField opCode) {
  if (opCode->empty()) return std::nullopt;
  return opCode;
}

}  // namespace

// Appends fields to a buffer reserved for them. Integers and short byte fields gather in a small
// array that goes in with one insert (a small frame is one copy into the buffer); longer fields
// go straight from their source, so the data is copied once and nothing is zero-filled.
class FieldWriter {
 public:
  // Reserves on top of what the buffer already holds, so earlier frames stay in place and the
  // writes that follow cause no reallocation if size is right.
  FieldWriter(Bytes& out, std::size_t size) : out_(out) { out_.reserve(out_.size() + size); }
  template <typename T>
  void integer(T value) {
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    std::uint8_t big[sizeof(T)];
    // The highest byte goes first: an int32 of 20 is written as 00 00 00 14.
    for (std::size_t i = 0; i < sizeof(T); ++i) big[i] = static_cast<std::uint8_t>(u >> (8 * (sizeof(T) - 1 - i)));
    gather(big, sizeof(T));
  }
  void bytes(View data) {
    if (data.empty()) return;  // an empty view may have no address
    if (data.size() <= sizeof(head_) - headSize_) {
      gather(data.data(), data.size());
      return;
    }
    // The gathered bytes come before this field, so they must reach the buffer first. For a
    // Request frame with a 5-byte opcode and a 1000-byte message, 4 + 13 + 1 + 5 = 23 bytes are
    // flushed here, then the message is appended directly.
    flush();
    AppendBytes(out_, data);
  }
  // Must be the last call: no destructor flushes, so bytes still gathered would be lost without
  // it.
  void finish() { flush(); }

 private:
  void gather(const std::uint8_t* data, std::size_t size) {
    // After a flush the whole array is free, which is enough for an integer's few bytes; bytes()
    // comes here only with data that already fits.
    if (size > sizeof(head_) - headSize_) flush();
    std::memcpy(head_ + headSize_, data, size);
    headSize_ += size;
  }
  void flush() {
    out_.insert(out_.end(), head_, head_ + headSize_);
    headSize_ = 0;
  }
  std::uint8_t head_[256];  // the frame length, the header, the fixed fields and short data
  std::size_t headSize_ = 0;
  Bytes& out_;
};

namespace {

void WriteHeader(const TMessage& m, FieldWriter& w) {
  w.integer(static_cast<std::uint8_t>(m.msgType));
  w.integer(m.userId);
  w.integer(m.msgIdx);
}

}  // namespace

std::string TMessage::ToString() const {
  return "Type:" + MessageTypeName(msgType) + ", userId:" + std::to_string(userId) + ", index:" + std::to_string(msgIdx);
}

TMessage& TMessage::fromByte(const Bytes& rawData) {
  if (rawData.size() < HEADER_SIZE)
    throw engine::HostError(
        engine::Format("cannot parse a message: its body is {0} bytes, shorter than the 13-byte header", rawData.size()));
  msgType = static_cast<MessageType>(rawData[0]);
  // Both numbers are built unsigned and converted at the end, so negative values come back intact.
  std::uint64_t id = 0;
  for (int i = 1; i < 9; ++i) id = (id << 8) | rawData[i];
  std::uint32_t idx = 0;
  for (int i = 9; i < 13; ++i) idx = (idx << 8) | rawData[i];
  userId = static_cast<std::int64_t>(id);
  msgIdx = static_cast<std::int32_t>(idx);
  // A body of exactly 13 bytes gives a payload that is present and empty, not none.
  payload = ByteField::CopyOf(View(rawData).subspan(HEADER_SIZE));
  return *this;
}

Bytes TMessage::toBytes() {
  Bytes body;
  FieldWriter w(body, HEADER_SIZE + (payload ? payload->size() : 0));
  WriteHeader(*this, w);
  if (payload) w.bytes(*payload);
  w.finish();
  return body;
}

void TMessage::appendFrame(Bytes& out) {
  // The field checks and the size limit both throw before the writer touches the buffer, so a
  // refused message leaves `out` as it was.
  const std::size_t size = HEADER_SIZE + payloadSize();
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw engine::HostError(engine::Format("cannot serialise a {0} message: its {1}-byte body does not fit a frame",
                                           MessageTypeName(msgType), size));
  FieldWriter w(out, 4 + size);
  // The length counts the body but not itself: a Ping has 13 + 16 = 29, and 33 bytes are appended.
  w.integer(static_cast<std::int32_t>(size));
  WriteHeader(*this, w);
  writePayload(w);
  w.finish();
}

std::size_t TMessage::payloadSize() { return payload ? payload->size() : 0; }

void TMessage::writePayload(FieldWriter& out) {
  if (payload) out.bytes(*payload);
}

void TMessage::storePayload() {
  // Built in a separate buffer and stored last, so a failed check keeps the old payload. Fields
  // that are slices of the old payload remain valid, as they share its ownership.
  Bytes out;
  FieldWriter w(out, payloadSize());
  writePayload(w);
  w.finish();
  payload = std::move(out);
}

TMessage& Request::fromByte(const Bytes& rawData) {
  // Must run first, since it fills the payload that the reader walks. A payload of 02 61 62 63
  // then gives the opcode 61 62 and the message 63.
  TMessage::fromByte(rawData);
  PayloadReader r(*this, "Request");
  opCodeLength = r.integer<std::uint8_t>("the opcode length");
  opCode = OpCodeOrNone(r.bytes(opCodeLength, "the opcode"));
  message = r.rest();
  return *this;
}

Bytes Request::toBytes() {
  storePayload();
  return TMessage::toBytes();
}

std::size_t Request::payloadSize() {
  const View op = Required(opCode, "Request", "opcode");
  const View msg = Required(message, "Request", "message");
  // Overwrites whatever the caller put in opCodeLength, so the byte that writePayload sends
  // matches the opcode.
  opCodeLength = OpCodeLength(op, "Request");
  return 1 + op.size() + msg.size();
}

void Request::writePayload(FieldWriter& out) {
  out.integer(static_cast<std::uint8_t>(opCodeLength));
  out.bytes(*opCode);
  out.bytes(*message);
}

TMessage& RoomMsg::fromByte(const Bytes& rawData) {
  TMessage::fromByte(rawData);
  PayloadReader r(*this, "RoomMsg");
  roomID = r.integer<std::int32_t>("the room id");
  senderID = r.integer<std::int32_t>("the sender id");
  receiverID = r.integer<std::int32_t>("the receiver id");
  opCodeLength = r.integer<std::uint8_t>("the opcode length");
  opCode = OpCodeOrNone(r.bytes(opCodeLength, "the opcode"));
  message = r.rest();
  return *this;
}

Bytes RoomMsg::toBytes() {
  storePayload();
  return TMessage::toBytes();
}

std::size_t RoomMsg::payloadSize() {
  const View op = Required(opCode, "RoomMsg", "opcode");
  const View msg = Required(message, "RoomMsg", "message");
  // Called for its check alone; writePayload takes the length from opCode itself, so the
  // opCodeLength member does not affect what is sent.
  OpCodeLength(op, "RoomMsg");
  // 13 is three int32 ids and the one-byte opcode length.
  return 13 + op.size() + msg.size();
}

void RoomMsg::writePayload(FieldWriter& out) {
  out.integer(roomID);
  out.integer(senderID);
  out.integer(receiverID);
  out.integer(static_cast<std::uint8_t>(opCode->size()));
  out.bytes(*opCode);
  out.bytes(*message);
}

TMessage& Publish::fromByte(const Bytes& rawData) {
  TMessage::fromByte(rawData);
  PayloadReader r(*this, "Publish");
  senderID = r.integer<std::int64_t>("the sender id");
  topicLength = r.integer<std::int16_t>("the topic length");
  // Must come before the cast below, which would turn -1 into an enormous size.
  if (topicLength < 0) r.fail(engine::Format("its topic length {0} is negative", topicLength));
  topic = r.bytes(static_cast<std::size_t>(topicLength), "the topic");
  message = r.rest();
  return *this;
}

Bytes Publish::toBytes() {
  storePayload();
  return TMessage::toBytes();
}

std::size_t Publish::payloadSize() {
  const View t = Required(topic, "Publish", "topic");
  const View msg = Required(message, "Publish", "message");
  if (t.size() > 32767)
    throw engine::HostError(
        engine::Format("cannot serialise a Publish message: its topic is {0} bytes, at most 32767 fit", t.size()));
  topicLength = static_cast<std::int16_t>(t.size());
  // 10 is the 8-byte sender id and the 2-byte topic length.
  return 10 + t.size() + msg.size();
}

void Publish::writePayload(FieldWriter& out) {
  out.integer(senderID);
  out.integer(topicLength);
  out.bytes(*topic);
  out.bytes(*message);
}

namespace {

// Ping and Pong share no base that holds these two fields, so a template serves both; `kind` only
// names the message in errors.
template <typename M>
void ReadPing(M& m, const char* kind) {
  PayloadReader r(m, kind);
  m.sequence = r.template integer<std::int64_t>("the sequence");
  m.timestamp = r.template integer<std::int64_t>("the timestamp");
}

template <typename M>
void WritePing(const M& m, FieldWriter& out) {
  out.integer(m.sequence);
  out.integer(m.timestamp);
}

}  // namespace

TMessage& Ping::fromByte(const Bytes& rawData) {
  TMessage::fromByte(rawData);
  ReadPing(*this, "Ping");
  return *this;
}

Bytes Ping::toBytes() {
  storePayload();
  return TMessage::toBytes();
}

// Two int64 values; neither can be missing, so there is nothing to check.
std::size_t Ping::payloadSize() { return 16; }

void Ping::writePayload(FieldWriter& out) { WritePing(*this, out); }

TMessage& Pong::fromByte(const Bytes& rawData) {
  TMessage::fromByte(rawData);
  ReadPing(*this, "Pong");
  return *this;
}

Bytes Pong::toBytes() {
  storePayload();
  return TMessage::toBytes();
}

std::size_t Pong::payloadSize() { return 16; }

void Pong::writePayload(FieldWriter& out) { WritePing(*this, out); }

}  // namespace NetEngine::session
