/*
 * Checks the session protocol byte by byte: messages are built field by field, serialised,
 * compared with literal arrays and parsed back through MessageFactory, while bad bodies and unset
 * fields must fail with engine::HostError. Because the expected bytes are written out rather than
 * produced by the encoder, an encoder and a decoder that drift together still fail. A well-formed
 * body is a 13-byte header (one type byte, an eight-byte user id, a four-byte index, big-endian)
 * and then the payload. The later tests cover the helpers underneath, BinUtils and ByteBuffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/error.h"
#include "network/bin_utils.h"
#include "network/session/message_factory.h"
#include "network/session/messages.h"
#include "network/utils/byte_buffer.h"

namespace {

using namespace NetEngine;
using namespace NetEngine::session;

Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// `body` is what toBytes must yield, without the length prefix that appendFrame puts in front.
struct EncodeCase {
  const char* name;
  std::function<std::shared_ptr<TMessage>()> make;
  Bytes body;
  bool reserialises = true;  // false where parsing leaves a field none
};

TEST(WireFormat, EveryKindSerialisesToItsExactBytesAndParsesBackToThem) {
  const Bytes header5_3 = B({0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 3});
  const std::vector<EncodeCase> cases = {
      {"login request",
       [] {
         auto m = std::make_shared<Request>();
         m->userId = 5;
         m->msgIdx = 3;
         m->opCode = BinUtils::toBytes("login");
         m->message = B({1, 2});
         return m;
       },
       Concat({B({0x10}), header5_3, B({5, 0x6c, 0x6f, 0x67, 0x69, 0x6e, 1, 2})})},
      {"request with an empty opcode",
       [] {
         auto m = std::make_shared<Request>();
         m->userId = 5;
         m->msgIdx = 3;
         // Set but empty, which serialises as a length byte of 0; leaving the opcode none would
         // make toBytes throw.
         m->opCode = Bytes{};
         m->message = B({9, 8});
         return m;
       },
       Concat({B({0x10}), header5_3, B({0, 9, 8})}), false},
      {"publish of a one-byte topic",
       [] {
         auto m = std::make_shared<Publish>();
         m->userId = 5;
         // Eight different bytes, so any slip in byte order shows. The topic's length after it
         // takes two bytes (0, 1), unlike the one-byte opcode length of a request.
         m->senderID = 0x0102030405060708;
         m->topic = BinUtils::toBytes("t");
         m->message = Bytes{};
         return m;
       },
       Concat({B({0x21, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0}), B({1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 0x74})})},
      {"ping with sequence 0",
       [] {
         auto m = std::make_shared<Ping>();
         m->timestamp = 0x0000018C0A0B0C0D;
         return m;
       },
       Concat({B({0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), B({0, 0, 0, 0, 0, 0, 0, 0}),
               B({0, 0, 1, 0x8C, 0x0A, 0x0B, 0x0C, 0x0D})})},
      {"pong carries the ping's values",
       [] {
         auto m = std::make_shared<Pong>();
         m->sequence = 2;
         m->timestamp = -1;
         return m;
       },
       Concat({B({0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), B({0, 0, 0, 0, 0, 0, 0, 2}),
               B({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})})},
      {"acknowledgement response is a bare header",
       [] {
         auto m = std::make_shared<Response>();
         m->userId = 5;
         m->msgIdx = 3;
         return m;
       },
       Concat({B({0x11}), header5_3})},
      {"room message",
       [] {
         auto m = std::make_shared<RoomMsg>();
         m->userId = 5;
         m->msgIdx = 3;
         // Three four-byte ids come first, then a one-byte opcode length, the opcode, and the
         // message up to the end of the body without a length of its own. Sender -2 becomes ff ff
         // ff fe.
         m->roomID = 7;
         m->senderID = -2;
         m->receiverID = 0x01020304;
         m->opCode = BinUtils::toBytes("go");
         m->message = B({0xAA});
         return m;
       },
       Concat({B({0x30}), header5_3,
               B({0, 0, 0, 7, 0xff, 0xff, 0xff, 0xfe, 1, 2, 3, 4, 2, 0x67, 0x6f, 0xAA})})},
      {"logon request carries its data as the payload",
       [] {
         auto m = std::make_shared<LogonRequest>();
         // No length goes before the payload: the bytes after the header are the whole of it, so
         // this body is 13 + 3 bytes.
         m->payload = BinUtils::toBytes("tok");
         return m;
       },
       Concat({B({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), B({0x74, 0x6f, 0x6b})})},
      {"subscribe carries the topic as the payload",
       [] {
         auto m = std::make_shared<Subscribe>();
         m->userId = 5;
         m->payload = BinUtils::toBytes("news");
         return m;
       },
       Concat({B({0x20, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0}), BinUtils::toBytes("news")})},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<TMessage> message = c.make();
    const Bytes body = message->toBytes();
    EXPECT_EQ(BinUtils::getSimpleHex(body), BinUtils::getSimpleHex(c.body));
    // The marker byte 0xee shows that appendFrame adds to the buffer instead of replacing its
    // content.
    Bytes frame = B({0xee});
    message->appendFrame(frame);
    EXPECT_EQ(frame, Concat({B({0xee}), BinUtils::toByteArray(static_cast<int>(body.size())), body}))
        << "the frame is the length and the same body, after what the buffer held";
    std::shared_ptr<TMessage> parsed = MessageFactory::fromBytes(body);
    EXPECT_EQ(parsed->msgType, message->msgType);
    EXPECT_EQ(parsed->ToString(), message->ToString());
    // After an empty opcode the parsed request holds none, and toBytes refuses none, so calling it
    // for that row would throw.
    if (c.reserialises) {
      EXPECT_EQ(parsed->toBytes(), body) << "parsing keeps every field";
    }
  }
}

TEST(WireFormat, RequestFrameIsTheBigEndianLengthThenTheBody) {
  Request request;
  request.userId = 5;
  request.msgIdx = 3;
  request.opCode = BinUtils::toBytes("login");
  request.message = B({1, 2});
  const Bytes body = request.toBytes();
  // 13 header bytes, 1 for the opcode length, 5 for "login" and 2 of message make 21, or 0x15. The
  // four-byte prefix counts only the body, so the frame is 25.
  ASSERT_EQ(body.size(), 21u);
  EXPECT_EQ(request.opCodeLength, 5);
  const Bytes frame = Concat({BinUtils::toByteArray(static_cast<int>(body.size())), body});
  EXPECT_EQ(frame.size(), 25u);
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), B({0, 0, 0, 0x15}));
}

TEST(WireFormat, ParsedFieldsFollowTheTables) {
  // 0x03E9 is 1001. The payload 0, 1, 2 splits into an opcode length of 0 and the message 1, 2,
  // while `payload` itself keeps all three bytes.
  auto request = std::dynamic_pointer_cast<Request>(
      MessageFactory::fromBytes(Concat({B({0x10, 0, 0, 0, 0, 0, 0, 0x03, 0xE9, 0, 0, 0, 7}), B({0, 1, 2})})));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->ToString(), "Type:Request, userId:1001, index:7");
  EXPECT_FALSE(request->opCode.has_value()) << "an empty opcode parses as none";
  EXPECT_EQ(request->message, B({1, 2}));
  EXPECT_EQ(request->payload, B({0, 1, 2}));

  auto room = std::dynamic_pointer_cast<RoomMsg>(MessageFactory::fromBytes(
      Concat({B({0x30, 0, 0, 0, 0, 0, 0, 0x03, 0xE9, 0, 0, 0, 4}), B({0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 2, 0, 5})})));
  ASSERT_TRUE(room);
  EXPECT_EQ(room->opCodeLength, 0);
  EXPECT_FALSE(room->opCode.has_value()) << "a room message's empty opcode parses as none too";
  EXPECT_EQ(room->message, B({5}));

  auto publish = std::dynamic_pointer_cast<Publish>(MessageFactory::fromBytes(
      Concat({B({0x21, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0}), B({0, 0, 0, 0, 0, 0, 0, 9, 0, 2, 0x61, 0x62})})));
  ASSERT_TRUE(publish);
  EXPECT_EQ(publish->senderID, 9);
  EXPECT_EQ(publish->topicLength, 2);
  EXPECT_EQ(BinUtils::fromBytes(*publish->topic), "ab");
  EXPECT_EQ(publish->message, Bytes{}) << "the trailing message may be empty";

  // A body that is only a header is valid here: its payload is empty, not none. Both integers are
  // signed, so ff ... fe reads as -2 and 80 00 00 00 as the lowest 32-bit value.
  auto reply = MessageFactory::fromBytes(Concat({B({1, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe, 0x80, 0, 0, 0})}));
  EXPECT_EQ(reply->userId, -2);
  EXPECT_EQ(reply->msgIdx, INT32_MIN);
  EXPECT_EQ(reply->payload, Bytes{});
  EXPECT_EQ(reply->ToString(), "Type:LogonReply, userId:-2, index:-2147483648");
}

TEST(WireFormat, ParsedFieldsAreViewsIntoOneCopyOfThePayloadThatOutlivesTheMessage) {
  Bytes body = Concat({B({0x10, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 3}), B({2, 0x6f, 0x70, 7, 8, 9})});
  auto request = std::dynamic_pointer_cast<Request>(MessageFactory::fromBytes(body));
  ASSERT_TRUE(request);
  // Offset 13 is where the payload starts in the input. Within the copy, byte 0 is the opcode
  // length 2, the opcode takes bytes 1 and 2, and the message begins at byte 3.
  EXPECT_NE(request->payload->data(), body.data() + 13) << "the payload is a copy";
  EXPECT_EQ(request->opCode->data(), request->payload->data() + 1) << "the opcode is not copied again";
  EXPECT_EQ(request->message->data(), request->payload->data() + 3) << "nor is the data";
  ByteField kept = request->message;
  // With the input zeroed and the request dropped, `kept` can only hold the right values if it
  // shares ownership of the copied payload.
  std::fill(body.begin(), body.end(), 0);
  request.reset();
  EXPECT_EQ(kept, B({7, 8, 9})) << "a field keeps its bytes alive";
  ByteField moved = std::move(kept);
  EXPECT_FALSE(kept.has_value()) << "a moved-from field is none";
  const std::optional<Bytes> copied = moved;
  EXPECT_EQ(copied, B({7, 8, 9}));
}

// Each row gives a part of the expected error text, so the test pins which field was being read
// when the bytes ran out, not just that parsing failed.
TEST(WireFormat, MalformedBodiesFailCleanly) {
  const Bytes header = B({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1});
  struct Case {
    const char* name;
    Bytes body;
    const char* error;
  };
  // The publish rows rely on a signed topic length: ff fe is -2 and is refused as negative, while
  // 7f ff claims 32767 bytes with only one present.
  const std::vector<Case> cases = {
      {"empty body", {}, "no type byte at offset 0 of a 0-byte body"},
      {"body shorter than the header", B({0x10, 0, 0, 0}), "its body is 4 bytes, shorter than the 13-byte header"},
      {"unsubscribe is refused", Concat({B({34}), header}), "type code 34 is not accepted"},
      {"code 5 is refused", Concat({B({5}), header}), "type code 5 is not accepted"},
      {"code 0xFF is refused", Concat({B({0xFF}), header}), "type code 255 is not accepted"},
      {"request without its opcode length", Concat({B({0x10}), header}), "Request message: its 0-byte payload ends inside"},
      {"request opcode cut short", Concat({B({0x10}), header, B({5, 0x61, 0x62})}), "ends inside the opcode"},
      {"room message cut in its ids", Concat({B({0x30}), header, B({0, 0, 0, 1, 0, 0})}), "ends inside the sender id"},
      {"publish with a negative topic length", Concat({B({0x21}), header, B({0, 0, 0, 0, 0, 0, 0, 1, 0xff, 0xfe})}),
       "its topic length -2 is negative"},
      {"publish topic cut short", Concat({B({0x21}), header, B({0, 0, 0, 0, 0, 0, 0, 1, 0x7f, 0xff, 0x61})}),
       "ends inside the topic"},
      {"ping without its timestamp", Concat({B({0x40}), header, B({0, 0, 0, 0, 0, 0, 0, 1})}), "ends inside the timestamp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      MessageFactory::fromBytes(c.body);
      ADD_FAILURE() << "parsed";
    } catch (const engine::HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST(WireFormat, SerialisingRefusesMissingFieldsAndOverlongLengths) {
  Request noOpCode;
  noOpCode.message = Bytes{};
  EXPECT_THROW(noOpCode.toBytes(), engine::HostError);
  Bytes frame = B({1, 2});
  EXPECT_THROW(noOpCode.appendFrame(frame), engine::HostError);
  EXPECT_EQ(frame, B({1, 2})) << "a refused frame leaves the buffer as it was";
  Request longOpCode;
  // One byte holds the opcode length, so 255 is the largest that fits and 256 is refused. Index
  // 13, just past the header, is that byte.
  longOpCode.opCode = Bytes(256, 0x61);
  longOpCode.message = Bytes{};
  EXPECT_THROW(longOpCode.toBytes(), engine::HostError);
  longOpCode.opCode = Bytes(255, 0x61);
  EXPECT_EQ(longOpCode.toBytes()[13], 255);
  RoomMsg noMessage;
  noMessage.opCode = Bytes{};
  EXPECT_THROW(noMessage.toBytes(), engine::HostError);
  Publish longTopic;
  // The topic length is a signed 16-bit value, which ends at 32767. The 10 in the expected size is
  // the eight-byte sender id and the two-byte length.
  longTopic.topic = Bytes(32768, 0x61);
  longTopic.message = Bytes{};
  EXPECT_THROW(longTopic.toBytes(), engine::HostError);
  longTopic.topic = Bytes(32767, 0x61);
  EXPECT_EQ(longTopic.toBytes().size(), 13u + 10 + 32767);
}

TEST(BinUtils, ByteOrderTextAndDumpsFollowTheirRules) {
  // The array is a named variable because this call reverses it in place: 00 00 01 00 is read as
  // 256 and left as 00 01 00 00.
  Bytes lengthBytes = B({0, 0, 1, 0});
  EXPECT_EQ(BinUtils::toIntValue(lengthBytes), 256);
  EXPECT_EQ(lengthBytes, B({0, 1, 0, 0})) << "the caller's array is left reversed on a little-endian host";
  EXPECT_EQ(BinUtils::toIntValue(B({0, 0, 0xff, 0x80, 0, 0}), 1), 0xff8000);
  EXPECT_EQ(BinUtils::toLongValue(B({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), 0), -1);
  EXPECT_THROW(BinUtils::toIntValue(B({0, 0, 0}), 0), engine::HostError);
  EXPECT_EQ(BinUtils::toByteArray(524287), B({0, 7, 0xff, 0xff}));
  EXPECT_EQ(BinUtils::htoni(0x01020304), 0x04030201);
  EXPECT_EQ(BinUtils::ntohs(BinUtils::htons(-2)), -2);
  EXPECT_EQ(BinUtils::ntohl(0x0102030405060708), 0x0807060504030201);

  // The explicit length 6 keeps the embedded zero byte, where a plain C string would stop. Each
  // character maps to one byte, so 0xe9 does not turn into a UTF-8 pair.
  const std::string latin1("caf\xe9\x00\xff", 6);
  EXPECT_EQ(BinUtils::toBytes(latin1), B({0x63, 0x61, 0x66, 0xe9, 0, 0xff}));
  EXPECT_EQ(BinUtils::fromBytes(B({0x63, 0xe9, 0})), std::string("c\xe9\0", 3));

  EXPECT_EQ(BinUtils::getSimpleHex(B({0x0A, 0xFF})), " 0a ff");
  EXPECT_EQ(BinUtils::getSimpleHex({}), "");
  EXPECT_EQ(BinUtils::getHex({}), "\n");
  // Thirteen missing bytes at three columns each, plus the gap after the eighth, make the 40
  // spaces of padding.
  EXPECT_EQ(BinUtils::getHex(BinUtils::toBytes("abc")), "\n[0000]  61 62 63" + std::string(40, ' ') + "    abc");
  EXPECT_EQ(BinUtils::getHex(BinUtils::toBytes("xabcx"), 1, 3), BinUtils::getHex(BinUtils::toBytes("abc")));
  EXPECT_THROW(BinUtils::getHex(B({1, 2}), 1, 2), engine::HostError);
}

TEST(BinUtils, HexDumpSplitsSixteenBytesPerLineWithAGapAfterEight) {
  Bytes data;
  for (int i = 0; i < 17; ++i) data.push_back(static_cast<std::uint8_t>(0x41 + i));
  data[1] = 0x0A;
  // A full line also gets a gap after its sixteenth byte, in both columns: five spaces before the
  // text instead of four, and one space before the newline.
  const std::string line1 = "[0000]  41 0a 43 44 45 46 47 48  49 4a 4b 4c 4d 4e 4f 50     A.CDEFGH IJKLMNOP \n";
  const std::string line2 = "[0010]  51" + std::string(45, ' ') + " " + "    Q";
  EXPECT_EQ(BinUtils::getHex(data), "\n" + line1 + line2);
}

TEST(BinUtils, UnixTimeNowIsMillisecondsSince1970) {
  const std::int64_t now = BinUtils::UnixTimeNow();
  // The bounds also catch a wrong unit: seconds would be far too low and microseconds far too
  // high.
  EXPECT_GT(now, 1'700'000'000'000);  // after November 2023
  EXPECT_LT(now, 4'000'000'000'000);
}

TEST(ByteBuffer, SharesOnePositionBetweenWritingAndReading) {
  utils::ByteBuffer buffer;
  buffer.writeByte(0x10);
  buffer.writeShort(-2);
  buffer.writeInt(0x01020304);
  buffer.writeLong(5);
  buffer.writeBytes(B({7, 8, 9}), 1, 2);
  EXPECT_EQ(buffer.position(), 17);
  EXPECT_EQ(buffer.toArray(), B({0x10, 0xff, 0xfe, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 5, 8, 9}));
  // Reading starts where writing stopped, so without this rewind the first read would fail.
  buffer.flip();
  EXPECT_EQ(buffer.readByte(), 0x10);
  EXPECT_EQ(buffer.readShort(), -2);
  EXPECT_EQ(buffer.readInt(), 0x01020304);
  utils::ByteBuffer rest = buffer.clone();
  // Seven bytes have been read, so 10 of 17 remain. The copy stands at its own end, and making it
  // does not move the original.
  EXPECT_EQ(rest.capacity(), 10);
  EXPECT_EQ(rest.position(), 10);
  EXPECT_EQ(buffer.readLong(), 5);
  EXPECT_EQ(buffer.remainData(), B({8, 9}));
  EXPECT_EQ(buffer.readBytes(5), B({8, 9})) << "readBytes(size) stops at the end";
  EXPECT_THROW(buffer.readByte(), engine::HostError);
  Bytes target(4, 0);
  // The three-byte read leaves the position at 3, so the write after it replaces byte 3 and the
  // capacity stays 17.
  buffer.flip();
  buffer.readBytes(target, 1, 3);
  EXPECT_EQ(target, B({0, 0x10, 0xff, 0xfe}));
  buffer.writeByte(0xAA);  // overwrites at the position
  EXPECT_EQ(buffer.toArray()[3], 0xAA);
  EXPECT_EQ(buffer.capacity(), 17);
  utils::ByteBuffer shortBuffer(B({1, 2}));
  EXPECT_THROW(shortBuffer.readInt(), engine::HostError);
  EXPECT_EQ(shortBuffer.position(), 0) << "a failed read does not move";
}

}  // namespace
