// Reads the tutorial asset: each element of a tutorial's trigger and step lists names its class
// and carries that class's stored fields. Only the classes of this folder can be named; a
// tutorial with an unknown class or a malformed element is dropped (logged) and the others load.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tutorial/ftue_manager.h"

namespace lk {

struct FtueFactory {
  static std::vector<std::unique_ptr<FtueManager::Ftue>> ParseTutorials(std::string_view text);
};

}  // namespace lk
