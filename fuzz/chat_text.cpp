// Fuzzes chat text from other players: the markup and symbol splitter, the wrapper and the chat
// label's whole layout. The first 12 bytes pick the settings (font size, spacing, width, height,
// line limit; any value, huge ones included), the rest is the text, read both as UTF-16 units
// (any, lone surrogates included) and as UTF-8 bytes. Each must return a bounded layout: a wrap
// at most twice the text, pieces no more than the text's units, and no crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "ui/ui_chat_label.h"
#include "uikit/atlas.h"
#include "uikit/classes.h"
#include "uikit/label.h"
#include "uikit/text_layout.h"

namespace {

int Pick(const std::uint8_t* d, int lo, int hi) {
  std::uint16_t v = static_cast<std::uint16_t>(d[0] << 8 | d[1]);
  return lo + static_cast<int>(v % static_cast<unsigned>(hi - lo + 1));
}

struct Scene {
  Scene() {
    engine::World::Reset(std::make_unique<engine::VirtualClock>());
    ui::RegisterUiKitClasses();
    auto* atlas = engine::GameObject::Create("emoji")->AddComponent<ui::Atlas>();
    atlas->spriteList = {{"a", 0, 0, 20, 20}, {"tall", 0, 0, 20, 400}, {"wide", 0, 0, 5000, 1}, {"zero", 0, 0, 0, 0}};
    UIChatLabel::AddAtlas(atlas);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scene scene;
  if (size < 12) return 0;
  ui::TextStyle style{.fontSize = Pick(data, 1, 400), .spacingX = Pick(data + 2, -50, 50), .spacingY = Pick(data + 4, -50, 50),
                      .maxWidth = Pick(data + 6, 0, 3000), .maxHeight = Pick(data + 8, 0, 3000),
                      .maxLines = Pick(data + 10, 0, 40), .markup = (data[11] & 1) != 0};
  std::u16string units;
  for (std::size_t i = 12; i + 1 < size; i += 2) units += static_cast<char16_t>(data[i] << 8 | data[i + 1]);
  ui::WrappedText wrapped = ui::WrapText(units, style);
  if (wrapped.text.size() > 2 * units.size()) __builtin_trap();
  ui::PrintedSize(wrapped.text, style);

  std::string bytes(reinterpret_cast<const char*>(data + 12), size - 12);
  std::size_t pieces = UIChatLabel::SpliteText(bytes).size();
  if (pieces > bytes.size() + 1) __builtin_trap();

  auto* go = engine::GameObject::Create("chat");
  auto* samplerGo = engine::GameObject::Create("sampler");
  samplerGo->transform()->SetParent(go->transform());
  auto* sampler = samplerGo->AddComponent<ui::Label>();
  sampler->font("Fixed");
  sampler->fontSize(style.fontSize);
  sampler->spacingX(style.spacingX);
  sampler->width(style.maxWidth);
  sampler->height(style.maxHeight);
  sampler->pivot(ui::Pivot::TopLeft);
  auto* chat = go->AddComponent<UIChatLabel>();
  chat->samplerLabelTrans = samplerGo->transform();
  chat->text(bytes);
  if (static_cast<std::size_t>(go->transform()->childCount()) > 2 * bytes.size() + 2) __builtin_trap();
  engine::DestroyImmediate(go);
  return 0;
}
