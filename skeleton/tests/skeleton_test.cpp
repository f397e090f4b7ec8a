// Skeleton data, posed bones, animation tracks, the two components and the ghost effect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "skeleton/classes.h"
#include "skeleton/skeleton_ghost.h"
#include "skeleton/skeleton_renderer.h"

namespace {

using skel::AnimationState;
using skel::SkeletonData;

// The root stands at (10, 0) and the arm at (12, 0), turned 90 degrees, so the hand's offset of 1
// along x points along y and puts it at (12, 1). The events of "walk" are listed out of time
// order, so the tests that expect "start" before "step" also rely on the sorting in Animation.
constexpr const char* kData = R"({
  "bones": [{"name": "root", "x": 10}, {"name": "arm", "parent": "root", "x": 2, "rotation": 90},
            {"name": "hand", "parent": "arm", "x": 1}],
  "animations": {"walk": {"duration": 1, "events": [{"name": "step", "time": 0.5, "int": 7}, {"name": "start", "time": 0}]},
                 "jump": {"duration": 0.5}}})";

// Each case must throw a HostError whose message contains the given words. Going through Parse
// covers both the syntax check and the checks in FromJson.
TEST(SkeletonData, BadDataFailsWithWhatIsWrong) {
  struct Case {
    const char* json;
    const char* says;
  };
  std::vector<Case> cases = {
      {"[1]", "not an object"},
      {"{", "not valid JSON"},
      {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "comes before its parent 'b'"},
      {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "two bones are named 'a'"},
      {R"({"bones": [{"x": 1}]})", "bones[0] has no name"},
      {R"({"animations": {"w": {"duration": -1}}})", "animations.w.duration is negative"},
      {R"({"animations": {"w": {"duration": 1, "events": [{"time": 2}]}}})", "outside the animation"},
      {R"({"animations": {"w": {"duration": 1, "events": [{"int": 1e300}]}}})", "outside the 32-bit range"},
  };
  for (const auto& c : cases) {
    try {
      SkeletonData::Parse(c.json);
      // Reached only when the data was accepted, which is a failure for that input.
      ADD_FAILURE() << c.json;
    } catch (const engine::HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(Skeleton, BonesArePosedParentFirst) {
  skel::Skeleton skeleton(SkeletonData::Parse(kData));
  auto hand = skeleton.FindBone("hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->parent()->name(), "arm");
  EXPECT_DOUBLE_EQ(hand->worldX(), 12);  // the arm turns its child a quarter round
  EXPECT_NEAR(hand->worldY(), 1, 1e-12);
  skeleton.x = 5;
  // The hand does not read skeleton.x itself. The 5 is added at the root and passed down through
  // the arm, so 12 becomes 17, and only once this call has run.
  skeleton.UpdateWorldTransform();
  EXPECT_DOUBLE_EQ(hand->worldX(), 17);
  EXPECT_EQ(skeleton.GetColor(), (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(skeleton.FindBone("tail"), nullptr);
}

TEST(AnimationState, LoopsFireEventsAndCompleteThenQueuedEntriesFollow) {
  AnimationState state(SkeletonData::Parse(kData));
  std::vector<std::string> seen;
  state.onStart = [&](const std::shared_ptr<skel::TrackEntry>& e) { seen.push_back("start " + e->animation()->name()); };
  state.onComplete = [&](const std::shared_ptr<skel::TrackEntry>& e) { seen.push_back("complete " + e->animation()->name()); };
  state.onEnd = [&](const std::shared_ptr<skel::TrackEntry>& e) { seen.push_back("end " + e->animation()->name()); };
  state.onEvent = [&](const std::shared_ptr<skel::TrackEntry>&, const skel::Event& ev) {
    seen.push_back("event " + ev.name() + " " + std::to_string(ev.intValue()));
  };
  state.SetAnimation(0, "walk", true);
  state.AddAnimation(0, "jump", false, 0.75);
  // "walk" lasts 1 s. The first step plays from 0 to 0.6 and fires both events, at 0 and 0.5. The
  // second reaches 1.2, so the pass completes at 1 and the event at 0 fires again. The third
  // passes 1.5, where "step" fires again, and then 1.75, where "walk" ends and "jump" starts.
  state.Update(0.6);
  state.Update(0.6);   // wraps: complete once, then the events of the new pass
  state.Update(0.6);   // 1.8 played: jump starts after 1 + 0.75
  EXPECT_EQ(state.GetCurrent(0)->animation()->name(), "jump");
  state.Update(1);
  state.Update(1);     // a finished single pass completes once and holds
  EXPECT_EQ(seen, (std::vector<std::string>{"start walk", "event start 0", "event step 7", "complete walk",
                                            "event start 0", "event step 7", "end walk", "start jump",
                                            "complete jump"}));
  // "jump" does not loop, so after more than 2 s its time still stands at its duration of 0.5.
  EXPECT_DOUBLE_EQ(state.GetCurrent(0)->animationTime(), 0.5);
  // An unknown name and a track outside the range are both refused. The index kMaxTracks is itself
  // already too high.
  EXPECT_THROW(state.SetAnimation(0, "fly", false), engine::HostError);
  EXPECT_THROW(state.SetAnimation(AnimationState::kMaxTracks, "walk", false), engine::HostError);
  EXPECT_THROW(state.AddAnimation(-1, "walk", false, 0), engine::HostError);
}

// Uses the callbacks of the entry, where the test above uses those of the state.
TEST(AnimationState, ACallbackThatClearsItsTrackStopsThatTracksUpdate) {
  AnimationState state(SkeletonData::Parse(kData));
  auto entry = state.SetAnimation(0, "walk", false);
  int events = 0;
  entry->onEvent = [&](const std::shared_ptr<skel::TrackEntry>&, const skel::Event&) {
    ++events;
    state.ClearTracks();
  };
  bool completed = false;
  entry->onComplete = [&](const std::shared_ptr<skel::TrackEntry>&) { completed = true; };
  // A single step of 2 s covers the event at 0, the event at 0.5 and the end at 1. The callback
  // for the first clears the track, so neither the second event nor the completion may follow.
  state.Update(2);
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(completed);
  EXPECT_EQ(state.GetCurrent(0), nullptr);
}

// The classes are registered for each test, since templates find their component types by
// registered name.
class SkeletonComponents : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    skel::RegisterSkeletonClasses();
  }
};

TEST_F(SkeletonComponents, ARendererMayHaveNoSkeletonAndAnAnimationPlaysOnGameTime) {
  auto* go = engine::GameObject::Create("hero");
  auto* renderer = go->AddComponent<skel::SkeletonRenderer>();
  EXPECT_EQ(renderer->skeleton(), nullptr);

  auto* anim = go->AddComponent<skel::SkeletonAnimation>();
  anim->AnimationName("walk");  // kept until there is data
  // The getter tells what is on track 0, not what was asked for, so it stays empty while there is
  // no state.
  EXPECT_EQ(anim->AnimationName(), "");
  anim->Initialize(SkeletonData::Parse(kData));
  EXPECT_EQ(anim->AnimationName(), "walk");
  anim->timeScale = 2;
  // Three frames of 0.1 s at a time scale of 2 make 0.6 on both the track and the skeleton's
  // clock, as one scaled delta drives both.
  runFrames(3, 0.1);
  EXPECT_NEAR(anim->state()->GetCurrent(0)->trackTime, 0.6, 1e-9);
  EXPECT_NEAR(anim->skeleton()->time, 0.6, 1e-9);
}

TEST_F(SkeletonComponents, TemplatesGiveTheDataAndTheAnimation) {
  // The expected loop value of false shows that the data is applied after the plain values: had
  // the animation started before "loop" was read, the entry would carry the default of true.
  std::string text = std::string(R"({"components": [{"type": "skel.SkeletonAnimation", "loop": false,
                                     "AnimationName": "jump", "skeletonData": )") + kData + "}]}";
  auto tpl = engine::ObjectTemplate::Parse("hero", text);
  engine::GameObject* go = engine::Instantiate(*tpl);
  auto* anim = go->GetComponent<skel::SkeletonAnimation>();
  ASSERT_TRUE(anim->state());
  EXPECT_EQ(anim->AnimationName(), "jump");
  EXPECT_FALSE(anim->state()->GetCurrent(0)->loop);
  // Copying a live object must carry the data over as well, so the copy has a skeleton with the
  // three bones of kData.
  engine::GameObject* copy = engine::Instantiate(*go);
  EXPECT_EQ(copy->GetComponent<skel::SkeletonAnimation>()->skeleton()->bones().size(), 3u);
}

TEST_F(SkeletonComponents, GhostsCopyThePoseAtTheIntervalFadeAndKeepToTheCap) {
  auto* go = engine::GameObject::Create("hero");
  auto* ghost = go->AddComponent<skel::SkeletonGhost>();
  // The interval count is reset even when there is nothing to copy, so these frames do not build
  // up a copy that is overdue when the renderer arrives.
  runFrames(5, 0.1);
  EXPECT_EQ(ghost->ghostCount(), 0);  // no renderer yet: nothing to copy
  auto* renderer = go->AddComponent<skel::SkeletonRenderer>();
  renderer->Initialize(SkeletonData::Parse(kData));
  ghost->spawnInterval = 0.25;
  ghost->color = {1, 0, 0, 0.8};
  ghost->fadeSpeed = 1;
  runFrames(3, 0.1);  // 0.3 s: one copy, spawned on the third frame
  ASSERT_EQ(ghost->ghostCount(), 1);
  const auto& first = ghost->ghosts().front();
  ASSERT_EQ(first.bonePositions.size(), 3u);
  EXPECT_DOUBLE_EQ(first.bonePositions[2].x, 12);  // the hand, where the skeleton put it
  EXPECT_DOUBLE_EQ(first.color.r, 1);
  // Still the full 0.8, because fading runs before spawning within a frame.
  EXPECT_DOUBLE_EQ(first.color.a, 0.8);
  runFrames(5, 0.1);  // the first has faded to 0.3; a second was left on the sixth frame
  ASSERT_EQ(ghost->ghostCount(), 2);
  EXPECT_NEAR(ghost->ghosts().front().color.a, 0.3, 1e-9);
  runFrames(5, 0.1);  // the first is gone, two more were left
  ASSERT_EQ(ghost->ghostCount(), 3);
  // Thirteen frames have run since the renderer got its data. The copies of frames 6, 9 and 12 are
  // left, and the oldest has faded seven times by 0.1, from 0.8 to 0.1.
  EXPECT_NEAR(ghost->ghosts().front().color.a, 0.1, 1e-9);

  ghost->fadeSpeed = 0;  // copies stay: the cap bounds them, oldest out first
  ghost->maximumGhosts = 2;
  // In 3 s a copy every 0.3 s would add ten, but each spawn trims the list back to two.
  runFrames(30, 0.1);
  EXPECT_EQ(ghost->ghostCount(), 2);
  ghost->maximumGhosts = -1;
  // The cap is applied only when a copy is spawned, so enough frames must pass to reach the
  // interval once more before the list empties.
  runFrames(3, 0.1);
  EXPECT_EQ(ghost->ghostCount(), 0);
  ghost->maximumGhosts = 10;
  ghost->ghostingEnabled = false;
  // With ghosting on, a second would be enough for three copies, and the cap of 10 would keep
  // them.
  runFrames(10, 0.1);
  EXPECT_EQ(ghost->ghostCount(), 0);
}

}  // namespace
