// The HUD's view of the progression managers: the collection book's counts for the book page and
// the side menu's dot.
#pragma once

namespace app {

void RegisterProgressionParts();

}  // namespace app
