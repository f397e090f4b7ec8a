// engine::AudioClip: a sound as the engine plays it: name, length, sample rate, sample frames
// and channels, read from a WAV file (audio_wav.h). Built-in resources load ".wav" files as
// clips and bundles make their "AudioClip" entries into clips; both name a clip after its file,
// without folder or extension ("Sounds/click.wav" is "click"). The stand-in keeps no samples: no
// sound device plays them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/audio_wav.h"

namespace engine {

class AudioClip final : public Asset {
 public:
  static constexpr const char* kTypeName = "AudioClip";

  AudioClip(std::string name, const WavFormat& format);
  // Reads a WAV file's bytes; fails with a HostError naming the clip when they are not one.
  static std::shared_ptr<AudioClip> FromWav(std::string name, std::string_view bytes);

  std::string_view typeName() const override { return kTypeName; }
  double length() const;  // seconds
  int frequency() const { return format_.frequency; }
  std::int64_t samples() const { return format_.samples; }
  int channels() const { return format_.channels; }

 private:
  WavFormat format_;
};

}  // namespace engine
