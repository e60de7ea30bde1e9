// How deeply a JSON text nests its arrays and objects, found by one scan of the bytes before any
// parse. Readers whose data is a few levels deep refuse a text nested beyond kMaxJsonDepth, so a
// hostile or damaged file cannot exhaust the stack of the recursive code (writing, copying,
// logging) that handles a parsed tree.
#pragma once
#include <string_view>

namespace engine {

// Far above anything the game writes or ships (saves and records nest fewer than 16 levels).
inline constexpr int kMaxJsonDepth = 64;

// True when brackets outside strings open more than `limit` levels at some point.
inline bool JsonNestedDeeperThan(std::string_view text, int limit = kMaxJsonDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace engine
