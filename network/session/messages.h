// The session messages: TMessage (the 13-byte header and the payload) and one subclass per
// kind. A body is: type (1 byte), userId (int64), msgIdx (int32), payload; every integer is
// big-endian. Request, RoomMsg, Publish, Ping and Pong build their payload from their fields
// in toBytes and read their fields back in fromByte; the other kinds carry the payload as it
// stands. Parsing input from the network fails with a HostError (never reads past the body):
// a body shorter than 13 bytes, a payload shorter than its fixed fields or than the opcode or
// topic length it declares, a negative topic length. Serialising fails when a required field
// is missing or an opcode or topic is longer than its length field can carry.
// `appendFrame` is the send path's form: the whole frame encoded from the fields straight into
// the caller's buffer, the data copied once (it leaves `payload` as it is). A parse copies the
// payload once; the fields read from it are views into that copy (see byte_field.h).
// A message belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "network/bytes.h"
#include "network/session/byte_field.h"
#include "network/session/message_type.h"

namespace NetEngine::session {

class FieldWriter;

class TMessage {
 public:
  virtual ~TMessage() = default;

  // "Type:Request, userId:1001, index:7"
  virtual std::string ToString() const;
  // Parses a whole body from index 0 of `rawData`; returns this message.
  virtual TMessage& fromByte(const Bytes& rawData);
  // The body (without the frame length).
  virtual Bytes toBytes();

  // Appends the frame (the 4-byte length, then the body toBytes would give) to `out`.
  void appendFrame(Bytes& out);

  static constexpr int HEADER_SIZE = 13;

  MessageType msgType;
  std::int64_t userId = 0;
  std::int32_t msgIdx = 0;
  ByteField payload;

 protected:
  explicit TMessage(MessageType type) : msgType(type) {}
  // The payload's size (checking that the fields can be serialised) and its bytes; the base
  // forms give `payload` as it stands, the five subclasses build it from their fields.
  virtual std::size_t payloadSize();
  virtual void writePayload(FieldWriter& out);
  // Builds `payload` from the fields.
  void storePayload();
};

class LogonRequest : public TMessage {
 public:
  LogonRequest() : TMessage(MessageType::LogonRequest) {}
};
class LogonReply : public TMessage {
 public:
  LogonReply() : TMessage(MessageType::LogonReply) {}
};
class LogoutRequest : public TMessage {
 public:
  LogoutRequest() : TMessage(MessageType::LogoutRequest) {}
};
class LogoutReply : public TMessage {
 public:
  LogoutReply() : TMessage(MessageType::LogoutReply) {}
};
class Response : public TMessage {
 public:
  Response() : TMessage(MessageType::Response) {}
};
class Subscribe : public TMessage {
 public:
  Subscribe() : TMessage(MessageType::Subscribe) {}
};
class Unsubscribe : public TMessage {
 public:
  Unsubscribe() : TMessage(MessageType::Unsubscribe) {}
};

// Payload: opCodeLength (1 byte, 0-255), opCode, message.
class Request : public TMessage {
 public:
  Request() : TMessage(MessageType::Request) {}
  TMessage& fromByte(const Bytes& rawData) override;
  Bytes toBytes() override;

  std::int32_t opCodeLength = 0;
  ByteField opCode;  // none when parsed with length 0
  ByteField message;

 private:
  std::size_t payloadSize() override;
  void writePayload(FieldWriter& out) override;
};

// Payload: roomID, senderID, receiverID (int32 each), opCodeLength (1 byte), opCode, message.
class RoomMsg : public TMessage {
 public:
  RoomMsg() : TMessage(MessageType::RoomMsg) {}
  TMessage& fromByte(const Bytes& rawData) override;
  Bytes toBytes() override;

  std::int32_t roomID = 0;
  std::int32_t senderID = 0;
  std::int32_t receiverID = 0;
  std::int32_t opCodeLength = 0;
  ByteField opCode;
  ByteField message;

 private:
  std::size_t payloadSize() override;
  void writePayload(FieldWriter& out) override;
};

// Payload: senderID (int64), topicLength (int16), topic, message.
class Publish : public TMessage {
 public:
  Publish() : TMessage(MessageType::Publish) {}
  TMessage& fromByte(const Bytes& rawData) override;
  Bytes toBytes() override;

  std::int64_t senderID = 0;
  std::int16_t topicLength = 0;
  ByteField topic;
  ByteField message;

 private:
  std::size_t payloadSize() override;
  void writePayload(FieldWriter& out) override;
};

// Payload: sequence, timestamp (int64 each); a pong carries back its ping's values.
class Ping : public TMessage {
 public:
  Ping() : TMessage(MessageType::Ping) {}
  TMessage& fromByte(const Bytes& rawData) override;
  Bytes toBytes() override;

  std::int64_t sequence = 0;
  std::int64_t timestamp = 0;

 private:
  std::size_t payloadSize() override;
  void writePayload(FieldWriter& out) override;
};

class Pong : public TMessage {
 public:
  Pong() : TMessage(MessageType::Pong) {}
  TMessage& fromByte(const Bytes& rawData) override;
  Bytes toBytes() override;

  std::int64_t sequence = 0;
  std::int64_t timestamp = 0;

 private:
  std::size_t payloadSize() override;
  void writePayload(FieldWriter& out) override;
};

}  // namespace NetEngine::session
