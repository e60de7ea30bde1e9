// The windows' view of the progression managers: the collection book's counts for the HUD's book
// page and the side menu's dot, and the popups that end an old-rule chain retirement.
#pragma once

namespace lk {

void RegisterProgressionWindows();

}  // namespace lk
