// engine::AudioVolume: the one thing a volume tween needs of an audio source, its settable
// volume (0 silent .. 1 full). The engine's audio source implements it; a tween finds it among
// the components of its own object. Main thread only.
#pragma once

namespace engine {

class AudioVolume {
 public:
  virtual ~AudioVolume() = default;
  virtual double volume() const = 0;
  virtual void volume(double value) = 0;
};

}  // namespace engine
