// Every random choice of the board rules draws from the engine's one shared stream, so a test that
// seeds that stream (engine::Random::InitState) replays a board exactly. The game never seeds it.
#pragma once
#include <cstdint>

namespace lk {

class GameRandom {
 public:
  // A uniform float from min to max, both ends included.
  static float Next(float min, float max);
  // An integer from 0 to 9999.
  static int32_t Next();
  // aMin <= r < aMax; aMin when the range is empty.
  static int32_t Range(int32_t aMin, int32_t aMax);
};

}  // namespace lk
