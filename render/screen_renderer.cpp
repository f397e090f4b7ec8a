/*
 * Each paint builds a draw list for the buffer's current size and compares it with the list kept
 * from the last drawing. It then returns early or redraws the whole buffer in list order. The kept
 * list, size and counter share one static state, which Uninstall resets.
 */
#include "render/screen_renderer.h"

#include <algorithm>

#include "engine/frame_buffer.h"
#include "render/draw_list.h"
#include "render/image_drawing.h"
#include "render/label_drawing.h"
#include "uikit/label.h"

namespace render {
namespace {

struct State {
  DrawList last;
  // No buffer has size -1, so the first paint draws even when the list is empty.
  int width = -1, height = -1;
  int drawn = 0;
};

State& S() {
  static State state;
  return state;
}

void Draw(Canvas& canvas, const DrawItem& item) {
  // The kind alone tells what type source points to.
  switch (item.kind) {
    case ItemKind::Sprite:
      DrawSprite(canvas, item, *static_cast<const ui::Atlas*>(item.source));
      break;
    case ItemKind::Texture:
      DrawTexture(canvas, item, *static_cast<const engine::Texture2D*>(item.source));
      break;
    case ItemKind::Label:
      DrawLabel(canvas, item, static_cast<const ui::Label&>(*item.widget));
      break;
  }
}

}  // namespace

void ScreenRenderer::Install() {
  engine::FrameBuffer::SetPainter([] { Paint(); });
}

void ScreenRenderer::Uninstall() {
  engine::FrameBuffer::SetPainter(nullptr);
  S() = State{};
}

bool ScreenRenderer::Paint() {
  State& s = S();
  const int width = engine::FrameBuffer::width(), height = engine::FrameBuffer::height();
  AtlasLookup atlases;
  DrawList list = BuildDrawList(width, height, atlases);
  bool changed = std::any_of(list.begin(), list.end(), [](const DrawItem& i) { return i.widget->changed(); });
  // Comparing the lists catches moves, which set no changed mark.
  if (!changed && width == s.width && height == s.height && list == s.last) return false;

  Canvas canvas{engine::FrameBuffer::pixels(), width, height};
  engine::FrameBuffer::Clear();
  for (const DrawItem& item : list) Draw(canvas, item);
  for (const DrawItem& item : list) item.widget->ClearChanged();
  s.last = std::move(list);
  s.width = width, s.height = height;
  ++s.drawn;
  return true;
}

int ScreenRenderer::drawCount() { return S().drawn; }

}  // namespace render
