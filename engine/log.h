// The engine's own log: what the platform's console/error log is on a phone. Game code logs
// through its tagged logger on top of this; tests capture lines with a sink.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
// Replaces the output (stderr by default); returns the previous sink. Pass {} to restore stderr.
using Sink = std::function<void(LogLevel, std::string_view)>;
Sink SetSink(Sink sink);
}  // namespace Log

}  // namespace engine
