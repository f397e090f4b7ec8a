// Audio: WAV files read into clips (every accepted encoding, and the ways a file is refused),
// clips from built-in resources and bundles, and audio sources on the unscaled timeline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/audio_clip.h"
#include "engine/audio_source.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/container.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/testing/wav_file.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

using testing::WavBytes;
using testing::WavShape;

// Writes v with its lowest byte first, as WAV files store numbers: 14 becomes 0E 00 00 00. It
// overwrites bytes that already exist and never grows the string, so at + 3 must lie inside it.
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
// The two-byte counterpart of Put32, under the same rule: at + 1 must already exist.
void Put16(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xff);
  s[at + 1] = static_cast<char>(v >> 8);
}

TEST(Wav, EveryPlayedEncodingGivesItsFormat) {
  struct Row {
    const char* name;
    WavShape shape;
    bool isFloat;
  };
  // A shape lists the encoding tag, channels, frequency, bits and frames. Tag 1 is PCM and 3 is
  // float; 0xFFFE is the extensible form, whose real encoding stands in a sub-format GUID, so
  // isFloat cannot be read from the tag alone there. The row without frames shows that an empty
  // data chunk is still a valid file.
  const Row rows[] = {
      {"PCM 8-bit mono", {1, 1, 8000, 8, 8000}, false},   {"PCM 16-bit stereo", {1, 2, 44100, 16, 22050}, false},
      {"PCM 24-bit", {1, 1, 48000, 24, 100}, false},      {"PCM 32-bit", {1, 2, 96000, 32, 7}, false},
      {"float 32-bit", {3, 2, 44100, 32, 441}, true},     {"float 64-bit", {3, 1, 22050, 64, 3}, true},
      {"extensible PCM 16-bit", {0xFFFE, 6, 48000, 16, 480}, false}, {"no frames at all", {1, 1, 44100, 16, 0}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WavFormat f = ParseWav(WavBytes(row.shape));
    EXPECT_EQ(f.isFloat, row.isFloat);
    EXPECT_EQ(f.channels, row.shape.channels);
    EXPECT_EQ(f.frequency, static_cast<int>(row.shape.frequency));
    EXPECT_EQ(f.bitsPerSample, row.shape.bits);
    EXPECT_EQ(f.samples, row.shape.frames);
  }
}

TEST(Wav, OtherChunksPaddingAPartialFrameAndAnOverstatedRiffSizeAreTolerated) {
  // The plain header is 44 bytes long, and the data chunk's own header begins at 36, which is
  // where the extra chunk goes in. That chunk is 12 bytes: name, size 3, "abc" and a pad byte. A
  // reader that skipped only the declared 3 bytes would look for the next chunk one byte too
  // early.
  std::string wav = WavBytes({1, 2, 44100, 16, 10});
  // An odd-sized "LIST" chunk (with its pad byte) between the format and the data.
  wav.insert(36, std::string("LIST\x03\x00\x00\x00" "abc\x00", 12));
  Put32(wav, 4, 0xFFFFFFFF);  // the RIFF size says more than the file holds
  // The size field has moved to 52: 36, plus the 12 inserted bytes, plus the 4 letters of "data".
  // A frame is 2 channels of 2 bytes, so the declared 43 bytes hold 10 whole frames and 3 bytes
  // over, which must not count as an eleventh.
  Put32(wav, 36 + 12 + 4, 10 * 4 + 3);  // the data ends in part of a frame
  // Supplies the 3 extra bytes the size now declares; without them the file would be refused for
  // data past its end.
  wav.append(3, '\0');
  EXPECT_EQ(ParseWav(wav).samples, 10);
}

TEST(Wav, AnythingElseIsRefusedSayingWhatWasFound) {
  // Offsets in the plain 44-byte header of WavBytes.
  struct Row {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* message;
  };
  // The fields changed here are the format chunk's size at 16, encoding at 20, channels at 22,
  // sample rate at 24, frame size at 32 and bits at 34, then the data size at 40. Each damage
  // spoils one thing in an otherwise valid file, so the message can be tied to that one check.
  const Row rows[] = {
      {"empty", [](std::string& w) { w.clear(); }, "RIFF WAVE header"},
      {"not RIFF", [](std::string& w) { w.replace(0, 4, "RIFX"); }, "RIFF WAVE header"},
      {"not WAVE", [](std::string& w) { w.replace(8, 4, "AVI "); }, "RIFF WAVE header"},
      {"ADPCM", [](std::string& w) { Put16(w, 20, 2); }, "encoding 2"},
      {"12-bit PCM", [](std::string& w) { Put16(w, 34, 12); }, "PCM of 12 bits"},
      {"16-bit float", [](std::string& w) { Put16(w, 20, 3); }, "float samples of 16 bits"},
      {"no channels", [](std::string& w) { Put16(w, 22, 0); }, "0 channels"},
      {"nine channels", [](std::string& w) { Put16(w, 22, 9); }, "9 channels"},
      {"0 Hz", [](std::string& w) { Put32(w, 24, 0); }, "sample rate of 0 Hz"},
      {"a wrong frame size", [](std::string& w) { Put16(w, 32, 3); }, "a frame of 3 bytes"},
      {"a short format chunk", [](std::string& w) { Put32(w, 16, 14); }, "format chunk is 14 bytes"},
      {"a huge format chunk", [](std::string& w) { Put32(w, 16, 0xFFFFFFF0); }, "declares 4294967280 bytes"},
      {"data past the end", [](std::string& w) { Put32(w, 40, 1000000000); }, "declares 1000000000 bytes"},
      {"no format chunk", [](std::string& w) { w.replace(12, 4, "junk"); }, "no format chunk"},
      {"no data chunk", [](std::string& w) { w.resize(36); }, "no data chunk"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Built anew for each row, so one row's damage cannot reach the next. Its true frame size is 2
    // bytes, which is why 3 is wrong.
    std::string wav = WavBytes({1, 1, 44100, 16, 4});
    row.damage(wav);
    try {
      ParseWav(wav);
      // ADD_FAILURE does not leave the test, so the remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const HostError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(row.message));
    }
  }
  std::string unknown = WavBytes({0xFFFE, 1, 44100, 16, 4});
  // In the extensible form the GUID starts at offset 44 and its first two bytes carry the
  // encoding. Those still say what they did; only the tail differs, so a reader that looked at the
  // encoding alone would accept this file.
  unknown[44 + 4] = 0x7f;  // a byte of the sub-format GUID's fixed tail
  EXPECT_THROW(ParseWav(unknown), HostError);
}

// Gives the audio tests clips of a chosen length and fresh sources; the tests then move the
// world's clock with advance().
class Audio : public testing::WorldTest {
 protected:
  // Makes a 16-bit mono clip through the real WAV reader. The frame count is rounded, not cut off,
  // so a product just below a whole number does not lose a frame: 1 second at 44100 Hz is 44100
  // frames.
  std::shared_ptr<AudioClip> Clip(double seconds, std::uint32_t frequency = 44100) {
    WavShape shape{1, 1, frequency, 16, static_cast<std::uint32_t>(std::lround(seconds * frequency))};
    return AudioClip::FromWav("clip", WavBytes(shape));
  }
  // Puts each source on a GameObject of its own, so sources made in a loop share no playing state.
  AudioSource* Source() { return GameObject::Create("Audio")->AddComponent<AudioSource>(); }
};

TEST_F(Audio, ClipsLoadFromBuiltInResourcesAndBundlesNamedAfterTheirFile) {
  std::string root = tempDir() + "/builtin";
  // 11025 frames at 22050 Hz last 0.5 s, the length checked below.
  testing::WriteWav(root + "/Sounds/click.wav", {1, 1, 22050, 16, 11025});
  testing::WriteWav(root + "/Sounds/ui/Tap.wav", {3, 2, 48000, 32, 4800});
  std::ofstream(root + "/Sounds/broken.wav") << "not a wav";
  Resources::SetRoot(root);

  auto click = Resources::Load<AudioClip>("Sounds/click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->name(), "click");
  EXPECT_DOUBLE_EQ(click->length(), 0.5);
  EXPECT_EQ(click->frequency(), 22050);
  EXPECT_EQ(click->samples(), 11025);
  EXPECT_EQ(click->channels(), 1);
  // Tap.wav lies one folder further down, in "ui", so LoadAll has to descend into subfolders to
  // find two clips.
  auto all = Resources::LoadAll<AudioClip>("Sounds");
  ASSERT_EQ(all.size(), 2u);  // the broken file is left out, with an error naming it
  EXPECT_EQ(all[1]->name(), "Tap");
  EXPECT_TRUE(log().Contains("audio clip 'broken': not a WAV file"));

  // Level 0 stores the entries uncompressed.
  BundleWriter writer(0);
  writer.Add("sfx/Boom.wav", "AudioClip", WavBytes({1, 2, 44100, 16, 44100}));
  writer.Add("sfx/readme.txt", "TextAsset", "x");
  AssetBundle bundle("sfx", BundleContainer::Parse(std::make_shared<const std::string>(writer.Finish())));
  // The type name is the filter: the text entry in the same bundle must not be returned as a clip.
  auto clips = bundle.LoadAllAssets("AudioClip");
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->name(), "Boom");
  EXPECT_DOUBLE_EQ(std::static_pointer_cast<AudioClip>(clips[0])->length(), 1.0);
}

TEST_F(Audio, AClipPlaysForItsLengthOverThePitch) {
  const struct {
    double pitch;
    double seconds;
  } rows[] = {{1, 1}, {2, 0.5}, {0.5, 2}, {-1, 1}, {3, 1.0 / 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pitch);
    AudioSource* source = Source();
    source->clip(Clip(1));
    source->pitch(row.pitch);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Stops 0.01 s short of the expected end, and the next advance goes 0.01 s beyond it. For
    // pitch 0.5 the clip is still playing at 1.99 s and over at 2.01 s.
    advance(row.seconds - 0.01, 0.01);
    EXPECT_TRUE(source->isPlaying());
    advance(0.02, 0.01);
    EXPECT_FALSE(source->isPlaying());
  }
}

TEST_F(Audio, ADelayInSamplesCountsAtTheClipsRateAndTheClockIsUnscaled) {
  Time::timeScale(0);  // a paused game still hears its sounds
  AudioSource* source = Source();
  source->clip(Clip(1));
  source->Play(22050);  // 0.5 s at 44 100 Hz
  // During the delay the source already counts as playing, but its position stays at 0.
  advance(0.49, 0.01);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  // 0.75 s have now passed; less the 0.5 s delay, the position is 0.25 s. The end is due at 1.5 s,
  // and the two advances below reach 1.49 s and 1.51 s.
  advance(0.26, 0.01);
  EXPECT_NEAR(source->time(), 0.25, 1e-9);
  advance(0.74, 0.01);
  EXPECT_TRUE(source->isPlaying());
  advance(0.02, 0.01);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(Audio, PitchAndLoopChangedWhilePlayingGoOnFromWhereTheClipIs) {
  AudioSource* source = Source();
  source->clip(Clip(1));
  source->Play();
  advance(0.5, 0.01);
  // The position must be kept when the pitch changes. Working it out again from the start time at
  // the new pitch would give 0.25 s instead of 0.5 s and make the clip end late.
  source->pitch(0.5);  // the other half takes a second
  advance(0.99, 0.01);
  EXPECT_TRUE(source->isPlaying());
  advance(0.02, 0.01);
  EXPECT_FALSE(source->isPlaying());

  source->pitch(1);
  source->loop(true);
  source->Play();
  // Two full passes and a quarter of the third, so the position wraps to 0.25 s.
  advance(2.25, 0.01);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25, 1e-9);
  // 0.75 s of this pass are left, and the checks fall at 0.74 s and 0.76 s. Comparing the whole
  // 2.25 s with the clip's length would end it at once.
  source->loop(false);  // this pass is the last
  advance(0.74, 0.01);
  EXPECT_TRUE(source->isPlaying());
  advance(0.02, 0.01);
  EXPECT_FALSE(source->isPlaying());
  source->loop(true);  // an ended clip stays ended
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(Audio, StopANewClipOrNoClipEndPlayingAndSettingsAreBounded) {
  AudioSource* source = Source();
  source->Play();
  EXPECT_FALSE(source->isPlaying());  // no clip
  source->clip(Clip(1));
  source->loop(true);
  source->Play();
  // Five times the clip's length, so only the loop can keep it playing.
  advance(5);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  // Even a looping source is ended by a new clip; the new one does not start until Play is called.
  source->clip(Clip(2));
  EXPECT_FALSE(source->isPlaying());

  // Settings out of range are moved to the nearest bound and not refused: volume to 0 or 1, pitch
  // to at most 3, priority to at most 256.
  source->volume(2);
  EXPECT_EQ(source->volume(), 1);
  source->volume(-1);
  EXPECT_EQ(source->volume(), 0);
  source->pitch(5);
  EXPECT_EQ(source->pitch(), 3);
  source->priority(300);
  EXPECT_EQ(source->priority(), 256);
  // NaN has no nearest bound, since every ordered comparison with it is false, so it is refused.
  // The pitch set before must survive the refused call.
  EXPECT_THROW(source->volume(std::numeric_limits<double>::quiet_NaN()), HostError);
  EXPECT_THROW(source->pitch(std::numeric_limits<double>::quiet_NaN()), HostError);
  EXPECT_EQ(source->pitch(), 3);
}

TEST_F(Audio, ScriptsAndTemplatesAddASourceByNameAndSetItsSettings) {
  // Comes first because the class is looked up by name below.
  RegisterAudioClasses();
  GameObject* go = GameObject::Create("BgSource");
  Component* added = go->AddComponent("AudioSource");
  // An ASSERT, because the static_casts further down rely on the component really being an
  // AudioSource.
  ASSERT_NE(dynamic_cast<AudioSource*>(added), nullptr);
  const ClassInfo* info = ClassRegistry::Instance().Find("AudioSource");
  ASSERT_NE(info, nullptr);
  info->FindProperty("priority")->set(*added, 256);
  info->FindProperty("loop")->set(*added, true);
  EXPECT_EQ(static_cast<AudioSource*>(added)->priority(), 256);
  EXPECT_TRUE(static_cast<AudioSource*>(added)->loop());
}

}  // namespace
}  // namespace engine
