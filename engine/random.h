// engine::Random: the engine's one pseudo-random sequence (xorshift128), seeded with a fixed
// default so headless runs repeat; InitState reseeds it. Main thread only.
#pragma once

namespace engine {

class Random {
 public:
  static void InitState(int seed);
  // In [0, 1], both ends included.
  static double value();
  // In [min, max], both ends included.
  static double Range(double min, double max);
  // In [min, max): max itself excluded; min when max ≤ min.
  static int Range(int min, int max);
};

}  // namespace engine
