// MoviePlayer: plays a movie file full screen on a black background, playback controls hidden,
// the picture filling the screen with its aspect ratio kept (engine/movie.h). Main thread only.
#pragma once

#include <string>

class MoviePlayer {
 public:
  static void Play(const std::string& name);
};

// AchievementUtil: achievements and leaderboards are not offered; every call does nothing.
class AchievementUtil {
 public:
  static bool IsAvailable() { return false; }
  static void UnlockAchievement(const std::string&) {}
  static void ShowAchievement() {}
  static void SubmitScore(const std::string&, double) {}
  static void ShowLeaderBoard(const std::string&) {}
};
