/*
 * Converts text between UTF-8 and UTF-16 one code point at a time: a decoder reads a code point
 * and moves past it, and an appender writes it in the other form. The strict and lossy versions
 * share these helpers and differ only in what they do with malformed input: the strict ones give
 * up on the whole text, the lossy ones write U+FFFD and go on.
 */
#include "engine/utf16.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // The 20 bits left after the subtraction are split in two halves of ten. U+1F600 leaves
    // 0xF600, which gives D83D and DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // The lead byte carries the top bits and each following byte six more: U+20AC becomes E2 82
    // AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at `i`; nullopt when it is malformed (then one byte is skipped).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  // The lead byte's high bits give the number of bytes that follow; -1 marks a byte that cannot
  // start a sequence, such as a stray continuation byte.
  int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + extra >= text.size()) return ++i, std::nullopt;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three following
  // bytes.
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = byte(i + k);
    // Only one byte is skipped, so the byte that broke the sequence is read again as a possible
    // start. E2 82 at the end of a text therefore fails twice and gives two U+FFFD in the lossy
    // form.
    if ((c & 0xC0) != 0x80) return ++i, std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  // The smallest value that needs each length; anything lower is an overlong form, such as C0 80
  // for 0.
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return ++i, std::nullopt;
  i += extra + 1;
  return cp;
}

}  // namespace

CodePoint CodePointAt(std::u16string_view units, std::size_t at) {
  char32_t c = units[at];
  if (c >= 0xD800 && c <= 0xDBFF && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF)
    return {0x10000 + ((c - 0xD800) << 10) + (units[at + 1] - 0xDC00), 2};
  if (c >= 0xD800 && c <= 0xDFFF) return {kReplacement, 1};
  return {c, 1};
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for the whole result: a sequence of one to three bytes makes one unit, and one of four
  // bytes makes two.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto cp = DecodeUtf8(text, i);
    if (!cp) return std::nullopt;
    AppendUtf16(out, *cp);
  }
  return out;
}

std::u16string Utf8ToUtf16Lossy(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) AppendUtf16(out, DecodeUtf8(text, i).value_or(kReplacement));
  return out;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size();) {
    CodePoint cp = CodePointAt(units, i);
    // U+FFFD can also stand in the text itself, so the unit is compared too: only a replacement
    // that differs from its source means a lone surrogate.
    if (cp.value == kReplacement && units[i] != kReplacement) return std::nullopt;
    AppendUtf8(out, cp.value);
    i += cp.units;
  }
  return out;
}

std::string Utf16ToUtf8Lossy(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size();) {
    CodePoint cp = CodePointAt(units, i);
    AppendUtf8(out, cp.value);
    i += cp.units;
  }
  return out;
}

std::u16string ReplaceLoneSurrogates(std::u16string_view units) {
  std::u16string out(units);
  for (std::size_t i = 0; i < out.size();) {
    CodePoint cp = CodePointAt(out, i);
    // One unit replaces one unit, so the length and the later indexes hold. A genuine U+FFFD is
    // overwritten with itself.
    if (cp.units == 1 && cp.value == kReplacement) out[i] = static_cast<char16_t>(kReplacement);
    i += cp.units;
  }
  return out;
}

}  // namespace engine
