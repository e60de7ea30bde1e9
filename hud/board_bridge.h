// Binds the reward pipeline and the currency panel to the main board's rules engine, the profile's
// experience and the level table, all of which sit below this layer.
#pragma once

namespace lk {

// Registers Seam<IHudBoard>::Find(); safe to call more than once.
void RegisterBoardWithHud();

}  // namespace lk
