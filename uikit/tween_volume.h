// ui::TweenVolume: tweens the volume of the audio source on its own object (anything that
// implements engine::AudioVolume) from `from` to `to`. Without a source the value reads 0 and
// writes are dropped. Main thread only.
#pragma once

#include "engine/audio_volume.h"
#include "uikit/tweener.h"

namespace ui {

class TweenVolume : public Tweener {
 public:
  double from = 0;
  double to = 1;

  double value() const;
  void value(double volume);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  // Moves the volume on `go` from its current value to `volume` over `duration` seconds.
  static TweenVolume* Begin(engine::GameObject* go, double duration, double volume);

 protected:
  void OnUpdate(double factor, bool isFinished) override;

 private:
  engine::AudioVolume* source() const { return GetComponent<engine::AudioVolume>(); }
};

}  // namespace ui
