// The timed merge's record through its loader's checks: the bundled text and the remote text that
// may replace it. Input: the bundled text, then (after a part separator) the remote text; a single
// part is the remote text over the shipped record.
//
// After any input: the loader answers a record and never throws; a record it calls usable has no
// problem left; a refused remote text leaves the bundled record in force; the price lookups and
// the free-play window of the record's intervals answer without a crash, the window within a day.
#include <optional>

#include "engine/datetime.h"
#include "fuzz/support.h"
#include "timed_merge/time_merge_manager.h"
#include "timed_merge/time_merge_setting_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  const std::vector<std::string> parts = lk::fuzz::SplitParts(data, size, 2);
  std::optional<std::string> bundled;
  std::string remote;
  if (parts.size() >= 2) {
    bundled = parts[0];
    remote = parts[1];
  } else {
    bundled = lk::fuzz::SourceFile("content/datas/gamedatas/TimeMergeSettingData.json");
    remote = parts.empty() ? std::string() : parts[0];
  }
  std::shared_ptr<lk::TimeMergeSettingData> record;
  try {
    record = lk::TimeMergeSettingData::Read(bundled, remote);
  } catch (...) {
    lk::fuzz::Fail("the loader threw");
  }
  lk::fuzz::Check(record != nullptr, "the loader answered no record");
  if (record->usable) lk::fuzz::Check(record->Problems().empty(), "a record with problems was called usable");
  const auto alone = lk::TimeMergeSettingData::Read(bundled, "");
  if (!record->usable) lk::fuzz::Check(!alone->usable, "the bundled record passed but was not kept");
  for (int32_t n : {-1, 0, 1, 2, 5, 1000000}) {
    (void)record->GetNormalAddTimePrice(n);
    (void)record->GetChallengeAddTimePrice(n);
    (void)record->GetChallengePlayCost(n);
    (void)record->IsMoneyRound(n);
  }
  const int64_t now = engine::DateTime(2026, 3, 2, 13, 10, 0).Ticks();
  for (float interval : {record->freeNormalInterval, record->freeChallengeInterval}) {
    const double seconds = lk::TimeMergeManager::WindowSeconds(interval, now);
    lk::fuzz::Check(seconds >= 0 && seconds <= 86400, "a free-play window outside the day");
  }
  return 0;
}
