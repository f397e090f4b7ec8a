// Drawing the loading screen at 1280 × 720 against a plain blending loop over the same number
// of pixels (the limit). The screen is the built-in template mid-download: the background, the
// bar and its track, the info and version labels and the consent panel's widgets, from the
// built-in atlas and DejaVu Sans. Each drawing is a whole picture: the draw list walked and
// compared, the buffer cleared and every widget drawn. The limit blends one colour at one alpha
// into every pixel of a 1280 × 720 buffer with the renderer's own fixed-point blend (no texel
// sampling, clipping or walk). Both run alternately on one thread, timed in CPU time.
// Figures: renderer / plain loop, goal <= 4; reported: an unchanged frame's check / plain loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/cpu_clock.h"
#include "bench/goal.h"
#include "boot/screen_classes.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/frame_buffer.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "render/screen_renderer.h"
#include "resources/classes.h"
#include "uikit/classes.h"
#include "uikit/label.h"
#include "uikit/sprite.h"

namespace {

using Clock = bench::ThreadCpuClock;
constexpr int kWidth = 1280, kHeight = 720;

// The checkout's built-in resources (an absolute path: __FILE__ may be relative to the build).
std::string BuiltInResources() { return ORB_BUILTIN_DIR; }

// The loading screen as it stands partway through a download; the info label, whose changes
// make each picture a new one.
ui::Label* LoadingScreen() {
  engine::World::Reset(std::make_unique<engine::VirtualClock>());
  engine::Screen::width(kWidth);
  engine::Screen::height(kHeight);
  engine::Resources::SetRoot(BuiltInResources());
  ui::RegisterUiKitClasses();
  RegisterResourceClasses();
  RegisterBootScreenClasses();
  auto screen = engine::Resources::Load<engine::ObjectTemplate>("Scenes/LoadingScreen");
  engine::GameObject* root = engine::Instantiate(*screen);
  auto* bar = root->transform()->Find("ProgressBar")->gameObject()->GetComponent<ui::Sprite>();
  bar->alpha(1);
  bar->width(600);
  root->transform()->Find("VersionLabel")->gameObject()->GetComponent<ui::Label>()->text("Ver 1.0.0");
  auto* info = root->transform()->Find("InfoLabel")->gameObject()->GetComponent<ui::Label>();
  info->text("Downloading game content 2M375K/5M");
  engine::World::Get().Tick();
  render::ScreenRenderer::Install();
  render::ScreenRenderer::Paint();  // loads the font and the atlas, and warms the glyph cache
  return info;
}

// The limit: one colour over every pixel, as the renderer blends (alpha in 1/4096, colour in 1/16).
void PlainBlend(std::vector<engine::Color32>& pixels, engine::Color32 colour, unsigned alpha) {
  const unsigned keep = (4096 - alpha) * 16;
  const unsigned r = colour.r * 16u * alpha, g = colour.g * 16u * alpha, b = colour.b * 16u * alpha;
  for (engine::Color32& d : pixels) {
    d.r = static_cast<std::uint8_t>((r + d.r * keep + 32768) >> 16);
    d.g = static_cast<std::uint8_t>((g + d.g * keep + 32768) >> 16);
    d.b = static_cast<std::uint8_t>((b + d.b * keep + 32768) >> 16);
  }
}

void BM_RenderLoadingScreen(benchmark::State& state) {
  ui::Label* info = LoadingScreen();
  std::vector<engine::Color32> plain(static_cast<std::size_t>(kWidth) * kHeight, engine::Color32{20, 30, 50, 255});
  constexpr int kRounds = 60;
  for (auto _ : state) {
    double drawn = 0, unchanged = 0, limit = 0;
    for (int i = 0; i < kRounds; ++i) {
      info->MarkAsChanged();
      const auto a = Clock::now();
      bool painted = render::ScreenRenderer::Paint();
      const auto b = Clock::now();
      bool again = render::ScreenRenderer::Paint();
      const auto c = Clock::now();
      PlainBlend(plain, {static_cast<std::uint8_t>(i), 200, 100, 255}, 2048 + static_cast<unsigned>(i));
      const auto d = Clock::now();
      if (!painted || again) state.SkipWithError("the renderer did not draw exactly the changed frames");
      drawn += std::chrono::duration<double>(b - a).count();
      unchanged += std::chrono::duration<double>(c - b).count();
      limit += std::chrono::duration<double>(d - c).count();
    }
    benchmark::DoNotOptimize(plain.data());
    state.counters["picture_ms"] = 1e3 * drawn / kRounds;
    state.counters["plain_loop_ms"] = 1e3 * limit / kRounds;
    bench::AtMost(state, "renderer / plain blending loop", drawn / limit, 4);
    bench::Scale(state, "unchanged frame check / plain blending loop", unchanged / limit);
  }
}

BENCHMARK(BM_RenderLoadingScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
