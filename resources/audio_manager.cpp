/*
 * Plays background music and sound effects from shared static state. PlayBg gets its source and
 * volume tween from getters that make them on demand, and replaces both when a track is already
 * set. Effects start in NewEffect, which checks the switch and finds the clip before the calling
 * method sets up and starts the source. Both switches are false in memory until CreateBgSource
 * reads their stored values, so effects stay silent until a background source has been made or
 * soundEnable is set to true.
 */
#include "resources/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "resources/clip_manager.h"

namespace {

constexpr const char* kMusicKey = "musicEnable";
constexpr const char* kSoundKey = "soundEnable";
constexpr std::int64_t kRepeatNanoseconds = 50'000'000;  // 0.05 s

// A key never stored counts as 1, so both switches are on at first run.
bool ReadSwitch(const char* key) { return engine::PlayerPrefs::GetInt(key, 1) > 0; }

// Destroys the effect's object after `seconds` of game time (bounded: a pitch near 0 or a huge
// delay keeps it for as good as ever, not for an overflowing time).
void DestroyAfter(engine::AudioSource* source, double seconds) {
  engine::Destroy(source->gameObject(), std::clamp(seconds, 0.0, 1e9));
}

// Keeps NaN out of the time and sample sums below: std::clamp would hand a NaN straight on to
// Destroy.
void RequireNumber(double value, const char* what) {
  if (!std::isfinite(value)) throw engine::HostError(std::string("AudioManager: ") + what + " must be a finite number");
}

}  // namespace

void AudioManager::musicEnable(bool value) {
  _musicEnable = value;
  // CreateBgSource reads the switch back from the store at each track change, so a value kept only
  // in memory would be lost there.
  engine::PlayerPrefs::SetInt(kMusicKey, value ? 1 : 0);
}

void AudioManager::soundEnable(bool value) {
  _soundEnable = value;
  engine::PlayerPrefs::SetInt(kSoundKey, value ? 1 : 0);
}

double AudioManager::lastPlayTime() { return static_cast<double>(_lastPlayNanoseconds) * 1e-9; }

void AudioManager::lastPlayTime(double seconds) { _lastPlayNanoseconds = engine::SecondsToNanoseconds(seconds); }

void AudioManager::ResetForTests() {
  animateSpeed = 1;
  lastPlayName.clear();
  _musicEnable = false;
  _soundEnable = false;
  _bgSource = nullptr;
  _bgVolumeTweener = nullptr;
  _lastPlayNanoseconds = 0;
}

engine::AudioSource* AudioManager::bgSource() {
  if (!_bgSource) CreateBgSource();
  return _bgSource.get();
}

ui::TweenVolume* AudioManager::bgVolumeTweener() {
  // Also when the tween outlived its source (a script destroyed just the source component).
  if (!_bgVolumeTweener || _bgVolumeTweener->gameObject() != bgSource()->gameObject()) CreateBgVolumeTweener();
  return _bgVolumeTweener.get();
}

void AudioManager::CreateBgSource() {
  engine::GameObject* go = engine::GameObject::Create("BgSource");
  engine::DontDestroyOnLoad(go);
  auto* source = go->AddComponent<engine::AudioSource>();
  // The source starts silent at volume 0; the fade-in in PlayBg is what makes it audible.
  source->priority(256);
  source->volume(0);
  source->loop(true);
  _bgSource = source;
  _musicEnable = ReadSwitch(kMusicKey);
  _soundEnable = ReadSwitch(kSoundKey);
}

void AudioManager::CreateBgVolumeTweener() {
  auto* tween = bgSource()->gameObject()->AddComponent<ui::TweenVolume>();
  tween->enabled(false);
  _bgVolumeTweener = tween;
}

void AudioManager::PlayBg(const std::string& name) {
  // Must come before the _musicEnable test: making the first source is what loads the switch from
  // the preferences.
  engine::AudioSource* source = bgSource();
  if ((source->clip() && source->clip()->name() == name && source->isPlaying()) || !_musicEnable) return;
  auto clip = ClipManager::Get(name);
  if (!clip) return;
  if (source->clip()) {
    // Cross-fade: the current source fades out and goes; a new one fades in at the same time.
    engine::Ref<engine::GameObject> outgoing(source->gameObject());
    ui::TweenVolume* fadeOut = bgVolumeTweener();
    // Starts at the present volume, so a track interrupted at 0.4 during its own fade-in falls
    // from 0.4 without a jump.
    fadeOut->from = fadeOut->value();
    fadeOut->to = 0;
    fadeOut->duration = animateSpeed;
    fadeOut->ResetToBeginning();
    // The callback holds the old object itself, because _bgSource already names the new source by
    // the time the fade ends.
    fadeOut->AddOnFinished([outgoing] {
      if (outgoing) engine::Destroy(outgoing.get());
    });
    fadeOut->PlayForward();
    // Only after the fade-out is set up: from here on bgVolumeTweener() gives the new object's
    // tween.
    CreateBgSource();
    CreateBgVolumeTweener();
    source = _bgSource.get();
  }
  source->clip(clip);
  ui::TweenVolume* fadeIn = bgVolumeTweener();
  fadeIn->from = 0;
  fadeIn->to = 1;
  fadeIn->duration = animateSpeed;
  fadeIn->ResetToBeginning();
  fadeIn->PlayForward();
  source->Play();
}

void AudioManager::StopBg() {
  engine::AudioSource* source = bgSource();
  if (source->clip() && source->isPlaying()) source->Stop();
}

// The object is created last, so a switched-off sound or an unknown name leaves no empty object in
// the scene.
engine::AudioSource* AudioManager::NewEffect(const std::string& name) {
  if (!_soundEnable) return nullptr;
  auto clip = ClipManager::Get(name);
  if (!clip) return nullptr;
  auto* source = engine::GameObject::Create("Audio:" + name)->AddComponent<engine::AudioSource>();
  source->clip(std::move(clip));
  return source;
}

engine::AudioSource* AudioManager::Play(const std::string& name) {
  if (!_soundEnable) return nullptr;
  std::int64_t now = engine::Time::realtimeNanoseconds();
  // A dropped repeat does not move the stored time: with calls at 0, 40 and 80 ms, the second is
  // dropped and the third plays, being 80 ms after the first. A gap of exactly 50 ms is still
  // dropped.
  if (name == lastPlayName && now - _lastPlayNanoseconds <= kRepeatNanoseconds) return nullptr;
  lastPlayName = name;
  _lastPlayNanoseconds = now;
  engine::AudioSource* source = NewEffect(name);
  if (!source) return nullptr;
  source->Play();
  DestroyAfter(source, source->clip()->length());
  return source;
}

engine::AudioSource* AudioManager::Play(const std::string& name, double delay) {
  RequireNumber(delay, "the delay");
  engine::AudioSource* source = NewEffect(name);
  if (!source) return nullptr;
  delay = std::max(0.0, delay);
  // At 44100 Hz a delay of 0.5 s gives 22050 samples. The cap lies just below the largest 64-bit
  // signed integer, so llround stays in range.
  double samples = std::min(source->clip()->frequency() * delay, 9e18);
  source->Play(static_cast<std::uint64_t>(std::llround(samples)));
  DestroyAfter(source, source->clip()->length() + delay);
  return source;
}

engine::AudioSource* AudioManager::PlayPitch(const std::string& name, double pitch) {
  RequireNumber(pitch, "the pitch");
  engine::AudioSource* source = NewEffect(name);
  if (!source) return nullptr;
  source->pitch(pitch);
  source->Play();
  // Below pitch 1 a clip takes longer than its length: keep it until it has played through.
  double rate = std::abs(source->pitch());
  double length = source->clip()->length();
  // A 2 s clip at pitch 0.5 is kept for 4 s, and at pitch 2 for 2 s. Pitch 0 also gets the plain
  // length, which avoids dividing by zero.
  DestroyAfter(source, rate > 0 && rate < 1 ? length / rate : length);
  return source;
}

engine::AudioSource* AudioManager::PlayLoop(const std::string& name) {
  engine::AudioSource* source = NewEffect(name);
  if (!source) return nullptr;
  source->loop(true);
  source->Play();
  return source;
}
