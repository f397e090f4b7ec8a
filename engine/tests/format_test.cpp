/*
 * Pins the text that engine::Format makes from .NET-style placeholders: index, optional width,
 * optional format string. Most tests build a table whose rows already hold the formatted result,
 * then compare row by row. Format leaves a placeholder it cannot fill as written, while
 * FormatArgsChecked throws HostError for one that is out of bounds, so the limits are tested
 * through both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/error.h"

#include "engine/format.h"

namespace {

// `actual` is computed while the table is being built, which lets every row pass its own number
// and types of arguments. `format` only labels a failure.
struct FormatCase {
  const char* format;
  std::string expected;
  std::string actual;
};

TEST(Format, ProducesDotNetCompositeTexts) {
  // N0 rounds before it groups: 1234567.6 becomes 1234568, then "1,234,568". P0 multiplies by 100,
  // so 0.5 reads "50 %". Index 2 with a single argument has nothing to fill it and stays as text.
  // A positive width pads on the left, a negative one on the right.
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

TEST(Format, NonFiniteNumbersReadTheSameUnderEveryFormatString) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The integer formats D3 and x2 are in the list because a NaN or an infinity has no integer
  // value to convert. The sign of a NaN is dropped, that of an infinity is kept.
  for (const char* format : {"{0}", "{0:F2}", "{0:N1}", "{0:P0}", "{0:D3}", "{0:x2}", "{0:G}"}) {
    EXPECT_EQ(engine::Format(format, nan), "NaN") << format;
    EXPECT_EQ(engine::Format(format, -nan), "NaN") << format;
    EXPECT_EQ(engine::Format(format, inf), "Infinity") << format;
    EXPECT_EQ(engine::Format(format, -inf), "-Infinity") << format;
  }
}

// Logging never throws: a placeholder past the bounds stays as written; the checked form names it.
TEST(Format, WidthsPastTheBoundAreRefusedNotIgnored) {
  // The largest width taken is 999999; 1000000 is already refused. 99999999999 does not fit in 32
  // bits, and -2147483648 has no positive counterpart in a 32-bit int, so negating it to get the
  // padding would overflow.
  const FormatCase cases[] = {
      {"{0,2147483647}", "{0,2147483647}", engine::Format("{0,2147483647}", "x")},
      {"{0,-2147483648}", "{0,-2147483648}", engine::Format("{0,-2147483648}", "x")},
      {"{0,99999999999}", "{0,99999999999}|", engine::Format("{0,99999999999}|", "x")},
      {"{0,1000000}", "{0,1000000}", engine::Format("{0,1000000}", "x")},
      {"{0,y}", "{0,y}", engine::Format("{0,y}", "x")},
      {"{0,-3}", "x  ", engine::Format("{0,-3}", "x")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.format;
  EXPECT_EQ(engine::Format("{0,999999}", "x").size(), 999999u);
  const engine::FormatArg x("x");
  for (const char* format : {"{0,2147483647}", "{0,-2147483648}", "{0,99999999999}", "{0,1e3}"})
    EXPECT_THROW(engine::FormatArgsChecked(format, &x, 1), engine::HostError) << format;
  std::string many;
  for (int i = 0; i < 17; ++i) many += "{0,999999}";
  // Sixteen fields of 999999 make 15,999,984 characters, still within 16 MB; a seventeenth would
  // make 16,999,983. The 10 added here are the characters of "{0,999999}" itself, left unfilled.
  EXPECT_EQ(engine::Format(many, "x").size(), 16 * 999999u + 10);  // the 17th stays as written
  try {
    engine::FormatArgsChecked(many, &x, 1);
    ADD_FAILURE() << "a 17 MB result was made";
  } catch (const engine::HostError& e) {
    EXPECT_STREQ(e.what(), "cannot format '{0,999999}': the result would be longer than 16 MB");
  }
}

TEST(Format, HexOfANegativeIntegerHasItsOwnTypesWidth) {
  // The width of the argument's own type must survive: an int8 of -1 widened to int would print
  // "ffffffff" instead of "ff". The digit count in the format is a minimum, so int16 -1 under x2
  // still gives four digits, and int8 5 under x8 is filled up with zeros.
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
