/*
 * Prepares a world with the renderer installed for each test, builds the atlases and sprites it
 * draws, and reads pixels back. Both readers refresh the frame buffer first, which runs the
 * installed painter, so a test can change a widget and check the result at once. Uninstall in
 * TearDown drops the kept draw list and count, so the next test starts from none.
 */
#include "render/tests/render_test.h"

#include "engine/device.h"

namespace render::testing {

void RenderTest::SetUp() {
  WorldTest::SetUp();
  engine::Screen::width(1280);
  engine::Screen::height(720);
  ui::RegisterUiKitClasses();
  ScreenRenderer::Install();
}

void RenderTest::TearDown() {
  ScreenRenderer::Uninstall();
  WorldTest::TearDown();
}

std::shared_ptr<engine::Texture2D> RenderTest::Solid(int width, int height, engine::Color32 colour) {
  auto texture = std::make_shared<engine::Texture2D>(width, height);
  texture->SetPixels32(std::vector<engine::Color32>(static_cast<std::size_t>(width * height), colour));
  return texture;
}

ui::Atlas* RenderTest::MakeAtlas(const std::string& name, std::shared_ptr<engine::Texture2D> texture,
                                 std::vector<ui::SpriteData> sprites) {
  auto* atlas = engine::GameObject::Create(name)->AddComponent<ui::Atlas>();
  atlas->spriteMaterial = std::make_shared<engine::Material>(name);
  atlas->spriteMaterial->mainTexture = std::move(texture);
  atlas->spriteList = std::move(sprites);
  return atlas;
}

ui::Atlas* RenderTest::WhiteAtlas() {
  return MakeAtlas("white", Solid(4, 4, {255, 255, 255, 255}), {{.name = "white", .width = 4, .height = 4}});
}

ui::Sprite* RenderTest::AddSprite(ui::Atlas* atlas, const std::string& sprite, double x, double y, int width, int height,
                                  engine::Color colour, int depth, engine::Transform* parent) {
  auto* go = engine::GameObject::Create(sprite);
  if (parent) go->transform()->SetParent(parent);
  // Written after parenting, so x and y are offsets from the parent, whatever SetParent does to
  // the position.
  go->transform()->localPosition = {x, y, 0};
  auto* s = go->AddComponent<ui::Sprite>();
  s->atlas(atlas);
  s->spriteName(sprite);
  s->width(width);
  s->height(height);
  s->color(colour);
  s->depth(depth);
  return s;
}

engine::Color32 RenderTest::Pixel(int x, int y) {
  engine::FrameBuffer::Refresh();
  // Outside the buffer this colour is returned; its alpha of 4 keeps it from matching an opaque
  // expected colour.
  return engine::FrameBuffer::GetPixel(x, y).value_or(engine::Color32{1, 2, 3, 4});
}

int RenderTest::CountChanged(int x0, int y0, int x1, int y1, engine::Color32 background) {
  engine::FrameBuffer::Refresh();
  int changed = 0;
  // A missing pixel compares unequal to every colour, so positions outside the buffer count as
  // changed.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) changed += engine::FrameBuffer::GetPixel(x, y) != background;
  return changed;
}

double Over(double source, double alpha, double background) {
  return 255 * (source * alpha + background * (1 - alpha));
}

}  // namespace render::testing
