/*
 * Fetches a picture over the web in a coroutine begun by Start, then decodes it and hands it to
 * the texture widget on the same object. Each failure path logs a warning and leaves the widget as
 * it was.
 */
#include "uikit/download_texture.h"

#include <exception>

#include "engine/debug.h"
#include "engine/format.h"
#include "engine/texture.h"
#include "engine/web/web_request.h"
#include "uikit/sprite.h"

namespace ui {

void DownloadTexture::Start() { StartCoroutine(Fetch()); }

engine::Routine DownloadTexture::Fetch() {
  engine::WebRequest request = engine::WebRequest::Get(url);
  request.SetBodyLimit(16u << 20);  // a picture, not a download
  request.Send();
  while (!request.isDone()) co_await engine::NextFrame{};
  // Set before the checks below, so a failed fetch or a bad PNG also counts as ended.
  done_ = true;
  if (!request.error().empty()) {
    engine::Debug::LogWarning(engine::Format("cannot show the texture from '{0}': {1}", url, request.error()));
    co_return;
  }
  std::shared_ptr<engine::Texture2D> texture;
  try {
    texture = engine::Texture2D::FromPNG(url, request.downloadHandler().data());
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(engine::Format("cannot show the texture from '{0}': {1}", url, e.what()));
    co_return;
  }
  if (auto* widget = GetComponent<Texture>()) {
    widget->mainTexture(texture);
    if (pixelPerfect) widget->MakePixelPerfect();
  }
}

}  // namespace ui
