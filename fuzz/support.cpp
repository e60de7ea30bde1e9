/*
 * Gives the fuzz targets a repeatable process state and turns raw input bytes into files and
 * parts. Setup installs a log sink that counts error lines in g_errors, which ErrorLines reads and
 * ResetLog zeroes, and pins the clock. ProcessRoot makes one temporary folder on first use; each
 * ScratchDir takes a numbered subfolder of it and points the engine's data folder there. A folder
 * or file that cannot be written ends in Fail, which aborts the process.
 */
#include "fuzz/support.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/clock.h"
#include "engine/datetime.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace lk::fuzz {
namespace fs = std::filesystem;

namespace {
int g_errors = 0;

// One folder per process, below which each input gets its own; removed at exit.
const std::string& ProcessRoot() {
  static const std::string root = [] {
    std::string base = "/tmp";
    if (const char* t = std::getenv("LK_FUZZ_TMP"); t && *t)
      base = t;
    else if (fs::is_directory("/dev/shm"))
      base = "/dev/shm";
    std::string templ = base + "/lk-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a
    // null byte.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) Fail("cannot make a scratch folder under " + base);
    std::string made(buf.data());
    // Built only after mkdtemp has succeeded. Its destructor runs at normal exit; abort runs no
    // static destructors, so the folder stays behind after Fail.
    static struct Remove {
      std::string p;
      ~Remove() {
        std::error_code ec;
        fs::remove_all(p, ec);
      }
    } remove{made};
    return made;
  }();
  return root;
}
}  // namespace

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  const bool keep = std::getenv("LK_FUZZ_LOG") != nullptr;
  // Errors are counted whether or not the text is kept. The text is a view with no guaranteed
  // terminator, hence the explicit length in the format.
  engine::Log::SetSink([keep](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) ++g_errors;
    if (keep) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  });
  // A fixed date and no machine clock: the same input always takes the same path.
  engine::Clock::Get().UseVirtual(engine::DateTime(2024, 5, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
  (void)ProcessRoot();
}

int ErrorLines() { return g_errors; }
void ResetLog() { g_errors = 0; }

std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t maxParts) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  // Stops one short of maxParts so that the last part takes the whole rest, separators included:
  // with maxParts 2, three separated texts a, b and c give "a" and then b, separator and c as one.
  // Empty input gives one empty part.
  while (parts.size() + 1 < maxParts) {
    const size_t at = all.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(all.substr(0, at));
    all.remove_prefix(at + kPartSeparator.size());
  }
  parts.emplace_back(all);
  return parts;
}

ScratchDir::ScratchDir() {
  static std::atomic<uint64_t> n{0};
  path_ = ProcessRoot() + "/run" + std::to_string(n++);
  std::error_code ec;
  // create_directories sets ec afresh, so only its result decides the check below.
  fs::remove_all(path_, ec);
  fs::create_directories(path_, ec);
  if (ec) Fail("cannot make " + path_ + ": " + ec.message());
  engine::Paths::SetDataDir(path_);
}

ScratchDir::~ScratchDir() {
  // The error_code form reports a failed removal without throwing, which would end the process
  // from a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string ScratchDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

void ScratchDir::Put(std::string_view name, std::string_view bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + File(name));
}

std::string SourceFile(std::string_view relativePath) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/" + std::string(relativePath), std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Fail(std::string_view what) {
  std::fprintf(stderr, "FUZZ CHECK FAILED: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace lk::fuzz
