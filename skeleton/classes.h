// Registers the skeleton components with the class registry, so scenes and templates can create
// them ("skel.SkeletonRenderer", "skel.SkeletonAnimation") and set their skeleton data (the JSON
// of skeleton_data.h, under "skeletonData"), "loop", "timeScale" and "AnimationName".
// Main thread only.
#pragma once

namespace skel {

void RegisterSkeletonClasses();

}  // namespace skel
