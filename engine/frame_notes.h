// What each frame loaded, for the frame times a run writes (--frame-times): files read, bundles
// opened, atlases taken in, templates built, waits for a worker. Collected only while enabled
// (the loop enables it when frame times are asked for). Main thread only.
#pragma once
#include <string>
#include <string_view>

namespace engine::FrameNotes {

void SetEnabled(bool on);
bool Enabled();
// Adds "kind:what" to the current frame's notes (spaces in `what` become '_').
void Add(std::string_view kind, std::string_view what);
// The notes since the last call, separated by single spaces; "" when there were none.
std::string Take();

}  // namespace engine::FrameNotes
