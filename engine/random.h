// The engine's shared random generator: one stream for the whole game, so that a run seeded with
// InitState repeats its draws. Code that wants draws of its own makes a private generator.
#pragma once
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  // Reseeds the shared stream.
  static void InitState(uint32_t seed) { Generator().seed(seed); }
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  static float value() { return Range(0.0f, 1.0f); }
  static std::mt19937& Generator();
};

}  // namespace engine
