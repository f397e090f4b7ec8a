// engine::AudioSource: plays one clip on a simulated timeline, with no sound device. Time is
// the frame's unscaled time: a clip played at `pitch` p plays for its length / |p| seconds and
// then stops by itself unless it loops (a pitch of 0 holds it in place, playing). A delayed
// Play counts its delay in samples of the clip's own rate. Setting the clip stops playback;
// changing pitch or loop while playing goes on from the current position. Volume is clamped to
// 0..1, pitch to -3..3, priority to 0 (highest) .. 256 (lowest); NaN is refused. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio_clip.h"
#include "engine/audio_volume.h"
#include "engine/component.h"

namespace engine {

class AudioSource final : public Behaviour, public AudioVolume {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void clip(std::shared_ptr<AudioClip> value);
  double volume() const override { return volume_; }
  void volume(double value) override;
  double pitch() const { return pitch_; }
  void pitch(double value);
  bool loop() const { return loop_; }
  void loop(bool value);
  int priority() const { return priority_; }
  void priority(int value);

  // Plays the clip from its start, now or after `delay` samples; without a clip, nothing happens.
  void Play(std::uint64_t delay = 0);
  void Stop();
  // True from Play (a delayed one included) until Stop or the clip's end.
  bool isPlaying() const;
  // Seconds into the clip (0 while a delayed start waits).
  double time() const;

 private:
  double PositionAt(std::int64_t nowNs) const;
  // Moves the anchor to now, so a change of pitch or loop applies from here on.
  void Reanchor();

  std::shared_ptr<AudioClip> clip_;
  double volume_ = 1;
  double pitch_ = 1;
  bool loop_ = false;
  int priority_ = 128;
  bool playing_ = false;
  std::int64_t anchorNs_ = 0;     // unscaled time at which the clip was at anchorPosition_
  double anchorPosition_ = 0;     // seconds into the clip
};

// Registers AudioSource with the class registry (volume, pitch, loop, priority), so scripts and
// templates can add it by name. Once at start-up.
void RegisterAudioClasses();

}  // namespace engine
