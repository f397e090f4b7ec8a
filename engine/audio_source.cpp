/*
 * Works out playback from the clock on demand instead of advancing it frame by frame. Play stores
 * an anchor, a moment and the clip position at that moment, and PositionAt adds the time since
 * then, scaled by pitch. Whether the clip has ended follows from that position, so playing_ may
 * still be true after the end. Setters that change the rate or the looping call Reanchor first, or
 * the new value would also apply to time already played.
 */
#include "engine/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/error.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace engine {
namespace {

constexpr double kMaxDelaySeconds = 1e9;  // keeps a delay in nanoseconds inside 64 bits

double Checked(double value, const char* what, double low, double high) {
  // std::clamp would let NaN through, since each comparison with it is false; infinities do get
  // clamped.
  if (std::isnan(value)) throw HostError(std::string("audio source ") + what + " must be a number, not NaN");
  return std::clamp(value, low, high);
}

}  // namespace

void AudioSource::clip(std::shared_ptr<AudioClip> value) {
  clip_ = std::move(value);
  playing_ = false;
}

void AudioSource::volume(double value) { volume_ = Checked(value, "volume", 0, 1); }

void AudioSource::pitch(double value) {
  value = Checked(value, "pitch", -3, 3);
  // Comes after the check, so a refused value changes nothing, and before the assignment, because
  // it needs the old pitch. After 2 s at pitch 1, a switch to 2 anchors at 2, and one second later
  // the position is 4.
  Reanchor();
  pitch_ = value;
}

void AudioSource::loop(bool value) {
  // Folds the laps already played into one position: a 3 s clip looped for 7 s is anchored at 1,
  // so with looping off it plays its last 2 s and ends.
  Reanchor();
  loop_ = value;
}

void AudioSource::priority(int value) { priority_ = std::clamp(value, 0, 256); }

void AudioSource::Play(std::uint64_t delay) {
  if (!clip_) return;
  // A delay of 22050 samples at 44100 Hz is 0.5 s, which puts the anchor in the future.
  double seconds = std::min(static_cast<double>(delay) / clip_->frequency(), kMaxDelaySeconds);
  playing_ = true;
  anchorNs_ = Time::unscaledTimeNanoseconds() + SecondsToNanoseconds(seconds);
  anchorPosition_ = 0;
}

void AudioSource::Stop() { playing_ = false; }

double AudioSource::PositionAt(std::int64_t nowNs) const {
  if (nowNs <= anchorNs_) return anchorPosition_;
  // The sign of the pitch is dropped, so a negative pitch also moves the position forward.
  return anchorPosition_ + static_cast<double>(nowNs - anchorNs_) * 1e-9 * std::abs(pitch_);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip_) return false;
  return loop_ || PositionAt(Time::unscaledTimeNanoseconds()) < clip_->length();
}

double AudioSource::time() const {
  if (!playing_ || !clip_) return 0;
  double position = PositionAt(Time::unscaledTimeNanoseconds());
  double length = clip_->length();
  if (!loop_) return std::min(position, length);
  return length > 0 ? std::fmod(position, length) : 0;
}

void AudioSource::Reanchor() {
  if (!playing_ || !clip_) return;
  std::int64_t now = Time::unscaledTimeNanoseconds();
  if (now <= anchorNs_) return;  // a delayed start has not begun: nothing played yet
  if (!isPlaying()) {
    playing_ = false;  // it ended: a later loop or pitch does not bring it back
    return;
  }
  anchorPosition_ = time();
  anchorNs_ = now;
}

void RegisterAudioClasses() {
  ClassRegistry::Instance()
      .Register<AudioSource>("AudioSource")
      .Property("volume", &AudioSource::volume, &AudioSource::volume)
      .Property("pitch", &AudioSource::pitch, &AudioSource::pitch)
      .Property("loop", &AudioSource::loop, &AudioSource::loop)
      .Property("priority", &AudioSource::priority, &AudioSource::priority);
}

}  // namespace engine
