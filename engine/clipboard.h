// The platform clipboard: the window's system clipboard, or one kept in memory where there is
// none (headless runs, tests).
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

namespace Clipboard {
void SetText(std::string_view text);
std::string GetText();
// Installed by the platform that has a system clipboard; empty functions go back to memory.
void SetBackend(std::function<void(const std::string&)> set, std::function<std::string()> get);
}  // namespace Clipboard

}  // namespace engine
