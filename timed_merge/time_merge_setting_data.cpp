/*
 * Loads the timed merge's settings and judges whether they can drive a run. Load fetches the
 * bundled text and the remote flag, Read passes both to the checked-record reader, and the outcome
 * becomes the shared Instance. Problems holds the rules for this record and gathers its findings
 * instead of stopping at the first, so one pass names several faulty fields.
 */
#include "timed_merge/time_merge_setting_data.h"

#include <cmath>
#include <exception>
#include <numeric>

#include "framework/checked_record.h"
#include "framework/cloud_flag.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk {

namespace {

constexpr size_t kGoalsPerTask = 4;

}  // namespace

std::vector<std::string> TimeMergeSettingData::Problems() const {
  std::vector<std::string> out;
  // Summed in 64 bits, so large 32-bit weights cannot overflow the total.
  int64_t weights = 0;
  bool negative = false;
  for (int32_t w : productItems) {
    negative = negative || w < 0;
    weights += w;
  }
  // With a negative weight the sum says nothing useful, so only the sign is reported: 5 and -5
  // give one line, not two.
  if (negative)
    out.push_back("productItems has a negative weight");
  else if (weights <= 0)
    out.push_back("productItems weights sum to 0");
  if (productItemCount < 1) out.push_back("productItemCount is below 1");
  if (productTimeCount.empty()) out.push_back("productTimeCount is empty");
  for (int32_t n : productTimeCount)
    if (n < 1) {
      // One line per field is enough, so the scan stops at the first bad entry.
      out.push_back("productTimeCount has an entry below 1");
      break;
    }
  if (starScore.empty()) out.push_back("starScore is empty");
  for (int32_t s : starScore)
    if (s < 1) {
      out.push_back("starScore has an entry below 1");
      break;
    }
  if (starRewards.empty()) out.push_back("starRewards is empty");
  for (size_t t = 0; t < taskItems.size(); ++t) {
    const auto& levels = taskItems[t].level;
    if (levels.size() > kGoalsPerTask) out.push_back("taskItems[" + std::to_string(t) + "] has more than 4 levels");
    // A level indexes itemScore directly: with 10 scores, levels 0 to 9 pass and 10 is reported.
    for (int32_t l : levels)
      if (l < 0 || l >= static_cast<int32_t>(itemScore.size())) {
        out.push_back("itemScore has no entry for level " + std::to_string(l) + " of taskItems[" + std::to_string(t) +
                      "]");
        break;
      }
  }
  // NaN fails both comparisons, so the tests are written as "not above 0".
  if (!(duration > 0)) out.push_back("duration is 0 or less");
  if (!(feverMergeDuration > 0)) out.push_back("feverMergeDuration is 0 or less");
  return out;
}

std::shared_ptr<TimeMergeSettingData> TimeMergeSettingData::Read(const std::optional<std::string>& bundled,
                                                                 const std::string& remote) {
  return ReadCheckedRecord<TimeMergeSettingData>(bundled, remote, "the timed merge stays closed");
}

void TimeMergeSettingData::Load() {
  // GetTextAsset is an instance method, so a throwaway record is needed to call it.
  TimeMergeSettingData probe;
  std::optional<TextAsset> asset = probe.GetTextAsset("TimeMergeSettingData");
  // A missing asset is passed as nullopt, which keeps it distinct from an asset whose text is
  // empty.
  Instance = Read(asset ? std::optional<std::string>(asset->text) : std::nullopt,
                  CloudFlag::GetString("TimeMergeSettingData"));
}

}  // namespace lk
