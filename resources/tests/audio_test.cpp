// Part of resources/ that plays sound: the clip table (built-in "Sounds", sound bundles of the
// "Bundles" group), background music cross-fades, effects and their lifetimes, the repeat
// suppression, the switches in the preferences store, and what Lua sees. All on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bundles/asset_bundle_group.h"
#include "engine/application.h"
#include "engine/bundle/container.h"
#include "engine/bundle/manifest.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/testing/wav_file.h"
#include "engine/testing/world_test.h"
#include "luabridge/runtime.h"
#include "resources/audio_manager.h"
#include "resources/clip_manager.h"

void ExportAudioClasses(lua::Exports& exports);

namespace {

using engine::AudioSource;
using engine::GameObject;
using engine::testing::WavBytes;
using engine::testing::WavShape;

WavShape Seconds(double seconds, std::uint32_t frequency = 44100) {
  return {1, 1, frequency, 16, static_cast<std::uint32_t>(seconds * frequency)};
}

std::vector<GameObject*> Named(const std::string& name) {
  std::vector<GameObject*> out;
  for (GameObject* go : GameObject::All())
    if (go->name() == name) out.push_back(go);
  return out;
}

class Audio : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The clip table and the switches are the process's: each test starts as a new run does.
    AudioManager::ResetForTests();
    ClipManager::dict.clear();
    std::string root = tempDir() + "/builtin";
    engine::testing::WriteWav(root + "/Sounds/bg_a.wav", Seconds(2));
    engine::testing::WriteWav(root + "/Sounds/bg_b.wav", Seconds(3));
    engine::testing::WriteWav(root + "/Sounds/click.wav", Seconds(0.5));
    engine::testing::WriteWav(root + "/Sounds/ui/tap.wav", Seconds(0.25, 22050));
    engine::Resources::SetRoot(root);
  }
  void TearDown() override {
    engine::PlayerPrefs::Close();
    WorldTest::TearDown();
  }
  // Loads the built-in clips and makes the background source (which reads the switches).
  void Start() {
    ClipManager::LoadAll(nullptr, nullptr);
    AudioManager::bgSource();
  }
};

TEST_F(Audio, LoadAllFillsTheTableAndCallsLoadEndBeforeItReturns) {
  int ended = 0, failed = 0;
  ClipManager::LoadAll([&] { ++ended; }, [&] { ++failed; });
  EXPECT_EQ(ended, 1);
  ASSERT_TRUE(ClipManager::Get("click"));
  EXPECT_DOUBLE_EQ(ClipManager::Get("click")->length(), 0.5);
  EXPECT_TRUE(ClipManager::Get("tap"));  // sub-folders of "Sounds" too, under the clip's own name
  EXPECT_FALSE(ClipManager::Get("missing"));
  EXPECT_EQ(Named("ClipLoader").size(), 1u);
  runFrames(2);
  EXPECT_TRUE(Named("ClipLoader").empty());
  EXPECT_EQ(failed, 0);

  // A loadEnd that destroys the loader at once ends the load cleanly.
  ClipManager::LoadAll([] { engine::DestroyImmediate(Named("ClipLoader")[0]); }, nullptr);
  runFrames(2);
  EXPECT_TRUE(Named("ClipLoader").empty());
}

class SoundBundles : public Audio {
 protected:
  void SetUp() override {
    Audio::SetUp();
    engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
    engine::BundleWriter sfx;
    sfx.Add("sfx/click.wav", "AudioClip", WavBytes(Seconds(1.5)));
    sfx.Add("sfx/boom.wav", "AudioClip", WavBytes(Seconds(0.75)));
    sfx.Add("sfx/notes.txt", "TextAsset", "not a clip");
    std::string sfxBytes = sfx.Finish();
    engine::BundleWriter other;
    other.Add("other/hit.wav", "AudioClip", WavBytes(Seconds(1)));
    std::string otherBytes = other.Finish();
    std::vector<engine::AssetBundleManifest::Bundle> list{{"sfx", engine::ContentHash(sfxBytes), sfxBytes.size()},
                                                          {"other", engine::ContentHash(otherBytes), otherBytes.size()}};
    engine::BundleWriter manifest;
    manifest.Add(engine::AssetBundleManifest::kAssetPath, engine::AssetBundleManifest::kTypeName,
                 engine::AssetBundleManifest::Serialize(list));
    Package("Bundles", manifest.Finish());
    Package("sfx", sfxBytes);
    Package("other", otherBytes);

    // As the boot leaves the group: manifest read, "sfx" loaded from its packaged copy, "other" not.
    group = AssetBundleGroup::CreateManager("Bundles", std::vector<std::string>{Packaged("Bundles")});
    auto manifestDone = group->LoadManifest(std::nullopt, 1);
    ASSERT_TRUE(runUntil([&] { return manifestDone->isDone; }));
    ASSERT_TRUE(group->manifest());
    auto sfxLoader = group->GetBundleLoader("sfx");
    sfxLoader->UpdateUrl(std::vector<std::string>{});
    auto loaded = sfxLoader->LoadAsync();
    ASSERT_TRUE(runUntil([&] { return loaded->isDone; }));
    ASSERT_TRUE(loaded->success);
  }
  std::string Packaged(const std::string& name) { return engine::Application::streamingAssetsPath() + "/" + name; }
  void Package(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(engine::Application::streamingAssetsPath());
    std::ofstream(Packaged(name), std::ios::binary) << bytes;
  }
  AssetBundleGroup* group = nullptr;
};

TEST_F(SoundBundles, ALoadedBundlesClipsReplaceBuiltInOnesOfTheSameName) {
  ClipManager::LoadAll(nullptr, nullptr);
  int ended = 0, failed = 0;
  ClipManager::LoadFromBundle("sfx", [&] { ++ended; }, [&] { ++failed; });
  EXPECT_EQ(ended, 0);  // the assets arrive in a later frame
  ASSERT_TRUE(runUntil([&] { return ended > 0; }));
  EXPECT_EQ(failed, 0);
  EXPECT_DOUBLE_EQ(ClipManager::Get("click")->length(), 1.5);
  EXPECT_TRUE(ClipManager::Get("boom"));
  EXPECT_FALSE(ClipManager::Get("notes"));
  EXPECT_EQ(Named("ClipLoader").size(), 1u);  // left in place

  // Unloading the bundle with its objects destroys the clips: they read as missing.
  group->UnloadBundle("sfx", true);
  EXPECT_FALSE(ClipManager::Get("boom"));
}

TEST_F(SoundBundles, ABundleNotInTheGroupOrNotLoadedOrNoGroupCallsLoadFailed) {
  struct Case {
    const char* bundle;
    bool dropGroup;
    const char* logged;
  };
  const Case cases[] = {
      {"music", false, nullptr},
      {"other", false, "AssetBundle has not been loaded : other"},
      {"sfx", true, "AssetBundleManager with manifest :Bundles ,have not been loaded!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bundle);
    if (c.dropGroup) engine::DestroyImmediate(group->gameObject());
    log().Clear();
    int ended = 0, failed = 0;
    ClipManager::LoadFromBundle(c.bundle, [&] { ++ended; }, [&] { ++failed; });
    runFrames(3);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ended, 0);
    if (c.logged) {
      EXPECT_TRUE(log().Contains(c.logged)) << ::testing::PrintToString(log().texts());
    }
  }
}

TEST_F(Audio, ATrackChangeCrossFadesBothSourcesAndDestroysTheOldOne) {
  Start();
  AudioManager::animateSpeed = 1;
  AudioManager::PlayBg("bg_a");
  AudioSource* first = AudioManager::bgSource();
  ASSERT_EQ(first->clip()->name(), "bg_a");
  EXPECT_TRUE(first->isPlaying());
  EXPECT_TRUE(first->loop());
  EXPECT_EQ(first->priority(), 256);
  EXPECT_EQ(first->volume(), 0);
  advance(0.5, 0.05);
  EXPECT_NEAR(first->volume(), 0.5, 0.06);  // the first track only fades in
  advance(0.6, 0.05);
  EXPECT_EQ(first->volume(), 1);

  AudioManager::PlayBg("bg_a");  // already playing: nothing happens
  EXPECT_EQ(AudioManager::bgSource(), first);

  AudioManager::PlayBg("bg_b");
  engine::Ref<AudioSource> old(first);
  AudioSource* second = AudioManager::bgSource();
  ASSERT_NE(second, first);
  EXPECT_EQ(Named("BgSource").size(), 2u);
  for (double t : {0.25, 0.5, 0.75}) {
    advance(0.25, 0.05);
    SCOPED_TRACE(t);
    ASSERT_TRUE(old);
    EXPECT_NEAR(old->volume(), 1 - t, 0.06);
    EXPECT_NEAR(second->volume(), t, 0.06);
    EXPECT_TRUE(old->isPlaying());
  }
  advance(0.35, 0.05);
  EXPECT_FALSE(old);  // destroyed when its fade-out finished
  EXPECT_EQ(Named("BgSource").size(), 1u);
  EXPECT_EQ(second->volume(), 1);
  EXPECT_EQ(second->clip()->name(), "bg_b");

  // Both live across scene loads.
  engine::SceneManager::Register("Next", [] {});
  engine::SceneManager::LoadScene("Next");
  runFrames(2);
  EXPECT_EQ(AudioManager::bgSource(), second);
}

TEST_F(Audio, TheSameTrackWhileStoppedStartsAgainAndTheMusicSwitchOnlyGatesNewTracks) {
  Start();
  AudioManager::animateSpeed = 0.5;
  AudioManager::PlayBg("bg_a");
  advance(1);
  AudioManager::StopBg();
  AudioSource* stopped = AudioManager::bgSource();
  EXPECT_FALSE(stopped->isPlaying());
  AudioManager::PlayBg("bg_a");  // starts again on a new source, fading in from 0
  AudioSource* again = AudioManager::bgSource();
  ASSERT_NE(again, stopped);
  EXPECT_TRUE(again->isPlaying());
  EXPECT_EQ(again->volume(), 0);
  advance(1);
  EXPECT_EQ(again->volume(), 1);

  AudioManager::musicEnable(false);  // leaves the music playing
  EXPECT_TRUE(again->isPlaying());
  AudioManager::PlayBg("bg_b");  // but no new track starts
  EXPECT_EQ(AudioManager::bgSource(), again);
  EXPECT_EQ(again->clip()->name(), "bg_a");
  AudioManager::musicEnable(true);
  AudioManager::PlayBg("no such clip");
  EXPECT_EQ(AudioManager::bgSource(), again);

  // A script that destroys just the source component gets a new source with a tween of its own.
  engine::DestroyImmediate(again);
  AudioManager::PlayBg("bg_b");
  AudioSource* fresh = AudioManager::bgSource();
  EXPECT_EQ(AudioManager::bgVolumeTweener()->gameObject(), fresh->gameObject());
  advance(1);
  EXPECT_EQ(fresh->volume(), 1);
}

TEST_F(Audio, EffectsLiveForTheirClipAndAPitchBelowOneKeepsThemUntilTheyEnd) {
  Start();
  struct Case {
    const char* what;
    std::function<AudioSource*()> play;
    double playsFor;  // seconds of sound
    double lifetime;  // game seconds until the object goes
  };
  const Case cases[] = {
      {"Play", [] { return AudioManager::Play("click"); }, 0.5, 0.5},
      {"Play with a delay", [] { return AudioManager::Play("click", 0.5); }, 1.0, 1.0},
      {"PlayPitch 2", [] { return AudioManager::PlayPitch("click", 2); }, 0.25, 0.5},
      {"PlayPitch 0.5", [] { return AudioManager::PlayPitch("click", 0.5); }, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    advance(1);  // past the repeat suppression
    AudioSource* source = c.play();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->gameObject()->name(), "Audio:click");
    engine::Ref<AudioSource> kept(source);
    advance(c.playsFor - 0.05, 0.01);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isPlaying());  // never cut off while it plays
    advance(c.lifetime - c.playsFor + 0.04, 0.01);
    ASSERT_TRUE(kept);
    advance(0.02, 0.01);
    EXPECT_FALSE(kept);
  }

  AudioSource* loop = AudioManager::PlayLoop("click");
  ASSERT_TRUE(loop);
  advance(10);
  EXPECT_TRUE(loop->isPlaying());  // nothing removes a loop but its caller

  // Hostile numbers from a script: refused before anything is made, or bounded.
  engine::DestroyImmediate(loop->gameObject());
  const double nan = std::nan(""), inf = INFINITY;
  EXPECT_THROW(AudioManager::Play("click", nan), engine::HostError);
  EXPECT_THROW(AudioManager::Play("click", inf), engine::HostError);
  EXPECT_THROW(AudioManager::PlayPitch("click", nan), engine::HostError);
  EXPECT_TRUE(Named("Audio:click").empty());
  engine::Ref<AudioSource> slow(AudioManager::PlayPitch("click", 1e-300));
  engine::Ref<AudioSource> late(AudioManager::Play("click", 1e300));
  advance(100, 1);
  EXPECT_TRUE(slow && slow->isPlaying());
  EXPECT_TRUE(late && late->isPlaying());

  log().Clear();
  EXPECT_EQ(AudioManager::Play("nothing"), nullptr);
  EXPECT_EQ(AudioManager::PlayPitch("nothing", 1), nullptr);
  EXPECT_EQ(AudioManager::PlayLoop("nothing"), nullptr);
  EXPECT_TRUE(log().entries().empty());  // unknown names are ignored silently
}

TEST_F(Audio, AHalfSecondDelayOnA44100HzClipIs22050Samples) {
  Start();
  AudioSource* source = AudioManager::Play("click", 0.5);
  ASSERT_TRUE(source);
  advance(0.49, 0.01);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);  // still waiting
  advance(0.02, 0.01);
  EXPECT_NEAR(source->time(), 0.01, 1e-9);
  // The same delay in samples, given to the source directly, starts at the same moment.
  AudioSource* direct = GameObject::Create("direct")->AddComponent<AudioSource>();
  direct->clip(ClipManager::Get("click"));
  direct->Play(22050);
  advance(0.49, 0.01);
  EXPECT_EQ(direct->time(), 0);
  advance(0.02, 0.01);
  EXPECT_NEAR(direct->time(), 0.01, 1e-9);
}

TEST_F(Audio, TheSameEffectWithin50msPlaysOnceMeasuredExactly) {
  Start();
  struct Case {
    const char* what;
    std::vector<std::pair<double, const char*>> calls;  // seconds after the one before, name
    int plays;
  };
  // From 10 s on, where 10.05 - 10.0 is more than 0.05 in floating point.
  const Case cases[] = {
      {"0.05 s apart", {{0, "click"}, {0.05, "click"}}, 1},
      {"0.06 s apart", {{0, "click"}, {0.06, "click"}}, 2},
      {"another name between", {{0, "click"}, {0.01, "tap"}, {0.01, "click"}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double now = engine::Time::realtimeSinceStartup();
    advance((std::floor(now / 10) + 1) * 10 - now, 0.05);  // the next multiple of 10 s
    int plays = 0;
    for (const auto& [gap, name] : c.calls) {
      if (gap > 0) advance(gap, gap);
      if (AudioManager::Play(name)) ++plays;
    }
    EXPECT_EQ(plays, c.plays);
  }
  // The name and time are taken even for a missing clip, and not at all with the sound off.
  AudioManager::Play("missing");
  EXPECT_EQ(AudioManager::lastPlayName, "missing");
  EXPECT_DOUBLE_EQ(AudioManager::lastPlayTime(), engine::Time::realtimeSinceStartup());
  AudioManager::soundEnable(false);
  EXPECT_EQ(AudioManager::Play("click"), nullptr);
  EXPECT_EQ(AudioManager::Play("click", 0.1), nullptr);
  EXPECT_EQ(AudioManager::lastPlayName, "missing");
}

TEST_F(Audio, TheSwitchesAreStoredAndReadBackAfterARestart) {
  EXPECT_FALSE(AudioManager::musicEnable());  // false until the background source exists
  EXPECT_FALSE(AudioManager::soundEnable());
  // An earlier run of the client, in another process, turned the music off.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AudioManager::bgSource();
    AudioManager::musicEnable(false);
    AudioManager::soundEnable(true);
    engine::PlayerPrefs::Close();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("musicEnable", -1), 0);
  AudioManager::bgSource();
  EXPECT_FALSE(AudioManager::musicEnable());
  EXPECT_TRUE(AudioManager::soundEnable());

  // Stored values: above 0 is on, anything else off; no value is on.
  const struct {
    int stored;  // -100: none stored
    bool on;
  } rows[] = {{-100, true}, {1, true}, {5, true}, {0, false}, {-3, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    if (row.stored == -100) engine::PlayerPrefs::DeleteKey("soundEnable");
    else engine::PlayerPrefs::SetInt("soundEnable", row.stored);
    engine::DestroyImmediate(AudioManager::bgSource()->gameObject());
    AudioManager::bgSource();  // a new source reads the switches again
    EXPECT_EQ(AudioManager::soundEnable(), row.on);
  }
}

TEST_F(Audio, ALoaderStartedFromLuaFillsTheTableAndCallsItsLoadEnd) {
  ClipManager::dict.clear();
  auto* loader = engine::GameObject::Create("ClipLoader")->AddComponent<ClipManager>();
  lua::Runtime runtime;
  lua::SetupOptions options;
  options.exports = {&ExportAudioClasses};
  runtime.Init(std::move(options));
  runtime.SetGlobal("loader", loader);
  auto result = runtime.DoString(R"(
    local ended = 0
    loader.loadEnd = function() ended = ended + 1 end
    loader:StartLoad()
    return ended == 1 and ClipManager.Get("click") ~= nil
  )", "audio");
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->As<bool>());
  runFrames(2);
  EXPECT_EQ(engine::GameObject::Find("ClipLoader"), nullptr);  // done: its object goes, as with LoadAll
}

TEST_F(Audio, ScriptsPlayAndSwitchThroughTheExportedClasses) {
  lua::Runtime runtime;
  lua::SetupOptions options;
  options.exports = {&ExportAudioClasses};
  runtime.Init(std::move(options));
  auto result = runtime.DoString(R"(
    local loaded = false
    ClipManager.LoadAll(function() loaded = true end, nil)
    local clip = ClipManager.Get("click")
    AudioManager.animateSpeed = 0.25
    AudioManager.PlayBg("bg_a")
    local bg = AudioManager.bgSource
    AudioManager.musicEnable = false
    local effect = AudioManager.Play("click", 0.5)
    local delayedStart = effect.time
    effect.pitch = 2
    local source = AudioManager.PlayLoop("tap")
    source:Stop()
    return loaded and clip.length == 0.5 and clip.frequency == 44100 and clip.samples == 22050
      and clip.channels == 1 and bg.clip.length == 2 and bg.isPlaying and bg.loop
      and AudioManager.musicEnable == false and effect.isPlaying and delayedStart == 0
      and effect.pitch == 2 and not source.isPlaying and ClipManager.dict.tap ~= nil
      and AudioManager.lastPlayName == ""
  )", "audio");
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->As<bool>());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("musicEnable", -1), 0);
}

}  // namespace
