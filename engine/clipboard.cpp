/*
 * Keeps the last text set in memory and, when a backend is installed, passes writes to it and
 * reads from it.
 */
#include "engine/clipboard.h"

namespace engine::Clipboard {

namespace {
struct State {
  std::string memory;
  std::function<void(const std::string&)> set;
  std::function<std::string()> get;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void SetText(std::string_view text) {
  State& s = S();
  // Stored even with a backend, so GetText has this text once the backend is removed.
  s.memory.assign(text.data(), text.size());
  if (s.set) s.set(s.memory);
}

std::string GetText() {
  State& s = S();
  return s.get ? s.get() : s.memory;
}

void SetBackend(std::function<void(const std::string&)> set, std::function<std::string()> get) {
  S().set = std::move(set);
  S().get = std::move(get);
}

}  // namespace engine::Clipboard
