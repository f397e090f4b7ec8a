// skel::SkeletonRenderer: the component that shows a skeleton. It may have none yet (no data
// given), which its users must allow for; `sharedMaterials` are the materials it draws with,
// shared with every renderer that lists them. skel::SkeletonAnimation: a renderer that also
// plays an animation state on its skeleton every frame (game time × timeScale), starting
// `AnimationName` (looping when `loop`) when it is set or the data arrives. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/material.h"
#include "skeleton/animation_state.h"
#include "skeleton/skeleton.h"

namespace skel {

class SkeletonRenderer : public engine::MonoBehaviour {
 public:
  std::vector<std::shared_ptr<engine::Material>> sharedMaterials;

  // A new skeleton of `data` (none: the renderer shows nothing).
  virtual void Initialize(std::shared_ptr<SkeletonData> data);
  const std::shared_ptr<SkeletonData>& skeletonData() const { return data_; }
  // None until Initialize is given data.
  const std::shared_ptr<Skeleton>& skeleton() const { return skeleton_; }

 private:
  std::shared_ptr<SkeletonData> data_;
  std::shared_ptr<Skeleton> skeleton_;
};

class SkeletonAnimation : public SkeletonRenderer {
 public:
  bool loop = true;
  double timeScale = 1;

  void Initialize(std::shared_ptr<SkeletonData> data) override;
  // None until Initialize is given data.
  const std::shared_ptr<AnimationState>& state() const { return state_; }
  // The animation on track 0, or empty.
  std::string AnimationName() const;
  // Sets track 0 to that animation (empty: clears the track); kept for when data arrives.
  void AnimationName(const std::string& name);

  void Update() override;

 private:
  std::shared_ptr<AnimationState> state_;
  std::string wanted_;  // the animation asked for before there was data
};

}  // namespace skel
