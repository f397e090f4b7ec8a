// skel::SkeletonGhost: a trail behind a moving skeleton. On the object of a skeleton renderer, it
// leaves a copy of the skeleton's pose (every bone's world position) every `spawnInterval`
// seconds of game time while `ghostingEnabled`, tinted `color`; each copy's alpha falls by
// `fadeSpeed` a second and a copy is gone at 0. At most `maximumGhosts` copies are kept, the
// oldest go first. The copies are data for the renderer. Main thread only.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/vector.h"

namespace skel {

class SkeletonGhost : public engine::MonoBehaviour {
 public:
  struct Ghost {
    engine::Color color;
    std::vector<engine::Vector2> bonePositions;  // in the skeleton's bone order
  };

  bool ghostingEnabled = true;
  double spawnInterval = 0.1;    // seconds; at most one copy a frame
  engine::Color color{1, 1, 1, 0.5};
  double fadeSpeed = 2;          // alpha a second; 0 or less: copies only leave through the cap
  int maximumGhosts = 10;        // below 0 counts as 0

  // Oldest first.
  const std::vector<Ghost>& ghosts() const { return ghosts_; }
  int ghostCount() const { return static_cast<int>(ghosts_.size()); }
  void ClearGhosts() { ghosts_.clear(); }

  void Update() override;

 private:
  void Fade(double delta);
  void Spawn();

  std::vector<Ghost> ghosts_;
  double sinceLast_ = 0;
};

}  // namespace skel
