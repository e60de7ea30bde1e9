/*
 * Forwards each draw to engine::Random, whose float or integer overload is chosen by the argument
 * types.
 */
#include "board/game_random.h"

#include "engine/random.h"

namespace lk {

float GameRandom::Next(float min, float max) { return engine::Random::Range(min, max); }

int32_t GameRandom::Next() { return engine::Random::Range(0, 10000); }

int32_t GameRandom::Range(int32_t aMin, int32_t aMax) { return engine::Random::Range(aMin, aMax); }

}  // namespace lk
