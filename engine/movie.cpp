/*
 * Appends each movie request to one static list that lasts for the whole run.
 */
#include "engine/movie.h"

#include "engine/debug.h"

namespace engine {
namespace {

std::vector<MovieRequest>& Played() {
  static std::vector<MovieRequest> played;
  return played;
}

}  // namespace

void Movie::PlayFullScreen(MovieRequest request) {
  // Logged first, because the push below moves the name away.
  Debug::Log("movie '" + request.name + "' played full screen (headless: recorded only)");
  Played().push_back(std::move(request));
}

const std::vector<MovieRequest>& Movie::played() { return Played(); }

}  // namespace engine
