#include "engine/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"

extern char** environ;

namespace engine {

namespace {
Url::Recorder& CurrentRecorder() {
  static Url::Recorder recorder;
  return recorder;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The system opener on the PATH, or empty.
std::string FindOpener() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/xdg-open";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}
}  // namespace

bool Url::IsOpenable(std::string_view url) {
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return false;
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "mailto:");
}

bool Url::Open(std::string_view url) {
  if (!IsOpenable(url)) {
    Log::Warning("Url: refused to open a link that is not http, https or mailto: " + std::string(url.substr(0, 200)));
    return false;
  }
  const std::string link(url);
  if (CurrentRecorder()) {
    CurrentRecorder()(link);
    return true;
  }
  const std::string opener = FindOpener();
  if (opener.empty()) {
    Log::Info("Url: no system link opener; the link is " + link);
    return false;
  }
  // Started directly, never through a shell, so nothing in the link is interpreted as a command
  // (and the scheme check above keeps a link from posing as an option).
  char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(link.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("Url: could not start " + opener + " for " + link);
    return false;
  }
  // xdg-open hands the link on and ends quickly; openers started earlier are reaped here so none
  // stays behind, without waiting on the frame thread.
  static std::vector<pid_t> running;
  running.push_back(pid);
  std::erase_if(running, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
  return true;
}

Url::Recorder Url::SetRecorder(Recorder recorder) {
  Recorder previous = std::move(CurrentRecorder());
  CurrentRecorder() = std::move(recorder);
  return previous;
}

}  // namespace engine
