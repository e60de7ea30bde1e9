#include "engine/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace engine::DurableFile {
namespace fs = std::filesystem;
namespace {
std::function<void(const char*)>& Hook() {
  static std::function<void(const char*)> hook;
  return hook;
}
std::function<void(const std::string&, const char*)>& Watch() {
  static std::function<void(const std::string&, const char*)> watch;
  return watch;
}
void Step(const std::string& path, const char* name) {
  if (Watch()) Watch()(path, name);
  if (Hook()) Hook()(name);
}

// Files that were there but refused when read: copied aside before they are first written over,
// so a damaged save can still be looked at after later saves have turned over the backup.
struct DamagedFiles {
  std::mutex m;
  std::set<std::string, std::less<>> paths;
};
DamagedFiles& Damaged() {
  static DamagedFiles d;
  return d;
}
void MarkDamaged(const std::string& path, bool damaged) {
  auto& d = Damaged();
  std::lock_guard lock(d.m);
  if (damaged)
    d.paths.insert(path);
  else
    d.paths.erase(path);
}
bool TakeDamaged(const std::string& path) {
  auto& d = Damaged();
  std::lock_guard lock(d.m);
  return d.paths.erase(path) > 0;
}

constexpr size_t kDamagedCopiesKept = 3;
constexpr std::string_view kDamagedSuffix = ".damaged-";

// 100 ns steps since 0001-01-01, as the save's own tick stamps count.
int64_t TicksNow() {
  using namespace std::chrono;
  constexpr int64_t kUnixEpochTicks = 621355968000000000;
  return kUnixEpochTicks + duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

void CopyAside(const std::string& path) {
  const fs::path p(path);
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string prefix = p.filename().string() + std::string(kDamagedSuffix);
  std::error_code ec;
  std::vector<std::pair<int64_t, fs::path>> kept;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    int64_t ticks = 0;
    std::from_chars(name.data() + prefix.size(), name.data() + name.size(), ticks);
    kept.emplace_back(ticks, it->path());
  }
  std::sort(kept.begin(), kept.end());
  for (size_t i = 0; i + kDamagedCopiesKept <= kept.size(); ++i) fs::remove(kept[i].second, ec);
  const std::string target = path + std::string(kDamagedSuffix) + std::to_string(TicksNow());
  fs::copy_file(p, target, fs::copy_options::overwrite_existing, ec);
}

bool WriteAllSync(const std::string& path, const std::string& bytes, int& err) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    err = errno;
    return false;
  }
  size_t off = 0;
  while (off < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      return false;
    }
    off += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    err = errno;
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    err = errno;
    return false;
  }
  return true;
}
void SyncDir(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// One durable write, on whichever thread calls it. A refusal leaves the last good file and its
// backup as they were and removes the temp file; `error` then says why.
bool WriteNow(const std::string& path, const std::string& bytes, std::string& error) {
  const fs::path p(path);
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  const std::string tmp = path + ".tmp";
  int err = 0;
  if (!WriteAllSync(tmp, bytes, err)) {
    error = "cannot write " + tmp + ": " + std::strerror(err);
    fs::remove(tmp, ec);
    return false;
  }
  Step(path, "temp-written");
  if (fs::is_regular_file(p, ec)) {
    if (TakeDamaged(path)) {
      // A file that could not be read is no backup: the old backup stays, the file is set aside.
      CopyAside(path);
    } else {
      // Keep the last good file: a hard link is atomic and leaves `path` in place throughout, and
      // it replaces the old backup in one rename, so there is a backup at every moment.
      const std::string bak = path + ".bak", fresh = path + ".bak.tmp";
      fs::remove(fresh, ec);
      bool made = ::link(path.c_str(), fresh.c_str()) == 0;
      if (!made) made = fs::copy_file(p, fresh, ec) && !ec;
      if (!made || ::rename(fresh.c_str(), bak.c_str()) != 0) fs::remove(fresh, ec);
    }
  }
  Step(path, "backup-made");
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    fs::remove(tmp, ec);
    return false;
  }
  Step(path, "renamed");
  SyncDir(p.parent_path());
  return true;
}

thread_local bool t_onWriter = false;

// The writer thread: one slot per file (its newest image), served in the order files were first
// handed over.
class Writer {
 public:
  static Writer& Get() {
    static Writer w;
    return w;
  }
  Writer() {
    // Built first, so they outlive the thread that uses them.
    Hook();
    Watch();
    Damaged();
  }
  ~Writer() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  using Done = std::function<void(bool)>;

  void Submit(std::string path, std::string bytes, std::function<void()> before) {
    std::vector<std::string> lines;
    {
      std::lock_guard lock(m_);
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      auto [it, fresh] = pending_.try_emplace(path);
      it->second.bytes = std::move(bytes);
      it->second.before = std::move(before);
      if (fresh) order_.push_back(std::move(path));
      TakeReports(lines);
    }
    wake_.notify_one();
    Report(lines);
  }

  // Waits until nothing of `path` is waiting or being written.
  void WaitFor(const std::string& path) {
    if (t_onWriter) return;
    std::unique_lock lock(m_);
    idle_.wait(lock, [&] { return !pending_.count(path) && current_ != path; });
  }

  // Forgets the image of `path` still waiting (a newer one is about to be written directly, or the
  // file removed) and waits for the one being written. Who waited for the forgotten image is
  // handed back: the caller tells them how its own write went.
  std::vector<Done> Drop(const std::string& path) {
    if (t_onWriter) return {};
    std::unique_lock lock(m_);
    std::vector<Done> waiting;
    if (auto it = pending_.find(path); it != pending_.end()) {
      waiting = std::move(it->second.done);
      pending_.erase(it);
      order_.erase(std::find(order_.begin(), order_.end(), path));
    }
    idle_.wait(lock, [&] { return current_ != path; });
    return waiting;
  }

  void WhenWritten(const std::string& path, Done done) {
    if (!done) return;
    std::lock_guard lock(m_);
    if (auto it = pending_.find(path); it != pending_.end()) {
      it->second.done.push_back(std::move(done));
    } else if (current_ == path) {
      currentDone_.push_back(std::move(done));
    } else {
      auto s = states_.find(path);
      finished_.emplace_back(std::move(done), s == states_.end() || !s->second.failing);
    }
  }

  void Finished(std::vector<Done> done, bool ok) {
    std::lock_guard lock(m_);
    for (auto& d : done) finished_.emplace_back(std::move(d), ok);
  }

  void RunFinished() {
    std::vector<std::pair<Done, bool>> due;
    {
      std::lock_guard lock(m_);
      due.swap(finished_);
    }
    for (auto& [done, ok] : due) done(ok);
  }

  bool Flush() {
    if (t_onWriter) return true;
    std::vector<std::string> lines;
    bool ok = true;
    {
      std::unique_lock lock(m_);
      idle_.wait(lock, [&] { return order_.empty() && current_.empty(); });
      TakeReports(lines);
      ok = !failedSinceFlush_;
      failedSinceFlush_ = false;
    }
    Report(lines);
    return ok;
  }

  bool Failing(const std::string& path) {
    std::vector<std::string> lines;
    bool failing = false;
    {
      std::lock_guard lock(m_);
      TakeReports(lines);
      auto it = states_.find(path);
      failing = it != states_.end() && it->second.failing;
    }
    Report(lines);
    return failing;
  }

  // The outcome of a direct write, logged at once when it starts a failure streak.
  void Record(const std::string& path, bool ok, const std::string& error) {
    std::vector<std::string> lines;
    {
      std::lock_guard lock(m_);
      RecordLocked(path, ok, error);
      TakeReports(lines);
    }
    Report(lines);
  }

 private:
  struct Job {
    std::string bytes;
    std::function<void()> before;
    std::vector<Done> done;  // told when this image, or a newer one that replaced it, has ended
  };
  struct State {
    bool failing = false;
    bool logged = false;
    std::string error;
  };

  void Run() {
    t_onWriter = true;
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !order_.empty(); });
      if (order_.empty()) return;  // stopping, and everything handed over is written
      const std::string path = order_.front();
      order_.pop_front();
      Job job = std::move(pending_[path]);
      pending_.erase(path);
      current_ = path;
      lock.unlock();
      bool ok = false, killed = false;
      std::string error;
      try {
        if (job.before) job.before();
        ok = WriteNow(path, job.bytes, error);
      } catch (...) {
        // A test standing in for a kill at this point: the disk stays as the write left it.
        killed = true;
      }
      lock.lock();
      for (auto& d : currentDone_) job.done.push_back(std::move(d));
      currentDone_.clear();
      if (!killed) {
        RecordLocked(path, ok, error);
        for (auto& d : job.done) finished_.emplace_back(std::move(d), ok);
      }
      current_.clear();
      idle_.notify_all();
    }
  }

  void RecordLocked(const std::string& path, bool ok, const std::string& error) {
    State& s = states_[path];
    if (!ok) failedSinceFlush_ = true;
    if (ok) {
      s = State{};
    } else if (!s.failing) {
      s.failing = true;
      s.logged = false;
      s.error = error;
    }
  }
  // Lines are written by the thread that asks, never by the writer.
  void TakeReports(std::vector<std::string>& lines) {
    for (auto& [path, s] : states_)
      if (s.failing && !s.logged) {
        lines.push_back("DurableFile: " + s.error + "; the last good file is kept");
        s.logged = true;
      }
  }
  static void Report(const std::vector<std::string>& lines) {
    for (const auto& l : lines) Log::Error(l);
  }

  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::deque<std::string> order_;
  std::map<std::string, Job, std::less<>> pending_;
  std::map<std::string, State, std::less<>> states_;
  std::string current_;
  std::vector<Done> currentDone_;                // waiting for the image being written
  std::vector<std::pair<Done, bool>> finished_;  // ended, to be told on the frame
  bool stop_ = false;
  bool failedSinceFlush_ = false;
  std::thread thread_;
};
}  // namespace

void SetCrashHook(std::function<void(const char*)> hook) { Hook() = std::move(hook); }

void SetStepWatch(std::function<void(const std::string&, const char*)> watch) { Watch() = std::move(watch); }

bool Write(const std::string& path, const std::string& bytes) {
  auto& writer = Writer::Get();
  auto waiting = writer.Drop(path);
  std::string error;
  const bool ok = WriteNow(path, bytes, error);
  writer.Record(path, ok, error);
  // The bytes written here are newer than the image they waited for.
  writer.Finished(std::move(waiting), ok);
  return ok;
}

void WriteLater(std::string path, std::string bytes, std::function<void()> before) {
  Writer::Get().Submit(std::move(path), std::move(bytes), std::move(before));
}

void WhenWritten(const std::string& path, std::function<void(bool)> done) {
  Writer::Get().WhenWritten(path, std::move(done));
}

void RunFinished() { Writer::Get().RunFinished(); }

bool FlushWrites() { return Writer::Get().Flush(); }

bool WriteFailing(const std::string& path) { return Writer::Get().Failing(path); }

std::optional<std::string> Read(const std::string& path) {
  Writer::Get().WaitFor(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<std::string> ReadFirstGood(const std::string& path,
                                         const std::function<bool(const std::string&)>& accept) {
  bool first = true;
  for (const std::string& candidate : {path, path + ".bak"}) {
    const bool isMain = first;
    first = false;
    if (auto text = Read(candidate)) {
      if (!accept || accept(*text)) {
        if (isMain) MarkDamaged(path, false);
        return text;
      }
      if (isMain) MarkDamaged(path, true);
      Log::Error("DurableFile: " + candidate + " is damaged, trying the backup");
    }
  }
  return std::nullopt;
}

bool Append(const std::string& path, const std::string& bytes, size_t wholeSize, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  size_t off = 0;
  while (ok && off < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      off += static_cast<size_t>(n);
  }
  if (ok && sync) ok = ::fdatasync(fd) == 0;
  if (!ok && ::ftruncate(fd, static_cast<off_t>(wholeSize)) != 0) Log::Error("DurableFile: cannot cut back " + path);
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool Remove(const std::string& path) {
  Writer::Get().Finished(Writer::Get().Drop(path), false);
  MarkDamaged(path, false);
  std::error_code ec;
  bool a = fs::remove(path, ec);
  fs::remove(path + ".bak", ec);
  fs::remove(path + ".bak.tmp", ec);
  fs::remove(path + ".tmp", ec);
  return a;
}

}  // namespace engine::DurableFile
