#include "services/event_log.h"

#include <filesystem>
#include <system_error>

#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace lk {

EventLog::EventLog(std::string dir, std::string name, size_t maxBytes, int fileCount)
    : dir_(std::move(dir)), name_(std::move(name)), maxBytes_(maxBytes < 256 ? 256 : maxBytes),
      fileCount_(fileCount < 1 ? 1 : fileCount) {
  if (name_.empty()) name_ = kDefaultName;
}

EventLog::~EventLog() { Flush(); }

std::string EventLog::PathOf(int generation) const {
  const std::string dir = dir_.empty() ? engine::Paths::DataDir() : dir_;
  const std::string file = generation == 0 ? name_ + ".jsonl" : name_ + "." + std::to_string(generation) + ".jsonl";
  return engine::Paths::Join(dir, file);
}

void EventLog::LoadCurrent() {
  loaded_ = true;
  auto text = engine::DurableFile::ReadFirstGood(PathOf(0), [](const std::string&) { return true; });
  if (!text) return;
  // Only whole lines are kept; anything after the last line feed was never a complete event.
  const size_t end = text->rfind('\n');
  current_ = end == std::string::npos ? std::string() : text->substr(0, end + 1);
}

void EventLog::Append(std::string_view line) {
  pending_.append(line);
  pending_ += '\n';
}

void EventLog::Tick() {
  if (pending_.empty()) return;
  const double now = engine::Clock::Get().UnscaledTime();
  if (now - lastFlush_ < kFlushInterval) return;
  Flush();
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
  current_.clear();
}

bool EventLog::WriteCurrent() {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(PathOf(0)).parent_path(), ec);
  return engine::DurableFile::Write(PathOf(0), current_);
}

bool EventLog::Flush() {
  lastFlush_ = engine::Clock::Get().UnscaledTime();
  if (pending_.empty()) return true;
  if (!loaded_) LoadCurrent();
  bool ok = true;
  size_t pos = 0;
  while (pos < pending_.size()) {
    size_t end = pending_.find('\n', pos);
    if (end == std::string::npos) end = pending_.size() - 1;
    const std::string_view line(pending_.data() + pos, end + 1 - pos);
    // A line alone larger than the cap still goes whole into a file of its own.
    if (!current_.empty() && current_.size() + line.size() > maxBytes_) {
      if (!WriteCurrent()) {
        ok = false;
        break;
      }
      Rotate();
    }
    current_.append(line);
    pos = end + 1;
  }
  if (ok) ok = WriteCurrent();
  pending_.clear();
  if (!ok) {
    // One line per failing spell, not per flush; what was on disk is read back at the next write.
    if (!failing_) engine::Log::Error("Event log write failed, events dropped: " + PathOf(0));
    failing_ = true;
    loaded_ = false;
    current_.clear();
  } else {
    failing_ = false;
  }
  return ok;
}

}  // namespace lk
