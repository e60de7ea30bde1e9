#include "engine/paths.h"

#include <cstdlib>

namespace engine::Paths {
namespace {
std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/larkespire";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/larkespire";
  return ".larkespire";
}
std::string& Data() { static std::string d = DefaultDataDir(); return d; }
std::string& Content() { static std::string d = "content"; return d; }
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
