/*
 * Passes each log line to the installed sink or, when there is none, prints it to stderr with a
 * prefix for warnings and errors.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine::Log {
namespace {
Sink& CurrentSink() {
  static Sink sink;
  return sink;
}
void Write(LogLevel level, std::string_view text) {
  if (auto& s = CurrentSink()) {
    s(level, text);
    return;
  }
  const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warn] " : "";
  // The length is passed explicitly because a string_view need not end in a null byte.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}
}  // namespace

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
Sink SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}
}  // namespace engine::Log
