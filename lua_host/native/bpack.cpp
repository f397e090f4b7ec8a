// "libluabpack": fixed-size binary packing (big-endian integers, little-endian doubles) and the
// varint / zigzag helpers of the compact protocol.
#include <cstring>

#include "lua_host/native/native_support.h"

namespace {

using std::int64_t;
using std::uint32_t;
using std::uint64_t;

// Size of a format code's bytes, 0 for an unknown code.
int CodeSize(char code, bool unpacking) {
  switch (code) {
    case 'c': return 1;
    // Accepted for unpacking only; bpack reports it as an invalid code.
    case 'C': return unpacking ? 1 : 0;
    case 's': return 2;
    case 'i':
    case 'I': return 4;
    case 'l':
    case 'd': return 8;
    default: return 0;
  }
}

// Returns a code that CodeSize knows, so callers can rely on a nonzero size.
char CheckCode(lua_State* L, const char* fn, bool unpacking) {
  size_t len = 0;
  const char* code = luaL_checklstring(L, 1, &len);
  if (len != 1) return static_cast<char>(native::Raise(L, "bad argument #0 to '%s' (Format code must be one character.)", fn));
  if (!CodeSize(code[0], unpacking)) return static_cast<char>(native::Raise(L, "bad argument #0 to '%s' (Invalid format code.)", fn));
  return code[0];
}

// Fills from the last byte back, so the result does not depend on the machine's byte order. Bits
// beyond n bytes are dropped: 0x12345 in two bytes gives 23 45.
void PutBigEndian(char* out, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i, v >>= 8) out[i] = static_cast<char>(v & 0xff);
}

// The input is unsigned so that a byte 0xff adds 255 instead of being sign-extended over the bytes
// already gathered.
uint64_t GetBigEndian(const unsigned char* in, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | in[i];
  return v;
}

int Bpack(lua_State* L) {
  char code = CheckCode(L, "bpack", false);
  char out[8];
  int n = CodeSize(code, false);
  if (code == 'd') {
    double d = luaL_checknumber(L, 2);
    uint64_t bits;
    // memcpy takes the bit pattern without breaking aliasing rules. 1.0 is 0x3ff0000000000000, so
    // it is written as six zero bytes, then f0 3f.
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i, bits >>= 8) out[i] = static_cast<char>(bits & 0xff);  // little-endian
  } else if (code == 'l') {
    // A double holds whole numbers exactly only up to 2^53, so 64-bit values go through CheckLong
    // and PushLong instead of plain Lua numbers.
    PutBigEndian(out, static_cast<uint64_t>(native::CheckLong(L, 2, "bpack")), 8);
  } else {
    PutBigEndian(out, static_cast<uint64_t>(native::CheckInteger(L, 2)), n);
  }
  lua_pushlstring(L, out, n);
  return 1;
}

int Bunpack(lua_State* L) {
  char code = CheckCode(L, "bunpack", true);
  size_t len = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 2, &len));
  int n = CodeSize(code, true);
  // The exact length is required before n bytes are read; a three-byte string for 'i' stops here.
  if (len != static_cast<size_t>(n)) return native::Raise(L, "bad argument #1 to 'bunpack' (Invalid input string size.)");
  uint64_t v = GetBigEndian(data, n);
  switch (code) {
    // The cast to the code's own width restores the sign: byte 0xc8 gives -56 under 'c' and 200
    // under 'C'.
    case 'c': lua_pushnumber(L, static_cast<std::int8_t>(v)); break;
    case 'C': lua_pushnumber(L, static_cast<std::uint8_t>(v)); break;
    case 's': lua_pushnumber(L, static_cast<std::int16_t>(v)); break;
    case 'i': lua_pushnumber(L, static_cast<std::int32_t>(v)); break;
    case 'I': lua_pushnumber(L, static_cast<uint32_t>(v)); break;
    case 'l': native::PushLong(L, static_cast<int64_t>(v)); break;
    case 'd': {
      // v was gathered in big-endian order, so a double is assembled again from the last byte
      // down.
      uint64_t bits = 0;
      for (int i = 7; i >= 0; --i) bits = (bits << 8) | data[i];
      double d;
      std::memcpy(&d, &bits, 8);
      lua_pushnumber(L, d);
      break;
    }
  }
  return 1;
}

uint32_t Low32(lua_State* L, int arg) { return static_cast<uint32_t>(native::CheckInteger(L, arg)); }

int I32ToZigzag(lua_State* L) {
  auto v = static_cast<std::int32_t>(Low32(L, 1));
  // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3, which keeps small negatives short as varints. The
  // right shift yields all ones for a negative: -2 gives 0xfffffffc ^ 0xffffffff = 3.
  lua_pushnumber(L, (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31));
  return 1;
}

int ZigzagToI32(lua_State* L) {
  uint32_t u = Low32(L, 1);
  // The low bit carries the sign: 3 gives 1 ^ 0xffffffff = 0xfffffffe, which is -2.
  lua_pushnumber(L, static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1))));
  return 1;
}

int I64ToZigzag(lua_State* L) {
  int64_t v = native::CheckLong(L, 1, "i64ToZigzag");
  // The doubling is done unsigned so that large values wrap instead of overflowing a signed type.
  native::PushLong(L, static_cast<int64_t>((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)));
  return 1;
}

uint64_t ZigzagDecode(uint64_t u) { return (u >> 1) ^ (0 - (u & 1)); }

int ZigzagToI64(lua_State* L) {
  native::PushLong(L, static_cast<int64_t>(ZigzagDecode(static_cast<uint64_t>(native::CheckLong(L, 1, "zigzagToI64")))));
  return 1;
}

int PushVarint(lua_State* L, uint64_t v) {
  // Ten bytes suffice, as 64 bits in groups of seven need at most ten groups.
  char out[10];
  int n = 0;
  // The body runs at least once, so 0 still yields one byte. 300 yields ac 02: its low seven bits
  // 0x2c with the continuation bit, then 2.
  do {
    unsigned char byte = v & 0x7f;
    v >>= 7;
    if (v) byte |= 0x80;
    out[n++] = static_cast<char>(byte);
  } while (v);
  lua_pushlstring(L, out, n);
  return 1;
}

// Cutting to 32 bits first makes -1 five bytes long instead of ten.
int ToVarint32(lua_State* L) { return PushVarint(L, Low32(L, 1)); }
int ToVarint64(lua_State* L) { return PushVarint(L, static_cast<uint64_t>(native::CheckLong(L, 1, "toVarint64"))); }

// Decodes one byte per call while the caller keeps the shift and the accumulator. A first result
// of 1 asks for another byte and returns the raw accumulator; 0 ends the number and returns it
// zigzag-decoded. Bytes ac 02 at shifts 0 and 7 gather 300, which is returned as 150.
int FromVarint64(lua_State* L) {
  int64_t byte = native::CheckInteger(L, 1);
  int64_t shift = native::CheckInteger(L, 2);
  auto acc = static_cast<uint64_t>(native::CheckLong(L, 3, "fromVarint64"));
  // A shift of 64 or more is undefined in C++, so outside this range the byte's payload is left
  // out.
  if (shift >= 0 && shift < 64) acc |= (static_cast<uint64_t>(byte) & 0x7f) << shift;
  if (byte & 0x80) {
    lua_pushnumber(L, 1);
    native::PushLong(L, static_cast<int64_t>(acc));
  } else {
    lua_pushnumber(L, 0);
    native::PushLong(L, static_cast<int64_t>(ZigzagDecode(acc)));
  }
  return 2;
}

int PackMesgType(lua_State* L) {
  uint32_t v = Low32(L, 1), vmask = Low32(L, 2), type = Low32(L, 3), shift = Low32(L, 4), tmask = Low32(L, 5);
  // Each part is cut to its own mask before merging: v 1 with mask 0x1f and type 2 shifted by 5
  // with mask 0xe0 give 1 | 0x40 = 65.
  lua_pushnumber(L, static_cast<std::int32_t>((v & vmask) | ((type << (shift & 31)) & tmask)));
  return 1;
}

const luaL_Reg kFunctions[] = {
    {"bpack", Bpack},
    {"bunpack", Bunpack},
    {"i32ToZigzag", I32ToZigzag},
    {"zigzagToI32", ZigzagToI32},
    {"i64ToZigzag", I64ToZigzag},
    {"zigzagToI64", ZigzagToI64},
    {"toVarint32", ToVarint32},
    {"toVarint64", ToVarint64},
    {"fromVarint64", FromVarint64},
    {"packMesgType", PackMesgType},
    {nullptr, nullptr},
};

}  // namespace

extern "C" int luaopen_libluabpack(lua_State* L) {
  native::OpenModule(L, "libluabpack", kFunctions);
  return 1;
}
