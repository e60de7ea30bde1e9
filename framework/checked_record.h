// A settings record that a remote text may replace, checked before the game uses it. The record
// type names its log tag (`kTag`), lists what is wrong with it (`Problems()`, empty when it is
// sound) and carries `usable`, which keeps its feature closed while false.
#pragma once
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk {

namespace checked_record_detail {

template <typename Record>
std::shared_ptr<Record> Parse(std::string_view text, std::string_view source) {
  try {
    auto record = KsJson::FromEngineJson<Record>(text);
    if (!record) GameDebug::LogError(Record::kTag, std::string(source) + " text is blank");
    return record;
  } catch (const std::exception& e) {
    GameDebug::LogError(Record::kTag, std::string(source) + " text does not read: " + e.what());
  }
  return nullptr;
}

// Each problem logged; true when there was none.
template <typename Record>
bool Passes(const Record& record, std::string_view source) {
  const std::vector<std::string> problems = record.Problems();
  for (const std::string& p : problems) GameDebug::LogError(Record::kTag, std::string(source) + ": " + p);
  return problems.empty();
}

}  // namespace checked_record_detail

// The remote text when it reads and passes its checks; otherwise the bundled record, which stays
// unusable (logged with `closedLine`) when it is missing, unreadable or fails its checks. Never null.
template <typename Record>
std::shared_ptr<Record> ReadCheckedRecord(const std::optional<std::string>& bundled, const std::string& remote,
                                          std::string_view closedLine) {
  namespace d = checked_record_detail;
  if (!remote.empty()) {
    auto record = d::Parse<Record>(remote, "the remote");
    if (record && d::Passes(*record, "the remote record")) {
      record->usable = true;
      return record;
    }
    GameDebug::LogError(Record::kTag, "the remote record is refused; the bundled record stands in");
  }
  std::shared_ptr<Record> record;
  if (!bundled)
    GameDebug::LogError(Record::kTag, "the bundled record is missing");
  else
    record = d::Parse<Record>(*bundled, "the bundled");
  if (!record) record = std::make_shared<Record>();
  record->usable = d::Passes(*record, "the bundled record");
  if (!record->usable) GameDebug::LogError(Record::kTag, std::string(closedLine));
  return record;
}

}  // namespace lk
