/*
 * Builds linked bones from skeleton data and turns their local poses into world poses. A change to
 * a bone's local fields, to the skeleton's x and y or through SetToSetupPose reaches the world
 * values only at the next UpdateWorldTransform.
 */
#include "skeleton/skeleton.h"

#include <cmath>
#include <numbers>

namespace skel {

void Bone::SetToSetupPose() {
  x = data_.x, y = data_.y, rotation = data_.rotation, scaleX = data_.scaleX, scaleY = data_.scaleY;
}

Skeleton::Skeleton(std::shared_ptr<SkeletonData> data) : data_(std::move(data)) {
  // The parent is looked up among the bones made so far, so the data must list it first.
  for (const BoneData& bone : data_->bones())
    bones_.push_back(
        std::make_shared<Bone>(bone, bone.parent >= 0 ? bones_[static_cast<std::size_t>(bone.parent)] : nullptr));
  UpdateWorldTransform();
}

std::shared_ptr<Bone> Skeleton::FindBone(std::string_view name) const {
  for (const auto& b : bones_)
    if (b->name() == name) return b;
  return nullptr;
}

void Skeleton::UpdateWorldTransform() {
  for (const auto& bone : bones_) {
    Bone& b = *bone;
    std::shared_ptr<Bone> parent = b.parent_.lock();
    if (!parent) {
      // The skeleton's own position enters at the roots and reaches the other bones through their
      // parents.
      b.worldX_ = x + b.x, b.worldY_ = y + b.y;
      b.worldRotation_ = b.rotation, b.worldScaleX_ = b.scaleX, b.worldScaleY_ = b.scaleY;
      continue;
    }
    const Bone& p = *parent;
    double radians = p.worldRotation_ * std::numbers::pi / 180;
    // The offset is scaled by the parent, then turned by its rotation: under a parent at (12, 0)
    // turned 90 degrees, an offset of (1, 0) lands at (12, 1).
    double lx = b.x * p.worldScaleX_, ly = b.y * p.worldScaleY_;
    b.worldX_ = p.worldX_ + lx * std::cos(radians) - ly * std::sin(radians);
    b.worldY_ = p.worldY_ + lx * std::sin(radians) + ly * std::cos(radians);
    b.worldRotation_ = p.worldRotation_ + b.rotation;
    b.worldScaleX_ = p.worldScaleX_ * b.scaleX;
    b.worldScaleY_ = p.worldScaleY_ * b.scaleY;
  }
}

void Skeleton::SetToSetupPose() {
  for (const auto& b : bones_) b->SetToSetupPose();
}

}  // namespace skel
