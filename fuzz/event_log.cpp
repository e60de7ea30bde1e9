// The analytics event log's reader: the current log file (and its crash copy) read back when the
// next events are written. Input: up to two parts, "<name>.jsonl" and its ".bak".
//
// After any input: the log takes the whole lines of the first readable copy, appends the new event
// after them, rotates by size, and never leaves a torn line in a file.
#include <filesystem>

#include "engine/durable_file.h"
#include "fuzz/support.h"
#include "services/event_log.h"

namespace {
using lk::fuzz::Check;
constexpr size_t kMaxBytes = 4096;
constexpr int kFiles = 3;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  const auto parts = lk::fuzz::SplitParts(data, size, 2);
  lk::fuzz::ScratchDir dir;
  {
    lk::EventLog probe(dir.path(), "events", kMaxBytes, kFiles);
    if (!parts[0].empty()) dir.Put("events.jsonl", parts[0]);
    if (parts.size() > 1 && !parts[1].empty()) dir.Put("events.jsonl.bak", parts[1]);
  }
  const std::string event = R"({"event":"fuzz","n":1})";
  {
    lk::EventLog log(dir.path(), "events", kMaxBytes, kFiles);
    log.Append(event);
    log.Append(event);
    Check(log.Flush(), "the event log could not be written");
  }
  const std::string& first = parts[0].empty() && parts.size() > 1 ? parts[1] : parts[0];
  const size_t end = first.rfind('\n');
  const std::string kept = end == std::string::npos ? std::string() : first.substr(0, end + 1);
  auto current = engine::DurableFile::Read(dir.File("events.jsonl"));
  Check(current.has_value(), "the event log left no current file");
  Check(!current->empty() && current->back() == '\n', "the current event log ends in a torn line");
  const std::string tail = event + "\n";
  Check(current->size() >= tail.size() && current->compare(current->size() - tail.size(), tail.size(), tail) == 0,
        "the newest event is not the last line of the current file");
  // Whole lines of the old file come first, in the current file or rotated into the next one.
  if (kept.size() + 2 * tail.size() <= kMaxBytes)
    Check(*current == kept + tail + tail, "the old whole lines were not kept before the new events");
  for (int g = 1; g < kFiles; ++g)
    if (auto older = engine::DurableFile::Read(dir.File("events." + std::to_string(g) + ".jsonl")))
      Check(older->empty() || older->back() == '\n', "a rotated event log ends in a torn line");
  return 0;
}
