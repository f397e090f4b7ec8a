/*
 * Recognises markup tags and removes them. MarkupLength decides whether a tag starts at a
 * position, and StripMarkup skips those tags and copies everything else unit by unit. The UTF-8
 * overload converts, strips and converts back.
 */
#include "uikit/text_markup.h"

#include <algorithm>

#include "engine/utf16.h"

namespace ui {
namespace {

bool IsHex(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsTag(std::u16string_view inner) {
  if (inner == u"-") return true;
  if ((inner.size() == 6 || inner.size() == 8) && std::all_of(inner.begin(), inner.end(), IsHex)) return true;
  // Dropping the slash lets closing tags share the list below. Colours and "-" were tested before,
  // so they have no slash form.
  if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
  if (inner.starts_with(u"url=")) return true;
  for (std::u16string_view tag : {u"b", u"i", u"u", u"s", u"sub", u"sup", u"c", u"url"})
    if (inner == tag) return true;
  return false;
}

}  // namespace

std::size_t MarkupLength(std::u16string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '[') return 0;
  std::u16string_view window = text.substr(at + 1, kMaxTagUnits);
  std::size_t close = window.find(']');
  if (close == std::u16string_view::npos || !IsTag(window.substr(0, close))) return 0;
  // The 2 counts both brackets: for "[b]" the ']' is at 1 in the window, which gives 3.
  return close + 2;
}

std::u16string StripMarkup(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t tag = MarkupLength(text, i)) {
      i += tag;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string StripMarkup(std::string_view text) {
  return engine::Utf16ToUtf8Lossy(StripMarkup(engine::Utf8ToUtf16Lossy(text)));
}

}  // namespace ui
