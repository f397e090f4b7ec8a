/*
 * Builds clips from parsed WAV data and derives their length from it, adding the clip's name to
 * parse errors.
 */
#include "engine/audio_clip.h"

#include "engine/error.h"

namespace engine {

AudioClip::AudioClip(std::string name, const WavFormat& format) : format_(format) { this->name(std::move(name)); }

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::string_view bytes) {
  try {
    // The name is copied, not moved, because the handler below still needs it.
    return std::make_shared<AudioClip>(name, ParseWav(bytes));
  } catch (const HostError& e) {
    throw HostError("audio clip '" + name + "': " + e.what());
  }
}

double AudioClip::length() const {
  return static_cast<double>(format_.samples) / format_.frequency;
}

}  // namespace engine
