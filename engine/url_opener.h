// Opening a link in the system's browser or mail program. On the desktop the system's opener
// (xdg-open) is started when it exists, else the address is logged; a recorder (tests, headless
// diagnostics) sees every link asked for instead of opening it.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

namespace Url {
// Only http, https and mailto links open; anything else is logged and ignored, since links may
// come from content or a server. False when the link was refused or nothing could open it.
bool Open(std::string_view url);
// Whether Open would accept the link's scheme.
bool IsOpenable(std::string_view url);
// Replaces the recorder; returns the previous one. Pass {} to open links again.
using Recorder = std::function<void(const std::string&)>;
Recorder SetRecorder(Recorder recorder);
}  // namespace Url

}  // namespace engine
