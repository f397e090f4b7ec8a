// Audio as Lua sees it: the engine's clip and source (engine.AudioClip, engine.AudioSource) and
// the two static facades AudioManager and ClipManager. source:Play(delay) takes the delay in
// samples; AudioManager.Play(name, delay) in seconds. Reading ClipManager.dict gives a copy.
#include <cstdint>
#include <map>
#include <optional>

#include "engine/audio_clip.h"
#include "engine/audio_source.h"
#include "luabridge/exports.h"
#include "resources/audio_manager.h"
#include "resources/clip_manager.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

void PlaySource(AudioSource& source, std::optional<std::uint64_t> delay) { source.Play(delay.value_or(0)); }
std::map<std::string, std::shared_ptr<AudioClip>> Clips() { return ClipManager::dict; }
AudioSource* PlayEffect(const std::string& name) { return AudioManager::Play(name); }
AudioSource* PlayDelayed(const std::string& name, double delay) { return AudioManager::Play(name, delay); }

}  // namespace

void ExportAudioClasses(lua::Exports& exports) {
  exports.Class<AudioClip>("engine.AudioClip")
      .Base<engine::Asset>()
      .Property<&AudioClip::length>("length")
      .Property<&AudioClip::frequency>("frequency")
      .Property<&AudioClip::samples>("samples")
      .Property<&AudioClip::channels>("channels");

  exports.Class<AudioSource>("engine.AudioSource")
      .Base<engine::Behaviour>()
      .Property<static_cast<const std::shared_ptr<AudioClip>& (AudioSource::*)() const>(&AudioSource::clip),
                static_cast<void (AudioSource::*)(std::shared_ptr<AudioClip>)>(&AudioSource::clip)>("clip")
      .Property<static_cast<double (AudioSource::*)() const>(&AudioSource::volume),
                static_cast<void (AudioSource::*)(double)>(&AudioSource::volume)>("volume")
      .Property<static_cast<double (AudioSource::*)() const>(&AudioSource::pitch),
                static_cast<void (AudioSource::*)(double)>(&AudioSource::pitch)>("pitch")
      .Property<static_cast<bool (AudioSource::*)() const>(&AudioSource::loop),
                static_cast<void (AudioSource::*)(bool)>(&AudioSource::loop)>("loop")
      .Property<static_cast<int (AudioSource::*)() const>(&AudioSource::priority),
                static_cast<void (AudioSource::*)(int)>(&AudioSource::priority)>("priority")
      .Property<&AudioSource::isPlaying>("isPlaying")
      .Property<&AudioSource::time>("time")
      .Method<&PlaySource>("Play")
      .Method<&AudioSource::Stop>("Stop");

  exports.Class<ClipManager>("ClipManager")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&Clips>("dict")
      .Field<&ClipManager::loadEnd>("loadEnd")
      .Field<&ClipManager::loadFailed>("loadFailed")
      .Static<&ClipManager::Get>("Get")
      .Static<&ClipManager::LoadAll>("LoadAll")
      .Static<&ClipManager::LoadFromBundle>("LoadFromBundle")
      .Method<&ClipManager::StartLoad>("StartLoad");

  exports.Class<AudioManager>("AudioManager")
      .StaticProperty<static_cast<bool (*)()>(&AudioManager::musicEnable),
                      static_cast<void (*)(bool)>(&AudioManager::musicEnable)>("musicEnable")
      .StaticProperty<static_cast<bool (*)()>(&AudioManager::soundEnable),
                      static_cast<void (*)(bool)>(&AudioManager::soundEnable)>("soundEnable")
      .StaticProperty<&AudioManager::bgSource>("bgSource")
      .StaticProperty<&AudioManager::bgVolumeTweener>("bgVolumeTweener")
      .StaticField<&AudioManager::animateSpeed>("animateSpeed")
      .StaticField<&AudioManager::lastPlayName>("lastPlayName")
      .StaticProperty<static_cast<double (*)()>(&AudioManager::lastPlayTime),
                      static_cast<void (*)(double)>(&AudioManager::lastPlayTime)>("lastPlayTime")
      .Static<&AudioManager::PlayBg>("PlayBg")
      .Static<&AudioManager::StopBg>("StopBg")
      .StaticOverloads<&PlayEffect, &PlayDelayed>("Play")
      .Static<&AudioManager::PlayPitch>("PlayPitch")
      .Static<&AudioManager::PlayLoop>("PlayLoop");
}
