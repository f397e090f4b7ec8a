/*
 * Turns a file name into one full-screen playback request with fixed display settings.
 */
#include "platform/social/movie_player.h"

#include "engine/movie.h"

void MoviePlayer::Play(const std::string& name) {
  engine::Movie::PlayFullScreen(
      {.name = name, .background = {0, 0, 0, 1}, .controlsHidden = true, .scaling = engine::MovieScaling::AspectFill});
}
