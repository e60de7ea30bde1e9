#include "events/hat_lottery_setting_data.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/random.h"
#include "framework/cloud_flag.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk {

namespace {

std::shared_ptr<HatLotterySettingData> Parse(std::string_view text, std::string_view source) {
  try {
    auto record = KsJson::FromEngineJson<HatLotterySettingData>(text);
    if (!record) GameDebug::LogError(HatLotterySettingData::kTag, std::string(source) + " text is blank");
    return record;
  } catch (const std::exception& e) {
    GameDebug::LogError(HatLotterySettingData::kTag, std::string(source) + " text does not read: " + e.what());
  }
  return nullptr;
}

bool Passes(const HatLotterySettingData& record, std::string_view source) {
  const std::vector<std::string> problems = record.Problems();
  for (const std::string& p : problems) GameDebug::LogError(HatLotterySettingData::kTag, std::string(source) + ": " + p);
  return problems.empty();
}

}  // namespace

MergeRewardList HatLotterySettingData::GetRewards(int32_t round) const {
  MergeRewardList out;
  if (round < 1 || randomItems.empty()) return out;
  const size_t index = static_cast<size_t>((round - 1) / 5);
  if (IsLuckyRound(round)) {
    for (const MergeReward& r : randomItems[std::min(index, randomItems.size() - 1)].forceRoundItems)
      out.push_back(r.Copy());
    return out;
  }
  if (index >= randomItems.size()) return out;
  const RandomPoolItem& table = randomItems[index];
  out.push_back(table.forceItem.Copy());
  std::vector<const MergeReward*> pool;
  for (const MergeReward& r : table.rewardPool) pool.push_back(&r);
  const int n = static_cast<int>(pool.size());
  for (int i = 0; i < n; ++i) std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(engine::Random::Range(i, n))]);
  for (size_t i = 0; i < 2 && i < pool.size(); ++i) out.push_back(pool[i]->Copy());
  return out;
}

int32_t HatLotterySettingData::GetPlayPrice(int32_t playTime) const {
  if (Price.empty()) return 0;
  if (playTime >= 0 && static_cast<size_t>(playTime) < Price.size()) return Price[static_cast<size_t>(playTime)];
  return Price.back();
}

float HatLotterySettingData::GetWinPercent(int32_t round) const {
  const int32_t index = round / 5;
  if (index >= 0 && static_cast<size_t>(index) < WinPercent.size()) return WinPercent[static_cast<size_t>(index)];
  return kFallbackWinPercent;
}

int32_t HatLotterySettingData::GetCost(int32_t failCount) const {
  return static_cast<int32_t>(std::floor(std::pow(CostTime, static_cast<float>(failCount - 1)) * static_cast<float>(DefaultCost)));
}

std::vector<std::string> HatLotterySettingData::Problems() const {
  std::vector<std::string> out;
  if (LuckyRundInterval == 0) out.push_back("LuckyRundInterval is 0");
  if (Price.empty()) out.push_back("Price is empty");
  if (MaxRound < 1) out.push_back("MaxRound is below 1");
  // Ordinary rounds take their table by (round - 1) / 5 unclamped: every block up to MaxRound
  // needs one.
  const size_t blocks = MaxRound > 0 ? static_cast<size_t>((MaxRound - 1) / 5 + 1) : 0;
  if (randomItems.size() < blocks)
    out.push_back("randomItems has " + std::to_string(randomItems.size()) + " blocks, rounds up to MaxRound need " +
                  std::to_string(blocks));
  for (size_t i = 0; i < randomItems.size(); ++i) {
    if (randomItems[i].rewardPool.size() < 2)
      out.push_back("randomItems[" + std::to_string(i) + "].rewardPool has fewer than 2 rewards");
    if (randomItems[i].forceRoundItems.size() != kHats)
      out.push_back("randomItems[" + std::to_string(i) + "].forceRoundItems does not hold 4 rewards");
  }
  return out;
}

std::shared_ptr<HatLotterySettingData> HatLotterySettingData::Read(const std::optional<std::string>& bundled,
                                                                   const std::string& remote) {
  if (!remote.empty()) {
    auto record = Parse(remote, "the remote");
    if (record && Passes(*record, "the remote record")) {
      record->usable = true;
      return record;
    }
    GameDebug::LogError(kTag, "the remote record is refused; the bundled record stands in");
  }
  std::shared_ptr<HatLotterySettingData> record;
  if (!bundled) GameDebug::LogError(kTag, "the bundled record is missing");
  else record = Parse(*bundled, "the bundled");
  if (!record) record = std::make_shared<HatLotterySettingData>();
  record->usable = Passes(*record, "the bundled record");
  if (!record->usable) GameDebug::LogError(kTag, "the hat lottery stays closed");
  return record;
}

void HatLotterySettingData::Load() {
  HatLotterySettingData probe;
  std::optional<TextAsset> asset = probe.GetTextAsset("HatLotterySettingData");
  Instance = Read(asset ? std::optional<std::string>(asset->text) : std::nullopt, CloudFlag::GetString("HatLotterySettingData"));
}

}  // namespace lk
