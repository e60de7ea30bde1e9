/*
 * Keeps one pass record, CurrentData, in memory and in DB, and moves it through its life: the
 * timed tick creates it, score raises its level, reached rows pay out once each, and the end of
 * the activity settles and deletes it. A null CurrentData means no pass is running, so most
 * methods test it first. Changes are written back through Save, while Load rebuilds the record
 * from DB at construction and after a sync. Level thresholds and rewards come from the settings
 * singleton, which may be absent.
 */
#include "economy/battle_pass_manager.h"

#include <algorithm>

#include "board/merge_logic.h"
#include "economy/economy_seams.h"
#include "economy/economy_settings.h"
#include "economy/heart_manager.h"
#include "economy/offer_windows.h"
#include "engine/clock.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/message_center.h"
#include "framework/message_name.h"

namespace lk {

namespace {
constexpr const char* kTag = "BattlePassManager";

const BattlePassSettingData::LevelRow* Row(int32_t row) {
  const auto& s = BattlePassSettingData::Instance;
  if (!s || row < 0 || row >= static_cast<int32_t>(s->levels.size())) return nullptr;
  return &s->levels[row];
}

// Null entries are skipped. When `into` is given it receives the same reward objects after they
// were accepted, so that list is a record of what was paid and must not be credited again.
void Credit(const MergeRewardList& rewards, std::string_view source, MergeRewardList* into = nullptr) {
  for (const auto& r : rewards) {
    if (!r) continue;
    r->Accept(source);
    if (into) into->push_back(r);
  }
}
}  // namespace

// Past the last settings row the last row's exp is reused. Zero means no settings are loaded,
// which OnGetExp takes as a signal to stop levelling.
int32_t BattlePassData::GetNextLevelExp(int32_t lv) {
  const auto& s = BattlePassSettingData::Instance;
  if (!s || s->levels.empty()) return 0;
  lv = std::clamp(lv, 0, static_cast<int32_t>(s->levels.size()) - 1);
  return s->levels[lv].exp;
}

// Fits a loaded or new record to the row count: missing flags are added as not collected, surplus
// ones cut. The other methods index both flag lists below kLevels without checking their size, so
// this must run before the record is used.
void BattlePassData::Normalise() {
  level = std::clamp(level, 0, kLevels);
  if (exp < 0) exp = 0;
  freeCollected.resize(kLevels, false);
  paidCollected.resize(kLevels, false);
}

// The first manager built becomes Instance; a later one still loads the record but does not take
// its place.
BattlePassManager::BattlePassManager() {
  if (!Instance) Instance = this;
  Load();
}

BattlePassManager::~BattlePassManager() {
  if (Instance == this) Instance = nullptr;
}

void BattlePassManager::Load() {
  CurrentData.reset();
  if (!DB::HasKey(kDataKey)) return;
  const std::string text = DB::GetString(kDataKey);
  bool replaced = false;
  try {
    CurrentData = KsJson::FromEngineJson<BattlePassData>(text);
  } catch (const std::exception& e) {
    // Only the copy under the _Corrupt key keeps the unreadable text, because the fresh record is
    // saved over the original key below.
    GameDebug::LogError(kTag, std::string("unreadable ") + kDataKey +
                                  " replaced by a fresh record (the old one kept as " + kDataKey +
                                  "_Corrupt): " + e.what());
    DB::SetString(std::string(kDataKey) + "_Corrupt", text);
    CurrentData.reset();
  }
  if (!CurrentData) {
    CurrentData = std::make_shared<BattlePassData>();
    replaced = true;
  }
  // Serialised before Normalise so that the comparison afterwards shows whether anything was
  // mended; an unchanged record causes no write.
  const std::string read = KsJson::ToEngineJson(*CurrentData);
  CurrentData->Normalise();
  // What replaced or mended the record goes into the save too, not only into memory.
  if (replaced || KsJson::ToEngineJson(*CurrentData) != read) Save();
}

void BattlePassManager::Save() const {
  if (CurrentData) DB::SetString(kDataKey, KsJson::ToEngineJson(*CurrentData));
}

bool BattlePassManager::IsOpenAble() {
  const int32_t open = BattlePassSettingData::Instance ? BattlePassSettingData::Instance->OpenLevel : 0;
  return economy::ActivityOn(kActivityId) && economy::SwitchOn(kSwitch) && economy::MergeLevel() >= open;
}

bool BattlePassManager::IsPaidUser() { return Instance && Instance->CurrentData && Instance->CurrentData->paid; }

int32_t BattlePassManager::GetLogIndex(int32_t level) {
  if (level >= 15) return 3;
  if (level >= 10) return 2;
  if (level >= 5) return 1;
  return 0;
}

void BattlePassManager::OnGetExp(int32_t score) {
  if (!CurrentData) return;
  BattlePassData& d = *CurrentData;
  // The level and exp from before the gain are kept for GetTmpProgress, so they must be copied
  // before the loop changes them.
  tmp_level = d.level;
  tmp_exp = d.exp;
  d.exp += std::max(score, 0);
  // One gain can cross several levels, with the remainder carried on. With thresholds of 100 then
  // 150, level 0 at 80 exp gaining 200 has 280, pays 100 and then 150, and ends at level 2 with
  // 30.
  while (d.level <= 19) {
    const int32_t need = BattlePassData::GetNextLevelExp(d.level);
    if (need <= 0 || d.exp < need) break;
    d.exp -= need;
    ++d.level;
    d.levelUpEffect = true;
  }
  if (d.level > 19) {
    d.exp = 0;
    OfferWindows::OpenBattlePass();
  }
  Save();
  if (Seam<IMergeEventAnalytics>::Find()) Seam<IMergeEventAnalytics>::Find()->Track_bp_progress("Normal", d.level);
}

std::string BattlePassManager::GetDeltaTime(bool /*showDay*/) const {
  if (!CurrentData) return std::string();
  return Seam<IActivityManager>::Find() ? Seam<IActivityManager>::Find()->GetCountDownStr(kActivityId) : std::string();
}

float BattlePassManager::GetLevelProgress() const {
  if (!CurrentData) return 0;
  const int32_t need = BattlePassData::GetNextLevelExp(CurrentData->level);
  if (CurrentData->level > 19) return 1;
  return need > 0 ? std::min(1.0f, static_cast<float>(CurrentData->exp) / need) : 0;
}

float BattlePassManager::GetTmpProgress() const {
  // A negative tmp_level means no earlier state to show, so the current progress is used.
  if (tmp_level < 0) return GetLevelProgress();
  if (tmp_level > 19) return 1;
  const int32_t need = BattlePassData::GetNextLevelExp(tmp_level);
  return need > 0 ? std::min(1.0f, static_cast<float>(tmp_exp) / need) : 0;
}

// Counts single rewards, not rows. At level 3 on a paid pass with only the first free reward
// taken, two free and three paid remain, giving 5.
int32_t BattlePassManager::WaittingCollectRewardCount() const {
  if (!CurrentData) return 0;
  const BattlePassData& d = *CurrentData;
  int32_t n = 0;
  const int32_t reached = std::min(d.level, BattlePassData::kLevels);
  for (int32_t i = 0; i < reached; ++i) {
    if (!d.freeCollected[i]) ++n;
    if (d.paid && !d.paidCollected[i]) ++n;
  }
  return n;
}

bool BattlePassManager::NeedPopTipWindow() const {
  if (!IsActive()) return false;
  // Due until the stored key is 1, which PerDayLogic undoes by deleting it, or while a level-up is
  // still flagged.
  return DB::GetInt(kPopTipKey, 0) != 1 || (CurrentData && CurrentData->levelUpEffect);
}

bool BattlePassManager::CollectReward(int32_t row, bool paidRow) {
  // Row indexes start at 0 and levels at 1, so row 0 opens at level 1 and row 4 at level 5.
  if (!CurrentData || row < 0 || row >= BattlePassData::kLevels || row >= CurrentData->level) return false;
  BattlePassData& d = *CurrentData;
  if (paidRow && !d.paid) return false;
  auto& taken = paidRow ? d.paidCollected : d.freeCollected;
  if (taken[row]) return false;
  // Marked before crediting, so a repeated call for this row returns false even if it arrives
  // while the rewards are being accepted.
  taken[row] = true;
  if (const auto* r = Row(row)) Credit(paidRow ? r->paidRewards : r->freeRewards, paidRow ? kPaidSource : kFreeSource);
  Save();
  return true;
}

// The caller must make sure CurrentData exists. Uncollected rewards of reached rows are paid here
// at once; the two settle lists outlive the record and tell what was paid.
void BattlePassManager::Settle() {
  BattlePassData& d = *CurrentData;
  settleFreeRewards.clear();
  settlePaidRewards.clear();
  const int32_t reached = std::min(d.level, BattlePassData::kLevels);
  for (int32_t i = 0; i < reached; ++i) {
    const auto* r = Row(i);
    if (!r) continue;
    if (!d.freeCollected[i]) Credit(r->freeRewards, kFreeSource, &settleFreeRewards);
    if (d.paid && !d.paidCollected[i]) Credit(r->paidRewards, kPaidSource, &settlePaidRewards);
  }
  if (Seam<IMergeEventAnalytics>::Find()) Seam<IMergeEventAnalytics>::Find()->Track_bp_progress("End", d.level);
  if ((!settleFreeRewards.empty() || !settlePaidRewards.empty()) && Seam<IMapPopManager>::Find())
    Seam<IMapPopManager>::Find()->AddPop(
        "PopBattlePassEnd", IMapPopManager::Priority::High, 300, IMapPopManager::Place::OnlyMap, [] { return true; },
        [] { OfferWindows::OpenBattlePass(); });
  // `d` refers into this record, so nothing may read it after the reset. IsPaidUser also answers
  // false from here, before the heart maximum is refreshed and the message goes out.
  CurrentData.reset();
  DB::DeleteKey(kDataKey);
  // The pass's own items mean nothing once it has ended: they leave the board, bag and queue.
  if (MergeLogic::Instance)
    MergeLogic::Instance->ClearBattlePassItem();
  else
    GameDebug::LogError(kTag, "battle pass settled with no board; its items on the saved board are not cleared");
  HeartManager::RefreshMaxCount();
  MessageCenter::SendMessage(MessageName::ON_BATTLEPASS_TIMEUP);
}

void BattlePassManager::OnUpdate() {
  const double now = engine::Clock::Get().UnscaledTime();
  // Runs at most once a second on unscaled time; a negative m_lastTick lets the first call
  // through.
  if (m_lastTick >= 0 && now - m_lastTick < 1.0) return;
  m_lastTick = now;
  const bool open = IsOpenAble();
  // Only the activity's end settles the pass. If just the switch goes off or the level requirement
  // is not met, an existing record stays as it is.
  if (CurrentData && !economy::ActivityOn(kActivityId)) {
    Settle();
    return;
  }
  if (open && !CurrentData) {
    CurrentData = std::make_shared<BattlePassData>();
    CurrentData->Normalise();
    Save();
  }
}

void BattlePassManager::PerDayLogic() { DB::DeleteKey(kPopTipKey); }

void BattlePassManager::ReloadOnSyncToClient() {
  Load();
  HeartManager::RefreshMaxCount();
}

void BattlePassManager::Supplement() {
  if (!CurrentData) {
    // Paid for: the ticket is kept even when the pass record was not made yet.
    CurrentData = std::make_shared<BattlePassData>();
    CurrentData->Normalise();
  }
  BattlePassData& d = *CurrentData;
  // Must be set before CollectReward, which refuses paid rows on an unpaid pass.
  d.paid = true;
  Save();
  // Only the first paid row is handed out with the purchase, and only from level 1; other reached
  // paid rows stay uncollected and start to count in WaittingCollectRewardCount.
  if (d.level > 0 && !d.paidCollected[0]) CollectReward(0, true);
  HeartManager::RefreshMaxCount();
  HeartManager::AddHeart(50, "BuyBattlePass", true);
  const int32_t bucket = GetLogIndex(d.level);
  economy::Design("BattlePassBuy:" + std::to_string(bucket));
  economy::App("BattlePassBuy_" + std::to_string(bucket));
  if (Seam<IMergeEventAnalytics>::Find()) Seam<IMergeEventAnalytics>::Find()->Track_bp_progress("Buy", d.level);
}

}  // namespace lk
