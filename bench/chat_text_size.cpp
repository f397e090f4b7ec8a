// How the chat label's cost grows with one long text: a text of the label's most units (65 536)
// laid out and cleared, against one of an eighth of that, in the fixed-advance font. Laying out
// is linear in the text when the ratio of time per unit stays near 1 (quadratic work would make
// it 8):
//  - time per unit, most / an eighth: goal <= 2;
//  - the whole layout of the most, in ms: reported.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/goal.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "ui/ui_chat_label.h"
#include "uikit/atlas.h"
#include "uikit/classes.h"
#include "uikit/label.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ChatText(std::size_t units) {
  std::string text;
  while (text.size() < units) text += "hello team (smile) attack the tower now gg who has potions ";
  return text.substr(0, units);
}

struct Setup {
  Setup() {
    engine::World::Reset(std::make_unique<engine::VirtualClock>());
    ui::RegisterUiKitClasses();
    auto* atlas = engine::GameObject::Create("emoji")->AddComponent<ui::Atlas>();
    atlas->spriteList = {{"smile", 0, 0, 20, 20}};
    UIChatLabel::AddAtlas(atlas);
    auto* go = engine::GameObject::Create("chat");
    auto* samplerGo = engine::GameObject::Create("sampler");
    samplerGo->transform()->SetParent(go->transform());
    auto* sampler = samplerGo->AddComponent<ui::Label>();
    sampler->font("Fixed");
    sampler->fontSize(20);
    sampler->width(300);
    sampler->height(20);
    sampler->pivot(ui::Pivot::TopLeft);
    chat = go->AddComponent<UIChatLabel>();
    chat->samplerLabelTrans = samplerGo->transform();
  }
  UIChatLabel* chat = nullptr;
};

Setup& S() {
  static Setup setup;
  return setup;
}

// Seconds to lay out `text` and clear it again, the best of a few tries.
double LayOutAndClear(const std::string& text) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto a = Clock::now();
    S().chat->text(text);
    S().chat->text("");
    best = std::min(best, std::chrono::duration<double>(Clock::now() - a).count());
  }
  return best;
}

void BM_ChatTextSize(benchmark::State& state) {
  const std::size_t most = UIChatLabel::kMaxTextUnits, eighth = most / 8;
  const std::string large = ChatText(most), small = ChatText(eighth);
  double ratio = 0, largeSeconds = 0;
  for (auto _ : state) {
    double smallSeconds = LayOutAndClear(small);
    largeSeconds = LayOutAndClear(large);
    ratio = (largeSeconds / static_cast<double>(most)) / (smallSeconds / static_cast<double>(eighth));
  }
  state.counters["most_ms"] = largeSeconds * 1e3;
  bench::AtMost(state, "time per unit, most / an eighth", ratio, 2);
  bench::Scale(state, "layout of the most (ms)", largeSeconds * 1e3);
}
BENCHMARK(BM_ChatTextSize)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
