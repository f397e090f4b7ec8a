// Fuzzes the skeleton data reader and what is built from it (the data comes in bundles): any
// bytes give data whose bones all follow their parents, or a HostError; then a skeleton is posed
// and every animation is played for a while on two tracks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/error.h"
#include "skeleton/animation_state.h"
#include "skeleton/skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto parsed = skel::SkeletonData::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::size_t i = 0; i < parsed->bones().size(); ++i)
      if (parsed->bones()[i].parent >= static_cast<int>(i)) __builtin_trap();
    skel::Skeleton skeleton(parsed);
    skeleton.UpdateWorldTransform();
    skel::AnimationState state(parsed);
    for (const auto& animation : parsed->animations()) {
      state.SetAnimation(0, animation->name(), true);
      state.AddAnimation(1, animation->name(), false, 0.5);
      for (int step = 0; step < 8; ++step) state.Update(0.37);
    }
  } catch (const engine::HostError&) {
  }
  return 0;
}
