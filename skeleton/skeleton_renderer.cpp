/*
 * Keeps skeleton data with the skeleton made from it and, in the animated kind, advances an
 * animation state and the skeleton by the same scaled time each frame. Initialize replaces all
 * that was built from the former data, then starts the remembered animation.
 */
#include "skeleton/skeleton_renderer.h"

#include "engine/time.h"

namespace skel {

void SkeletonRenderer::Initialize(std::shared_ptr<SkeletonData> data) {
  data_ = std::move(data);
  skeleton_ = data_ ? std::make_shared<Skeleton>(data_) : nullptr;
}

void SkeletonAnimation::Initialize(std::shared_ptr<SkeletonData> data) {
  SkeletonRenderer::Initialize(std::move(data));
  state_ = skeletonData() ? std::make_shared<AnimationState>(skeletonData()) : nullptr;
  if (state_ && !wanted_.empty()) AnimationName(wanted_);
}

std::string SkeletonAnimation::AnimationName() const {
  auto entry = state_ ? state_->GetCurrent(0) : nullptr;
  return entry ? entry->animation()->name() : std::string();
}

void SkeletonAnimation::AnimationName(const std::string& name) {
  wanted_ = name;
  if (!state_) return;
  // Naming the animation already on track 0 does not restart it, so a changed loop flag is not
  // picked up either.
  if (name.empty()) state_->ClearTrack(0);
  else if (AnimationName() != name) state_->SetAnimation(0, name, loop);
}

void SkeletonAnimation::Update() {
  // Held here: a callback may destroy this component or start over with new data.
  std::shared_ptr<AnimationState> state = state_;
  std::shared_ptr<Skeleton> skeleton = this->skeleton();
  if (!state || !skeleton) return;
  double delta = engine::Time::deltaTime() * timeScale;
  state->Update(delta);
  skeleton->Update(delta);
  // Comes last, so bone changes made by callbacks during state->Update show in this frame's world
  // pose.
  skeleton->UpdateWorldTransform();
}

}  // namespace skel
