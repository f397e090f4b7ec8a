/*
 * One process-wide generator state feeds every draw: value and both Range overloads advance it
 * through Next, so each call shifts the results of later ones. InitState replaces the state whole.
 */
#include "engine/random.h"

#include <cstdint>

namespace engine {
namespace {

struct State {
  std::uint32_t s[4];
};

// Spreads a seed over the four words (so nearby seeds give unrelated sequences).
std::uint32_t SplitMix(std::uint64_t& x) {
  x += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

State Seeded(int seed) {
  // Going through 32 bits keeps a negative seed from sign-extending: -1 becomes 4294967295.
  std::uint64_t x = static_cast<std::uint32_t>(seed);
  State st{};
  for (auto& w : st.s) w = SplitMix(x);
  if (!(st.s[0] | st.s[1] | st.s[2] | st.s[3])) st.s[0] = 1;  // the one state xorshift never leaves
  return st;
}

State& S() {
  static State state = Seeded(0);
  return state;
}

std::uint32_t Next() {
  std::uint32_t* s = S().s;
  std::uint32_t t = s[3], first = s[0];
  s[3] = s[2];
  s[2] = s[1];
  s[1] = first;
  t ^= t << 11;
  t ^= t >> 8;
  s[0] = t ^ first ^ (first >> 19);
  return s[0];
}

}  // namespace

void Random::InitState(int seed) { S() = Seeded(seed); }

double Random::value() {
  // Dividing the top 24 bits by their largest value makes 1.0 reachable.
  constexpr double kTop = (1u << 24) - 1;
  return (Next() >> 8) / kTop;
}

double Random::Range(double min, double max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
  // An empty range returns without advancing the sequence.
  if (max <= min) return min;
  // 64-bit arithmetic holds spans wider than int. Range(3, 7) has span 4, so a draw of 10 gives 3
  // + 2 = 5.
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

}  // namespace engine
