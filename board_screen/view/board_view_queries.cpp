/*
 * Answers read-only questions about the board, its tasks and its resources from the live
 * MergeLogic state. Questions about which groups lie on the board share one scan of the cells,
 * which a Pass keeps for as long as it lives. Without a Pass each such question walks the whole
 * board again. The scan state is plain globals with no locking, so calls must stay on one thread.
 */
#include "board_screen/view/board_view_queries.h"

#include <algorithm>
#include <bitset>

#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "shell/setting_records.h"
#include "ui/agile_db.h"

namespace lk {

namespace {
// Groups are below 100 (merge id = group x 100 + level).
constexpr size_t kGroups = 128;
struct Scan {
  std::bitset<kGroups> baskets, groups;
};
// Passes may nest; only the outermost one, where the depth leaves or returns to 0, drops the scan.
int g_passDepth = 0;
bool g_scanValid = false;
Scan g_scan;

// Guards the bitsets: test and set throw on an index of 128 or more, and a negative id would wrap
// to a huge one.
bool InGroups(int32_t g) { return g >= 0 && static_cast<size_t>(g) < kGroups; }

Scan ScanBoard() {
  Scan scan;
  ++BoardViewQueries::ScanCount;
  auto* logic = MergeLogic::Instance;
  if (!logic || !logic->userMergeData) return scan;
  for (int32_t x = 0; x < MergeLogic::BlockCountX; ++x) {
    for (int32_t y = 0; y < MergeLogic::BlockCountY; ++y) {
      auto item = logic->GetAreaItem(x, y);
      if (!item) continue;
      if (InGroups(item->groupId)) scan.groups.set(static_cast<size_t>(item->groupId));
      if (InGroups(item->containerBagGroupId)) scan.baskets.set(static_cast<size_t>(item->containerBagGroupId));
    }
  }
  return scan;
}

// Inside a Pass the first query scans and later ones reuse it, so board changes made meanwhile
// stay unseen until the outermost Pass ends. Outside, the returned reference is overwritten by the
// next call.
const Scan& Current() {
  static Scan once;
  if (g_passDepth > 0) {
    if (!g_scanValid) {
      g_scan = ScanBoard();
      g_scanValid = true;
    }
    return g_scan;
  }
  once = ScanBoard();
  return once;
}

bool Contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

BoardViewQueries::Pass::Pass() {
  if (g_passDepth++ == 0) g_scanValid = false;
}
BoardViewQueries::Pass::~Pass() {
  if (--g_passDepth == 0) g_scanValid = false;
}

bool BoardViewQueries::CanCollect(int32_t mergeId) {
  auto* logic = MergeLogic::Instance;
  return logic && logic->IsPlaying() && Contains(logic->CanCollectID, mergeId);
}

bool BoardViewQueries::CanFinishTask(int32_t mergeId) {
  auto* logic = MergeLogic::Instance;
  return logic && logic->IsPlaying() && Contains(logic->CanFinishID, mergeId);
}

bool BoardViewQueries::CanUnlockGrid(int32_t mergeId) {
  auto* logic = MergeLogic::Instance;
  return logic && logic->IsPlaying() && logic->CanUnlockGrid(mergeId);
}

bool BoardViewQueries::HasContainerBag(int32_t groupId) {
  if (!MergeLogic::Instance || !InGroups(groupId)) return false;
  return Current().baskets.test(static_cast<size_t>(groupId));
}

bool BoardViewQueries::BoardHoldsGroup(int32_t groupId) {
  if (!MergeLogic::Instance || !InGroups(groupId)) return false;
  return Current().groups.test(static_cast<size_t>(groupId));
}

std::shared_ptr<UserMergeData::ContainerBag> BoardViewQueries::GetContainerBag(int32_t bagGroupId) {
  auto* logic = MergeLogic::Instance;
  if (!logic || !logic->userMergeData) return nullptr;
  return logic->userMergeData->GetContainerBag(bagGroupId);
}

// Splits each id into group and level: 1203 with state 2 counts as level 3 of group 12, while
// state 1 is ignored. The result never drops below 1, even for a group with no entries.
int32_t BoardViewQueries::GetMaxInfoLevel(int32_t groupId) {
  auto* logic = MergeLogic::Instance;
  if (!logic || !logic->userMergeData) return 1;
  int32_t best = 1;
  for (const auto& [id, state] : logic->userMergeData->mergedInfos) {
    if (id / 100 == groupId && state >= 2) best = std::max(best, id % 100);
  }
  return best;
}

bool BoardViewQueries::IsBoosterModeOn() {
  if (Seam<IBoardScreenParts>::Find() && Seam<IBoardScreenParts>::Find()->IsBoosterOpen()) return true;
  return MergeLogic::Instance && MergeLogic::Instance->IsBoosterMode();
}

bool BoardViewQueries::HasAgile(const std::string& name) {
  AgileDB* db = AgileDB::Instance();
  return db && db->Contains(name);
}

bool BoardViewQueries::IsDisusedItem(int32_t groupId) {
  IChainProgress* progress = Seam<IChainProgress>::Find();
  return progress && progress->IsDisusedGroup(groupId);
}

}  // namespace lk
