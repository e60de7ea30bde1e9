// Crash-safe whole-file writes for the save file and the preference store: the new bytes go to a
// temp file that is synced and renamed over the old one, the previous good file is kept as
// "<path>.bak". A crash at any point leaves the old or the new file, never a torn one.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace engine {

namespace DurableFile {
// Writes `bytes` to `path` durably. False (and an error line) when the disk refuses.
bool Write(const std::string& path, const std::string& bytes);
// Reads the whole file; nullopt when missing or unreadable.
std::optional<std::string> Read(const std::string& path);
// Loads the first of `path`, `path + ".bak"` that `accept` takes (e.g. parses as JSON).
// Left-over temp files from an interrupted write are ignored. nullopt when neither is usable.
std::optional<std::string> ReadFirstGood(const std::string& path,
                                         const std::function<bool(const std::string&)>& accept);
bool Remove(const std::string& path);  // the file and its backup

// Test hook: called between the steps of Write ("temp-written", "backup-made", "renamed") so a
// test can throw there to simulate a crash.
void SetCrashHook(std::function<void(const char* step)> hook);
}  // namespace DurableFile

}  // namespace engine
