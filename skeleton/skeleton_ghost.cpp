/*
 * Leaves fading copies of a skeleton's pose behind. Each frame first fades and drops old copies,
 * then counts time and adds at most one new copy, which thus keeps its full alpha in the frame
 * that makes it.
 */
#include "skeleton/skeleton_ghost.h"

#include <algorithm>

#include "engine/time.h"
#include "skeleton/skeleton_renderer.h"

namespace skel {

void SkeletonGhost::Update() {
  const double delta = engine::Time::deltaTime();
  Fade(delta);
  if (!ghostingEnabled) {
    sinceLast_ = 0;
    return;
  }
  sinceLast_ += delta;
  if (sinceLast_ < spawnInterval) return;
  // The excess is dropped, not carried over: with frames of 0.1 s, an interval of 0.25 gives a
  // copy every 0.3 s.
  sinceLast_ = 0;
  Spawn();
}

void SkeletonGhost::Fade(double delta) {
  if (fadeSpeed > 0)
    for (Ghost& g : ghosts_) g.color.a -= fadeSpeed * delta;
  std::erase_if(ghosts_, [](const Ghost& g) { return g.color.a <= 0; });
}

void SkeletonGhost::Spawn() {
  const SkeletonRenderer* renderer = GetComponent<SkeletonRenderer>();
  const Skeleton* skeleton = renderer ? renderer->skeleton().get() : nullptr;
  if (!skeleton || color.a <= 0) return;
  Ghost ghost{color, {}};
  ghost.bonePositions.reserve(skeleton->bones().size());
  for (const auto& bone : skeleton->bones()) ghost.bonePositions.push_back({bone->worldX(), bone->worldY()});
  ghosts_.push_back(std::move(ghost));
  // Trimmed after adding, so with a cap of 0 the new copy goes at once.
  const auto keep = static_cast<std::size_t>(std::max(maximumGhosts, 0));
  if (ghosts_.size() > keep) ghosts_.erase(ghosts_.begin(), ghosts_.end() - static_cast<std::ptrdiff_t>(keep));
}

}  // namespace skel
