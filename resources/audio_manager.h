// AudioManager: background music and sound effects by clip name (ClipManager), all static. One
// background source ("BgSource", kept across scene loads) whose track cross-fades when it
// changes: the old source fades out and is destroyed while a new one fades in, each over
// `animateSpeed` seconds, through the UI kit's volume tween on its object. Effects play on
// short-lived objects named "Audio:" + name. The music and sound switches live in the
// preferences store ("musicEnable", "soundEnable"; 1 on, 0 off) and are read when a background
// source is made. Unknown clip names are ignored. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio_source.h"
#include "engine/object.h"
#include "uikit/tween_volume.h"

class AudioManager {
 public:
  static inline double animateSpeed = 1;  // seconds of each background fade
  static inline std::string lastPlayName;

  static bool musicEnable() { return _musicEnable; }
  static void musicEnable(bool value);
  static bool soundEnable() { return _soundEnable; }
  static void soundEnable(bool value);
  // Real time since start, in seconds, when Play(name) last started `lastPlayName`.
  static double lastPlayTime();
  static void lastPlayTime(double seconds);

  // The background source, made (with its switches read) when there is none.
  static engine::AudioSource* bgSource();
  // The volume tween of the background source's object, made when that object has none.
  static ui::TweenVolume* bgVolumeTweener();

  static void PlayBg(const std::string& name);
  static void StopBg();
  // One-shot effect; the same name again within 0.05 s of real time plays nothing.
  static engine::AudioSource* Play(const std::string& name);
  // One-shot effect starting `delay` seconds later (a delay of rate × delay samples).
  static engine::AudioSource* Play(const std::string& name, double delay);
  // One-shot effect at `pitch`, kept until it has played through: its length / pitch when
  // the pitch is below 1, else its length.
  static engine::AudioSource* PlayPitch(const std::string& name, double pitch);
  // Looping effect: the caller stops or destroys it.
  static engine::AudioSource* PlayLoop(const std::string& name);

  // For tests: forgets the switches, the last effect played and the fade speed, as a new process
  // starts, so each test begins where a fresh run of the client does.
  static void ResetForTests();

 private:
  static void CreateBgSource();
  static void CreateBgVolumeTweener();
  // Steps 1, 4 and 5 of every effect: the new source with the clip, not yet playing, or none
  // (sound off, or no such clip).
  static engine::AudioSource* NewEffect(const std::string& name);

  static inline bool _musicEnable = false;
  static inline bool _soundEnable = false;
  static inline engine::Ref<engine::AudioSource> _bgSource;
  static inline engine::Ref<ui::TweenVolume> _bgVolumeTweener;
  static inline std::int64_t _lastPlayNanoseconds = 0;  // compared exactly, not in floating point
};
