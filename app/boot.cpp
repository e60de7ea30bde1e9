#include "app/boot.h"

namespace app {

// The game's loader is installed here once the framework provides it; until then the engine runs
// its frame loop over an empty scene.
void Boot() {}

}  // namespace app
