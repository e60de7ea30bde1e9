// Shared pieces of the fuzz targets: one quiet, deterministic process set-up, a scratch data folder
// per input, inputs made of several files, and the check that turns a broken promise into a crash
// libFuzzer (or the regression replay) reports.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lk::fuzz {

// Once per process: the engine log goes nowhere (LK_FUZZ_LOG=1 keeps it on stderr), the clock is
// virtual and fixed, the content folder is the built one (LK_FUZZ_CONTENT, else the source tree's
// build/release/content or build/fuzz/content).
void Setup();

// Error lines logged since the last ResetLog().
int ErrorLines();
void ResetLog();

// Files that make one input: the parts between separator lines. A separator line is the text
// below alone on a line; an input without one is a single part.
inline constexpr std::string_view kPartSeparator = "\n--lk-part--\n";
std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t maxParts);

// A fresh, empty folder for one input, set as the engine's data folder; removed with its contents
// on destruction. Lives in memory-backed /dev/shm when there is one, so durable writes stay cheap.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const;
  // Writes `bytes` to `name` inside the folder (no durability: the file is only read back).
  void Put(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

// The text of a file of the source tree (content records for targets that need a good copy);
// empty when it cannot be read.
std::string SourceFile(std::string_view relativePath);

// Prints `what` and aborts: a broken promise of a reader is a finding like a crash.
[[noreturn]] void Fail(std::string_view what);
inline void Check(bool ok, std::string_view what) {
  if (!ok) Fail(what);
}

}  // namespace lk::fuzz
