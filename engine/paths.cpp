#include "engine/paths.h"

#include <cstdlib>

namespace engine::Paths {
namespace {
std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/larkespire";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/larkespire";
  return ".larkespire";
}
// Never destroyed: objects that flush files from their destructors at process exit (analytics
// logs, stores) still find the folder after the statics of this file would have gone.
std::string& Data() {
  static auto* d = new std::string(DefaultDataDir());
  return *d;
}
std::string& Content() {
  static auto* d = new std::string("content");
  return *d;
}
}  // namespace
const std::string& DataDir() { return Data(); }
void SetDataDir(std::string dir) { Data() = std::move(dir); }
const std::string& ContentDir() { return Content(); }
void SetContentDir(std::string dir) { Content() = std::move(dir); }
std::string Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}
}  // namespace engine::Paths
