/*
 * Expands composite format strings. FormatAll walks the format once, copying literal text and
 * undoubling braces; it cuts each placeholder into index, width and format string, lets
 * FormatValue render the argument, then pads the result. The two public entry points differ only
 * in the checked flag, which makes a bad width or an overlong result throw instead of being
 * copied. A bad or missing index is copied in both modes.
 */
#include "engine/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/error.h"

namespace engine {
namespace {

std::string ShortestDouble(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same double, so
  // 0.1 stays "0.1".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::string Fixed(double v, int decimals) {
  // Large enough for the longest case: a sign, 309 integer digits, the point and the 99 decimals
  // FormatValue allows come to 410 characters.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // Drops the sign when rounding leaves only zeros: -0.001 at two decimals prints "-0.00" and
  // becomes "0.00", while "-0.01" keeps its sign.
  if (s == "-0" || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos)) s.erase(0, 1);
  return s;
}

// Expects non-empty output from Fixed. The sign is set aside so it never counts as a digit: in
// "-1234567.89" commas follow the digits with 6 and 3 still to come, giving "-1,234,567.89".
std::string GroupThousands(const std::string& fixed) {
  std::size_t start = fixed[0] == '-' ? 1 : 0;
  std::size_t dot = fixed.find('.');
  std::size_t intEnd = dot == std::string::npos ? fixed.size() : dot;
  std::string out = fixed.substr(0, start);
  for (std::size_t i = start; i < intEnd; ++i) {
    out += fixed[i];
    std::size_t remaining = intEnd - i - 1;
    if (remaining > 0 && remaining % 3 == 0) out += ',';
  }
  out += fixed.substr(intEnd);
  return out;
}

// Returns false for null, bool and string, leaving out untouched; callers then fall back to the
// plain text.
bool AsDouble(const FormatArg::Value& v, double& out) {
  if (auto* d = std::get_if<double>(&v)) return out = *d, true;
  if (auto* i = std::get_if<std::int64_t>(&v)) return out = static_cast<double>(*i), true;
  if (auto* u = std::get_if<std::uint64_t>(&v)) return out = static_cast<double>(*u), true;
  return false;
}

bool IsInteger(const FormatArg::Value& v) {
  return std::holds_alternative<std::int64_t>(v) || std::holds_alternative<std::uint64_t>(v);
}

std::string PlainText(const FormatArg::Value& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(std::uint64_t u) const { return std::to_string(u); }
    std::string operator()(double d) const { return ShortestDouble(d); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace

// The first character picks the kind and the rest must be a whole number from 0 to 99. Whatever
// doesn't fit, such as "N100", "0.00" or 'x' on a string, yields the plain text rather than an
// error.
std::string FormatValue(const FormatArg& arg, std::string_view formatString) {
  const auto& v = arg.value();
  if (formatString.empty()) return PlainText(v);
  char kind = formatString[0];
  int precision = -1;
  if (formatString.size() > 1) {
    int p = 0;
    auto [ptr, ec] = std::from_chars(formatString.data() + 1, formatString.data() + formatString.size(), p);
    if (ec != std::errc() || ptr != formatString.data() + formatString.size() || p < 0 || p > 99) return PlainText(v);
    precision = p;
  }
  double d = 0;
  switch (kind) {
    case 'x':
    case 'X': {
      if (!IsInteger(v)) return PlainText(v);
      // A signed value is widened to 64 bits first, so an int8_t -2 becomes fffffffffffffffe and
      // the one-byte mask ff leaves "fe". Eight-byte values skip the mask, since a shift by 64 is
      // undefined.
      std::uint64_t u = std::holds_alternative<std::uint64_t>(v) ? std::get<std::uint64_t>(v)
                                                                  : static_cast<std::uint64_t>(std::get<std::int64_t>(v));
      // Two's complement in the value's own width, as its type would print it.
      if (arg.bytes() < 8) u &= (std::uint64_t{1} << (8 * arg.bytes())) - 1;
      char buf[32];
      std::snprintf(buf, sizeof buf, kind == 'x' ? "%0*llx" : "%0*llX", precision < 0 ? 1 : precision,
                    static_cast<unsigned long long>(u));
      return buf;
    }
    case 'd':
    case 'D': {
      if (!IsInteger(v)) return PlainText(v);
      std::string digits = PlainText(v);
      // The sign comes off before padding so that zeros go between it and the digits and only
      // digits count: -5 under "D3" is "-005".
      bool negative = digits[0] == '-';
      if (negative) digits.erase(0, 1);
      if (precision > 0 && static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
      return negative ? "-" + digits : digits;
    }
    case 'n':
    case 'N':
      if (!AsDouble(v, d)) return PlainText(v);
      // Infinities and NaN leave here, because printf would spell them "inf" and "nan".
      if (!std::isfinite(d)) return ShortestDouble(d);
      return GroupThousands(Fixed(d, precision < 0 ? 2 : precision));
    case 'f':
    case 'F':
      if (!AsDouble(v, d)) return PlainText(v);
      if (!std::isfinite(d)) return ShortestDouble(d);
      return Fixed(d, precision < 0 ? 2 : precision);
    case 'p':
    case 'P':
      if (!AsDouble(v, d)) return PlainText(v);
      if (!std::isfinite(d)) return ShortestDouble(d);
      // Scales before rounding: 0.256 gives "25.60 %" by default and "26 %" under "P0".
      return GroupThousands(Fixed(d * 100.0, precision < 0 ? 2 : precision)) + " %";
    case 'g':
    case 'G':
      return PlainText(v);
    default:
      return PlainText(v);
  }
}

namespace {

// Placeholder problems: `where` is the placeholder as written.
[[noreturn]] void Refuse(std::string_view where, const std::string& why) {
  throw HostError("cannot format '" + std::string(where) + "': " + why);
}

std::string FormatAll(std::string_view format, const FormatArg* args, std::size_t count, bool checked) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    // "}}" gives one brace, and so does a '}' on its own.
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') ++i;
      out += '}';
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // The first '}' ends the placeholder, so a format string cannot contain one.
    std::size_t close = format.find('}', i);
    // With no closing brace left, the rest is literal text and the scan is over.
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    const std::string_view placeholder = format.substr(i, close - i + 1);
    // Also moves i past the closing brace; without that, the continue after each call would meet
    // the same placeholder again.
    auto copyAsItStands = [&] {
      out.append(placeholder);
      i = close + 1;
    };
    std::string_view body = format.substr(i + 1, close - i - 1);
    std::string_view formatString;
    // The colon is cut before the comma, so a comma inside the format string is not taken for a
    // width. "{1,5:x2}" gives format "x2", then width 5, then index 1.
    if (auto colon = body.find(':'); colon != std::string_view::npos) {
      formatString = body.substr(colon + 1);
      body = body.substr(0, colon);
    }
    // The width is read as a 64-bit number and bounded before it is used: no negation of the
    // smallest int, no 2 GB of padding, no width that wraps or is quietly dropped.
    std::int64_t width = 0;
    if (auto comma = body.find(','); comma != std::string_view::npos) {
      std::string_view w = body.substr(comma + 1);
      body = body.substr(0, comma);
      while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
      while (!w.empty() && w.back() == ' ') w.remove_suffix(1);
      auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), width);
      // An out-of-range number is let through here so that the next test can report it as past the
      // limit, not as malformed.
      if (w.empty() || ec == std::errc::invalid_argument || (ec == std::errc() && p != w.data() + w.size())) {
        if (checked) Refuse(placeholder, "the width '" + std::string(w) + "' is not a whole number");
        copyAsItStands();
        continue;
      }
      if (ec != std::errc() || width > kMaxFormatWidth || width < -kMaxFormatWidth) {
        if (checked)
          Refuse(placeholder, "the width " + std::string(w) + " is past the limit of " + std::to_string(kMaxFormatWidth) +
                                  " either way");
        copyAsItStands();
        continue;
      }
    }
    // The index is unsigned, so "-1" fails to parse, and spaces around it are not accepted either.
    std::size_t index = 0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), index);
    if (body.empty() || ec != std::errc() || ptr != body.data() + body.size() || index >= count) {
      copyAsItStands();
      continue;
    }
    std::string text = FormatValue(args[index], formatString);
    const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
    // The larger of text and padding is what will be appended, so the limit is tested before any
    // padding is allocated.
    if (out.size() + std::max(text.size(), pad) > kMaxFormatResult) {
      if (checked)
        Refuse(placeholder, "the result would be longer than " + std::to_string(kMaxFormatResult >> 20) + " MB");
      copyAsItStands();
      continue;
    }
    if (text.size() < pad) {
      // A positive width aligns right and a negative one left: "42" becomes "   42" at 5 and "42
      // " at -5.
      if (width > 0) text.insert(0, pad - text.size(), ' ');
      else text.append(pad - text.size(), ' ');
    }
    out += text;
    i = close + 1;
  }
  return out;
}

}  // namespace

std::string FormatArgs(std::string_view format, const FormatArg* args, std::size_t count) {
  return FormatAll(format, args, count, false);
}

std::string FormatArgsChecked(std::string_view format, const FormatArg* args, std::size_t count) {
  return FormatAll(format, args, count, true);
}

}  // namespace engine
