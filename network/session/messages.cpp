#include "network/session/messages.h"

#include <cstring>
#include <type_traits>

#include "engine/error.h"
#include "engine/format.h"

namespace NetEngine::session {
namespace {

// Reads the fields of a payload in order; every read is bounds-checked.
class PayloadReader {
 public:
  PayloadReader(const TMessage& m, const char* kind) : data_(*m.payload), kind_(kind) {}

  template <typename T>
  T integer(const char* field) {
    need(sizeof(T), field);
    std::make_unsigned_t<T> v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<decltype(v)>((v << 8) | data_[pos_ + i]);
    pos_ += sizeof(T);
    return static_cast<T>(v);
  }
  Bytes bytes(std::size_t size, const char* field) {
    need(size, field);
    Bytes out(data_.begin() + pos_, data_.begin() + pos_ + size);
    pos_ += size;
    return out;
  }
  Bytes rest() { return bytes(data_.size() - pos_, "message"); }
  [[noreturn]] void fail(const std::string& why) const {
    throw engine::HostError(engine::Format("cannot parse a {0} message: {1}", kind_, why));
  }

 private:
  void need(std::size_t size, const char* field) const {
    if (data_.size() - pos_ < size)
      fail(engine::Format("its {0}-byte payload ends inside {1} (needs {2} bytes at offset {3})", data_.size(), field, size,
                          pos_));
  }

  const Bytes& data_;
  const char* kind_;
  std::size_t pos_ = 0;
};

// Builds a payload of a known size in place, reusing the storage of the last one (a kept
// message is serialised again on each resend): the fixed-size integers first, then the bytes.
class PayloadWriter {
 public:
  PayloadWriter(std::optional<Bytes>& payload, std::size_t size) : out_(payload ? *payload : payload.emplace()) {
    out_.clear();
    out_.reserve(size);
  }
  template <typename T>
  void integer(T value) {
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = sizeof(T); i-- > 0;) head_[headSize_++] = static_cast<std::uint8_t>(u >> (8 * i));
  }
  void bytes(const Bytes& data) {
    flush();
    out_.insert(out_.end(), data.begin(), data.end());
  }
  void finish() { flush(); }

 private:
  void flush() {
    out_.insert(out_.end(), head_, head_ + headSize_);
    headSize_ = 0;
  }
  std::uint8_t head_[16];
  std::size_t headSize_ = 0;
  Bytes& out_;
};

const Bytes& Required(const std::optional<Bytes>& field, const char* kind, const char* name) {
  if (!field)
    throw engine::HostError(engine::Format("cannot serialise a {0} message: its {1} is missing (set it, empty if need be)",
                                           kind, name));
  return *field;
}

std::uint8_t OpCodeLength(const Bytes& opCode, const char* kind) {
  if (opCode.size() > 255)
    throw engine::HostError(engine::Format("cannot serialise a {0} message: its opcode is {1} bytes, at most 255 fit", kind,
                                           opCode.size()));
  return static_cast<std::uint8_t>(opCode.size());
}

std::optional<Bytes> OpCodeOrNone(Bytes opCode) {
  if (opCode.empty()) return std::nullopt;
  return opCode;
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
  std::uint64_t id = 0;
  for (int i = 1; i < 9; ++i) id = (id << 8) | rawData[i];
  std::uint32_t idx = 0;
  for (int i = 9; i < 13; ++i) idx = (idx << 8) | rawData[i];
  userId = static_cast<std::int64_t>(id);
  msgIdx = static_cast<std::int32_t>(idx);
  payload.emplace(rawData.begin() + HEADER_SIZE, rawData.end());
  return *this;
}

Bytes TMessage::toBytes() {
  std::uint8_t header[HEADER_SIZE];
  header[0] = static_cast<std::uint8_t>(msgType);
  const auto id = static_cast<std::uint64_t>(userId);
  for (int i = 0; i < 8; ++i) header[1 + i] = static_cast<std::uint8_t>(id >> (56 - 8 * i));
  const auto idx = static_cast<std::uint32_t>(msgIdx);
  for (int i = 0; i < 4; ++i) header[9 + i] = static_cast<std::uint8_t>(idx >> (24 - 8 * i));
  Bytes body;
  body.reserve(HEADER_SIZE + (payload ? payload->size() : 0));
  body.insert(body.end(), header, header + HEADER_SIZE);
  if (payload) body.insert(body.end(), payload->begin(), payload->end());
  return body;
}

TMessage& Request::fromByte(const Bytes& rawData) {
  TMessage::fromByte(rawData);
  PayloadReader r(*this, "Request");
  opCodeLength = r.integer<std::uint8_t>("the opcode length");
  opCode = OpCodeOrNone(r.bytes(opCodeLength, "the opcode"));
  message = r.rest();
  return *this;
}

Bytes Request::toBytes() {
  const Bytes& op = Required(opCode, "Request", "opcode");
  const Bytes& msg = Required(message, "Request", "message");
  const std::uint8_t length = OpCodeLength(op, "Request");
  opCodeLength = length;
  PayloadWriter w(payload, 1 + op.size() + msg.size());
  w.integer(length);
  w.bytes(op);
  w.bytes(msg);
  w.finish();
  return TMessage::toBytes();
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
  const Bytes& op = Required(opCode, "RoomMsg", "opcode");
  const Bytes& msg = Required(message, "RoomMsg", "message");
  const std::uint8_t length = OpCodeLength(op, "RoomMsg");
  PayloadWriter w(payload, 13 + op.size() + msg.size());
  w.integer(roomID);
  w.integer(senderID);
  w.integer(receiverID);
  w.integer(length);
  w.bytes(op);
  w.bytes(msg);
  w.finish();
  return TMessage::toBytes();
}

TMessage& Publish::fromByte(const Bytes& rawData) {
  TMessage::fromByte(rawData);
  PayloadReader r(*this, "Publish");
  senderID = r.integer<std::int64_t>("the sender id");
  topicLength = r.integer<std::int16_t>("the topic length");
  if (topicLength < 0) r.fail(engine::Format("its topic length {0} is negative", topicLength));
  topic = r.bytes(static_cast<std::size_t>(topicLength), "the topic");
  message = r.rest();
  return *this;
}

Bytes Publish::toBytes() {
  const Bytes& t = Required(topic, "Publish", "topic");
  const Bytes& msg = Required(message, "Publish", "message");
  if (t.size() > 32767)
    throw engine::HostError(
        engine::Format("cannot serialise a Publish message: its topic is {0} bytes, at most 32767 fit", t.size()));
  topicLength = static_cast<std::int16_t>(t.size());
  PayloadWriter w(payload, 10 + t.size() + msg.size());
  w.integer(senderID);
  w.integer(topicLength);
  w.bytes(t);
  w.bytes(msg);
  w.finish();
  return TMessage::toBytes();
}

namespace {

template <typename M>
void ReadPing(M& m, const char* kind) {
  PayloadReader r(m, kind);
  m.sequence = r.template integer<std::int64_t>("the sequence");
  m.timestamp = r.template integer<std::int64_t>("the timestamp");
}

template <typename M>
void WritePing(M& m) {
  PayloadWriter w(m.payload, 16);
  w.integer(m.sequence);
  w.integer(m.timestamp);
  w.finish();
}

}  // namespace

TMessage& Ping::fromByte(const Bytes& rawData) {
  TMessage::fromByte(rawData);
  ReadPing(*this, "Ping");
  return *this;
}

Bytes Ping::toBytes() {
  WritePing(*this);
  return TMessage::toBytes();
}

TMessage& Pong::fromByte(const Bytes& rawData) {
  TMessage::fromByte(rawData);
  ReadPing(*this, "Pong");
  return *this;
}

Bytes Pong::toBytes() {
  WritePing(*this);
  return TMessage::toBytes();
}

}  // namespace NetEngine::session
