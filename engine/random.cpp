/*
 * Draws both kinds of Range from one shared generator, seeded at first use.
 */
#include "engine/random.h"

namespace engine {

std::mt19937& Random::Generator() {
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the - 1: Range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  float v = std::uniform_real_distribution<float>(minInclusive, maxInclusive)(Generator());
  // Rounding could otherwise carry a draw past the upper bound.
  return v > maxInclusive ? maxInclusive : v;
}

}  // namespace engine
