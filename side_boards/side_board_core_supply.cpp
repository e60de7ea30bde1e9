// What comes onto every side board and what leaves it by a tap: new items with their producer or
// gift state, where they land, gifts that hand out their products, and resource items paid into
// the player's currencies.
#include "board/config/merge_data_manager.h"
#include "economy/heart_manager.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "side_boards/side_board_core.h"
#include "side_boards/side_board_items.h"

namespace lk::sideboards {

namespace {
const MergeDataManager* Config() { return MergeDataManager::Instance; }
void GA(const std::string& name) {
  if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) a->GALogEvent(name);
}
}  // namespace

// The tutorial step is looked up when the animation ends, not when the callback is built, so a
// step that changed in between is judged as it then stands. The cell is captured by value and no
// board pointer is held. Boards whose policy ignores the tutorial get an empty function.
std::function<void()> SideBoardCore::LandingCompletion(Position cell) const {
  if (!m_policy.tutorialVetoes) return nullptr;
  return [cell] {
    IBoardTutorialStep* step = Seam<IBoardTutorialStep>::Find();
    if (step && step->CurrentKind() == IBoardTutorialStep::Kind::WaitingDoubleClickItem && step->CanClick(cell))
      step->CallBack();
  };
}

// Overwrites the cell without taking its former item out of the count, so an occupied cell has to
// go through SetMergeItem. A groupId of -1 clears the cell.
void SideBoardCore::AddMergeItem(Position position, int32_t groupId, int32_t mergeLevel) {
  if (!position.IsAvailable()) return;
  if (groupId == -1) {
    userMergeData->mergeItems(position.x, position.y) = nullptr;
    return;
  }
  auto item = std::make_shared<UserMergeData::MergeItem>(groupId, mergeLevel);
  // Without a loaded configuration the item is still placed and counted, but gets no producer or
  // gift state.
  if (Config()) SetUpNewItem(*item, *Config(), UtcNowTicks());
  userMergeData->mergeItems(position.x, position.y) = item;
  AddItemCount(item->MergeId(), 1);
  SetUserMergedInfo(groupId, mergeLevel, 2);
}

// The old item leaves the count before AddMergeItem overwrites it. With groupId -1 this empties
// the cell and keeps the count right.
void SideBoardCore::SetMergeItem(Position position, int32_t groupId, int32_t mergeLevel) {
  if (!position.IsAvailable()) return;
  const MergeItemPtr old = userMergeData->mergeItems(position.x, position.y);
  if (old) RemoveItemCount(old->MergeId(), 1);
  AddMergeItem(position, groupId, mergeLevel);
}

// Places an existing item as it is: its products and timers are kept and no discovery is recorded,
// unlike the overload that builds a new one. A null item empties the cell.
void SideBoardCore::SetMergeItem(Position position, MergeItemPtr item) {
  if (!position.IsAvailable()) return;
  const MergeItemPtr old = userMergeData->mergeItems(position.x, position.y);
  userMergeData->mergeItems(position.x, position.y) = item;
  if (old) RemoveItemCount(old->MergeId(), 1);
  if (item) AddItemCount(item->MergeId(), 1);
}

std::vector<int32_t> SideBoardCore::GetGiftProducts(const MergeData::GiftItem& gift) const {
  return GiftProductList(gift);
}

Position SideBoardCore::GetNearestEmptyPos(Position target) const {
  Position best = Position::UnAvailablePos;
  int32_t bestDistance = INT32_MAX;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      if (!HasGridDatas(x, y)) continue;
      const MergeItemPtr& item = userMergeData->mergeItems(x, y);
      // A placeholder counts as empty too: an unlocked item with group -1 and no rewardFromId.
      if (item && !(item->lockLevel == 0 && item->groupId == -1 && item->rewardFromId < 1)) continue;
      const int32_t d = Position::GetSqrtDistance(Position(x, y), target);
      // The strict comparison gives ties to the cell scanned first, which is the lower x, then the
      // lower y.
      if (d < bestDistance) {
        bestDistance = d;
        best = Position(x, y);
      }
    }
  return best;
}

// Hands out one product per call. The gift stays on the board until its list runs out, and a
// refused call leaves the list untouched.
bool SideBoardCore::GiftProduce(Position giftPos) {
  const MergeItemPtr item = GetAreaItem(giftPos);
  if (!item || item->lockLevel != 0 || item->rewardCd > 0 || item->giftLock || item->giftCd > 0 ||
      item->products.empty())
    return false;
  if (!Config() || !Config()->GetGiftConfig(item->groupId, item->mergeLevel)) return false;
  // The gift still occupies its own cell here, so on a full board even its last product is
  // refused.
  const Position landing = GetNearestEmptyPos(giftPos);
  if (!landing.IsAvailable()) {
    ShowTip("tip_boardisfull", giftPos, "ContainerNotGenerate", "sound_genfail");
    mergeView->OnAreaFull();
    return false;
  }
  const int32_t product = item->products.front();
  // A product id packs group and level: 1203 gives group 12, level 3.
  AddMergeItem(landing, product / 100, product % 100);
  item->products.erase(item->products.begin());
  // The tutorial checks the tapped cell, so the callback gets the gift's position and not the
  // landing cell.
  mergeView->RefreshProduce(giftPos, landing, LandingCompletion(giftPos));
  if (!item->products.empty()) return true;
  if (Config()->GetGroupMaxLevel(item->groupId) > 0) GA("ExplodeGiftID:" + std::to_string(item->MergeId()));
  const std::string icon = Config()->GetItemIcon(item->MergeId());
  SetMergeItem(giftPos, MergeItemPtr());
  mergeView->RefreshItem(giftPos.x, giftPos.y);
  mergeView->PlayEffect("Effect_" + icon, giftPos);
  return true;
}

// Ends the wait and readies the gift for GiftProduce. A gift above level 0 draws its products
// anew, while one at level 0 keeps the list it has unless that is empty.
void SideBoardCore::OpenGift(Position position) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item) return;
  item->giftCd = 0;
  item->giftLock = false;
  if (item->mergeLevel > 0 || item->products.empty())
    if (const MergeData::GiftItem* gift = Config() ? Config()->GetGiftConfig(item->groupId, item->mergeLevel) : nullptr)
      item->products = GetGiftProducts(*gift);
  mergeView->PlayGiftOpenEnd(position.x, position.y);
  m_hasUnlockingGift = false;
}

// A false result means nothing was changed or paid: the checks all come before the item is taken
// off the board.
bool SideBoardCore::CollectResource(Position position) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item || item->GetLockType() != UserMergeData::LockType::Normal || item->rewardCd > 0 || !Config()) return false;
  const MergeData::CollectItem* collect = Config()->GetCollectConfig(item->groupId, item->mergeLevel);
  if (!collect) return false;
  static const char* kTypeNames[] = {"Coin", "Diamond", "Exp", "Energy", "BP", "Star"};
  const auto t = static_cast<int32_t>(collect->type);
  // The enum value indexes the name table, so the table has to follow the order of CollectType.
  // Values outside it are logged as "Unknown".
  GA(std::string("ResourceItem:Use:") + (t >= 0 && t < 6 ? kTypeNames[t] : "Unknown") + ":" +
     std::to_string(item->mergeLevel));
  // The cell is emptied first, but the local pointer keeps the item alive for the CollectItem call
  // on the view below.
  SetMergeItem(position, MergeItemPtr());
  auto completion = [] {
    IBoardTutorialStep* step = Seam<IBoardTutorialStep>::Find();
    if (step && step->CurrentKind() == IBoardTutorialStep::Kind::WaitingDoubleClickItem) step->CallBack();
  };
  // Credited here, once: the flight only shows the currency arriving, and a board left while it
  // flies has already paid.
  LocalUser* user = LocalUser::Current;
  switch (collect->type) {
    case MergeData::CollectType::Coin:
      if (user) user->AddCoin(collect->count, "CollectItem", false);
      mergeView->PlayCollectResEffect(position, CollectRewardType::Coin, collect->count, completion);
      break;
    case MergeData::CollectType::Diamond:
      if (user) user->AddMoney(collect->count, "CollectItem");
      mergeView->PlayCollectResEffect(position, CollectRewardType::Diamond, collect->count, completion);
      break;
    case MergeData::CollectType::Exp:
      if (user) user->AddMergeExp(collect->count, "CollectItem", false);
      mergeView->PlayCollectResEffect(position, CollectRewardType::Exp, collect->count, completion);
      break;
    case MergeData::CollectType::Energy:
      HeartManager::AddHeart(collect->count, "EnergyItem", false);
      mergeView->PlayCollectResEffect(position, CollectRewardType::Heart, collect->count, completion);
      break;
    default:
      break;
  }
  mergeView->CollectItem(*item, position);
  Select(Position::UnAvailablePos, false);
  return true;
}

}  // namespace lk::sideboards
