// The steps a gesture script may take (engine::ScriptedInput::Parse, engine/input.h, says what
// each one does). The README, docs/engine.md and the binary's --help list them all, and a test
// holds them to it, so a step is never known only to the parser.
#pragma once
#include <array>
#include <string_view>

namespace engine {

inline constexpr std::array<std::string_view, 8> kGestureSteps = {"tap", "drag", "down", "move",
                                                                  "up",  "back", "tab",  "text"};

}  // namespace engine
