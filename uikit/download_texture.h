// ui::DownloadTexture: the kit's example of a texture from the web: when it first runs it
// fetches `url` and shows the PNG it gets in the texture widget on its object (sized to it when
// `pixelPerfect`). A failed fetch or an answer that is not a PNG is logged and shows nothing.
// Main thread only.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/routine.h"

namespace ui {

class DownloadTexture : public engine::MonoBehaviour {
 public:
  std::string url;
  bool pixelPerfect = true;

  // Whether the fetch has ended (either way).
  bool isDone() const { return done_; }
  void Start() override;

 private:
  engine::Routine Fetch();
  bool done_ = false;
};

}  // namespace ui
