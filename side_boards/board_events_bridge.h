// The board asks one interface about every seasonal feature around a finished task or a merge
// (weekly challenge, extra stars, merge race, ranking, task daily reward, dance party). Each
// feature answers its own group below; a feature that is not running answers neutrally.
#pragma once

namespace lk {
void RegisterBoardEvents();
}
