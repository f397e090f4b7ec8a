// What a frame routine can wait on: anything with `bool keepWaiting()` (web requests, bundle
// requests, scene loads). The routine is resumed on the first frame where it reads false.
#pragma once

#include <concepts>

namespace engine {

template <typename T>
concept Waitable = requires(T& t) {
  { t.keepWaiting() } -> std::convertible_to<bool>;
};

}  // namespace engine
