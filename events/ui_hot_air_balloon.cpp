/*
 * Shows the items handed over through SetItem, prices them, and pays them out after a purchase or
 * an advert. SetItem has to run before the window shows, because OnPreShow draws icons, levels and
 * price from itemList. OnBuy and OnAds both end in OnWatched, which takes that list away, hands
 * out the rewards, saves, and then removes the balloon. An empty itemList therefore means nothing
 * is left to sell, and both tap handlers return on it.
 */
#include "events/ui_hot_air_balloon.h"

#include <cmath>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board_screen/windows/ui_merge_task.h"
#include "economy/piggy_bank_manager.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "events/hot_air_balloon_manager.h"
#include "framework/app_extensions.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "hud/game_reward_manager.h"
#include "hud/map_pop_manager.h"
#include "progression/chains/chain_manager.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/values/item_value_manager.h"
#include "services/ads_adapter.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

namespace {

constexpr const char* kAdPoint = HotAirBalloonManager::ADS_KEY;

void SetActive(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
void SetActive(engine::Button* b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}
std::string Icon(int32_t mergeId) {
  return MergeDataManager::Instance ? MergeDataManager::Instance->GetItemIcon(mergeId) : std::string();
}
// The new value tables win over both chain rule sets, so their check comes first. Where the chain
// manager in charge doesn't exist the weight is also 1, which prices the item at its plain sell
// value.
float ChainWeight(int32_t groupId) {
  const IItemValueManager* values = ItemValueManager::Instance;
  if (values && values->UseNewConfig()) return 1;
  const bool newRule = ChainSettingData::Instance && ChainSettingData::Instance->isNewRule;
  if (newRule) return NewChainManager::Instance ? NewChainManager::Instance->GetDifficultScore(groupId) : 1;
  return ChainManager::Instance ? ChainManager::Instance->GetDifficultScore(groupId) : 1;
}
// Looked up by name at each use and not stored, since the strip may be absent; the cast also gives
// null if the window of that name has another type.
UIMergeTask* TaskStrip() {
  UIWindowManager* ui = UIWindowManager::Instance;
  return ui ? dynamic_cast<UIMergeTask*>(ui->Get("UIMergeTask")) : nullptr;
}

}  // namespace

void UIHotAirBalloon::OnCreate() {
  m_closeBtn = Find<engine::Button>("ButtonClose");
  m_adsBtn = Find<engine::Button>("AdsBtn");
  m_underBtn = Find<engine::Button>("UnderBtn");
  m_buyBtn = Find<engine::Button>("BuyBtn");
  m_imgTrans = transform() ? Find("Item1", transform()) : nullptr;
  if (m_imgTrans) {
    m_image = AppExtensions::FindComponent<engine::Image>(m_imgTrans, "ItemImg");
    levelText = AppExtensions::FindComponent<engine::Text>(m_imgTrans, "levelText");
  }
  if (m_buyBtn) cost = AppExtensions::FindComponent<engine::Text>(m_buyBtn->transform(), "Text");
  // Item1 is the slot for a single item; this loop collects the pair for two items, index 0 being
  // Item2 and index 1 Item3.
  for (size_t i = 0; i < m_imgTransGroup.size(); ++i) {
    engine::Transform* slot = transform() ? Find("Item" + std::to_string(i + 2), transform()) : nullptr;
    m_imgTransGroup[i] = slot;
    if (!slot) continue;
    m_imageGroup[i] = AppExtensions::FindComponent<engine::Image>(slot, "ItemImg");
    levelTexts[i] = AppExtensions::FindComponent<engine::Text>(slot, "levelText");
  }
  if (m_closeBtn) AddClickEvent(m_closeBtn, [this] { OnBackKey(); });
  if (m_underBtn) AddClickEvent(m_underBtn, [this] { OnBackKey(); });
  if (m_adsBtn) AddClickEvent(m_adsBtn, [this] { OnAds(); });
  if (m_buyBtn) AddClickEvent(m_buyBtn, [this] { OnBuy(); });
}

// The last two digits of a merge id hold the level and the rest its chain: 1203 is level 4 of
// chain 12. Without a {0} in the translation the text is returned unchanged.
std::string UIHotAirBalloon::LevelText(int32_t mergeId) {
  std::string text = LocalizationManager::GetLocalizationStr("UIMergeItemBar_Level");
  const size_t at = text.find("{0}");
  const std::string level = std::to_string(mergeId % 100 + 1);
  if (at != std::string::npos) text.replace(at, 3, level);
  return text;
}

void UIHotAirBalloon::OnPreShow() {
  // The advert's state is read once per show, so the button doesn't appear or vanish while the
  // window is open. Its display is tracked only when the button is really offered.
  m_adsResult = KestrovaPlugin::Ads ? KestrovaPlugin::Ads->GetResult(kAdPoint) : AdsAdapter::LogicPointNotFound;
  const bool ads = m_adsResult == AdsAdapter::Success;
  if (ads) {
    KestrovaPlugin::Ads->TrackLogicPoint({kAdPoint});
    if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceAdsShow(kAdPoint);
  }
  SetActive(m_adsBtn, ads);
  // The single slot and the pair exclude each other, and an empty list hides all three. The two
  // flag also guards itemList[i] below, which would run past the end with fewer than two items.
  const bool two = itemList.size() >= 2;
  SetActive(m_imgTrans, !two && !itemList.empty());
  for (size_t i = 0; i < m_imgTransGroup.size(); ++i) {
    SetActive(m_imgTransGroup[i], two);
    if (!two) continue;
    if (m_imageGroup[i]) AppExtensions::SetSprite(m_imageGroup[i], Icon(itemList[i]));
    if (levelTexts[i]) levelTexts[i]->SetText(LevelText(itemList[i]));
  }
  if (!two && !itemList.empty()) {
    if (m_image) AppExtensions::SetSprite(m_image, Icon(itemList[0]));
    if (levelText) levelText->SetText(LevelText(itemList[0]));
  }
  if (cost) cost->SetText(std::to_string(GetCost()));
}

int32_t UIHotAirBalloon::Cost(const std::vector<int32_t>& items) {
  double sum = 0;
  for (int32_t id : items) {
    const int32_t value = MergeDataManager::Instance ? MergeDataManager::Instance->GetItemSellValue(id) : 0;
    // The chain id is the merge id without its last two digits, 1203 / 100 = 12. The sum stays
    // fractional and is rounded once in PriceOf, as rounding each item would raise the price of a
    // pair.
    sum += static_cast<double>(ChainWeight(id / 100)) * value;
  }
  const auto& s = HotAirBloonSettingData::Instance;
  return PriceOf(sum, s ? s->diamondTime : 1);
}

// Fractions round up: 51 × 1.2 = 61.2 costs 62. An empty list has the value 0, and ceil(-0.0001)
// still gives 0, so the allowance can't make a price negative.
int32_t UIHotAirBalloon::PriceOf(double weightedValue, float diamondTime) {
  // The factor is read as a float (1.2 is held as 1.2000000477): without the allowance 50 × 1.2
  // would round up to 61.
  return static_cast<int32_t>(std::ceil(weightedValue * diamondTime - 1e-4));
}

void UIHotAirBalloon::OnBuy() {
  // Checked before the charge, so a tap after the items were paid takes no diamonds.
  if (itemList.empty()) return;
  if (LocalUser::Current->UseDiamond(GetCost(), kSource)) {
    OnWatched();
    return;
  }
  // Reached when the diamonds didn't suffice. itemList is left as it was, so the offer can still
  // be taken after a top-up. The source is set before the shop popup opens.
  GlobalVars::PurchaseSource = kSource;
  ShopPopManager::PopWindow(true, false);
  PiggyBankManager::ResetPopFull();
}

void UIHotAirBalloon::OnAds() {
  if (itemList.empty() || !KestrovaPlugin::Ads) return;
  if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceAdsClick(kAdPoint);
  // The advert may finish after this window is destroyed; the token is tested before the captured
  // pointer is used.
  auto token = AliveToken();
  KestrovaPlugin::Ads->ShowAds(kAdPoint, [token, this] {
    if (StillAlive(token, this)) OnWatched();
  });
}

void UIHotAirBalloon::OnWatched() {
  // The list is emptied first: a second tap or a late advert finds nothing left to pay.
  const std::vector<int32_t> items = std::move(itemList);
  itemList.clear();
  if (items.empty()) return;
  UIMergeTask* strip = TaskStrip();
  // The strip is moved to its start before the rewards are accepted; the completion callback
  // further down moves it to its end.
  if (strip) strip->MoveScroll(0);
  for (int32_t id : items) {
    MergeReward reward;
    reward.type = MergeReward::RewardType::MergeItem;
    reward.count = 1;
    reward.mergeId = id;
    reward.Accept(kSource);
  }
  // Counts balloons taken, not items: a balloon with two items adds 1. It is raised before the
  // save below.
  DB::SetInt(HotAirBalloonManager::kTotalKey, DB::GetInt(HotAirBalloonManager::kTotalKey, 0) + 1);
  engine::Log::Info("Hot-air balloon: the offer pays " + std::to_string(items.size()) + " items");
  // The items and what they cost go into the save together before the balloon is gone.
  if (!LocalUser::Current->SaveUserData())
    GameDebug::LogError(HotAirBalloonManager::kTag, "the save holding the balloon's items was not written yet");
  if (HotAirBalloonManager::Instance) HotAirBalloonManager::Instance->BalloonVanish();
  if (GameRewardManager* pipeline = GameRewardManager::Instance) {
    // The callback looks the strip up again instead of capturing the pointer from above, which
    // could have been destroyed while the rewards were on show.
    pipeline->BoxId(kBoxId).BoxType(kBoxType).OnAllComplete([] {
      if (UIMergeTask* s = TaskStrip()) s->MoveScrollEnd();
    });
    pipeline->Show(UIWindowManager::WindowMode::Pop);
  } else {
    // Without a reward pipeline no reward window is shown, so the offer closes itself here.
    CurrentStateUI().ClosePop();
  }
}

void UIHotAirBalloon::OnBackKey() { CurrentStateUI().ClosePop(); }

}  // namespace lk
