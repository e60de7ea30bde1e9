/*
 * Decides when each offer is open, how often it may be taken and when it ends, and keeps the
 * lasting part of that in DB so a restart finds it again. Store purchases come back through
 * OnProductBought, which passes the product to whichever offer sells it; free and advert offers
 * credit their rewards here. Callers outside drive the daily resets and the OnUpdate passes, and
 * those move the counts, gifts and countdowns on to the next day. The offers also depend on one
 * another: the weekly gift opens only after the starter gift is closed. Cached values such as the
 * starter gift's closed flag follow DB only through their own setters or a Reset.
 */
#include "economy/offer_managers.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "economy/economy_seams.h"
#include "economy/heart_manager.h"
#include "economy/offer_windows.h"
#include "economy/shop_manager.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "framework/app.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "services/kestrova_plugin.h"

namespace lk {

namespace {
constexpr auto kLocal = CountDownManager::CountDownType::Local;

engine::DateTime Now() { return engine::Clock::Get().Now(); }
int64_t NextMidnightTicks() { return Now().Date().AddDays(1).Ticks(); }

bool AdsActive(const char* point) { return KestrovaPlugin::Ads && KestrovaPlugin::Ads->IsActive(point); }

// Null entries in a reward list are skipped, and `source` goes along with every reward accepted.
void Credit(const MergeRewardList& rewards, std::string_view source) {
  for (const auto& r : rewards)
    if (r) r->Accept(source);
}

// The text of a countdown that ends at `endTicks` (local), kept in step with it.
std::string CountdownTo(const char* key, int64_t endTicks) {
  // With no countdown manager the text is empty. Otherwise the remaining time is worked out from
  // the clock on each call, so the end time is the truth and the countdown only displays it.
  CountDownManager* cd = CountDownManager::Instance;
  if (!cd) return std::string();
  const double left = engine::TimeSpan(endTicks - Now().Ticks()).TotalSeconds();
  if (left <= 0) return cd->GetCountDownStandardStr(key, kLocal);
  // A key with no countdown gets a value far below any real remainder, which forces the start
  // below.
  const double shown = cd->HasCountDown(key, kLocal) ? cd->GetCountDownTimeSpan(key, kLocal).TotalSeconds() : -1e9;
  // Up to 1.5 seconds of drift is tolerated, so polling does not restart the countdown each time.
  // With 50 seconds left and 60 shown, 60 is above 51.5 and the countdown restarts at 50; with 51
  // shown it is left alone.
  if (shown < left - 1.5 || shown > left + 1.5) cd->StartCountDown(key, left, kLocal);
  return cd->GetCountDownStandardStr(key, kLocal);
}

// Once a second at most: `last` is the unscaled time of the previous pass.
bool Tick(double& last) {
  const double now = engine::Clock::Get().UnscaledTime();
  // A negative `last` means no pass has run yet, so the first call goes through at once.
  if (last >= 0 && now - last < 1.0) return false;
  last = now;
  return true;
}
}  // namespace

// ---- Paid offers ----------------------------------------------------------------------------------

void OfferManagers::OnProductBought(std::string_view productId) {
  // The checks below are independent, not an else chain: one product may count for several offers,
  // and each offer updates its own record.
  if (ShopSettingData::Instance && productId == ShopSettingData::Instance->noviceGiftId)
    DB::SetInt(ShopSettingData::kNoviceBuyCountKey, DB::GetInt(ShopSettingData::kNoviceBuyCountKey, 0) + 1);
  if (StartGiftSettingData::Instance && productId == StartGiftSettingData::Instance->productId)
    StartGiftManager::Close();
  if (EnergyGiftSettingData::Instance && productId == EnergyGiftSettingData::Instance->productId)
    EnergyGiftManager::OnBought();
  if (WeeklyGiftManager::Instance) {
    const auto* gift = WeeklyGiftManager::Instance->TodayGift();
    if (gift && gift->productId == productId) WeeklyGiftManager::Instance->OnBought();
  }
  if (ShopManager::IsLimited(productId)) {
    // Sold out: its HUD button and its shop row go at once, not at the HUD's next refresh.
    if (Seam<IHudManager>::Find()) Seam<IHudManager>::Find()->RefreshData();
    OfferWindows::RefreshShopIfVisible();
  }
  // The ladder moves only if the step it stands on is a paid one selling this very product. Buying
  // the same product while a free or advert step is current leaves the ladder where it is.
  if (InfiniteRewardManager::Instance) {
    const auto& list = InfiniteRewardManager::Instance->rewardList;
    const int32_t step = InfiniteRewardManager::Instance->CurrentStep();
    if (step >= 0 && step < static_cast<int32_t>(list.size()) &&
        list[step].kind == InfiniteRewardSettingData::StepKind::Paid && list[step].productId == productId)
      InfiniteRewardManager::Instance->OnPaidStep();
  }
}

// ---- Daily deals ----------------------------------------------------------------------------------

bool DailyRewardManager::IsActive() {
  // Without settings the required level falls to 0, so only the switch decides.
  const int32_t open = MergeBaseSettingData::Instance ? MergeBaseSettingData::Instance->OpenDailyRewardLevel : 0;
  return economy::MergeLevel() >= open && economy::SwitchOn("DailyReward");
}
bool DailyRewardManager::CanGetFreeEnergy() { return DB::GetInt(kFreeEnergyKey, 0) == 0; }
bool DailyRewardManager::CanGetFreeReward() { return DB::GetInt(kFreeRewardKey, 0) == 0; }
// The two advert deals keep no daily flag in this class; the advert service's answer for the point
// is the whole test, which is why PreDayLogic has nothing to clear for them.
bool DailyRewardManager::CanGetAdsEnergy() { return AdsActive(kAdsEnergyPoint); }
bool DailyRewardManager::CanGetAdsPack() { return AdsActive(kAdsPackPoint); }

int32_t DailyRewardManager::GetRedDotCount() {
  // Ranges from 0 to 4, one for each deal ready now. With both free deals taken and one advert
  // point active it is 1.
  return (CanGetFreeReward() ? 1 : 0) + (CanGetFreeEnergy() ? 1 : 0) + (CanGetAdsEnergy() ? 1 : 0) +
         (CanGetAdsPack() ? 1 : 0);
}

void DailyRewardManager::PreDayLogic() {
  DB::SetInt(kFreeRewardKey, 0);
  DB::SetInt(kFreeEnergyKey, 0);
}

bool DailyRewardManager::GetFreeEnergy() {
  if (!CanGetFreeEnergy()) return false;
  // The flag is written before the hearts are added, so a second request arriving during the
  // credit is refused. The day's deal counts as taken even when the settings give 0 energy.
  DB::SetInt(kFreeEnergyKey, 1);
  const int32_t n = ShopSettingData::Instance ? ShopSettingData::Instance->dailyFreeEnergy : 0;
  if (n > 0) HeartManager::AddHeart(n, kSource, true);
  MessageCenter::SendMessage(MessageName::ON_SHOP_REFRESH);
  return true;
}

bool DailyRewardManager::GetFreeReward() {
  if (!CanGetFreeReward()) return false;
  // Marked as taken before the credit for the same reason as the free energy.
  DB::SetInt(kFreeRewardKey, 1);
  if (ShopSettingData::Instance) Credit(ShopSettingData::Instance->dailyFreeReward, kSource);
  MessageCenter::SendMessage(MessageName::ON_SHOP_REFRESH);
  return true;
}

bool DailyRewardManager::WatchAdsEnergy() {
  if (!KestrovaPlugin::Ads) return false;
  // The amount is read when the callback runs, not when the advert starts, and the refresh message
  // follows the credit so that listeners see the new state. The return value is ShowAds' own
  // answer, not a sign that hearts were added.
  return KestrovaPlugin::Ads->ShowAds(kAdsEnergyPoint, [] {
    const int32_t n = ShopSettingData::Instance ? ShopSettingData::Instance->dailyAdsEnergy : 0;
    if (n > 0) HeartManager::AddHeart(n, "DailyRewardAds", true);
    MessageCenter::SendMessage(MessageName::ON_SHOP_REFRESH);
  });
}

bool DailyRewardManager::WatchAdsPack() {
  if (!KestrovaPlugin::Ads) return false;
  return KestrovaPlugin::Ads->ShowAds(kAdsPackPoint, [] {
    if (ShopSettingData::Instance) Credit(ShopSettingData::Instance->dailyAdsReward, "DailyRewardAds");
    MessageCenter::SendMessage(MessageName::ON_SHOP_REFRESH);
  });
}

// ---- Flash sales ----------------------------------------------------------------------------------

const FlashSaleData* FlashSales::GetSaleData(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(slots.size())) return nullptr;
  return &slots[index];
}

bool FlashSalesManager::IsActive() {
  const int32_t open = FlashSalesSettingData::Instance ? FlashSalesSettingData::Instance->OpenFlashSalesLevel : 0;
  return economy::MergeLevel() >= open;
}

void FlashSalesManager::Reset() {
  // Clears memory only. The stored record stays, so the next Init can pick up the same sales.
  inited = false;
  currentSales = Sales();
}

void FlashSalesManager::Save() { DB::SetString(kDataKey, KsJson::ToEngineJson(currentSales)); }

// Builds a fresh set of six slots, coin offers in 0 to 2 and diamond offers in 3 to 5.
// GetSaleItemCostType tells the currency from that position alone, so the split must stay the same
// in both places.
void FlashSalesManager::Roll() {
  currentSales = Sales();
  currentSales.slots.resize(kSlots);
  const auto& s = FlashSalesSettingData::Instance;
  auto draw = [](const std::vector<FlashSalesSettingData::SaleItem>& pool, SaleData* out, int n) {
    std::vector<int> order(pool.size());
    std::iota(order.begin(), order.end(), 0);
    // Shuffles the indices from the back, swapping each place with one at or before it. Taking the
    // first n then never uses the same pool entry twice.
    for (int i = static_cast<int>(order.size()) - 1; i > 0; --i)
      std::swap(order[i], order[engine::Random::Range(0, i + 1)]);
    // A pool shorter than n leaves the rest of its slots empty with item 0: two coin items fill
    // slots 0 and 1, and slot 2 stays empty.
    for (int i = 0; i < n && i < static_cast<int>(order.size()); ++i) {
      const auto& it = pool[order[i]];
      out[i] = {it.item, it.cost, it.count};
    }
  };
  if (s) {
    draw(s->coinItems, currentSales.slots.data(), 3);
    draw(s->diamondItems, currentSales.slots.data() + 3, 3);
  }
  // A missing or non-positive interval becomes 28800 seconds, which is eight hours, so the end
  // time always lies ahead of the roll.
  const int32_t seconds = s && s->refreshSeconds > 0 ? s->refreshSeconds : 28800;
  currentSales.endTime = Now().AddSeconds(seconds).Ticks();
  Save();
}

void FlashSalesManager::StartCountdown() {
  CountDownManager* cd = CountDownManager::Instance;
  if (!cd) return;
  const double left = engine::TimeSpan(currentSales.endTime - Now().Ticks()).TotalSeconds();
  // At least one second is put on the countdown, even if the end has just passed, so that its
  // completion still comes round. Completion calls Refresh, which rolls and calls this method
  // again, and so the cycle keeps itself going.
  cd->StartCountDown(kRefreshCountdown, std::max(left, 1.0), kLocal);
  cd->OnComplete(kRefreshCountdown, kLocal, [] { Refresh(); });
}

void FlashSalesManager::Init() {
  // Later calls do nothing until Reset clears the flag, so callers may call Init freely, for
  // instance on each level-up.
  if (inited) return;
  inited = true;
  bool valid = false;
  if (DB::HasKey(kDataKey)) {
    try {
      auto stored = KsJson::FromEngineJson<Sales>(DB::GetString(kDataKey));
      // A stored set is kept only with exactly six slots and an end still ahead. The slot count
      // matters because currency is read from the slot position; anything else is replaced by a
      // new roll.
      if (stored && static_cast<int32_t>(stored->slots.size()) == kSlots && stored->endTime > Now().Ticks()) {
        currentSales = *stored;
        valid = true;
      }
    } catch (const std::exception& e) {
      GameDebug::LogError("FlashSalesManager", std::string("unreadable ") + kDataKey +
                                                   " rolled anew (the old one kept as " + kDataKey +
                                                   "_Corrupt): " + e.what());
      // The raw text is copied away here because the Roll below saves over the original key. Only
      // a record that fails to parse is kept this way, not one that is merely out of date.
      DB::SetString(std::string(kDataKey) + "_Corrupt", DB::GetString(kDataKey));
    }
  }
  if (!valid) Roll();
  StartCountdown();
  // Task items are redrawn only while the main board is playing, after the sales are settled, so
  // they are drawn against the set now in force.
  if (Seam<IUIMergeTask>::Find() && Seam<IUIMergeTask>::Find()->IsMainBoardPlaying())
    Seam<IUIMergeTask>::Find()->RefreshTaskItems();
  if (KestrovaPlugin::Ads) KestrovaPlugin::Ads->TrackLogicPoint({kRefreshAdsPoint});
}

void FlashSalesManager::Refresh() {
  Roll();
  StartCountdown();
  // Sent last, so listeners reading the slots or the countdown find the new ones.
  MessageCenter::SendMessage(MessageName::ON_FLASHSALE_REFRESH);
}

int32_t FlashSalesManager::SlotOf(int32_t id) {
  // Item 0 marks an empty slot, so asking for id 0 must not match one.
  if (id == 0) return -1;
  // The first match wins. An item on sale in both halves is therefore found in its coin slot, and
  // its cost, currency and count all come from there.
  for (int32_t i = 0; i < static_cast<int32_t>(currentSales.slots.size()); ++i)
    if (currentSales.slots[i].item == id) return i;
  return -1;
}

int32_t FlashSalesManager::GetCanBuyCount(int32_t index) {
  const SaleData* d = currentSales.GetSaleData(index);
  // An index out of range, an empty slot and a sold-out one all give 0.
  return d && d->item != 0 ? std::max(d->count, 0) : 0;
}

bool FlashSalesManager::HasCollectItem(int32_t id) {
  const int32_t slot = SlotOf(id);
  return slot >= 0 && GetCanBuyCount(slot) > 0;
}

bool FlashSalesManager::HasCollectSubItem(int32_t id) {
  for (int32_t i = 0; i < static_cast<int32_t>(currentSales.slots.size()); ++i) {
    const SaleData& d = currentSales.slots[i];
    // Looks for a lower item of the same group: the id without its last two digits is the group,
    // the last two are the level. For id 1205, a slot with 1203 counts (12 equals 12, 3 is below
    // 5), while 1205 itself or 1303 does not.
    if (d.item != 0 && d.item / 100 == id / 100 && d.item % 100 < id % 100 && d.count > 0) return true;
  }
  return false;
}

int32_t FlashSalesManager::GetSaleItemCost(int32_t id) {
  const int32_t slot = SlotOf(id);
  // An id that is not on sale costs 0, so HasCollectItem has to be asked first to tell that from a
  // price.
  return slot >= 0 ? currentSales.slots[slot].cost : 0;
}

MergeReward::RewardType FlashSalesManager::GetSaleItemCostType(int32_t id) {
  const int32_t slot = SlotOf(id);
  // Slots from 3 on were filled from the diamond pool. An id that is not on sale gives slot -1 and
  // so answers Coin.
  return slot >= 3 ? MergeReward::RewardType::Diamond : MergeReward::RewardType::Coin;
}

void FlashSalesManager::OnBuyId(int32_t id) {
  const int32_t slot = SlotOf(id);
  if (slot < 0 || currentSales.slots[slot].count <= 0) return;
  // Only the remaining count changes; paying and handing over the item are the caller's part. A
  // slot that reaches 0 keeps its item, so the other slots do not shift.
  --currentSales.slots[slot].count;
  Save();
  DB::SetInt(kTotalKey, DB::GetInt(kTotalKey, 0) + 1);
}

// ---- Energy gift ----------------------------------------------------------------------------------

bool EnergyGiftManager::CanBuy() {
  const auto& s = EnergyGiftSettingData::Instance;
  // Missing settings close this offer altogether, since there would be no daily limit to compare
  // with.
  if (!s) return false;
  return economy::MergeLevel() >= s->openLevel && DB::GetInt(kCountKey, 0) < s->dayLimit;
}

// Once midnight passes, the target jumps a day ahead and CountdownTo restarts the text by itself.
std::string EnergyGiftManager::GetTimeStr() { return CountdownTo(kDayCountdown, NextMidnightTicks()); }

void EnergyGiftManager::OnUpdate() {
  // By the day of the year, unlike the login-day resets.
  const int32_t day = Now().DayOfYear();
  // The first pass after a start or Reset finds -1 and only notes the day, so launching the game
  // does not wipe the count. Later any change clears it: from day 41 to 42, or from 365 to 1 at
  // New Year.
  if (m_day >= 0 && m_day != day) DB::SetInt(kCountKey, 0);
  m_day = day;
}

void EnergyGiftManager::PredayLogic() { DB::SetInt(kCountKey, 0); }
void EnergyGiftManager::OnBought() { DB::SetInt(kCountKey, DB::GetInt(kCountKey, 0) + 1); }

// ---- Starter gift ---------------------------------------------------------------------------------

bool StartGiftManager::Closed() {
  // Read from DB once and then kept; the empty optional means not read yet, as opposed to read and
  // false. Close updates both copies, and Reset empties this one.
  if (!m_closed) m_closed = DB::GetInt(kClosedKey, 0) == 1;
  return *m_closed;
}

bool StartGiftManager::IsActive() {
  const int32_t open = StartGiftSettingData::Instance ? StartGiftSettingData::Instance->openLevel : 0;
  return !Closed() && economy::MergeLevel() >= open;
}

void StartGiftManager::Close() {
  DB::SetInt(kClosedKey, 1);
  m_closed = true;
}

// More than a query: the first call after the end time also closes the gift for good and tells the
// HUD and the shop.
bool StartGiftManager::CanBuy() {
  if (!IsActive()) return false;
  // With no end time stored the countdown has not begun, and the gift can be bought without limit
  // of time.
  if (!DB::HasKey(kEndKey) || Now().Ticks() < DB::GetLong(kEndKey, 0)) return true;
  // Expired: closed once, then the HUD and an open shop are told (the HUD may ask again).
  if (m_closing) return false;
  m_closing = true;
  // Closing comes before the two notices, so a CanBuy asked from inside them already stops at
  // IsActive.
  Close();
  if (Seam<IHudManager>::Find()) Seam<IHudManager>::Find()->RefreshData();
  OfferWindows::RefreshShopIfVisible();
  m_closing = false;
  return false;
}

std::string StartGiftManager::GetTimeStr() {
  if (!DB::HasKey(kEndKey)) return std::string();
  return CountdownTo(kCountdown, DB::GetLong(kEndKey, 0));
}

bool StartGiftManager::PopedToday() { return DB::GetInt(kPopTipKey, 0) == 1; }
void StartGiftManager::SetPopedToday() { DB::SetInt(kPopTipKey, 1); }
void StartGiftManager::PredayLogic() { DB::SetInt(kPopTipKey, 0); }

void StartGiftManager::StartCountDown() {
  // The end time is written once and never moved, so a repeated call, such as on the next
  // level-up, cannot lengthen the offer.
  if (Closed() || DB::HasKey(kEndKey)) return;
  const int32_t seconds = StartGiftSettingData::Instance ? StartGiftSettingData::Instance->durationSeconds : 0;
  DB::SetLong(kEndKey, Now().AddSeconds(seconds).Ticks());
}

// ---- Weekly gift ----------------------------------------------------------------------------------

WeeklyGiftManager::WeeklyGiftManager() {
  // A newer instance simply takes over. The destructor clears the pointer only if it still points
  // to itself, so destroying the older one leaves the newer in place.
  Instance = this;
  PickGift();
}

WeeklyGiftManager::~WeeklyGiftManager() {
  if (Instance == this) Instance = nullptr;
}

bool WeeklyGiftManager::IsOpenAble() { return economy::SwitchOn("WeeklyGift") && StartGiftManager::Closed(); }

void WeeklyGiftManager::PickGift() {
  const auto& s = WeeklyGiftSettingData::Instance;
  const int32_t day = static_cast<int32_t>(Now().GetDayOfWeek());
  // The day of the week wraps round the list: with three gifts, day value 5 gives index 2. An
  // empty or missing list gives -1, which TodayGift turns into null.
  m_giftIndex = s && !s->gifts.empty() ? day % static_cast<int32_t>(s->gifts.size()) : -1;
  m_endTime = NextMidnightTicks();
}

const WeeklyGiftSettingData::Gift* WeeklyGiftManager::TodayGift() const {
  const auto& s = WeeklyGiftSettingData::Instance;
  // The range is checked again because the index was picked earlier and the list is read anew on
  // each call. The pointer returned leads into the settings and is not the caller's to free.
  if (!s || m_giftIndex < 0 || m_giftIndex >= static_cast<int32_t>(s->gifts.size())) return nullptr;
  return &s->gifts[m_giftIndex];
}

bool WeeklyGiftManager::BoughtToday() const { return DB::GetInt(kBoughtKey, 0) == 1; }
void WeeklyGiftManager::OnBought() { DB::SetInt(kBoughtKey, 1); }

std::string WeeklyGiftManager::GetTimeStr() {
  return CountdownTo(kCountdown, Instance ? Instance->m_endTime : NextMidnightTicks());
}

bool WeeklyGiftManager::NeedPopWindow() { return IsActive() && DB::GetInt(kPopTipKey, 0) != 1; }

void WeeklyGiftManager::PopWindow(bool popSub) {
  // With no gift to show, the tip flag stays unset and the popup remains due.
  if (!Instance || !Instance->TodayGift()) return;
  DB::SetInt(kPopTipKey, 1);
  OfferWindows::OpenWeeklyGift(Instance->TodayGift()->type, popSub);
}

void WeeklyGiftManager::OnUpdate() {
  if (!Tick(m_lastTick)) return;
  // m_endTime is the midnight after the last pick. PickGift at the end moves it a day on, so this
  // clearing runs once per day passed while the game is running.
  if (Now().Ticks() < m_endTime) return;
  DB::DeleteKey(kPopTipKey);
  DB::DeleteKey(kBoughtKey);
  // The window goes before the new pick, so it does not stay open over a different gift than the
  // one it was opened for.
  OfferWindows::CloseWeeklyGift();
  PickGift();
}

void WeeklyGiftManager::PerDayLogic() {
  // Guarded by its own flag in App, so the keys are cleared only when App lets this run start. The
  // pick itself is left to the constructor and OnUpdate.
  if (!App::StartPerDayLogic(kDailyFlag)) return;
  DB::DeleteKey(kPopTipKey);
  DB::DeleteKey(kBoughtKey);
}

// ---- Energy booster -------------------------------------------------------------------------------

EnergyBoosterManager::EnergyBoosterManager() {
  // A constructor that throws never runs its destructor, so the first instance stays registered.
  if (Instance) throw std::runtime_error("重复的单例：EnergyBoosterManager");
  Instance = this;
  // Both flags are loaded here and then answered from memory, so their setters have to write the
  // member and DB together.
  m_boosterOn = DB::GetInt(kSwitchKey, 0) == 1;
  m_popedToday = DB::GetInt(kPopedKey, 0) == 1;
}

EnergyBoosterManager::~EnergyBoosterManager() { Unload(); }

void EnergyBoosterManager::Unload() {
  if (Instance == this) Instance = nullptr;
}

bool EnergyBoosterManager::IsOpenAble() {
  const int32_t open = EnergyBoosterSettingData::Instance ? EnergyBoosterSettingData::Instance->openLevel : 0;
  return economy::SwitchOn("EnergyBooster") && economy::MergeLevel() >= open;
}

bool EnergyBoosterManager::IsActive() {
  // The answer is cached from the first question. Asked at level 4 with an opening level of 5 it
  // stores false and stays false at level 5, until DetectActive works it out again.
  if (!m_active) m_active = IsOpenAble();
  return *m_active;
}

void EnergyBoosterManager::DetectActive() {
  m_active = IsOpenAble();
  // The open key lets the help tip be queued only the first time the booster is found active,
  // across restarts too.
  if (!*m_active || DB::HasKey(kOpenKey)) return;
  DB::SetInt(kOpenKey, 1);
  if (Seam<IMapPopManager>::Find()) {
    Seam<IMapPopManager>::Find()->AddPop(
        kHelpPop, IMapPopManager::Priority::Normal, 0, IMapPopManager::Place::Any, [] { return true; },
        [] { UIEnergyBoosterInfo::ShowTip(); });
    Seam<IMapPopManager>::Find()->CheckPop();
  }
}

void EnergyBoosterManager::SetBoosterOpen(bool on) {
  m_boosterOn = on;
  DB::SetInt(kSwitchKey, on ? 1 : 0);
}

int32_t EnergyBoosterManager::GetEnergy() const {
  return EnergyBoosterSettingData::Instance ? EnergyBoosterSettingData::Instance->energy : 1;
}

int32_t EnergyBoosterManager::GetMergeLevel(int32_t groupId, int32_t level) const {
  const int32_t add = EnergyBoosterSettingData::Instance ? EnergyBoosterSettingData::Instance->level : 0;
  int32_t out = level + add;
  // The raised level never passes the group's top: with an addition of 1 and a top level of 12,
  // level 3 gives 4 and level 12 stays 12. Without the data manager there is no cap.
  if (MergeDataManager::Instance) out = std::min(out, MergeDataManager::Instance->GetGroupMaxLevel(groupId));
  return out;
}

// Offered only while the booster is off and has not been offered since the last daily reset.
bool EnergyBoosterManager::NeedPopWindow() const { return IsActive() && !m_popedToday && !m_boosterOn; }

void EnergyBoosterManager::SetPoped() {
  m_popedToday = true;
  DB::SetInt(kPopedKey, 1);
}

void EnergyBoosterManager::PerDayLogic() {
  m_popedToday = false;
  DB::DeleteKey(kPopedKey);
}

// ---- Infinite reward ------------------------------------------------------------------------------

InfiniteRewardManager::InfiniteRewardManager() {
  if (Instance) throw std::runtime_error("重复的单例：InfiniteRewardManager");
  Instance = this;
  Init();
}

InfiniteRewardManager::~InfiniteRewardManager() {
  if (Instance == this) Instance = nullptr;
}

void InfiniteRewardManager::Init() {
  rewardList.clear();
  // The steps are copied, so a settings record loaded later is not seen by a manager already
  // built.
  if (InfiniteRewardSettingData::Instance) rewardList = InfiniteRewardSettingData::Instance->steps;
}

bool InfiniteRewardManager::IsOpenAble() {
  const int32_t open = InfiniteRewardSettingData::Instance ? InfiniteRewardSettingData::Instance->openLevel : 0;
  // The activity, the level and the switch must all agree.
  return economy::ActivityOn(kActivityId) && economy::MergeLevel() >= open && economy::SwitchOn(kSwitch);
}

bool InfiniteRewardManager::FreeReward() const {
  // Tells about the ladder's first step, not the current one.
  return !rewardList.empty() && rewardList.front().kind == InfiniteRewardSettingData::StepKind::Free;
}
bool InfiniteRewardManager::WatchedAdsToday() const { return DB::GetInt(kWatchedKey, 0) > 0; }
bool InfiniteRewardManager::PopedToday() const { return DB::GetInt(kPopedKey, 0) > 0; }
void InfiniteRewardManager::SetPoped() { DB::SetInt(kPopedKey, 1); }

int32_t InfiniteRewardManager::CurrentStep() const {
  if (rewardList.empty()) return -1;
  // The count taken today wraps round the ladder: 7 taken of 5 steps gives step 2. The empty case
  // is answered above, as a remainder by zero is undefined.
  return DB::GetInt(kGotKey, 0) % static_cast<int32_t>(rewardList.size());
}

void InfiniteRewardManager::Grant(const InfiniteRewardSettingData::Step& step) {
  Credit(step.rewards, kSource);
  DB::SetInt(kGotKey, DB::GetInt(kGotKey, 0) + 1);
  // Sent after the count moves, so a listener asking CurrentStep gets the next step.
  MessageCenter::SendMessage(MessageName::ON_INFINITEREWARD_CHANGE);
}

bool InfiniteRewardManager::TakeStep() {
  const int32_t i = CurrentStep();
  if (i < 0 || !IsActive()) return false;
  // Copied, so the step stays valid whatever reward handlers or message listeners do to the list.
  const auto step = rewardList[i];
  switch (step.kind) {
    case InfiniteRewardSettingData::StepKind::Free:
      Grant(step);
      return true;
    case InfiniteRewardSettingData::StepKind::Ads:
      if (!KestrovaPlugin::Ads) return false;
      return KestrovaPlugin::Ads->ShowAds(kAdsPoint, [this, i] {
        // The advert may end long after it started. If the ladder has moved since, by a daily
        // reset for instance, the reward for step i is not given.
        if (CurrentStep() != i) return;
        DB::SetInt(kWatchedKey, DB::GetInt(kWatchedKey, 0) + 1);
        Grant(rewardList[i]);
      });
    case InfiniteRewardSettingData::StepKind::Paid:
      // True here only means the order was started. The ladder moves when the purchase reaches
      // OnProductBought, which calls OnPaidStep.
      return ShopManager::Instance && ShopManager::Instance->Buy(step.productId, kSource);
  }
  return false;
}

// The shop credited the paid step's goods; the ladder moves on.
void InfiniteRewardManager::OnPaidStep() {
  // No Credit here, unlike Grant: the goods would otherwise be given twice.
  DB::SetInt(kGotKey, DB::GetInt(kGotKey, 0) + 1);
  MessageCenter::SendMessage(MessageName::ON_INFINITEREWARD_CHANGE);
}

std::string InfiniteRewardManager::GetCountDown() {
  CountDownManager* cd = CountDownManager::Instance;
  if (!cd) return std::string();
  return cd->GetCountDownExtendStr(kCountdown, engine::TimeSpan(NextMidnightTicks() - Now().Ticks()));
}

void InfiniteRewardManager::TraceStart() {
  if (DB::GetInt(kAnalyticsKey, 0) == 1) return;
  // Marked even when no analytics service is there, so the start is reported at most once between
  // daily resets.
  DB::SetInt(kAnalyticsKey, 1);
  if (KestrovaPlugin::TAAnalytics)
    KestrovaPlugin::TAAnalytics->TrackActicityStart(
        "InfiniteReward", 0, CurrentStep(), DB::GetInt(kGotKey, 0), 0, 0, 0,
        KestrovaPlugin::purchase && KestrovaPlugin::purchase->PurchaseCount() > 0);
}

void InfiniteRewardManager::OnUpdate() {
  // Asked on each pass because the ladder can open in the middle of a day, by a level-up for
  // instance; the key in TraceStart keeps the repeats quiet.
  if (IsOpenAble()) TraceStart();
}

void InfiniteRewardManager::PerDayLogic() {
  DB::SetInt(kPopedKey, 0);
  DB::SetInt(kWatchedKey, 0);
  // The count and the analytics key are cleared before TraceStart, so the new day's report starts
  // from step 0.
  DB::SetInt(kGotKey, 0);
  DB::DeleteKey(kAnalyticsKey);
  if (IsOpenAble()) TraceStart();
}

}  // namespace lk
