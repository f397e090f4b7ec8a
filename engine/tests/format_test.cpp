/*
 * Compares engine::Format with the composite texts .NET gives for the same placeholders. The calls
 * run while each table is built, and the loop below it then compares the finished strings.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/format.h"

namespace {

// One row: a label printed on failure, the text wanted and the text produced. In the first table
// the label is the format string itself; in the second it also names the argument's type and
// value.
struct FormatCase {
  const char* format;
  std::string expected;
  std::string actual;
};

// Precision rounds, so 1234567.6 under N0 gives 1,234,568. A placeholder without an argument, such
// as {2} with one argument, stays as written.
TEST(Format, ProducesDotNetCompositeTexts) {
  const FormatCase cases[] = {
      {"no placeholders {here", "no placeholders {here", engine::Format("no placeholders {here")},
      {"{0:x2}", "0a", engine::Format("{0:x2}", 10)},
      {"{0:X4}", "00FF", engine::Format("{0:X4}", 255)},
      {"{0:x2}", "ff", engine::Format("{0:x2}", static_cast<unsigned char>(255))},
      {"{0:N1}", "37.5", engine::Format("{0:N1}", 37.5)},
      {"{0:N0}", "1,234,568", engine::Format("{0:N0}", 1234567.6)},
      {"{0:N2}", "-1,000.00", engine::Format("{0:N2}", -1000)},
      {"{0:F2}", "3.14", engine::Format("{0:F2}", 3.14159)},
      {"{0:D}", "-42", engine::Format("{0:D}", -42)},
      {"{0:D5}", "00042", engine::Format("{0:D5}", 42)},
      {"{0} and {1}", "a and 7", engine::Format("{0} and {1}", "a", 7)},
      {"{1}{0}{1}", "bab", engine::Format("{1}{0}{1}", "a", "b")},
      {"{0}", "1.5", engine::Format("{0}", 1.5)},
      {"{0}", "True", engine::Format("{0}", true)},
      {"{{0}} {0}", "{0} x", engine::Format("{{0}} {0}", "x")},
      {"{2} missing", "{2} missing", engine::Format("{2} missing", 1)},
      {"{0,4}|{0,-4}|", "  ab|ab  |", engine::Format("{0,4}|{0,-4}|", "ab")},
      {"{0:P0}", "50 %", engine::Format("{0:P0}", 0.5)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.format;
}

// The digits after x are a minimum width, not a cut. An int8 of -1 gives ff, because widening it
// to int first would give ffffffff, while an int16 of -1 under x2 still shows all four digits.
TEST(Format, HexOfANegativeIntegerHasItsOwnTypesWidth) {
  const FormatCase cases[] = {
      {"{0:x2} int8 -1", "ff", engine::Format("{0:x2}", std::int8_t{-1})},
      {"{0:X2} int8 -128", "80", engine::Format("{0:X2}", std::int8_t{-128})},
      {"{0:x2} int16 -1", "ffff", engine::Format("{0:x2}", std::int16_t{-1})},
      {"{0:x8} int32 -1", "ffffffff", engine::Format("{0:x8}", -1)},
      {"{0:X} int32 -2", "FFFFFFFE", engine::Format("{0:X}", -2)},
      {"{0:x} int64 -1", "ffffffffffffffff", engine::Format("{0:x}", std::int64_t{-1})},
      {"{0:x8} int8 5", "00000005", engine::Format("{0:x8}", std::int8_t{5})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.format;
}

}  // namespace
