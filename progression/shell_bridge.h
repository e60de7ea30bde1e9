// Puts the chain and value managers into the shell's start-up, map and frame tables.
#pragma once

namespace lk {

void RegisterProgressionWithShell();

}  // namespace lk
