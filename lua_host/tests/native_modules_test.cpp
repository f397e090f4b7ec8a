/*
 * Checks the native Lua modules for packing, bitwise operations and 64-bit integers by running
 * small Lua expressions in a real runtime. Most tests are tables of an expression and its expected
 * text: a shared prelude requires the modules, the expression goes through tostring, and the
 * result is compared as a string. A host loader that finds nothing is installed before the runtime
 * starts, so the modules come from their native openers. The last test leaves the tables and works
 * on the Lua stack directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/testing/world_test.h"
#include "lua_host/lua_thrift_dll.h"
#include "luabridge/runtime.h"

namespace {

struct Row {
  const char* expression;  // Lua, evaluated with tostring()
  const char* expected;
};

class NativeModulesTest : public engine::testing::WorldTest {
 protected:
  // The loader must be in place before Init. It notes each name and returns nullopt, so require
  // falls through to the native openers enabled by nativeOpeners.
  void SetUp() override {
    WorldTest::SetUp();
    lua::Runtime::SetLoader([this](const std::string& name) -> std::optional<std::string> {
      asked_.push_back(name);
      return std::nullopt;
    });
    runtime_.Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = true, .exports = {ExportLuaThriftDll}});
  }
  void TearDown() override {
    // The loader is held statically and captures this, so it has to go before the fixture is
    // destroyed.
    lua::Runtime::SetLoader(nullptr);
    WorldTest::TearDown();
  }

  // Gives the expression's text, or '(raised)' when the chunk fails, so an unexpected error shows
  // up as a mismatch in its row. The stack must be empty after every call.
  std::string Eval(const std::string& expression) {
    auto v = runtime_.DoString(kPrelude + "return tostring(" + expression + ")", "row");
    EXPECT_EQ(lua_gettop(runtime_.L()), 0);
    return v ? v->As<std::string>() : "(raised)";
  }
  // Catches the error inside Lua and returns its message. The code is run as a function body, so a
  // bare operator expression needs 'return' in front, while a call can stand alone.
  std::string ErrorOf(const std::string& code) {
    auto v = runtime_.DoString(kPrelude + "local ok, e = pcall(function() " + code + " end) return ok and '' or tostring(e)",
                               "row");
    return v ? v->As<std::string>() : "(raised)";
  }
  void ExpectRows(std::initializer_list<Row> rows) {
    for (const Row& r : rows) EXPECT_EQ(Eval(r.expression), r.expected) << r.expression;
  }

  // The extra parentheses in hex drop the match count, the second result of gsub. Lua's L is the
  // longnumber constructor, not the C state.
  static inline const std::string kPrelude = R"(
    local bp, bw, ln = require('libluabpack'), require('libluabitwise'), require('liblualongnumber')
    local function hex(s) return (s:gsub('.', function(c) return string.format('%02x', c:byte()) end)) end
    local L = ln.new
  )";

  // Names passed to the host loader, in the order of asking.
  std::vector<std::string> asked_;
  lua::Runtime runtime_;
};

TEST_F(NativeModulesTest, RequiringEachModuleInAFreshStateAsksTheHostLoaderFirst) {
  EXPECT_EQ(Eval("type(require('libluabpack').bpack)"), "function");
  // Only the three requires of the prelude get here. The fourth, in the expression itself, is
  // answered from package.loaded.
  EXPECT_EQ(asked_, (std::vector<std::string>{"libluabpack", "libluabitwise", "liblualongnumber"}));
  // Opening a module also sets a global of its name, and the longnumber module has the second
  // global lualongnumber.
  EXPECT_EQ(Eval("libluabpack == bp and libluabitwise == bw and liblualongnumber == ln and lualongnumber == ln"),
            "true");
  EXPECT_EQ(Eval("package.loaded.libluabpack == bp"), "true");
  // Counts the module's keys: new is the only one, so the arithmetic must come from the metatable
  // of the values.
  EXPECT_EQ(Eval("(function() local n = 0 for k in pairs(ln) do n = n + 1 end return n end)()"), "1");
}

// Skips Eval because its prelude would open all three modules. The value unpacked by 'l' must
// already have its arithmetic: the big-endian bytes give 5, and 5 * 3 is 15.
TEST_F(NativeModulesTest, OpeningOnlyThePackingModuleStillGivesWorkingLongnumbers) {
  auto v = runtime_.DoString("local bp = require('libluabpack') local x = bp.bunpack('l', '\\0\\0\\0\\0\\0\\0\\0\\5') "
                             "return tostring(x * 3)",
                             "only");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->As<std::string>(), "15");
}

// Integers are big-endian, so 258 (0x0102) packs to 0102, whereas doubles are little-endian.
// Fractions are cut toward zero before packing: -1.9 becomes -1, hence ff. When unpacking, the
// lower-case codes c and i are signed and the capitals unsigned.
TEST_F(NativeModulesTest, BpackAndBunpackFollowTheFormatCodes) {
  ExpectRows({
      {"hex(bp.bpack('c', 255))", "ff"},
      {"hex(bp.bpack('c', -1.9))", "ff"},
      {"hex(bp.bpack('s', 258))", "0102"},
      {"hex(bp.bpack('i', 4294967295))", "ffffffff"},
      {"hex(bp.bpack('I', 1))", "00000001"},
      {"hex(bp.bpack('i', '16'))", "00000010"},
      {"hex(bp.bpack('i', 0/0))", "00000000"},  // NaN -> INT64_MIN, low 32 bits 0
      {"hex(bp.bpack('l', -2))", "fffffffffffffffe"},
      {"hex(bp.bpack('l', '0x0102030405060708'))", "0102030405060708"},
      {"hex(bp.bpack('l', L(-1)))", "ffffffffffffffff"},
      {"hex(bp.bpack('d', 1.0))", "000000000000f03f"},  // little-endian on purpose
      {"bp.bunpack('c', '\\255')", "-1"},
      {"bp.bunpack('C', '\\255')", "255"},
      {"bp.bunpack('s', '\\255\\254')", "-2"},
      {"bp.bunpack('i', '\\128\\0\\0\\0')", "-2147483648"},
      {"bp.bunpack('I', '\\255\\255\\255\\255')", "4294967295"},
      {"bp.bunpack('l', '\\128\\0\\0\\0\\0\\0\\0\\0')", "-9223372036854775808"},
      {"bp.bunpack('d', bp.bpack('d', -0.25))", "-0.25"},
  });
}

// fromVarint64 takes one byte, the shift and the sum so far, and returns a continue flag and the
// new sum. For 300, byte 0xac has its top bit set and gives 1 and 44; then 0x02 shifted by 7 is
// 256, plus 44 is 300, which zigzag-decodes to 150. packMesgType masks and merges: 1 | ((2 << 8) &
// 0xff00) is 513.
TEST_F(NativeModulesTest, VarintAndZigzagHelpers) {
  ExpectRows({
      {"bp.i32ToZigzag(0)", "0"},
      {"bp.i32ToZigzag(-1)", "1"},
      {"bp.i32ToZigzag(1)", "2"},
      {"bp.i32ToZigzag(150)", "300"},
      {"bp.i32ToZigzag(-2147483648)", "4294967295"},
      {"bp.zigzagToI32(1)", "-1"},
      {"bp.zigzagToI32(4294967295)", "-2147483648"},
      {"bp.zigzagToI32(-1)", "-2147483648"},
      {"bp.i64ToZigzag(-1)", "1"},
      {"bp.i64ToZigzag('-9223372036854775808')", "-1"},
      {"bp.zigzagToI64(L(-1))", "-9223372036854775808"},
      {"bp.zigzagToI64(300)", "150"},
      {"hex(bp.toVarint32(300))", "ac02"},
      {"hex(bp.toVarint32(-1))", "ffffffff0f"},
      {"hex(bp.toVarint32(0))", "00"},
      {"hex(bp.toVarint64(-1))", "ffffffffffffffffff01"},
      {"hex(bp.toVarint64(L(300)))", "ac02"},
      {"select(1, bp.fromVarint64(0xac, 0, 0))", "1"},
      {"select(2, bp.fromVarint64(0xac, 0, 0))", "44"},
      {"select(2, bp.fromVarint64(0x02, 7, 44))", "150"},  // 300 zigzag-decoded
      {"select(1, bp.fromVarint64(0x02, 7, 44))", "0"},
      {"select(2, bp.fromVarint64(0x7f, 64, 6))", "3"},  // shifts of 64+ add nothing; 6 decodes to 3
      {"bp.packMesgType(1, 0xff, 2, 8, 0xff00)", "513"},
      {"bp.packMesgType(-1, -1, 0, 0, 0)", "-1"},
  });
}

// Operands are reduced to their low 32 bits, so 4294967296 + 5 acts as 5. The u variants return
// the same bits read as unsigned. Shift counts wrap at 32: a shift by 32 changes nothing, and -1
// acts as 31.
TEST_F(NativeModulesTest, BitwiseOperationsOn32Bits) {
  ExpectRows({
      {"bw.band(-2147418112, -65536)", "-2147418112"},
      {"bw.buand(-1, -1)", "4294967295"},
      {"bw.bor(0xf0, 0x0f)", "255"},
      {"bw.bxor(-1, 1)", "-2"},
      {"bw.buxor(-1, 1)", "4294967294"},
      {"bw.bnot(0)", "-1"},
      {"bw.bunot(0)", "4294967295"},
      {"bw.buor(-2147483648, 1)", "2147483649"},
      {"bw.band(4294967296 + 5, 7, 'ignored')", "5"},
      {"bw.shiftl(1, 31)", "-2147483648"},
      {"bw.shiftl(1, 32)", "1"},
      {"bw.shiftr(-16, 2)", "-4"},
      {"bw.shiftr(-16, -1)", "-1"},
      {"bw.ushiftl(1, 31)", "2147483648"},
      {"bw.ushiftr(-16, 28)", "15"},
  });
}

// Sums and products wrap, so 2^32 * 2^32 gives 0, but powers and doubles out of range give the
// minimum: L(2) ^ 70 does not wrap to 0. Division truncates toward zero and the remainder takes
// the dividend's sign. The minimum divided by -1 has its own rows because the true quotient does
// not fit in 64 bits.
TEST_F(NativeModulesTest, LongnumbersWrapDivideAndCompareAsInt64) {
  ExpectRows({
      {"L('9223372036854775807') + 1", "-9223372036854775808"},
      {"1 + L(2)", "3"},
      {"L(5) + '10'", "15"},
      {"L(3) - L(5)", "-2"},
      {"L('0x100000000') * L('0x100000000')", "0"},
      {"-L('-9223372036854775808')", "-9223372036854775808"},
      {"L(7) / L(-2)", "-3"},
      {"L('-9223372036854775808') / -1", "-9223372036854775808"},
      {"L(7) % L(-2)", "1"},
      {"L(-7) % L(2)", "-1"},
      {"L('-9223372036854775808') % -1", "0"},
      {"L(2) ^ L(10)", "1024"},
      {"L(2) ^ 70", "-9223372036854775808"},
      {"L(1) < L(2) and L(2) <= L(2) and L(3) == L(3) and not (L(3) == L(4))", "true"},
      {"L(nil)", "0"},
      {"L()", "0"},
      {"L(L(12))", "12"},
      {"L(-1.9)", "-1"},
      {"L(1e300)", "-9223372036854775808"},
      {"L('  -42abc')", "-42"},
      {"L('+7')", "7"},
      {"L('')", "0"},
      {"L('99999999999999999999')", "9223372036854775807"},
      {"L('-99999999999999999999')", "-9223372036854775808"},
      {"L('0xffffffffffffffff')", "-1"},
      {"L('0x1ffffffffffffffff')", "-1"},  // saturates at 2^64-1
      {"tonumber(L(1))", "nil"},
  });
}

TEST_F(NativeModulesTest, BadArgumentsFailWithTheDocumentedTexts) {
  // The format and size checks count arguments from 0, the type checks from 1. The second argument
  // is therefore #1 when bunpack gets too few bytes, but #2 when bpack gets a table.
  const Row rows[] = {
      {"bp.bpack('cc', 1)", "bad argument #0 to 'bpack' (Format code must be one character.)"},
      {"bp.bpack('C', 1)", "bad argument #0 to 'bpack' (Invalid format code.)"},
      {"bp.bunpack('x', 'a')", "bad argument #0 to 'bunpack' (Invalid format code.)"},
      {"bp.bunpack('i', 'abc')", "bad argument #1 to 'bunpack' (Invalid input string size.)"},
      {"bp.bpack('i', {})", "bad argument #2 to 'bpack' (number expected, got table)"},
      {"bw.band(1)", "bad argument #2 to 'band' (number expected, got no value)"},
      {"bp.toVarint64({})", "bad argument #1 to 'toVarint64' (__thrift_longnumber expected, got table)"},
      {"L(true)", "bad argument #1 to 'new' (__thrift_longnumber expected, got boolean)"},
      {"return L(1) + {}", "bad argument #2 to '__add' (__thrift_longnumber expected, got table)"},
  };
  // Lua's own argument errors may carry the caller's position first (LuaJIT adds it).
  for (const Row& r : rows) EXPECT_THAT(ErrorOf(r.expression), ::testing::EndsWith(r.expected)) << r.expression;
  // Integer division by zero must raise a Lua error instead of giving infinity as Lua's own
  // doubles do; only the word 'zero' in the message is relied on.
  EXPECT_NE(ErrorOf("return L(1) / 0").find("zero"), std::string::npos);
  EXPECT_NE(ErrorOf("return L(1) % L(0)").find("zero"), std::string::npos);
  EXPECT_NE(ErrorOf("return 'x' .. L(1)").find("concatenate"), std::string::npos);
}

TEST_F(NativeModulesTest, ABindingToAFunctionTheLibraryLacksFailsInLua) {
  lua_State* L = runtime_.L();
  lua_CFunction cache = nullptr;
  lua_pushcfunction(L, [](lua_State* S) {
    // A lambda used as a lua_CFunction cannot capture, so its cache slot has to be static.
    static lua_CFunction missing = nullptr;
    return native::CallExported(S, "luaopen_libnothing", &missing);
  });
  // The missing function is reported as a Lua error, which needs a protected call around it; the
  // message is then left on the stack.
  ASSERT_NE(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_STREQ(lua_tostring(L, -1), "the native library 'liborblua' has no function 'luaopen_libnothing'");
  lua_pop(L, 1);
  // Runs the opener directly on this state. Its one result stays on the stack until the pop below,
  // and the found address is stored in cache.
  EXPECT_EQ(native::CallExported(L, "luaopen_libluabitwise", &cache), 1);
  EXPECT_EQ(cache, native::FindFunction("luaopen_libluabitwise"));
  lua_pop(L, 1);
}

}  // namespace
