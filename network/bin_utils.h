// NetEngine::BinUtils: byte-order helpers, hex dumps, text conversions and the UTC clock of the
// network engine. Wire integers are big-endian. Text crossing the wire is ISO-8859-1, mapped
// byte to byte: our strings are byte strings, so a Lua byte string reaches the wire unchanged.
// Reads past the end of an array fail with a HostError. Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "network/bytes.h"

namespace NetEngine {

class BinUtils {
 public:
  static Bytes toBytes(const std::string& message);
  static std::string fromBytes(const Bytes& data);
  static std::string fromBytes(std::span<const std::uint8_t> data);

  static std::int16_t ntohs(std::int16_t v);
  static std::int32_t ntohi(std::int32_t v);
  static std::int64_t ntohl(std::int64_t v);
  static std::int16_t htons(std::int16_t v);
  static std::int32_t htoni(std::int32_t v);
  static std::int64_t htonl(std::int64_t v);

  // The 4 big-endian bytes of `intValue` (the frame length).
  static Bytes toByteArray(std::int32_t intValue);
  static std::int64_t toLongValue(const Bytes& intBytes, int offset);
  static std::int32_t toIntValue(const Bytes& intBytes, int offset);
  // The big-endian int32 of a 4-byte array. On a little-endian host the array is reversed in
  // place first, so the caller's array is left reversed.
  static std::int32_t toIntValue(Bytes& intBytes);

  // " 0a ff" for 0A FF: a space and two lower-case hex digits per byte.
  static std::string getSimpleHex(const Bytes& ba);
  // A dump of 16 bytes per line: "[0000] ", the bytes, then their printable characters.
  static std::string getHex(const Bytes& ba);
  static std::string getHex(const Bytes& ba, int offset, int length);
  static char getPrintByte(std::uint8_t b);
  static bool readable(std::uint8_t b);

  // Milliseconds since 1970-01-01 UTC, fractions dropped.
  static std::int64_t UnixTimeNow();
};

}  // namespace NetEngine
