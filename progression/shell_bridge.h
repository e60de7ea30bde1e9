// Puts the chain and value managers into the shell's start-up, map and frame tables, and the task
// sources where the task coordinator looks for them.
#pragma once

namespace lk {

void RegisterProgressionWithShell();

}  // namespace lk
