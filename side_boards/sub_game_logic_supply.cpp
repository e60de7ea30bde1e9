// What a sub-game board adds to the core's supply: generators that produce on a tap, gift
// unlocking, and the paid actions (skipping a cooldown, opening a gift at once, buying a bubble's
// content).
#include <cmath>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/main_road_seams.h"
#include "economy/heart_manager.h"
#include "economy/piggy_bank_manager.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "hud/map_pop_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "side_boards/sub_game_logic.h"
#include "side_boards/sub_game_manager.h"
#include "ui/game_audio_manager.h"

namespace lk::sideboards {

namespace {

using OT = MergeData::ContainerItem::OverType;
// Callers treat a null manager like a missing config row. ContainerProduce uses it untested
// further down, because by then it has already found a row through it.
const MergeDataManager* Config() { return MergeDataManager::Instance; }
constexpr int64_t kTicksPerSecond = engine::TimeSpan::kTicksPerSecond;
void Events(const std::string& ga, const std::string& app) {
  if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) {
    a->GALogEvent(ga);
    if (!app.empty()) a->AppLogEvent(app, {});
  }
}
}  // namespace

// Returns true only after a product has been taken from the stock and placed; OnTap takes false as
// leave to try the gift and then the collection. The refusals all come before the first change to
// stock, charge or hearts, so none of them has anything to roll back.
bool SubGameLogic::ContainerProduce(Position containerPos) {
  const MergeItemPtr item = GetAreaItem(containerPos);
  if (!item || item->lockLevel > 0 || item->rewardCd > 0) return false;
  // The tip appears only while charge parts are running. An item with neither stock nor charge
  // fails silently, so a tap on it can go on to its other meanings.
  if (item->products.empty() && item->refillProducts.empty()) {
    if (!item->containerCdPart.empty())
      ShowTip("tip_outofcharge", containerPos, "ContainerNotGenerate", "sound_genfail");
    return false;
  }
  const MergeData::ContainerItem* c =
      Config() ? Config()->GetContainerConfig(item->groupId, item->mergeLevel) : nullptr;
  if (!c) return false;
  if (!HeartManager::CanUseHeart(1)) {
    // The selection and the start of the touch are dropped before the window opens, so neither
    // still points at the generator behind it.
    Select(Position::UnAvailablePos, true);
    m_touchBeginPos = Position::UnAvailablePos;
    if (IBoardWindows* w = Seam<IBoardWindows>::Find()) w->PopGetMoreHeart();
    return false;
  }
  // The landing cell is looked up before a product is taken, so a full board costs no stock.
  const Position landing = GetNearestEmptyPos(containerPos);
  if (!landing.IsAvailable()) {
    ShowTip("tip_boardisfull", containerPos, "ContainerNotGenerate", "sound_genfail");
    mergeView->OnAreaFull();
    return false;
  }
  // Refill stock is used up before the generator's own products. The reference points into the
  // item, so the erase below shortens the item's own list and not a copy.
  std::vector<int32_t>& from = item->refillProducts.empty() ? item->products : item->refillProducts;
  const int32_t product = from.front();
  from.erase(from.begin());
  // An id packs group and level as group * 100 + level: 1203 is group 12, level 3.
  AddMergeItem(landing, product / 100, product % 100);
  mergeView->RefreshProduce(containerPos, landing, LandingCompletion(containerPos));
  if (c->overType == OT::CD) {
    // Only the generator's own products count here, so a tap served from refill stock can leave
    // nothing missing and start no charge.
    const int32_t missing = c->times - static_cast<int32_t>(item->products.size());
    if (missing > 0 && c->cdPart <= 0) {
      // The record's charge parts would divide by zero: logged, and the generator is refilled.
      GameDebug::LogError(kTag, "the generator " + std::to_string(item->MergeId()) + " has cdPart " +
                                    std::to_string(c->cdPart) + "; it counts as fully charged");
      item->FillContainerByCount(missing);
    } else if (missing > 0) {
      // With times 10, 7 products left and 2 products per part, 3 are missing and ceil(3 / 2) asks
      // for 2 parts. Integer division would give 1 and leave a product without a charge.
      const int32_t parts =
          static_cast<int32_t>(std::ceil(static_cast<float>(missing) / static_cast<float>(c->OnePartCount())));
      const int64_t now = UtcNowTicks();
      const int64_t part = static_cast<int64_t>(c->OnePartCD()) * kTicksPerSecond;
      // Only parts not yet queued are added, so running ones keep their end times. The parts run
      // one after another: two fresh 60-second parts end 60 and 120 seconds from now.
      for (int32_t i = static_cast<int32_t>(item->containerCdPart.size()); i < parts; ++i) {
        const int64_t end = i == 0 ? now + part : item->containerCdPart[static_cast<size_t>(i - 1)] + part;
        item->containerCdPart.push_back(end);
        if (App::DevelopMode())
          GameDebug::Log("TestContainer", "开始第" + std::to_string(i + 1) + "段CD，时长" +
                                              std::to_string((end - now) / kTicksPerSecond));
      }
    }
  }
  if (item->products.empty() && item->refillProducts.empty()) {
    // The cell may get another item or none below, so the old one is held for the id that its
    // effect and sound need.
    const MergeItemPtr old = item;
    bool broke = false;
    if (c->overType == OT::BecomeNew && c->overItem) {
      SetMergeItem(containerPos, c->overItem->mergeId / 100, c->overItem->mergeId % 100);
      broke = true;
    } else if (c->overType == OT::Destory) {
      SetMergeItem(containerPos, MergeItemPtr());
      broke = true;
    } else {
      const MergeData::MergeGroup* group = Config()->GetMergeGroup(item->groupId);
      const std::string name = group ? group->name : std::string();
      Events("ContainerCD:" + name, "ContainerCD_" + name);
      mergeView->PlayContainerCdStart(containerPos);
    }
    if (broke) {
      mergeView->PlayEffect("Effect_" + Config()->GetItemIcon(old->MergeId()), containerPos);
      mergeView->RefreshItem(containerPos.x, containerPos.y);
      const std::string sound = GameUtils::GetExplodeSound(old->groupId, old->mergeLevel);
      if (!sound.empty()) GameAudioManager::PlaySound(sound);
    }
  }
  // Hearts are spent after every early return, so a refused tap is free.
  if (c->energy >= 1) HeartManager::UseHeart(Name(Kind()), c->energy, true);
  return true;
}

// Works on the selected cell. One gift at a time may count down, and m_hasUnlockingGift is what
// refuses the second.
bool SubGameLogic::StartUnlockGift() {
  if (m_hasUnlockingGift) {
    ShowTip("tip_waitforotrherchest", m_selectPos, "ContainerNotGenerate", "");
    return false;
  }
  UnlockGift(m_selectPos);
  mergeView->PlayContainerCdStart(m_selectPos);
  return true;
}

void SubGameLogic::UnlockGift(Position position) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item) return;
  const MergeData::GiftItem* gift = Config() ? Config()->GetGiftConfig(item->groupId, item->mergeLevel) : nullptr;
  item->giftLock = false;
  // The end is stored as an absolute time in UTC ticks, so it needs no updating while it runs.
  // Without a gift config the lock time is 0 and the countdown is over at once.
  item->giftCd = UtcNowTicks() + static_cast<int64_t>(gift ? gift->lockTime : 0) * kTicksPerSecond;
  // The tick sets the flag too; set here so a second unlock in the same frame is refused.
  m_hasUnlockingGift = true;
}

// The single gate for paying: a caller may change the board only after it returns true. A missing
// user or too few diamonds opens the shop, with the purchase source set first so that it is in
// place when the window appears.
bool SubGameLogic::SpendDiamonds(int32_t cost, const std::string& source, const char* purchaseSource) {
  if (cost < 0) {
    GameDebug::LogError(kTag, "a price of " + std::to_string(cost) + " diamonds for " + source + " is refused");
    return false;
  }
  if (LocalUser::Current && LocalUser::Current->UseDiamond(cost, source)) return true;
  GlobalVars::PurchaseSource = purchaseSource;
  ShopPopManager::PopWindow(true, false);
  PiggyBankManager::ResetPopFull();
  return false;
}

// The cell is checked before the payment, so an empty selection costs nothing.
void SubGameLogic::OpenGiftNow(int32_t cost) {
  if (!GetAreaItem(m_selectPos)) return;
  if (!SpendDiamonds(cost, Name(Kind()) + "OpenGiftItem", "SubGameOpenGift")) return;
  OpenGift(m_selectPos);
  LocalUser::RefreshUseDiamond(cost);
  SubGameManager::Analytics_Cost(cost);
}

void SubGameLogic::ReduceGiftTime(int32_t minute) {
  const MergeItemPtr item = GetAreaItem(m_selectPos);
  // UnlockGift stores giftCd as an end time, so a value of 0 or less means there is no countdown
  // to shorten.
  if (!item || item->giftCd <= 0) return;
  const int64_t left = item->giftCd - UtcNowTicks();
  if (left <= 30 * engine::TimeSpan::kTicksPerMinute) {
    OpenGiftNow(0);
    return;
  }
  item->giftCd -= static_cast<int64_t>(minute) * engine::TimeSpan::kTicksPerMinute;
}

// Covers two kinds of generator: one that charges in queued parts, at the price the caller passes
// in, and an automatic one, whose price is worked out here. Each branch pays before it touches the
// item.
void SubGameLogic::SkipCd(int32_t normalCost) {
  const MergeItemPtr item = GetAreaItem(m_selectPos);
  if (!item) return;
  const MergeData::ContainerItem* c =
      Config() ? Config()->GetContainerConfig(item->groupId, item->mergeLevel) : nullptr;
  if (!c) return;
  int32_t cost = 0;
  if (item->autoContainerCd <= 0) {
    // Nothing is waiting: nothing to skip and nothing to pay.
    if (item->containerCdPart.empty()) return;
    cost = normalCost;
    if (!SpendDiamonds(cost, "SkipCd", "SubGameSkipCd")) return;
    // The shift is negative while the first part still runs. With parts ending in 40 and 100
    // seconds it is -40 seconds, so after the first is dropped the second ends in 60, its full
    // length. Without the shift the player would wait out the skipped time anyway.
    const int64_t shift = UtcNowTicks() - item->containerCdPart.front();
    item->containerCdPart.erase(item->containerCdPart.begin());
    for (int64_t& part : item->containerCdPart) part += shift;
    item->FillContainerByPart(1);
  } else {
    if (c->autoTimes <= 0) {
      GameDebug::LogError(kTag, "the automatic generator " + std::to_string(item->MergeId()) + " has autoTimes " +
                                    std::to_string(c->autoTimes) + "; there is nothing to skip");
      return;
    }
    // The price covers only the uses still to be regained, and the inner integer division comes
    // first. With autoTimes 10, autoCdPrice 50 and 4 uses left, it is 6 * 5 = 30.
    cost = (c->autoTimes - item->autoContainerTimes) * (c->autoCdPrice / c->autoTimes);
    if (!SpendDiamonds(cost, Name(Kind()) + "SkipAutoCd", "SubGameSkipAutoCd")) return;
    item->autoContainerCd = 0;
    item->autoContainerTimes = c->autoTimes;
  }
  LocalUser::RefreshUseDiamond(cost);
  mergeView->PlayContainerCdEnd(m_selectPos.x, m_selectPos.y);
  SubGameManager::Analytics_Cost(cost);
}

void SubGameLogic::ReduceCd(int32_t minute) {
  const MergeItemPtr item = GetAreaItem(m_selectPos);
  if (!item || item->containerCdPart.empty()) return;
  const int64_t step = static_cast<int64_t>(minute) * engine::TimeSpan::kTicksPerMinute;
  // When the step covers the rest of the first part, that part is finished through SkipCd at no
  // cost. Later charge parts then move by the time that was left, not by the whole step: with 10
  // minutes left and a step of 30, they move by 10.
  if (item->containerCdPart.front() - UtcNowTicks() <= step) {
    SkipCd(0);
    return;
  }
  // All parts move together, because each end time was built on the one before it.
  for (int64_t& part : item->containerCdPart) part -= step;
}

int32_t SubGameLogic::GetTimePrice(int64_t containerCd) {
  int32_t perDiamond = MergeBaseSettingData::Instance ? MergeBaseSettingData::Instance->SkipConfig : 50;
  if (perDiamond <= 0) {
    GameDebug::LogError(kTag,
                        "SkipConfig " + std::to_string(perDiamond) + " is not a price; 50 seconds a diamond stand in");
    perDiamond = 50;
  }
  // The argument is an end time in ticks, not a duration. A started block of seconds costs a whole
  // diamond: 120 seconds at 50 a diamond is 2.4, so 3.
  const double seconds = static_cast<double>(containerCd - UtcNowTicks()) / kTicksPerSecond;
  return static_cast<int32_t>(std::ceil(static_cast<float>(seconds) / static_cast<float>(perDiamond)));
}

// KeepBubbleId must have stored the content's id beforehand; it is split into group and level like
// a product id. The content replaces the bubble in the same cell, so no free cell is needed.
void SubGameLogic::BuyBubble(int32_t cost) {
  if (!GetAreaItem(m_selectPos)) return;
  if (!SpendDiamonds(cost, Name(Kind()) + "BuyBubble", "SubGameBuyBubble")) return;
  SetMergeItem(m_selectPos, tmp_bubbleItemId / 100, tmp_bubbleItemId % 100);
  mergeView->RefreshItem(m_selectPos.x, m_selectPos.y);
  mergeView->PlayBlockEffect(m_selectPos.x, m_selectPos.y, "Effect_Bubble", true, true);
  GameAudioManager::PlaySound("sound_bubblebreak");
  LocalUser::RefreshUseDiamond(cost);
  SubGameManager::Analytics_Cost(cost);
}

}  // namespace lk::sideboards
