// The skeletal-animation runtime's classes as Lua sees them, under "skel.": skeleton data and
// animations, the posed skeleton and its bones, events, track entries, the animation state, the
// skeleton renderer, the skeleton animation component and the ghost effect (its copies as data).
// Track-entry and state callbacks are write-only fields taking Lua functions.
#include <memory>
#include <string>

#include "lua_host/export_list.h"
#include "luabridge/math_types.h"
#include "skeleton/skeleton_ghost.h"
#include "skeleton/skeleton_renderer.h"

using namespace skel;

namespace {

// Gives Static a plain function of one string, so a script calls skel.SkeletonData.Parse(text) and
// holds a share of the result.
std::shared_ptr<SkeletonData> ParseData(const std::string& json) { return SkeletonData::Parse(json); }
// A free function whose first parameter is the object can stand in for a member: Lua writes
// renderer:Initialize(data). The data is shared, so the script may go on holding it.
void InitializeWith(SkeletonRenderer& r, std::shared_ptr<SkeletonData> data) { r.Initialize(std::move(data)); }

}  // namespace

// The strings are the names scripts use, and they may differ from the C++ members, as onStart and
// "Start" do. A renamed member fails to compile, but a changed string shows up only when a script
// runs.
void ExportSkeletonClasses(lua::Exports& exports) {
  exports.Class<SkeletonData>("skel.SkeletonData")
      .Static<&ParseData>("Parse")
      .Property<&SkeletonData::animations>("animations")
      .Method<&SkeletonData::FindAnimation>("FindAnimation");
  exports.Class<Animation>("skel.Animation")
      .Property<&Animation::name>("name")
      .Property<&Animation::duration>("duration");
  exports.Class<Event>("skel.Event")
      .Property<&Event::time>("time")
      .Property<&Event::name>("name")
      .Property<&Event::intValue>("intValue")
      .Property<&Event::floatValue>("floatValue")
      .Property<&Event::stringValue>("stringValue");
  // A bone's local placement is bound as fields, so scripts can write it. The parent and the world
  // values get a single accessor and no setter, so a script moves a bone through x, y, rotation
  // and scale.
  exports.Class<Bone>("skel.Bone")
      .Property<&Bone::name>("name")
      .Property<&Bone::parent>("parent")
      .Field<&Bone::x>("x")
      .Field<&Bone::y>("y")
      .Field<&Bone::rotation>("rotation")
      .Field<&Bone::scaleX>("scaleX")
      .Field<&Bone::scaleY>("scaleY")
      .Property<&Bone::worldX>("worldX")
      .Property<&Bone::worldY>("worldY")
      .Property<&Bone::worldRotation>("worldRotation")
      .Method<&Bone::SetToSetupPose>("SetToSetupPose");
  // The tint is reachable both as four numbers and as one colour through GetColor and SetColor.
  exports.Class<Skeleton>("skel.Skeleton")
      .Field<&Skeleton::r>("r")
      .Field<&Skeleton::g>("g")
      .Field<&Skeleton::b>("b")
      .Field<&Skeleton::a>("a")
      .Field<&Skeleton::x>("x")
      .Field<&Skeleton::y>("y")
      .Field<&Skeleton::time>("time")
      .Property<&Skeleton::bones>("bones")
      .Property<&Skeleton::rootBone>("rootBone")
      .Method<&Skeleton::FindBone>("FindBone")
      .Method<&Skeleton::GetColor>("GetColor")
      .Method<&Skeleton::SetColor>("SetColor")
      .Method<&Skeleton::Update>("Update")
      .Method<&Skeleton::UpdateWorldTransform>("UpdateWorldTransform")
      .Method<&Skeleton::SetToSetupPose>("SetToSetupPose");
  // SetAnimation gives the script an entry, whose callbacks can be set before the next Update:
  // with a one-second animation that does not loop, Update(2) runs Complete once.
  exports.Class<TrackEntry>("skel.TrackEntry")
      .Property<&TrackEntry::animation>("animation")
      .Property<&TrackEntry::trackIndex>("trackIndex")
      .Field<&TrackEntry::loop>("loop")
      .Field<&TrackEntry::delay>("delay")
      .Field<&TrackEntry::timeScale>("timeScale")
      .Field<&TrackEntry::trackTime>("trackTime")
      .Property<&TrackEntry::animationTime>("animationTime")
      .Method<&TrackEntry::IsComplete>("IsComplete")
      .Field<&TrackEntry::onStart>("Start")
      .Field<&TrackEntry::onComplete>("Complete")
      .Field<&TrackEntry::onEnd>("End")
      .Field<&TrackEntry::onEvent>("Event");
  // Carries the same four callback names as TrackEntry, so a script can listen on one entry or on
  // the state. Tracks are chosen by number: SetAnimation(0, 'idle', false) plays on track 0
  // without looping.
  exports.Class<AnimationState>("skel.AnimationState")
      .Field<&AnimationState::timeScale>("timeScale")
      .Field<&AnimationState::onStart>("Start")
      .Field<&AnimationState::onComplete>("Complete")
      .Field<&AnimationState::onEnd>("End")
      .Field<&AnimationState::onEvent>("Event")
      .Method<&AnimationState::SetAnimation>("SetAnimation")
      .Method<&AnimationState::AddAnimation>("AddAnimation")
      .Method<&AnimationState::GetCurrent>("GetCurrent")
      .Method<&AnimationState::ClearTrack>("ClearTrack")
      .Method<&AnimationState::ClearTracks>("ClearTracks")
      .Method<&AnimationState::Update>("Update");
  // Base makes the engine component's members reachable on this class too. sharedMaterials takes a
  // Lua table, as in {mat}.
  exports.Class<SkeletonRenderer>("skel.SkeletonRenderer")
      .Base<engine::MonoBehaviour>()
      .Field<&SkeletonRenderer::sharedMaterials>("sharedMaterials")
      .Property<&SkeletonRenderer::skeleton>("skeleton")
      .Property<&SkeletonRenderer::skeletonData>("skeletonData")
      .Method<&InitializeWith>("Initialize");
  // Initialize and skeleton come from SkeletonRenderer through Base. AnimationName is overloaded
  // in C++, so the casts pick the const reader and the writer; a bare member pointer would be
  // ambiguous.
  exports.Class<SkeletonAnimation>("skel.SkeletonAnimation")
      .Base<SkeletonRenderer>()
      .Field<&SkeletonAnimation::loop>("loop")
      .Field<&SkeletonAnimation::timeScale>("timeScale")
      .Property<&SkeletonAnimation::state>("state")
      .Property<static_cast<std::string (SkeletonAnimation::*)() const>(&SkeletonAnimation::AnimationName),
                static_cast<void (SkeletonAnimation::*)(const std::string&)>(&SkeletonAnimation::AnimationName)>(
          "AnimationName");
  // The dotted path places Ghost inside the SkeletonGhost table. It has no Base, being plain data
  // with a colour and positions.
  exports.Class<SkeletonGhost::Ghost>("skel.SkeletonGhost.Ghost")
      .Field<&SkeletonGhost::Ghost::color>("color")
      .Field<&SkeletonGhost::Ghost::bonePositions>("bonePositions");
  // Scripts tune the effect through the fields, while ghosts and ghostCount are given no setter.
  exports.Class<SkeletonGhost>("skel.SkeletonGhost")
      .Base<engine::MonoBehaviour>()
      .Field<&SkeletonGhost::ghostingEnabled>("ghostingEnabled")
      .Field<&SkeletonGhost::spawnInterval>("spawnInterval")
      .Field<&SkeletonGhost::color>("color")
      .Field<&SkeletonGhost::fadeSpeed>("fadeSpeed")
      .Field<&SkeletonGhost::maximumGhosts>("maximumGhosts")
      .Property<&SkeletonGhost::ghosts>("ghosts")
      .Property<&SkeletonGhost::ghostCount>("ghostCount")
      .Method<&SkeletonGhost::ClearGhosts>("ClearGhosts");
}
