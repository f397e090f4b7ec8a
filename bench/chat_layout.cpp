// Laying out 1 000 chat lines of 80 characters with symbols and markup in DejaVu Sans, against
// the plain way of laying out the same glyphs (the limit: the font's caches of glyphs, advances
// and kerning pairs, warm, and a greedy wrap at 300 px; no markup or symbol splitting):
//  - text layout (symbol split, wrap at 300 px, printed size of each line): goal ≤ 3;
//  - the whole chat label (the same, plus one scene object per line piece and symbol): reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "bench/goal.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/utf16.h"
#include "engine/world.h"
#include "ui/ui_chat_label.h"
#include "uikit/atlas.h"
#include "uikit/classes.h"
#include "uikit/font.h"
#include "uikit/label.h"
#include "uikit/text_layout.h"
#include "uikit/text_markup.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 1000;
constexpr int kSize = 20;
const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ReadFont() {
  std::string bytes;
  if (FILE* f = std::fopen(kFontPath, "rb")) {
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

// 80-character lines of words, a symbol or two and a colour tag.
std::vector<std::string> MakeLines() {
  const char* words[] = {"hello", "team", "(smile)", "attack", "the", "[ff8800]tower[-]", "now", "(wave)", "gg", "who", "has", "potions"};
  std::vector<std::string> lines;
  unsigned seed = 7;
  for (int i = 0; i < kLines; ++i) {
    std::string line;
    while (line.size() < 80) {
      seed = seed * 1103515245 + 12345;
      line += words[(seed >> 16) % 12];
      line += ' ';
    }
    lines.push_back(line.substr(0, 80));
  }
  return lines;
}

struct Setup {
  Setup() {
    engine::World::Reset(std::make_unique<engine::VirtualClock>());
    ui::RegisterUiKitClasses();
    auto* atlas = engine::GameObject::Create("emoji")->AddComponent<ui::Atlas>();
    atlas->spriteList = {{"smile", 0, 0, 20, 20}, {"wave", 20, 0, 24, 24}};
    UIChatLabel::AddAtlas(atlas);
    bytes = ReadFont();
    ui::Fonts::Register("DejaVuSans", bytes);
    lines = MakeLines();
    // What the limit measures: the printed code points of every line.
    for (const auto& line : lines) {
      std::u16string printed;
      for (const auto& piece : UIChatLabel::SpliteText(line))
        if (!piece.isImage) printed += ui::StripMarkup(engine::Utf8ToUtf16Lossy(piece.text));
      glyphs.push_back(std::move(printed));
    }
  }
  std::string bytes;
  std::vector<std::string> lines;
  std::vector<std::u16string> glyphs;
};

Setup& S() {
  static Setup setup;
  return setup;
}

// The limit: the plain way with the caches the project's font keeps (each code point's glyph
// and advance, each kerning pair, read from FreeType once) and a greedy wrap at 300 px, laying
// out the printed code points of the 1 000 lines; the caches are warm, as the font's are after
// its first lines. Seconds per run.
double CachedLoopTime() {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(S().bytes.data()), static_cast<FT_Long>(S().bytes.size()), 0, &face) != 0)
    return 0;
  const double scale = 1.0 / (face->ascender - face->descender) * kSize;
  struct Glyph {
    FT_UInt index = 0;
    double advance = 0;
  };
  std::unordered_map<char32_t, Glyph> glyphs;
  std::unordered_map<std::uint64_t, double> kernings;
  auto glyphOf = [&](char32_t cp) -> const Glyph& {
    auto [it, added] = glyphs.try_emplace(cp);
    if (added) {
      it->second.index = FT_Get_Char_Index(face, cp);
      FT_Fixed advance = 0;
      FT_Get_Advance(face, it->second.index, FT_LOAD_NO_SCALE, &advance);
      it->second.advance = advance * scale;
    }
    return it->second;
  };
  auto kerningOf = [&](FT_UInt left, FT_UInt right) {
    auto [it, added] = kernings.try_emplace((std::uint64_t(left) << 32) | right);
    if (added) {
      FT_Vector kerning{};
      FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &kerning);
      it->second = kerning.x * scale;
    }
    return it->second;
  };
  auto layOut = [&] {
    for (const auto& line : S().glyphs) {
      double width = 0, widest = 0, sinceSpace = 0;
      int lines = 1;
      FT_UInt previous = 0;
      for (std::size_t i = 0; i < line.size();) {
        engine::CodePoint cp = engine::CodePointAt(line, i);
        i += cp.units;
        const Glyph& g = glyphOf(cp.value);
        double step = g.advance + (previous ? kerningOf(previous, g.index) : 0);
        if (width + step > 300 && cp.value != ' ') {  // wrap: the word since the last space moves down
          widest = std::max(widest, width - sinceSpace);
          width = sinceSpace;
          ++lines;
        }
        width += step;
        sinceSpace = cp.value == ' ' ? 0 : sinceSpace + step;
        previous = g.index;
      }
      benchmark::DoNotOptimize(std::max(widest, width) + lines);
    }
  };
  layOut();  // the caches filled
  constexpr int kReps = 20;
  const auto a = Clock::now();
  for (int r = 0; r < kReps; ++r) layOut();
  const double seconds = std::chrono::duration<double>(Clock::now() - a).count() / kReps;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return seconds;
}

double LimitSeconds() {
  static const double limit = CachedLoopTime();
  return limit;
}

// The time of one iteration since `a`, as a ratio to the limit (details as counters too).
double RatioSince(benchmark::State& state, Clock::time_point a) {
  const double each = std::chrono::duration<double>(Clock::now() - a).count() / double(state.iterations());
  state.counters["ms"] = each * 1e3;
  state.counters["limit_ms"] = LimitSeconds() * 1e3;
  return each / LimitSeconds();
}

void BM_ChatTextLayout(benchmark::State& state) {
  ui::TextStyle style{.fontSize = kSize, .maxWidth = 300, .font = &ui::Fonts::Get("DejaVuSans")};
  const auto& lines = S().lines;
  LimitSeconds();  // measured before the timed part
  const auto a = Clock::now();
  for (auto _ : state) {
    for (const auto& line : lines) {
      for (const auto& piece : UIChatLabel::SpliteText(line)) {
        if (piece.isImage) continue;
        ui::WrappedText w = ui::WrapText(engine::Utf8ToUtf16Lossy(piece.text), style);
        benchmark::DoNotOptimize(ui::PrintedSize(w.text, style));
      }
    }
  }
  bench::AtMost(state, "layout / cached plain loop", RatioSince(state, a), 3);
}
BENCHMARK(BM_ChatTextLayout)->Unit(benchmark::kMillisecond);

void BM_ChatLabelLayout(benchmark::State& state) {
  auto* go = engine::GameObject::Create("chat");
  auto* samplerGo = engine::GameObject::Create("sampler");
  samplerGo->transform()->SetParent(go->transform());
  auto* sampler = samplerGo->AddComponent<ui::Label>();
  sampler->font("DejaVuSans");
  sampler->fontSize(kSize);
  sampler->width(300);
  sampler->height(24);
  sampler->pivot(ui::Pivot::TopLeft);
  auto* chat = go->AddComponent<UIChatLabel>();
  chat->samplerLabelTrans = samplerGo->transform();
  const auto& lines = S().lines;
  LimitSeconds();
  const auto a = Clock::now();
  for (auto _ : state)
    for (const auto& line : lines) chat->text(line);
  bench::Scale(state, "whole chat label / cached plain loop", RatioSince(state, a));
}
BENCHMARK(BM_ChatLabelLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
