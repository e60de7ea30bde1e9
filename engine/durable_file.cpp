#include "engine/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace engine::DurableFile {
namespace fs = std::filesystem;
namespace {
std::function<void(const char*)>& Hook() {
  static std::function<void(const char*)> hook;
  return hook;
}
void Step(const char* name) {
  if (Hook()) Hook()(name);
}
bool WriteAllSync(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t off = 0;
  while (off < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    off += static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}
void SyncDir(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
}  // namespace

void SetCrashHook(std::function<void(const char*)> hook) { Hook() = std::move(hook); }

bool Write(const std::string& path, const std::string& bytes) {
  fs::path p(path);
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  const std::string tmp = path + ".tmp";
  if (!WriteAllSync(tmp, bytes)) {
    Log::Error("DurableFile: cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  Step("temp-written");
  // Keep the last good file: a hard link is atomic and leaves `path` in place throughout.
  if (fs::exists(p, ec)) {
    const std::string bak = path + ".bak";
    fs::remove(bak, ec);
    if (::link(path.c_str(), bak.c_str()) != 0) fs::copy_file(p, bak, fs::copy_options::overwrite_existing, ec);
  }
  Step("backup-made");
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("DurableFile: cannot replace " + path + ": " + std::strerror(errno));
    return false;
  }
  Step("renamed");
  SyncDir(p.parent_path());
  return true;
}

std::optional<std::string> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<std::string> ReadFirstGood(const std::string& path,
                                         const std::function<bool(const std::string&)>& accept) {
  for (const std::string& candidate : {path, path + ".bak"}) {
    if (auto text = Read(candidate)) {
      if (!accept || accept(*text)) return text;
      Log::Error("DurableFile: " + candidate + " is damaged, trying the backup");
    }
  }
  return std::nullopt;
}

bool Remove(const std::string& path) {
  std::error_code ec;
  bool a = fs::remove(path, ec);
  fs::remove(path + ".bak", ec);
  fs::remove(path + ".tmp", ec);
  return a;
}

}  // namespace engine::DurableFile
