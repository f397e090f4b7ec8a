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

// A free function can be bound like a method, with the source as its first parameter. The optional
// lets a script leave the delay out: source:Play() becomes Play(0), and source:Play(4410) passes
// 4410 on unchanged. The count is unsigned, so it has no way to express a time in the past.
void PlaySource(AudioSource& source, std::optional<std::uint64_t> delay) { source.Play(delay.value_or(0)); }
// Returning by value copies the whole map at each read, so a script that looks up many names
// should read it once. Only the map is duplicated: its shared pointers still lead to the same
// clips and keep them alive while the copy exists.
std::map<std::string, std::shared_ptr<AudioClip>> Clips() { return ClipManager::dict; }
// A pointer to a function carries no default arguments and can't name an overload set, so each way
// of calling Play gets its own wrapper with a fixed signature.
AudioSource* PlayEffect(const std::string& name) { return AudioManager::Play(name); }
// The delay is fractional here: 0.5 means half a second, whereas the same number has no use as a
// sample count for a source.
AudioSource* PlayDelayed(const std::string& name, double delay) { return AudioManager::Play(name, delay); }

}  // namespace

// Members are bound as template arguments, so renaming one in C++ stops the build here. The quoted
// names are what scripts use, and changing one breaks scripts without any compile error.
void ExportAudioClasses(lua::Exports& exports) {
  exports.Class<AudioClip>("engine.AudioClip", "A sound, loaded from the built-in resources or a bundle.")
      .Base<engine::Asset>()
      .Property<&AudioClip::length>("length", "The length in seconds.")
      .Property<&AudioClip::frequency>("frequency")
      .Property<&AudioClip::samples>("samples")
      .Property<&AudioClip::channels>("channels");

  // Getter and setter share one name, so each cast picks an overload by its exact signature, const
  // included; a bare &AudioSource::volume would be ambiguous. The ranges in the help texts are not
  // enforced here.
  exports.Class<AudioSource>("engine.AudioSource", "Plays a clip on its object.")
      .Base<engine::Behaviour>()
      .Property<static_cast<const std::shared_ptr<AudioClip>& (AudioSource::*)() const>(&AudioSource::clip),
                static_cast<void (AudioSource::*)(std::shared_ptr<AudioClip>)>(&AudioSource::clip)>("clip", "The clip it plays.")
      .Property<static_cast<double (AudioSource::*)() const>(&AudioSource::volume),
                static_cast<void (AudioSource::*)(double)>(&AudioSource::volume)>("volume", "The volume, 0 to 1.")
      .Property<static_cast<double (AudioSource::*)() const>(&AudioSource::pitch),
                static_cast<void (AudioSource::*)(double)>(&AudioSource::pitch)>("pitch")
      .Property<static_cast<bool (AudioSource::*)() const>(&AudioSource::loop),
                static_cast<void (AudioSource::*)(bool)>(&AudioSource::loop)>("loop", "Whether the clip starts over at its end.")
      .Property<static_cast<int (AudioSource::*)() const>(&AudioSource::priority),
                static_cast<void (AudioSource::*)(int)>(&AudioSource::priority)>("priority")
      .Property<&AudioSource::isPlaying>("isPlaying", "Whether the clip is playing.")
      .Property<&AudioSource::time>("time")
      .Method<&PlaySource>("Play", {"Plays the clip, `delay` samples from now (0 when not given).", "delay"})
      .Method<&AudioSource::Stop>("Stop", "Stops playing.");

  // Get, LoadAll and LoadFromBundle are called on the class, while loadEnd, loadFailed and
  // StartLoad belong to an instance. Because dict goes through Clips and has no setter, storing an
  // entry in the table it returns does not make that clip available to Get.
  exports.Class<ClipManager>("ClipManager", "The process's clips by name, from the built-in \"Sounds\" and from sound bundles.")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&Clips>("dict", "Every stored clip by name (a copy).")
      .Field<&ClipManager::loadEnd>("loadEnd")
      .Field<&ClipManager::loadFailed>("loadFailed")
      .Static<&ClipManager::Get>("Get", {"The clip stored under `name`, or nil.", "name"})
      .Static<&ClipManager::LoadAll>("LoadAll", {"Stores every clip of the built-in \"Sounds\", then calls loadEnd.", "loadEnd, loadFailed"})
      .Static<&ClipManager::LoadFromBundle>(
          "LoadFromBundle", {"Loads and stores every clip of the \"Bundles\" group's bundle `bundleName`, then calls loadEnd (or loadFailed).",
                             "bundleName, loadEnd, loadFailed"})
      .Method<&ClipManager::StartLoad>("StartLoad");

  // Everything here is static, so the casts name plain function pointers instead of member
  // pointers. Reading bgSource can create the source, so it is no test for whether music exists. A
  // larger animateSpeed means a slower fade: 2 makes each one last two seconds. The parameter
  // lists given for Play, split by the semicolon, follow the order of the two wrappers and must be
  // kept in step with them.
  exports.Class<AudioManager>("AudioManager", "Background music and sound effects by clip name.")
      .StaticProperty<static_cast<bool (*)()>(&AudioManager::musicEnable),
                      static_cast<void (*)(bool)>(&AudioManager::musicEnable)>("musicEnable", "Whether music plays; kept in the preferences.")
      .StaticProperty<static_cast<bool (*)()>(&AudioManager::soundEnable),
                      static_cast<void (*)(bool)>(&AudioManager::soundEnable)>("soundEnable", "Whether sound effects play; kept in the preferences.")
      .StaticProperty<&AudioManager::bgSource>("bgSource", lua::NeverNil("The background music's source, made when there is none."))
      .StaticProperty<&AudioManager::bgVolumeTweener>("bgVolumeTweener")
      .StaticField<&AudioManager::animateSpeed>("animateSpeed", "Seconds of each background music fade.")
      .StaticField<&AudioManager::lastPlayName>("lastPlayName")
      .StaticProperty<static_cast<double (*)()>(&AudioManager::lastPlayTime),
                      static_cast<void (*)(double)>(&AudioManager::lastPlayTime)>("lastPlayTime")
      .Static<&AudioManager::PlayBg>("PlayBg", {"Plays the clip `name` as background music, fading from the last.", "name"})
      .Static<&AudioManager::StopBg>("StopBg", "Stops the background music.")
      .StaticOverloads<&PlayEffect, &PlayDelayed>(
          "Play", {"Plays the clip `name` once, `delay` seconds from now; nil when sound is off or there is no such clip.",
                   "name; name, delay"})
      .Static<&AudioManager::PlayPitch>("PlayPitch", {"Plays the clip `name` once at `pitch`.", "name, pitch"})
      .Static<&AudioManager::PlayLoop>("PlayLoop", {"Plays the clip `name` in a loop until stopped or destroyed.", "name"});
}
