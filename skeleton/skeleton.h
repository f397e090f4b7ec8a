// skel::Skeleton: one posed instance of skeleton data: its bones (local pose, world pose after
// UpdateWorldTransform), its position, its overall r,g,b,a tint (1 each at first) and its own
// clock. skel::Bone: one bone of it, shared so Lua may hold one (a bone outliving its skeleton
// keeps its own data; its parent then reads none). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vector.h"
#include "skeleton/skeleton_data.h"

namespace skel {

class Skeleton;

class Bone {
 public:
  Bone(BoneData data, const std::shared_ptr<Bone>& parent) : data_(std::move(data)), parent_(parent) { SetToSetupPose(); }
  const BoneData& data() const { return data_; }
  const std::string& name() const { return data_.name; }
  std::shared_ptr<Bone> parent() const { return parent_.lock(); }

  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  // The pose in skeleton space, as UpdateWorldTransform last computed it.
  double worldX() const { return worldX_; }
  double worldY() const { return worldY_; }
  double worldRotation() const { return worldRotation_; }

  void SetToSetupPose();

 private:
  friend class Skeleton;
  BoneData data_;
  std::weak_ptr<Bone> parent_;
  double worldX_ = 0, worldY_ = 0, worldRotation_ = 0, worldScaleX_ = 1, worldScaleY_ = 1;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<SkeletonData> data);
  const std::shared_ptr<SkeletonData>& data() const { return data_; }

  // Parents before children.
  const std::vector<std::shared_ptr<Bone>>& bones() const { return bones_; }
  std::shared_ptr<Bone> rootBone() const { return bones_.empty() ? nullptr : bones_.front(); }
  std::shared_ptr<Bone> FindBone(std::string_view name) const;

  double r = 1, g = 1, b = 1, a = 1;
  double x = 0, y = 0;
  double time = 0;
  engine::Color GetColor() const { return {r, g, b, a}; }
  void SetColor(const engine::Color& c) { r = c.r, g = c.g, b = c.b, a = c.a; }

  void Update(double delta) { time += delta; }
  // Parents before children (the data's order), so each bone sees its parent's new pose.
  void UpdateWorldTransform();
  void SetToSetupPose();

 private:
  std::shared_ptr<SkeletonData> data_;
  std::vector<std::shared_ptr<Bone>> bones_;
};

}  // namespace skel
