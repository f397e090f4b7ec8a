// engine::Format: .NET-style composite formatting, shared by loggers, tweens and every
// formatted text. "{0}", "{1,5}", "{0:x2}", "{0:X4}", "{0:D3}", "{0:N1}", "{0:N0}", "{0:F2}",
// "{0:P0}", "{{" and "}}". A format without placeholders comes out unchanged; a placeholder
// that names a missing argument or is malformed is copied as it stands (logging never throws).
// Hexadecimal formats a negative integer in its own type's width: {0:x2} of an int8_t -1 is
// "ff", of an int16_t -1 "ffff". NaN and the infinities read "NaN", "Infinity" and "-Infinity"
// under every format string.
// Bounds, checked before anything is allocated: a placeholder's width is at most kMaxFormatWidth
// either way, and a placeholder may not take the result past kMaxFormatResult bytes. FormatArgs
// copies such a placeholder as it stands (logging never throws); FormatArgsChecked, for formats
// that come from scripts, throws an engine::HostError naming it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class FormatArg {
 public:
  using Value = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string>;

  FormatArg() = default;
  FormatArg(std::nullptr_t) {}
  FormatArg(bool v) : value_(v) {}
  FormatArg(char v) : value_(std::string(1, v)) {}
  template <typename T>
    requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>)
  FormatArg(T v) : value_(static_cast<std::int64_t>(v)), bytes_(sizeof(T)) {}
  template <typename T>
    requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
  FormatArg(T v) : value_(static_cast<std::uint64_t>(v)), bytes_(sizeof(T)) {}
  template <typename T>
    requires std::is_enum_v<T>
  FormatArg(T v) : value_(static_cast<std::int64_t>(v)), bytes_(sizeof(T)) {}
  FormatArg(float v) : value_(static_cast<double>(v)) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(const char* v) : value_(v ? std::string(v) : std::string()) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  FormatArg(std::string v) : value_(std::move(v)) {}

  const Value& value() const { return value_; }
  // The size in bytes of the integer type it was made from (8 for anything else).
  int bytes() const { return bytes_; }

 private:
  Value value_;
  int bytes_ = 8;
};

inline constexpr int kMaxFormatWidth = 999'999;
inline constexpr std::size_t kMaxFormatResult = std::size_t{16} << 20;

std::string FormatArgs(std::string_view format, const FormatArg* args, std::size_t count);
std::string FormatArgsChecked(std::string_view format, const FormatArg* args, std::size_t count);

template <typename... Args>
std::string Format(std::string_view format, Args&&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(std::forward<Args>(args))...};
    return FormatArgs(format, list, sizeof...(Args));
  }
}

// The text of one value with one format string ("x2", "N1", "" ...), as a placeholder would give.
std::string FormatValue(const FormatArg& arg, std::string_view formatString);

}  // namespace engine
