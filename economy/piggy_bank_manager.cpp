/*
 * Keeps one savings bank of diamonds that fills from stars, can be bought out and runs until a
 * stored end time. The constructor loads the saved record, and changes to it are written back
 * through Store. StartBank is the common way into a new period: first use, purchase, expiry and an
 * unreadable save all end there, with a level chosen by the caller. OnUpdate polls the clock and
 * decides what expiry does, while the countdown manager only supplies the text shown for the
 * remaining time.
 */
#include "economy/piggy_bank_manager.h"

#include "economy/offer_windows.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "economy/economy_seams.h"
#include "economy/economy_settings.h"
#include "engine/clock.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/localization_manager.h"

namespace lk {

namespace {
constexpr const char* kTag = "PiggyBankManager";
constexpr const char* kEndCountdown = "PiggyBankEnd";

// An out-of-range level gets the nearest existing one, so with five levels both 4 and 9 give the
// last. Null means there are no settings or no levels, which callers must check. The pointer
// refers into the settings' own list.
const PiggyBankSettingData::PiggyLevel* Level(int32_t level) {
  const auto& s = PiggyBankSettingData::Instance;
  if (!s || s->levels.empty()) return nullptr;
  return &s->levels[std::clamp(level, 0, static_cast<int32_t>(s->levels.size()) - 1)];
}
int64_t NowTicks() { return engine::Clock::Get().Now().Ticks(); }
}  // namespace

PiggyBankManager::PiggyBankManager() {
  // The first manager built stays the shared instance; the destructor clears the pointer only if
  // it is its own.
  if (!Instance) Instance = this;
  Load();
}

PiggyBankManager::~PiggyBankManager() {
  if (Instance == this) Instance = nullptr;
}

void PiggyBankManager::Load() {
  CurrentData.reset();
  // No bank is made here for a new player; OnUpdate makes one once the feature is open, or the
  // first diamonds do.
  if (!DB::HasKey(kDataKey)) return;
  const std::string text = DB::GetString(kDataKey);
  std::string damage;
  try {
    // Every bank this game stores names its level, its diamonds and its end: a record without them
    // ({} or null) is damage, not an empty bank.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off, the parser reports bad text as a discarded value; the catch
    // below covers a record whose conversion throws.
    if (j.is_discarded())
      damage = "the text is not JSON";
    else if (!j.is_object() || !j.contains("level") || !j.contains("diamonds") || !j.contains("endTime"))
      damage = "no level, diamonds and end: not a bank record";
    else
      CurrentData = KsJson::FromEngineJson<PiggyBankData>(text);
  } catch (const std::exception& e) {
    damage = e.what();
  }
  if (!damage.empty()) {
    GameDebug::LogError(kTag, std::string("unreadable ") + kDataKey +
                                  " replaced by a fresh record (the old one kept as " + kDataKey +
                                  "_Corrupt): " + damage);
    // The raw text must be copied before StartBank below, which stores a new record under the
    // original key.
    DB::SetString(std::string(kDataKey) + "_Corrupt", text);
    CurrentData.reset();
  }
  if (!CurrentData) {
    StartBank(0);
    return;
  }
  const auto& s = PiggyBankSettingData::Instance;
  const int32_t last = s && !s->levels.empty() ? static_cast<int32_t>(s->levels.size()) - 1 : 0;
  const int32_t level = std::clamp(CurrentData->level, 0, last), diamonds = std::max(CurrentData->diamonds, 0);
  // Writes back only when clamping altered something: with five levels a stored level 7 becomes 4,
  // and -3 diamonds become 0.
  if (level != CurrentData->level || diamonds != CurrentData->diamonds) {
    CurrentData->level = level;
    CurrentData->diamonds = diamonds;
    Store();
  }
}

void PiggyBankManager::Store() const {
  if (CurrentData) DB::SetString(kDataKey, KsJson::ToEngineJson(*CurrentData));
}

void PiggyBankManager::StartBank(int32_t level) {
  CurrentData = std::make_shared<PiggyBankData>();
  CurrentData->level = std::max(level, 0);
  const auto* l = Level(level);
  const int32_t duration = l ? l->durationSeconds : 0;
  // This absolute time decides expiry, so a bank keeps running out while the game is closed.
  CurrentData->endTime = engine::Clock::Get().Now().AddSeconds(duration).Ticks();
  if (CountDownManager::Instance && duration > 0)
    CountDownManager::Instance->StartCountDown(kEndCountdown, duration, CountDownManager::CountDownType::Local);
  Store();
  // A new bank (bought, dropped or reset) shows on the strip's card at once.
  if (IUIMergeTask* strip = Seam<IUIMergeTask>::Find()) strip->RefreshPiggyBankBoard();
}

bool PiggyBankManager::IsOpenAble() {
  const int32_t open = PiggyBankSettingData::Instance ? PiggyBankSettingData::Instance->OpenLevel : 0;
  return economy::ActivityOn(kActivityId) && economy::MergeLevel() >= open;
}

void PiggyBankManager::ResetPopFull() { DB::DeleteKey(kPopFullKey); }

int32_t PiggyBankManager::Capacity() const {
  const auto* l = Level(CurrentLevel());
  return l ? l->capacity : 0;
}

void PiggyBankManager::AddDiamonds(int32_t count) {
  if (!CurrentData) StartBank(0);
  const int32_t cap = Capacity();
  // A negative count adds nothing, and what exceeds the capacity is lost: 95 plus 10 in a bank of
  // 100 gives 100.
  CurrentData->diamonds = std::min(cap, CurrentData->diamonds + std::max(count, 0));
  changed = true;
  Store();
}

void PiggyBankManager::OnGetStar(int32_t count) {
  if (count <= 0) return;
  if (!CurrentData) StartBank(0);
  const auto* l = Level(CurrentLevel());
  if (!l) return;
  // The fraction is dropped on each call and not carried over: at a rate of 0.5, three stars give
  // 1 diamond, and three single stars give 0.
  AddDiamonds(static_cast<int32_t>(std::floor(l->starToDiamondTime * count)));
}

void PiggyBankManager::OnDev(int32_t count) { AddDiamonds(count); }

void PiggyBankManager::ResetData() { StartBank(0); }

// Without the capacity check, an empty bank with no settings would count as full, since 0 >= 0.
bool PiggyBankManager::IsFull() const { return CurrentData && Capacity() > 0 && CurrentData->diamonds >= Capacity(); }

float PiggyBankManager::CurProgress() const {
  if (!CurrentData) return 0;
  const int32_t cap = Capacity();
  if (cap <= 0 || CurrentData->diamonds >= cap) return cap <= 0 ? 0.0f : 1.0f;
  return static_cast<float>(CurrentData->diamonds) / cap;
}

bool PiggyBankManager::IsMaxLevel() const {
  const auto& s = PiggyBankSettingData::Instance;
  return s && !s->levels.empty() && CurrentLevel() >= static_cast<int32_t>(s->levels.size()) - 1;
}

// A stored 1 silences this prompt until the key is deleted, by a purchase or the daily reset; the
// tip's key below is not cleared by a purchase.
bool PiggyBankManager::NeedPopFullWindow() const { return IsActive() && IsFull() && DB::GetInt(kPopFullKey, 0) != 1; }

bool PiggyBankManager::NeedPopTipWindow() const { return IsActive() && IsFull() && DB::GetInt(kPopTipKey, 0) != 1; }

std::string PiggyBankManager::GetTimeString() const {
  if (!CurrentData) return std::string();
  if (NowTicks() >= CurrentData->endTime) return LocalizationManager::GetLocalizationStr("TimeUp");
  CountDownManager* cd = CountDownManager::Instance;
  if (!cd) return std::string();
  // The countdown can be missing after a load or a sync, so it is rebuilt from the stored end
  // time.
  if (!cd->HasCountDown(kEndCountdown, CountDownManager::CountDownType::Local))
    cd->StartCountDown(kEndCountdown, engine::TimeSpan(CurrentData->endTime - NowTicks()).TotalSeconds(),
                       CountDownManager::CountDownType::Local);
  return cd->GetCountDownStandardStr(kEndCountdown, CountDownManager::CountDownType::Local);
}

void PiggyBankManager::OnUpdate() {
  const double now = engine::Clock::Get().UnscaledTime();
  // Runs at most once a second in unscaled time; a negative m_lastTick lets the next call through
  // at once.
  if (m_lastTick >= 0 && now - m_lastTick < 1.0) return;
  m_lastTick = now;
  if (!IsOpenAble()) return;
  if (!CurrentData) {
    StartBank(0);
    return;
  }
  // A bank on its last chance is left alone here, so its diamonds wait for a purchase or
  // EndLastChance.
  if (NowTicks() < CurrentData->endTime || CurrentData->lastChance) return;
  // More than half full earns the last chance: of 100, 51 diamonds qualify, while 50 lose the bank
  // and start one a level lower.
  if (CurrentData->diamonds * 2 > Capacity()) {
    CurrentData->lastChance = true;
    Store();
    if (Seam<IMapPopManager>::Find())
      Seam<IMapPopManager>::Find()->AddPop(
          kLastChancePop, IMapPopManager::Priority::High, 100, IMapPopManager::Place::OnlyMap,
          [] { return Instance && Instance->CurrentData && Instance->CurrentData->lastChance; },
          [] { OfferWindows::OpenPiggyBank(); });
    return;
  }
  // A level lower, never below the first.
  StartBank(std::max(CurrentLevel() - 1, 0));
}

void PiggyBankManager::EndLastChance() {
  if (!CurrentData || !CurrentData->lastChance) return;
  StartBank(std::max(CurrentLevel() - 1, 0));
}

void PiggyBankManager::OnBought() {
  if (!CurrentData) StartBank(0);
  // Read before StartBank, which replaces the record with an empty one.
  const int32_t paid = CurrentData->diamonds;
  if (paid > 0) {
    MergeReward r;
    r.type = MergeReward::RewardType::Diamond;
    r.count = paid;
    r.Accept(kSource);
  }
  const auto& s = PiggyBankSettingData::Instance;
  const int32_t last = s && !s->levels.empty() ? static_cast<int32_t>(s->levels.size()) - 1 : 0;
  // The last level repeats: with five levels, 3 leads to 4 and 4 stays at 4.
  StartBank(std::min(CurrentLevel() + 1, last));
  ResetPopFull();
}

void PiggyBankManager::PerDayLogic() {
  DB::DeleteKey(kPopTipKey);
  DB::DeleteKey(kPopFullKey);
}

void PiggyBankManager::ReloadOnSyncToClient() {
  Load();
  // Drops the countdown, which may still follow the previous record; GetTimeString starts it again
  // from the loaded end time.
  if (CountDownManager::Instance)
    CountDownManager::Instance->RemoveCountDown(kEndCountdown, CountDownManager::CountDownType::Local);
}

}  // namespace lk
