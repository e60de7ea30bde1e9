#include "tests/test_paths.h"

#include <map>
#include <mutex>
#include <string>

namespace lktest {

const char* BuildDir() { return LK_BUILD_TREE; }
const char* SourceDir() { return LK_SOURCE_TREE; }

const char* TestDataOf(const char* folder) {
  // Answers are kept so that callers may hold the pointer.
  static std::mutex guard;
  static std::map<std::string, std::string> paths;
  std::lock_guard lock(guard);
  auto [it, added] = paths.try_emplace(folder);
  if (added) it->second = std::string(LK_SOURCE_TREE) + "/tests/" + folder + "/data";
  return it->second.c_str();
}

}  // namespace lktest
