#include "uikit/text_layout.h"

#include <algorithm>
#include <cctype>

namespace ui {
namespace {

bool IsHex(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool IsTag(std::string_view inner) {
  if (inner == "-") return true;
  if ((inner.size() == 6 || inner.size() == 8) && IsHex(inner)) return true;
  if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
  if (inner.starts_with("url=")) return true;
  for (std::string_view tag : {"b", "i", "u", "s", "sub", "sup", "c", "url"})
    if (inner == tag) return true;
  return false;
}

// The length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::size_t GlyphCount(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

class LineBreaker {
 public:
  explicit LineBreaker(const TextStyle& style) : style_(style), advance_(style.fontSize / 2.0) {}

  double Width(std::string_view line) const {
    std::size_t n = GlyphCount(line);
    return n == 0 ? 0 : n * advance_ + static_cast<double>(n - 1) * style_.spacingX;
  }
  bool Fits(std::string_view line) const { return style_.maxWidth <= 0 || Width(line) <= style_.maxWidth; }

  // Wraps one paragraph (no "\n" inside) into `out`.
  void Paragraph(std::string_view text, std::vector<std::string>& out) const {
    std::string line;
    std::size_t at = 0;
    while (at <= text.size()) {
      std::size_t space = text.find(' ', at);
      std::string_view word = text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
      std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (Fits(joined)) {
        line = std::move(joined);
      } else {
        if (!line.empty()) out.push_back(std::move(line));
        line.clear();
        SplitWord(word, out, line);
      }
      if (space == std::string_view::npos) break;
      at = space + 1;
    }
    out.push_back(std::move(line));
  }

 private:
  // A word too wide for a line of its own is cut between glyphs; its last part stays open.
  void SplitWord(std::string_view word, std::vector<std::string>& out, std::string& open) const {
    std::size_t at = 0;
    while (at < word.size()) {
      std::size_t len = std::min(SequenceLength(static_cast<unsigned char>(word[at])), word.size() - at);
      std::string next = open + std::string(word.substr(at, len));
      if (!open.empty() && !Fits(next)) {
        out.push_back(std::move(open));
        open = std::string(word.substr(at, len));
      } else {
        open = std::move(next);
      }
      at += len;
    }
  }

  const TextStyle& style_;
  double advance_;
};

}  // namespace

std::string StripMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      std::size_t close = text.find(']', i + 1);
      if (close != std::string_view::npos && IsTag(text.substr(i + 1, close - i - 1))) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

TextLayout LayOutText(std::string_view text, const TextStyle& style) {
  std::string plain = style.markup ? StripMarkup(text) : std::string(text);
  LineBreaker breaker(style);
  TextLayout layout;
  std::string_view rest = plain;
  while (true) {
    std::size_t nl = rest.find('\n');
    breaker.Paragraph(rest.substr(0, nl), layout.lines);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  if (style.maxLines > 0 && layout.lines.size() > static_cast<std::size_t>(style.maxLines))
    layout.lines.resize(style.maxLines);
  if (plain.empty()) layout.lines.clear();
  for (const auto& line : layout.lines) layout.size.x = std::max(layout.size.x, breaker.Width(line));
  std::size_t n = layout.lines.size();
  if (n > 0) layout.size.y = n * style.fontSize + static_cast<double>(n - 1) * style.spacingY;
  return layout;
}

}  // namespace ui
