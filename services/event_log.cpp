#include "services/event_log.h"

#include <filesystem>
#include <system_error>

#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace lk {

EventLog::EventLog(std::string dir, std::string name, size_t maxBytes, int fileCount)
    : dir_(std::move(dir)),
      name_(std::move(name)),
      maxBytes_(maxBytes < 256 ? 256 : maxBytes),
      fileCount_(fileCount < 1 ? 1 : fileCount) {
  if (name_.empty()) name_ = kDefaultName;
}

EventLog::~EventLog() { Flush(); }

std::string EventLog::PathOf(int generation) const {
  const std::string dir = dir_.empty() ? engine::Paths::DataDir() : dir_;
  const std::string file = generation == 0 ? name_ + ".jsonl" : name_ + "." + std::to_string(generation) + ".jsonl";
  return engine::Paths::Join(dir, file);
}

void EventLog::Append(std::string_view line) {
  pending_.append(line);
  pending_ += '\n';
}

void EventLog::Tick() {
  if (pending_.empty()) return;
  const double now = engine::Clock::Get().UnscaledTime();
  if (now - lastFlush_ < kFlushInterval) return;
  // Appended without a sync on the frame: a crash may cost the last lines, never the file.
  WritePending(false);
}

bool EventLog::LoadCurrent() {
  currentSize_ = 0;
  const std::string path = PathOf(0);
  auto text = engine::DurableFile::ReadFirstGood(path, [](const std::string&) { return true; });
  if (text) {
    // Only whole lines are kept; anything after the last line feed was never a complete event, and
    // the next line must not be appended to it.
    const size_t end = text->rfind('\n');
    const size_t whole = end == std::string::npos ? 0 : end + 1;
    std::error_code probe, ec;
    // (A missing file sets the probe's error too: only the answer counts here.)
    if (std::filesystem::is_regular_file(path, probe)) {
      if (whole != text->size()) std::filesystem::resize_file(path, whole, ec);
    } else if (whole > 0 && !engine::DurableFile::Write(path, text->substr(0, whole))) {
      // Only the crash copy of an earlier whole-file write was left: it becomes the file. A copy
      // without one whole line keeps nothing, and the log starts afresh.
      ec = std::make_error_code(std::errc::io_error);
    }
    if (ec) return false;
    currentSize_ = whole;
  }
  loaded_ = true;
  return true;
}

bool EventLog::AppendCurrent(const std::string& lines, bool sync) {
  const std::string path = PathOf(0);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!engine::DurableFile::Append(path, lines, currentSize_, sync)) return false;
  currentSize_ += lines.size();
  return true;
}

void EventLog::Rotate() {
  std::error_code ec;
  engine::DurableFile::Remove(PathOf(fileCount_ - 1));
  for (int g = fileCount_ - 2; g >= 1; --g) {
    if (std::filesystem::exists(PathOf(g), ec)) std::filesystem::rename(PathOf(g), PathOf(g + 1), ec);
  }
  if (fileCount_ > 1) {
    std::filesystem::rename(PathOf(0), PathOf(1), ec);
    if (ec) engine::Log::Error("Event log rotation failed: " + ec.message());
  }
  // The crash copy of the old current file must not come back as the new one.
  engine::DurableFile::Remove(PathOf(0));
  currentSize_ = 0;
}

bool EventLog::Flush() { return WritePending(true); }

bool EventLog::WritePending(bool sync) {
  lastFlush_ = engine::Clock::Get().UnscaledTime();
  if (pending_.empty()) return true;
  bool ok = loaded_ || LoadCurrent();
  std::string chunk;  // lines bound for the current file
  size_t pos = 0;
  while (ok && pos < pending_.size()) {
    size_t end = pending_.find('\n', pos);
    if (end == std::string::npos) end = pending_.size() - 1;
    const std::string_view line(pending_.data() + pos, end + 1 - pos);
    // A line alone larger than the cap still goes whole into a file of its own.
    const size_t filled = currentSize_ + chunk.size();
    if (filled > 0 && filled + line.size() > maxBytes_) {
      // A file about to become an older generation is synced first: it is not touched again.
      if (!chunk.empty() && !AppendCurrent(chunk, true)) {
        ok = false;
        break;
      }
      chunk.clear();
      Rotate();
    }
    chunk.append(line);
    pos = end + 1;
  }
  if (ok && !chunk.empty()) ok = AppendCurrent(chunk, sync);
  pending_.clear();
  if (!ok) {
    // One line per failing spell, not per flush; what was on disk is read back at the next write.
    if (!failing_) engine::Log::Error("Event log write failed, events dropped: " + PathOf(0));
    failing_ = true;
    loaded_ = false;
  } else {
    failing_ = false;
  }
  return ok;
}

}  // namespace lk
