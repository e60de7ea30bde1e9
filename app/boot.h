// What the game does before its first frame: the binary passes this to engine::Launch.
#pragma once

namespace app {
void Boot();
}
