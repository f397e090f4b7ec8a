// engine::testing::WorldTest: the fixture every folder's tests start from. A fresh world on a
// virtual clock, a log capture, and a temporary folder used as the application's root (removed
// afterwards). The engine's process-wide state (screen and device facts, the app's platform and
// state, input, random sequence, log level, preferences and secure store) starts at its defaults
// and is put back afterwards. Time moves only through runFrames and advance.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/debug.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine::testing {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `frames` frames, each `dt` seconds after the one before.
  void runFrames(int frames, double dt = 1.0 / 30);
  // Runs frames of `dt` until `seconds` of (unscaled) time have passed.
  void advance(double seconds, double dt = 1.0 / 30);
  // Runs frames of `dt` until `done()` or until `maxSeconds` of virtual time pass; returns done().
  // For waits on real threads it also sleeps a little per frame, bounded by realLimitSeconds. The
  // virtual bound defaults to a day: a frame's sleep makes virtual time run far ahead of real time,
  // so a real thread on a loaded machine must be bounded by the real limit, not the virtual one.
  bool runUntil(const std::function<bool()>& done, double maxSeconds = 24 * 3600.0, double dt = 1.0 / 30,
                double realLimitSeconds = 30);

  CaptureSink& log() { return *log_; }
  const std::string& tempDir() const { return tempDir_; }
  VirtualClock& clock() { return *clock_; }

 private:
  std::shared_ptr<CaptureSink> log_;
  VirtualClock* clock_ = nullptr;
  std::string tempDir_;
};

}  // namespace engine::testing
