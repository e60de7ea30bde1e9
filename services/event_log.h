// The analytics event log: one JSON object per line, appended to a current file under the data dir
// and rotated by size into numbered older files ("<name>.1.jsonl" is the newest of them). Lines are
// buffered and reach the disk at most once a second (Tick) and whenever Flush is called (pause,
// quit). New lines are appended to the current file, so a write costs what it adds, not the file's
// size; a last line torn by a crash is cut off when the file is next opened.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class EventLog {
 public:
  static constexpr const char* kDefaultName = "analytics_events";
  static constexpr double kFlushInterval = 1.0;

  // `dir` empty: the data dir. `maxBytes` is the cap of one file, `fileCount` how many files are
  // kept in all (at least 1).
  EventLog(std::string dir, std::string name, size_t maxBytes, int fileCount);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Queues one line (a JSON object without its line feed).
  void Append(std::string_view line);
  // Writes the queued lines when a second has passed since the last write.
  void Tick();
  // Writes the queued lines now and syncs them to the disk. False when the disk refused: those
  // lines are dropped.
  bool Flush();

  // The current file, and the file of generation i (0 = current).
  std::string PathOf(int generation) const;
  size_t Pending() const { return pending_.size(); }
  size_t MaxBytes() const { return maxBytes_; }
  int FileCount() const { return fileCount_; }

 private:
  bool LoadCurrent();
  bool AppendCurrent(const std::string& lines, bool sync);
  bool WritePending(bool sync);
  void Rotate();

  std::string dir_, name_;
  size_t maxBytes_;
  int fileCount_;
  size_t currentSize_ = 0;  // bytes of whole lines in the current file
  std::string pending_;     // lines not yet written
  double lastFlush_ = -1e300;
  bool loaded_ = false;
  bool failing_ = false;
};

}  // namespace lk
