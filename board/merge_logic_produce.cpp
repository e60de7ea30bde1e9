// Generator production: the production tap with its energy, booster and charge-part schedule,
// skipping and shortening a cooldown, its diamond price, and the generator queries and the sell
// permission other features ask the board.
#include <algorithm>
#include <cmath>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/game_utils.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "engine/clock.h"
#include "framework/game_debug.h"
#include "ui/game_audio_manager.h"

namespace lk {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;
int64_t UtcTicks() { return BoardShell::NowTicks(); }

using OverType = MergeData::ContainerItem::OverType;

// Without the chain rules no group counts as a base generator, so boosting does not apply and
// CanRemove skips its limits for base generators.
bool IsBase(int32_t groupId) {
  return Seam<IBoardChainRules>::Find() && Seam<IBoardChainRules>::Find()->IsBaseContainer(groupId);
}

void PlayExplodeSound(int32_t groupId, int32_t level) {
  const std::string sound = GameUtils::GetExplodeSound(groupId, level);
  // An item with no sound configured explodes silently.
  if (!sound.empty()) GameAudioManager::PlaySound(sound);
}

}  // namespace

// Resolves what produces in a cell. For a basket that is the generator in its bag record, or null
// when there is none; for anything else it is the item itself, which need not be a generator.
// Callers still have to look up its config.
MergeLogic::MergeItemPtr MergeLogic::ProducerAt(Position cell) const {
  MergeItemPtr item = GetMergeItem(cell.x, cell.y);
  if (!item) return nullptr;
  if (item->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) {
    auto bag = userMergeData ? userMergeData->GetContainerBag(item->containerBagGroupId) : nullptr;
    return bag ? bag->GetItem() : nullptr;
  }
  return item;
}

// A production tap. The checks for stock, energy and room come first, then a product is drawn and
// placed, the recharge is scheduled, and an emptied generator is dealt with. A return of false
// means that nothing was produced and no energy was spent.
bool MergeLogic::ContainerProduce(Position containerPos) {
  MergeItemPtr item = GetMergeItem(containerPos.x, containerPos.y);
  MergeDataManager* data = MergeDataManager::Instance;
  // Lock and bubble state are read from the item in the cell, which for a basket is the basket and
  // not the generator inside.
  if (!item || !data || item->GetLockType() != UserMergeData::LockType::Normal || item->rewardCd > 0) return false;
  MergeItemPtr producer = ProducerAt(containerPos);
  if (!producer) return false;
  const MergeData::ContainerItem* C = data->GetContainerConfig(producer->groupId, producer->mergeLevel);
  if (!C) return false;

  // The tip appears when a recharge is pending; a generator with nothing scheduled fails without
  // one.
  if (producer->products.empty() && producer->refillProducts.empty()) {
    if (!producer->containerCdPart.empty() && mergeView)
      mergeView->ShowBlockTips("tip_outofcharge", containerPos, "ContainerNotGenerate", "sound_genfail");
    return false;
  }

  IBoardOffers* offers = Seam<IBoardOffers>::Find();
  const bool offerBooster = offers && offers->EnergyBoosterIsBoosterOpen();
  // Two boosters can apply, the board's own mode and the offer. Either works for base generators
  // alone, and the offer takes precedence when both are on.
  const bool boosted = (IsBoosterMode() || offerBooster) && IsBase(producer->groupId);
  int32_t energy = C->energy;
  // The board's own mode doubles the price, so 1 energy becomes 2; the offer brings its own
  // multiplier.
  if (boosted) energy = offerBooster ? C->energy * offers->EnergyBoosterGetEnergy() : C->energy * 2;

  // Tested before anything is drawn from the stock, so a player short of energy loses no product.
  // The selection is cleared before the window opens.
  if (Seam<IBoardHearts>::Find() && !Seam<IBoardHearts>::Find()->CanUseHeart(energy)) {
    SetSelectPos(Position::UnAvailablePos, true);
    m_touchBeginPos = Position::UnAvailablePos;
    if (Seam<IBoardWindows>::Find()) Seam<IBoardWindows>::Find()->PopGetMoreHeart();
    return false;
  }

  const Position target = GetNearestEmptyPos(containerPos);
  if (!target.IsAvailable()) {
    // An exploding generator still goes off on a full board: Explode sends what does not fit to
    // the rewards. This path charges the plain price even when boosted, since no boosted product
    // is made.
    if (C->overType == OverType::Explode) {
      if (Seam<IBoardHearts>::Find()) Seam<IBoardHearts>::Find()->UseHeart("MainGame", C->energy, true);
      Explode(containerPos, producer, *C);
      return true;
    }
    if (mergeView) {
      mergeView->ShowBlockTips("tip_boardisfull", containerPos, "ContainerNotGenerate", "sound_genfail");
      mergeView->OnAreaFull();
    }
    return false;
  }

  // Refill stock is used up before ordinary products. This has to stay a reference, because the
  // erase below must change the generator and not a copy.
  std::vector<int32_t>& source = producer->refillProducts.empty() ? producer->products : producer->refillProducts;
  const int32_t productId = source.front();
  source.erase(source.begin());
  int32_t g = 0, l = 0;
  MergeDataManager::ParseMergeId(productId, g, l);

  if (boosted) {
    // Boosting skips the product's own level, so that level is marked as owned here, before l is
    // raised; otherwise it would stay undiscovered.
    if (GetUserMergedInfo(g, l) <= 1) SetUserMergedInfo(g, l, 2);
    if (offerBooster)
      l = offers->EnergyBoosterGetMergeLevel(g, l);
    else if (data->GetGroupMaxLevel(g) >= l + 1)
      l = l + 1;
  }

  AddMergeItem(target, g, l, false);
  // The tutorial step is looked up when the view runs the callback, not when it is created, so it
  // is the step current at that moment.
  if (mergeView)
    mergeView->RefreshProduce(containerPos, target, [containerPos] {
      IBoardTutorialStep* step = Seam<IBoardTutorialStep>::Find();
      if (step && step->CurrentKind() == IBoardTutorialStep::Kind::WaitingDoubleClickItem &&
          step->CanClick(containerPos))
        step->CallBack();
    });

  if (C->overType == OverType::CD) {
    // Refill stock is not counted here: the schedule restores ordinary products alone.
    const int32_t missing = C->times - static_cast<int32_t>(producer->products.size());
    if (missing > 0) {
      const int32_t perPart = std::max(C->OnePartCount(), 1);
      // Rounds up to whole parts. With 30 times, 19 left and 10 per part, 11 are missing and two
      // parts are needed; if one is already pending the loop adds one more.
      const int32_t needed = (missing + perPart - 1) / perPart;
      const int64_t partTicks = static_cast<int64_t>(C->OnePartCD()) * kTicksPerSecond;
      for (int32_t i = static_cast<int32_t>(producer->containerCdPart.size()); i < needed; ++i) {
        // Parts run one after another: the first ends one part time from now, each later one a
        // part time after the one before it.
        const int64_t due =
            producer->containerCdPart.empty() ? UtcTicks() + partTicks : producer->containerCdPart.back() + partTicks;
        producer->containerCdPart.push_back(due);
        GameDebug::Log("TestContainer",
                       "开始第" + std::to_string(i + 1) + "段CD，时长" + std::to_string(C->OnePartCD()));
      }
    }
  }

  if (producer->products.empty() && producer->refillProducts.empty()) {
    // Remembered because the cell may hold a different item, or none, by the time the effect and
    // the sound need the old one.
    const int32_t oldGroup = producer->groupId, oldLevel = producer->mergeLevel;
    switch (C->overType) {
      case OverType::BecomeNew:
      case OverType::Destory:
        // A generator that should turn into something else but has no follow-up item configured is
        // removed instead. The id splits into group and level, so 305 is group 3, level 5.
        if (C->overType == OverType::BecomeNew && C->overItem)
          SetMergeItem(containerPos, C->overItem->mergeId / 100, C->overItem->mergeId % 100, false);
        else
          RemoveMergeItem(containerPos);
        if (mergeView) {
          mergeView->PlayEffect("Effect_" + data->GetItemIcon(oldGroup, oldLevel), containerPos,
                                engine::Vector3{1, 1, 1}, 0);
          mergeView->RefreshItem(containerPos);
        }
        PlayExplodeSound(oldGroup, oldLevel);
        break;
      case OverType::Explode:
        // Explode removes the generator and plays its own effect and sound, so nothing more is
        // done here.
        Explode(containerPos, producer, *C);
        break;
      case OverType::CD: {
        // The item bar shows the selected cell, so it needs an update just when that cell is the
        // one that ran empty.
        if (containerPos == m_selectPos && Seam<IBoardWindows>::Find()) {
          Seam<IBoardWindows>::Find()->ItemBarSetSelectPos(containerPos, false);
          Seam<IBoardWindows>::Find()->ItemBarChangeTypeMergeItem();
        }
        const MergeData::MergeGroup* group = data->GetMergeGroup(oldGroup);
        const std::string name = group ? group->name : std::to_string(oldGroup);
        if (Seam<IBoardRoadAnalytics>::Find()) {
          Seam<IBoardRoadAnalytics>::Find()->LogEvent("ContainerCD:" + name);
          Seam<IBoardRoadAnalytics>::Find()->AppLogEvent("ContainerCD_" + name);
        }
        if (mergeView) mergeView->PlayContainerCdStart(containerPos.x, containerPos.y);
        break;
      }
    }
  }

  const int32_t spent = boosted ? energy : C->energy;
  if (Seam<IBoardHearts>::Find()) Seam<IBoardHearts>::Find()->UseHeart("MainGame", spent, true);
  // Receives the energy actually charged and the product after boosting, so l is the raised level
  // here.
  ProcessMagicHat(spent, g, l);
  const bool boosterFeature = IsBoosterAvaliable() || (offers && offers->EnergyBoosterIsActive());
  if (boosterFeature &&
      IsBase(item->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag ? producer->groupId
                                                                                    : item->groupId) &&
      Seam<IBoardRoadAnalytics>::Find()) {
    if (boosted)
      Seam<IBoardRoadAnalytics>::Find()->LogEvent("BoostHeart", static_cast<float>(2 * C->energy));
    else
      Seam<IBoardRoadAnalytics>::Find()->LogEvent("NormalHeart", static_cast<float>(C->energy));
  }
  m_lastUserActionTime = static_cast<float>(engine::Clock::Get().Time());
  return true;
}

// Scatters the configured products around the generator and removes it. It works from the config
// list and not from the stock left in the generator.
void MergeLogic::Explode(Position containerPos, const MergeItemPtr& producer, const MergeData::ContainerItem& C) {
  std::vector<int32_t> ids;
  for (const auto& product : C.products)
    if (product)
      for (int32_t i = 0; i < product->value; ++i) ids.push_back(product->mergeId);
  for (int32_t id : ids) {
    // Searched anew for each product, since the one before has taken a cell. The generator is
    // still in its own cell during the loop, so nothing lands there.
    const Position cell = GetNearestEmptyPos(containerPos);
    if (cell.IsAvailable()) {
      AddMergeItem(cell, id / 100, id % 100, false);
      if (mergeView) mergeView->RefreshProduce(containerPos, cell, nullptr);
    } else {
      // Products that find no room go to the reward queue one by one.
      auto reward = std::make_shared<MergeReward>();
      reward->type = MergeReward::RewardType::MergeItem;
      reward->count = 1;
      reward->mergeId = id;
      AddRewardItem(reward, true, "");
    }
  }
  // Copied before the removal, for the effect and the sound that follow it.
  const int32_t group = producer->groupId, level = producer->mergeLevel;
  RemoveMergeItem(containerPos);
  if (mergeView) {
    const MergeData::MergeGroup* config =
        MergeDataManager::Instance ? MergeDataManager::Instance->GetMergeGroup(group) : nullptr;
    mergeView->PlayEffect("Effect_" + (config ? config->resName : std::string()) + std::to_string(level), containerPos,
                          engine::Vector3{1, 1, 1}, 0);
    mergeView->RefreshItem(containerPos);
  }
  PlayExplodeSound(group, level);
}

// The ordinary route, in which a price of 0 uses up a free skip; ReduceCd calls the other overload
// to avoid that.
void MergeLogic::SkipCd(int32_t normalCost) { SkipCd(normalCost, true); }

// Ends a cooldown of the selected generator, looking inside a basket if one is selected. A running
// automatic timer is finished as a whole, otherwise the first pending charge part is. The price
// passed in applies to charge parts alone; the automatic case works out its own.
void MergeLogic::SkipCd(int32_t normalCost, bool useFreeChance) {
  if (!m_selectPos.IsAvailable() || !MergeDataManager::Instance) return;
  MergeItemPtr item = GetAreaItem(m_selectPos.x, m_selectPos.y);
  MergeItemPtr producer =
      item && item->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag ? ProducerAt(m_selectPos) : item;
  if (!producer) return;
  const MergeData::ContainerItem* C =
      MergeDataManager::Instance->GetContainerConfig(producer->groupId, producer->mergeLevel);
  if (!C) return;
  IBoardProfile* profile = Seam<IBoardProfile>::Find();
  // Shared by both payment failures: it records where the purchase came from and opens the shop.
  auto purchaseFailed = [](const char* source) {
    if (Seam<IBoardProfile>::Find()) Seam<IBoardProfile>::Find()->SetPurchaseSource(source);
    if (Seam<IBoardOffers>::Find()) {
      Seam<IBoardOffers>::Find()->ShopPopWindow(true, false);
      Seam<IBoardOffers>::Find()->PiggyBankResetPopFull();
    }
  };
  // A charge part is only skipped when one is pending; nothing is spent for an empty schedule.
  if (producer->autoContainerCd <= 0 && producer->containerCdPart.empty()) return;
  // A free skip is spent only while one is left, and never drives the count below zero.
  const bool freeChanceLeft = profile && profile->FreeCDChance() > 0;
  if (normalCost == 0 && useFreeChance && freeChanceLeft) profile->SetFreeCDChance(profile->FreeCDChance() - 1);

  int32_t spent = normalCost;
  if (producer->autoContainerCd <= 0) {
    // A price of 0 stands for a free skip: with none left it buys nothing (the item bar never
    // offers it then).
    if (normalCost == 0 && useFreeChance && !freeChanceLeft) {
      GameDebug::Log("MergeLogic", "a free cooldown skip was asked for with none left; refused");
      return;
    }
    // The schedule is changed after the payment has gone through, so a failed one leaves the
    // cooldown as it was.
    if (!profile || !profile->UseDiamond(normalCost, "SkipCd")) {
      purchaseFailed("MainGameSkipCd");
      return;
    }
    const int64_t first = producer->containerCdPart.front();
    producer->containerCdPart.erase(producer->containerCdPart.begin());
    // The time saved on the first part is passed on to the rest. With parts due in 60, 120 and 180
    // seconds, the first is removed and the others move to 60 and 120, which keeps their spacing.
    const int64_t shift = first - UtcTicks();
    for (int64_t& due : producer->containerCdPart) due -= shift;
    producer->FillContainerByPart(1);
  } else {
    // The configured price is for the full set, and the player pays for the charges still missing.
    // With a price of 50 for 5 charges and 2 ready, the cost is 3 * 10 = 30. The division rounds
    // down, and the test avoids dividing by zero.
    const int32_t perCharge = C->autoTimes > 0 ? C->autoCdPrice / C->autoTimes : 0;
    const int32_t cost = (C->autoTimes - producer->autoContainerTimes) * perCharge;
    if (!profile || !profile->UseDiamond(cost, "SkipAutoCd")) {
      purchaseFailed("MainGameSkipAutoCd");
      return;
    }
    spent = cost;
    // Stops the timer and makes all charges ready, the same state as a generator that starts full.
    producer->autoContainerCd = 0;
    producer->autoContainerTimes = C->autoTimes;
  }
  // The profile cannot be null here, as both branches return without one.
  profile->RefreshUseDiamond(spent);
  if (mergeView) mergeView->PlayContainerCdEnd(m_selectPos.x, m_selectPos.y);
}

// Shortens the selected item's cooldown. With 5 minutes to take off, a first part with 12 left
// goes to 7, while one with 4 left is finished through SkipCd. Minutes beyond that first part are
// not carried over: the later parts move up just by the time it still had.
void MergeLogic::ReduceCd(int32_t minute) {
  if (!m_selectPos.IsAvailable()) return;
  MergeItemPtr item = GetAreaItem(m_selectPos.x, m_selectPos.y);
  if (!item || item->containerCdPart.empty()) return;
  const int64_t span = static_cast<int64_t>(minute) * 60 * kTicksPerSecond;
  if (item->containerCdPart.front() - UtcTicks() <= span) {
    // The ad pays for this end; the player's free skips stay as they are.
    SkipCd(0, false);
    return;
  }
  // All parts move together, so they stay one part time apart.
  for (int64_t& due : item->containerCdPart) due -= span;
}

// Takes the end time in ticks, not a duration. A result of 0 means either that a free skip is
// available or that the time is already up.
int32_t MergeLogic::GetContainerTimePrice(int64_t containerCd) const {
  if (Seam<IBoardProfile>::Find() && Seam<IBoardProfile>::Find()->FreeCDChance() > 0) return 0;
  // Seconds bought by one diamond. The fallback of 1 also keeps a setting of 0 from causing a
  // division by zero.
  const int32_t perDiamond = MergeBaseSettingData::Instance && MergeBaseSettingData::Instance->SkipConfig > 0
                                 ? MergeBaseSettingData::Instance->SkipConfig
                                 : 1;
  const double remaining = static_cast<double>(containerCd - UtcTicks()) / kTicksPerSecond;
  if (remaining <= 0) return 0;
  // A started unit is charged in full: at 60 seconds per diamond, 61 seconds cost 2.
  return static_cast<int32_t>(std::ceil(remaining / perDiamond));
}

bool MergeLogic::IsContainerGroup(int32_t groupId) const {
  MergeDataManager* data = MergeDataManager::Instance;
  if (!data) return false;
  const int32_t top = data->GetGroupMaxLevel(groupId);
  // Starts at level 1, so a group whose level 0 alone is a generator does not count. One generator
  // level is enough for the whole group.
  for (int32_t level = 1; level <= top; ++level)
    if (data->GetContainerConfig(groupId, level)) return true;
  return false;
}

// Looks at unlocked items on the board and in the bag. Levels 2, 4 and 4 give a count of 3, a
// highest level of 4 and two items at that level.
void MergeLogic::GetContainerInfo(int32_t groupId, int32_t& containerCount, int32_t& maxCount,
                                  int32_t& maxContainerLevel) const {
  containerCount = 0;
  maxCount = 0;
  maxContainerLevel = 0;
  for (bool bag : {false, true})
    for (int32_t x = 0; x < BlockCountX; ++x)
      for (int32_t y = 0; y < BlockCountY; ++y) {
        MergeItemPtr item = GetMergeItem(x, y, bag);
        if (!item || item->groupId != groupId || item->GetLockType() != UserMergeData::LockType::Normal) continue;
        ++containerCount;
        if (item->mergeLevel > maxContainerLevel) {
          maxContainerLevel = item->mergeLevel;
          // A higher level restarts the count at 1, because the items counted so far are no longer
          // at the top.
          maxCount = 1;
        } else if (item->mergeLevel == maxContainerLevel) {
          ++maxCount;
        }
      }
}

// Gives the group of the first source in the config list, or -1 when there is none; further
// sources are ignored.
int32_t MergeLogic::GetFromContainer(int32_t mergeId) const {
  if (!MergeDataManager::Instance) return -1;
  std::vector<int32_t> from = MergeDataManager::Instance->GetFromList(mergeId / 100, mergeId % 100, true);
  return from.empty() ? -1 : from.front() / 100;
}

// Despite the name this is the highest level the player has at least seen. State 1 is enough here,
// while GetMaxInfoLevel asks for 2.
int32_t MergeLogic::GetMinContainerLevel(int32_t groupId) const {
  if (!MergeDataManager::Instance) return 0;
  for (int32_t level = MergeDataManager::Instance->GetGroupMaxLevel(groupId); level >= 0; --level)
    if (GetUserMergedInfo(groupId, level) > 0) return level;
  return 0;
}

int32_t MergeLogic::GetMinContainerLevel() const {
  // The smallest of the five groups' highest seen levels, so it shows how far the least developed
  // one has come. The starting value is replaced by the first group unless its level is greater.
  int32_t result = 9999;
  for (int32_t g : {0, 3, 6, 9, 15}) result = std::min(result, GetMinContainerLevel(g));
  return result;
}

// Decides whether an item may be sold. Passing states and special kinds are refused first, then
// plain items and generators follow separate rules.
bool MergeLogic::CanRemove(const UserMergeData::MergeItem& item) const {
  MergeDataManager* data = MergeDataManager::Instance;
  if (!data) return false;
  if (item.lockLevel > 0 || item.giftLock || item.giftCd > 0 || item.rewardCd > 0 || item.rewardFromId > 0)
    return false;
  if (item.GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) return false;
  if (GameUtils::IsSpContainerContainerGroup(item.groupId)) return false;
  const int32_t playerLevel = Seam<IBoardProfile>::Find() ? Seam<IBoardProfile>::Find()->MergeLevel() : 0;
  // Base generators can be sold from player level 11 on, and then not while a charge is pending.
  if (IsBase(item.groupId) && (playerLevel < 11 || !item.containerCdPart.empty())) return false;
  const int32_t top = data->GetGroupMaxLevel(item.groupId);
  if (!IsContainerGroup(item.groupId)) {
    // Of the special items just the infinite heart can be sold, and then below its top level and
    // after the player has used one. Without a profile the answer is no.
    if (const auto* special = data->GetSpecialConfig(item.groupId, item.mergeLevel)) {
      if (special->item != MergeData::SpecialGameItem::InfiniteHeart) return false;
      return item.mergeLevel < top && Seam<IBoardProfile>::Find() && Seam<IBoardProfile>::Find()->UsedInfiniteHeart();
    }
    if (data->GetGiftConfig(item.groupId, item.mergeLevel) || data->GetCollectConfig(item.groupId, item.mergeLevel))
      return false;
    // What is left are plain merge items, which have no further condition.
    return true;
  }
  // A generator below the top level can go once the player has owned the top one. Otherwise the
  // config must list a source group for it.
  if (item.mergeLevel < top && GetUserMergedInfo(item.groupId, top) > 1) return true;
  return !data->GetFromGroupList(item.groupId).empty();
}

}  // namespace lk
