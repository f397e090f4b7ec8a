// Fuzzes pictures of what outside input puts on the screen: a label showing chat text (colour
// markup, any code points, the font size, spacing, width, pivot and markup switch from the
// input) and a sprite whose atlas entry comes from a bundle (rectangle, borders and paddings
// of any size, beyond the texture included, any widget size and fill). The first 24 bytes pick
// the settings, the rest is the text. A picture is drawn on a small screen with DejaVu Sans;
// nothing may crash, hang or write outside the frame buffer (ASan watches).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/device.h"
#include "engine/frame_buffer.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "render/screen_renderer.h"
#include "uikit/atlas.h"
#include "uikit/classes.h"
#include "uikit/label.h"
#include "uikit/sprite.h"

namespace {

int Pick(const std::uint8_t* d, int lo, int hi) {
  std::uint16_t v = static_cast<std::uint16_t>(d[0] << 8 | d[1]);
  return lo + static_cast<int>(v % static_cast<unsigned>(hi - lo + 1));
}

// The checkout's built-in resources (an absolute path: __FILE__ may be relative to the build).
std::string BuiltInResources() { return ORB_BUILTIN_DIR; }

struct Scene {
  Scene() {
    engine::World::Reset(std::make_unique<engine::VirtualClock>());
    engine::Screen::width(160);
    engine::Screen::height(90);
    engine::Resources::SetRoot(BuiltInResources());
    ui::RegisterUiKitClasses();
    atlas = engine::GameObject::Create("atlas")->AddComponent<ui::Atlas>();
    auto texture = std::make_shared<engine::Texture2D>(16, 8);
    atlas->spriteMaterial = std::make_shared<engine::Material>("atlas");
    atlas->spriteMaterial->mainTexture = texture;
    label = engine::GameObject::Create("label")->AddComponent<ui::Label>();
    sprite = engine::GameObject::Create("sprite")->AddComponent<ui::Sprite>();
    sprite->atlas(atlas);
    sprite->spriteName("s");
    render::ScreenRenderer::Install();
  }
  ui::Atlas* atlas;
  ui::Label* label;
  ui::Sprite* sprite;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scene scene;
  if (size < 24) return 0;
  ui::Label& label = *scene.label;
  label.fontSize(Pick(data, 1, 1500));
  label.spacingX(Pick(data + 2, -100, 100));
  label.width(Pick(data + 4, 0, 4000));
  label.pivot(static_cast<ui::Pivot>(data[6] % 9));
  label.supportEncoding(data[7] & 1);
  label.font(data[7] & 2 ? "Fixed" : "");
  label.transform()->localPosition = {Pick(data + 8, -300, 300) * 1.0, Pick(data + 10, -300, 300) * 1.0, 0};
  label.text(std::string(reinterpret_cast<const char*>(data + 24), size - 24));

  ui::SpriteData s{.name = "s", .x = Pick(data + 12, -5, 40), .y = Pick(data + 12, -5, 20), .width = data[14] % 40, .height = data[15] % 40,
                   .borderLeft = data[16] % 50, .borderRight = data[17] % 50, .borderTop = data[18] % 50, .borderBottom = data[19] % 50,
                   .paddingLeft = data[20] % 30, .paddingRight = data[21] % 30};
  scene.atlas->spriteList = {s};
  scene.sprite->width(Pick(data + 22, 0, 1 << 15));
  scene.sprite->height(Pick(data + 20, 0, 1 << 15));
  scene.sprite->fillAmount(data[23] / 200.0);
  scene.sprite->MarkAsChanged();
  engine::FrameBuffer::Refresh();
  return 0;
}
