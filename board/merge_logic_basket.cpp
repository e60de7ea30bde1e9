// Generator baskets on the board: gathering a group's generators into its basket with flying
// icons, choosing the active generator, taking one back out, the daily reset of the active
// generators and the one-time grant of the baskets.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/basket_seams.h"
#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "shell/global_vars.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"

namespace lk {

namespace {

constexpr const char* kTag = "MergeLogic";
constexpr const char* kFlyObject = "Effect_CollectFly";
constexpr const char* kFlyAgile = "CollectElement";
// Merge ids pack group and level as group * 100 + level, the split that BuyBubble undoes with /
// 100 and % 100, so 5400 is group 54 at level 0.
constexpr int32_t kBasketId = 5400;
constexpr int32_t kGrantedBaskets = 6;

using ItemPtr = UserMergeData::MergeItemPtr;

// The pooled fly object under the agile player; a flight that cannot be shown lands at once.
void PlayOwnFlight(BasketFlight flight) {
  // Without a current state, an AgileDB or the agile itself no prefab is requested, so fly stays
  // null and the fallback below runs.
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  AgileDB* db = AgileDB::Instance();
  engine::GameObject* fly = nullptr;
  if (state && db && db->GetAgile(kFlyAgile))
    fly = state->Pool().CreatePrefab(kFlyObject, SceneObjectPool::CacheLevel::NoRelease, true);
  if (!fly) {
    GameDebug::LogError(kTag, std::string("Can't fly ") + kFlyObject + " with " + kFlyAgile + ", counted as landed");
    // The callback has to run here too: the last flight of a gathering carries the refresh of the
    // basket cell, which would otherwise keep its old picture.
    if (flight.onComplete) flight.onComplete();
    return;
  }
  if (engine::Transform* elem = fly->transform()->Find("Ani/GameElem"))
    AppExtensions::SetSprite(elem->gameObject()->GetComponent<engine::SpriteRenderer>(), flight.icon);
  fly->SetActive(false);
  auto& agile = AgileManager::Mode1(kFlyAgile).Object(fly);
  // For most flights of a gathering onComplete is empty; only the one picked in
  // OneClickMergeAllBagItem has work to do on landing.
  agile.SetTimeScale(0.5f).MoveFromTo(flight.from, flight.to).OnAllComplete(std::move(flight.onComplete));
  agile.Play();
}

// The flight is moved into exactly one of the two players, so its completion callback is handed on
// once.
void PlayFlight(BasketFlight flight) {
  if (Seam<IBasketFlightPlayer>::Find())
    Seam<IBasketFlightPlayer>::Find()->Play(std::move(flight));
  else
    PlayOwnFlight(std::move(flight));
}

// Accepts 0 to size - 1. A negative index and any index into an empty basket are refused, so
// callers can cast to size_t and index the list after this check.
bool InList(const UserMergeData::ContainerBag& bag, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(bag.mergeItemList.size());
}

}  // namespace

// pos is the cell of the basket itself. Everything of the basket's group on the board and in the
// bag moves into it, then the basket merges its content once, and only then the icons start to
// fly.
void MergeLogic::OneClickMergeAllBagItem(Position pos) {
  if (!userMergeData || !pos.IsAvailable()) return;
  const ItemPtr basket = GetAreaItem(pos.x, pos.y);
  // A negative containerBagGroupId means that the item is not a basket.
  if (!basket || basket->containerBagGroupId < 0) return;
  auto bag = userMergeData->GetContainerBag(basket->containerBagGroupId);
  if (!bag) return;
  const int32_t group = bag->bagGroupId;
  // Both lists are taken before anything moves, because the take step empties the very cells that
  // the search looks at.
  const std::vector<Position> boardCells = GetItemPosByGroup(group, false);
  const std::vector<Position> bagSlots = GetItemPosByGroup(group, true);
  if (boardCells.empty() && bagSlots.empty()) return;

  // The data changes at once; the flights only show them, so they start once the basket merged.
  std::vector<BasketFlight> flights;
  const engine::Vector3 to = mergeView ? mergeView->GetGridPos(pos.x, pos.y) : engine::Vector3{};
  // Moves one item: build its flight, add it to the basket, then clear its cell. The local item
  // pointer keeps the item alive after the cell is cleared. A cell that turns out empty adds no
  // flight.
  auto take = [&](Position cell, bool inBag, engine::Vector3 from) {
    const ItemPtr item = GetMergeItem(cell.x, cell.y, inBag);
    if (!item) return;
    BasketFlight flight;
    flight.icon = MergeDataManager::Instance ? MergeDataManager::Instance->GetItemIcon(item->groupId, item->mergeLevel)
                                             : std::string();
    flight.from = from;
    flight.to = to;
    bag->AddMergeItem(*item);
    SetMergeItem(cell, nullptr, inBag);
    if (mergeView) {
      if (inBag)
        mergeView->RefreshBag(cell);
      else
        mergeView->RefreshItem(cell);
    }
    flights.push_back(std::move(flight));
  };
  for (Position cell : boardCells)
    take(cell, false, mergeView ? mergeView->GetGridPos(cell.x, cell.y) : engine::Vector3{});
  // Counted from the flights and not from boardCells, since empty cells are skipped. Board flights
  // hold the indexes below this number and bag flights follow them.
  const size_t boardFlights = flights.size();
  if (!bagSlots.empty()) {
    // Bag slots have no place on the board view, so all their icons start from the bag button, or
    // from the default vector when no window answers.
    const engine::Vector3 button =
        Seam<IBasketWindows>::Find() ? Seam<IBasketWindows>::Find()->GetBagBtnPos() : engine::Vector3{};
    for (Position slot : bagSlots) take(slot, true, button);
    if (Seam<IBoardWindows>::Find()) Seam<IBoardWindows>::Find()->MenuOnPushToBag(true);
  }
  // Runs after the last item was added so that one pass sees the whole content. The result only
  // decides whether the merge effect is shown on landing.
  const bool merged = bag->AutoMerge();
  // Also protects the index below: with no flights, size() - 1 would wrap around to a huge
  // unsigned value.
  if (flights.empty()) return;

  // The last board flight finishes the gathering, or the last bag flight when none came from the board.
  const size_t last = boardFlights > 0 ? boardFlights - 1 : flights.size() - 1;
  // Runs when the icon lands, which may be after the board was closed. It therefore captures plain
  // values and looks up the logic and its view again instead of keeping this.
  flights[last].onComplete = [pos, merged] {
    MergeLogic* logic = MergeLogic::Instance;
    if (!logic || !logic->mergeView) return;
    logic->mergeView->RefreshItem(pos);
    if (merged) logic->mergeView->PlayBlockEffect(pos.x, pos.y, "Effect_Container_Merge", true, false, nullptr);
    logic->mergeView->PlayBlockAnimation(pos.x, pos.y, "Ani_ContainerClick");
  };
  // The callback must be attached before this loop, as each flight is moved away here and a flight
  // that cannot be shown calls it immediately.
  for (auto& flight : flights) PlayFlight(std::move(flight));
}

// Choosing the entry that is already active does nothing, so the change effect is not replayed.
void MergeLogic::SelectBasketItem(int32_t bagGroupId, int32_t index) {
  auto bag = userMergeData ? userMergeData->GetContainerBag(bagGroupId) : nullptr;
  if (!bag || index == bag->curSelectIndex) return;
  if (!InList(*bag, index)) {
    GameDebug::LogError(kTag, "SelectBasketItem: no entry " + std::to_string(index) + " in the basket of group " +
                                  std::to_string(bagGroupId));
    return;
  }
  const ItemPtr generator = bag->GetItem(index);
  // Only an entry with a container config can become the active generator; for others the old
  // choice stays.
  if (!MergeDataManager::Instance ||
      !MergeDataManager::Instance->GetContainerConfig(generator->groupId, generator->mergeLevel))
    return;
  bag->curSelectIndex = index;
  if (mergeView) mergeView->PlayChangeContainerBagItem(m_selectPos.x, m_selectPos.y);
}

// All checks come before the first change, so a bad index, a basket that is not on the board or a
// full board leaves basket and board as they were.
void MergeLogic::PopOutBasketItem(int32_t bagGroupId, int32_t index) {
  auto bag = userMergeData ? userMergeData->GetContainerBag(bagGroupId) : nullptr;
  if (!bag) return;
  if (!InList(*bag, index)) {
    GameDebug::LogError(kTag, "PopOutBasketItem: no entry " + std::to_string(index) + " in the basket of group " +
                                  std::to_string(bagGroupId));
    return;
  }
  // A copy of the pointer, not a reference into the list, because the list entry is erased further
  // down.
  const ItemPtr generator = bag->mergeItemList[static_cast<size_t>(index)];
  Position basketCell = Position::UnAvailablePos;
  // The break leaves only the inner loop; the condition on basketCell ends the outer one. The
  // basket's cell is needed as the starting point for the nearest empty cell.
  for (int32_t x = 0; x < BlockCountX && !basketCell.IsAvailable(); ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      const ItemPtr item = GetAreaItem(x, y);
      if (item && item->containerBagGroupId == bagGroupId) {
        basketCell = Position(x, y);
        break;
      }
    }
  if (!basketCell.IsAvailable()) {
    GameDebug::LogError(kTag, "PopOutBasketItem: the basket of group " + std::to_string(bagGroupId) +
                                  " is not on the board; nothing is taken out");
    return;
  }
  // The generator goes onto the board, so only board cells count, whichever page is shown.
  const Position target = GetNearestEmptyPos(basketCell, false);
  if (!target.IsAvailable()) return;

  // Erasing an entry moves the later ones down by one. With entry 3 active and entry 1 taken out,
  // the active index becomes 2 and still means the same generator.
  if (index < bag->curSelectIndex)
    bag->curSelectIndex = std::max(0, bag->curSelectIndex - 1);
  else if (bag->curSelectIndex < 0)
    bag->curSelectIndex = 0;
  SetMergeItem(target, generator, false);
  bag->mergeItemList.erase(bag->mergeItemList.begin() + index);

  if (mergeView) {
    if (m_selectPos.IsAvailable()) mergeView->RefreshItem(m_selectPos);
    mergeView->RefreshItem(target);
  }
  if (Seam<IBasketWindows>::Find()) Seam<IBasketWindows>::Find()->RefreshBasketBoard();
  BoardShell::LogEvent("ContainerBasket:ThrowOut");
}

// Runs once per setting of the flag: it returns while the flag is set and sets it before the work,
// so repeated calls change nothing until the flag is cleared.
void MergeLogic::ResetContainerBasket() {
  if (GlobalVars::ResetContainerBagPerDay()) return;
  GlobalVars::SetResetContainerBagPerDay(true);
  if (userMergeData)
    for (const auto& bag : userMergeData->containerBag) {
      // A basket whose first entry is active is left alone, even if that entry holds no products.
      if (bag->curSelectIndex == 0) continue;
      for (size_t i = 0; i < bag->mergeItemList.size(); ++i) {
        const ItemPtr& generator = bag->mergeItemList[i];
        // The lowest entry that still has products or refill products wins. With entry 2 active,
        // entry 0 empty and entry 1 stocked, entry 1 becomes active; if none is stocked, the
        // choice stays.
        if (!generator->products.empty() || !generator->refillProducts.empty()) {
          bag->curSelectIndex = static_cast<int32_t>(i);
          break;
        }
      }
    }
  RefreshArea();
}

void MergeLogic::SendContainerBasket() {
  // Marks the user as having the baskets before the reward is accepted. This method does not test
  // the flag, so a caller that wants a single grant has to check it first.
  GlobalVars::SetGotBasketUser(true);
  MergeReward reward;
  reward.type = MergeReward::RewardType::MergeItem;
  reward.count = kGrantedBaskets;
  reward.mergeId = kBasketId;
  reward.Accept("ContainerBasket");
  if (Seam<IBoardRewardPopup>::Find()) Seam<IBoardRewardPopup>::Find()->Finished();
  if (IsPlaying() && Seam<IBoardScreens>::Find()) Seam<IBoardScreens>::Find()->RefreshGiftBtn(false);
}

}  // namespace lk
