// engine::Movie: full-screen movie playback. Headless, a request is recorded (in order) and
// nothing is shown; the recorded requests are what tests and the CLI report. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/vector.h"

namespace engine {

enum class MovieScaling { None, AspectFit, AspectFill, Fill };

struct MovieRequest {
  std::string name;
  Color background{0, 0, 0, 1};
  bool controlsHidden = true;
  MovieScaling scaling = MovieScaling::AspectFit;
  bool operator==(const MovieRequest&) const = default;
};

class Movie {
 public:
  static void PlayFullScreen(MovieRequest request);
  static const std::vector<MovieRequest>& played();
};

}  // namespace engine
