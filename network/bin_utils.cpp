/*
 * Converts between host integers and big-endian bytes, maps text to bytes one for one, and renders
 * byte arrays as hex for reading. The byte-order functions all go through ToNetwork, while the
 * offset reads assemble the number arithmetically and so need no knowledge of the host's order.
 * Ranges are checked before the array is touched, and a bad one throws a HostError giving the
 * sizes involved.
 */
#include "network/bin_utils.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <type_traits>

#include "engine/error.h"
#include "engine/format.h"

namespace NetEngine {
namespace {

// Moves bytes from the low end of the input to the low end of the output, so the first one taken
// ends up highest: 0x0102 gives 0x02, then 0x0201.
template <typename T>
T Swap(T v) {
  // Unsigned, so that the right shifts bring in zeros and not copies of the sign bit.
  auto u = static_cast<std::make_unsigned_t<T>>(v);
  decltype(u) out = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i, u = static_cast<decltype(u)>(u >> 8))
    out = static_cast<decltype(u)>((out << 8) | (u & 0xFF));
  return static_cast<T>(out);
}

// Swapping twice restores the value, so this one function serves both directions.
template <typename T>
T ToNetwork(T v) {
  if constexpr (std::endian::native == std::endian::little) return Swap(v);
  return v;
}

template <typename T>
T ReadBigEndian(const Bytes& data, int offset, const char* what) {
  // The negative test must come first: cast to an unsigned size, -1 becomes the largest value and
  // adding 4 wraps round to 3, which would pass. For an int32 in a 5-byte array, offset 1 fits and
  // offset 2 throws.
  if (offset < 0 || static_cast<std::size_t>(offset) + sizeof(T) > data.size())
    throw engine::HostError(engine::Format("BinUtils.{0}: {1} bytes at offset {2} run past the end of a {3}-byte array",
                                           what, sizeof(T), offset, data.size()));
  std::make_unsigned_t<T> v = 0;
  // Each step makes room for one more low byte, so 00 00 01 02 builds up to 258.
  for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<decltype(v)>((v << 8) | data[offset + i]);
  return static_cast<T>(v);
}

constexpr char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, std::uint8_t b) {
  out += ' ';
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

}  // namespace

// A char above 127 may be negative, but the conversion to an unsigned byte keeps its bits, so no
// byte value is lost or re-encoded.
Bytes BinUtils::toBytes(const std::string& message) { return Bytes(message.begin(), message.end()); }

std::string BinUtils::fromBytes(const Bytes& data) { return fromBytes(std::span<const std::uint8_t>(data)); }
std::string BinUtils::fromBytes(std::span<const std::uint8_t> data) { return std::string(data.begin(), data.end()); }

// The last letter gives the width: s is 16 bits, i is 32 and l is 64, unlike the socket functions
// of the same name, where l means 32.
std::int16_t BinUtils::ntohs(std::int16_t v) { return ToNetwork(v); }
std::int32_t BinUtils::ntohi(std::int32_t v) { return ToNetwork(v); }
std::int64_t BinUtils::ntohl(std::int64_t v) { return ToNetwork(v); }
std::int16_t BinUtils::htons(std::int16_t v) { return ToNetwork(v); }
std::int32_t BinUtils::htoni(std::int32_t v) { return ToNetwork(v); }
std::int64_t BinUtils::htonl(std::int64_t v) { return ToNetwork(v); }

Bytes BinUtils::toByteArray(std::int32_t intValue) {
  const auto v = static_cast<std::uint32_t>(intValue);
  return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

std::int64_t BinUtils::toLongValue(const Bytes& intBytes, int offset) {
  return ReadBigEndian<std::int64_t>(intBytes, offset, "toLongValue");
}

std::int32_t BinUtils::toIntValue(const Bytes& intBytes, int offset) {
  return ReadBigEndian<std::int32_t>(intBytes, offset, "toIntValue");
}

std::int32_t BinUtils::toIntValue(Bytes& intBytes) {
  // Checked before the reversal, so an array of the wrong size is left untouched.
  if (intBytes.size() != 4)
    throw engine::HostError(engine::Format("BinUtils.toIntValue: expected a 4-byte array, got {0} bytes", intBytes.size()));
  // Puts the array in host order, then reads it as a host-order int.
  if constexpr (std::endian::native == std::endian::little) std::reverse(intBytes.begin(), intBytes.end());
  std::int32_t v;
  // Copying the bytes avoids the alignment and aliasing trouble of reading the array through an
  // int pointer. On a little-endian host 00 00 01 02 gives 258, but a second call on the same
  // array would give 33619968.
  std::memcpy(&v, intBytes.data(), 4);
  return v;
}

std::string BinUtils::getSimpleHex(const Bytes& ba) {
  std::string out;
  out.reserve(ba.size() * 3);
  for (std::uint8_t b : ba) AppendHexByte(out, b);
  return out;
}

std::string BinUtils::getHex(const Bytes& ba) { return getHex(ba, 0, static_cast<int>(ba.size())); }

std::string BinUtils::getHex(const Bytes& ba, int offset, int length) {
  if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) + length > ba.size())
    throw engine::HostError(engine::Format("BinUtils.getHex: {0} bytes at offset {1} run past the end of a {2}-byte array",
                                           length, offset, ba.size()));
  // The dump starts on a line of its own, and for zero bytes this newline is the whole result.
  std::string out = "\n";
  std::string column;
  for (int i = 0; i < length; ++i) {
    const std::uint8_t b = ba[offset + i];
    if (i % 16 == 0) {
      // The number counts from the start of the dumped range, not of the array, so the second row
      // is [0010] whatever the offset.
      out += engine::Format("[{0:X4}] ", i);
      column = "    ";
    }
    AppendHexByte(out, b);
    column += getPrintByte(b);
    const int n = i + 1;
    // The gap after eight bytes goes into both halves, keeping the text grouped like the hex.
    if (n % 8 == 0) {
      out += ' ';
      column += ' ';
    }
    if (n % 16 == 0) {
      out += column;
      column.clear();
      out += '\n';
    }
    if (n == length) {
      out.append(3 * (16 - n % 16), ' ');
      out += ' ';
      out += column;
    }
  }
  return out;
}

// Replacing everything outside printable ASCII with a dot keeps newlines and control bytes from
// breaking the layout.
char BinUtils::getPrintByte(std::uint8_t b) { return readable(b) ? static_cast<char>(b) : '.'; }

bool BinUtils::readable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

std::int64_t BinUtils::UnixTimeNow() {
  using namespace std::chrono;
  // This is the wall clock, which can jump when the system time is adjusted, so differences
  // between two readings are not dependable durations.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace NetEngine
