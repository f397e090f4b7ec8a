/*
 * Applies a linear blend to the audio source's volume, looking the source up on each access rather
 * than keeping a handle.
 */
#include "uikit/tween_volume.h"

namespace ui {

double TweenVolume::value() const {
  engine::AudioVolume* s = source();
  return s ? s->volume() : 0;
}

void TweenVolume::value(double volume) {
  if (engine::AudioVolume* s = source()) s->volume(volume);
}

// From 0.2 to 1, factor 0.5 gives 0.6.
void TweenVolume::OnUpdate(double factor, bool) { value(from * (1 - factor) + to * factor); }

TweenVolume* TweenVolume::Begin(engine::GameObject* go, double duration, double volume) {
  return BeginTo<TweenVolume>(go, duration, volume);
}

}  // namespace ui
