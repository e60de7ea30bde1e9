// Lost generator pieces. Material is weighed in units in which a generator of level k counts 2^k,
// so merging never changes the weight; what a player should have received of a chain is compared
// with what the player holds or will still receive, and a shortfall is handed back.
#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/config/merge_data_manager.h"
#include "board/merge_level_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "framework/game_debug.h"
#include "progression/chains/chain_seams.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/store/container_store_manager.h"
#include "progression/tasks/main_task_manager.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"
#include "shell/shell_seams.h"

namespace lk {

namespace {

constexpr const char* kRecoveryTag = "Recovery";

// A merge id is the group times 100 plus the level, so 503 is group 5 at level 3 and weighs 2^3 =
// 8. An id of another group weighs 0, so callers can pass in mixed lists without sorting them
// first.
int64_t Weight(int32_t mergeId, int32_t g) {
  if (mergeId < 0 || mergeId / 100 != g) return 0;
  const int32_t level = mergeId % 100;
  // Levels from 62 up weigh nothing, which keeps the shift inside a signed 64-bit value.
  return level >= 0 && level < 62 ? (int64_t{1} << level) : 0;
}

// Products are weighed by their own ids, so an item of another group still adds the pieces of g it
// carries. An item of g at level 2 that carries one level 0 piece of g weighs 4 + 1 = 5.
int64_t ItemWeight(const UserMergeData::MergeItem& item, int32_t g) {
  int64_t w = item.groupId == g ? Weight(item.MergeId(), g) : 0;
  for (int32_t product : item.products) w += Weight(product, g);
  return w;
}

// The count multiplies the main item and each product's value multiplies that product. Two level 1
// pieces with a level 0 product of value 3 give 2 * 2 + 1 * 3 = 7.
int64_t RewardWeight(const MergeReward& reward, int32_t g) {
  if (reward.type != MergeReward::RewardType::MergeItem) return 0;
  int64_t w = Weight(reward.mergeId, g) * reward.count;
  for (const auto& product : reward.products)
    if (product) w += Weight(product->mergeId, g) * product->value;
  return w;
}

}  // namespace

// What one pass reads for every tree: the configured tasks by id (the configuration holds
// thousands) and the starting board, each found once.
struct NewChainManager::RecoveryContext {
  // Raw pointers into the list of MergeTaskManager, so a context must not be kept beyond the call
  // or pass it was made for.
  std::unordered_map<int32_t, const MergeTask::TaskItem*> tasks;
  std::shared_ptr<UserMergeData> start;

  RecoveryContext() {
    if (MergeTaskManager::Instance && MergeTaskManager::Instance->mergeTask)
      for (const auto& task : MergeTaskManager::Instance->mergeTask->taskItems)
        if (task) tasks.try_emplace(task->id, task.get());  // the first of a repeated id, as a lookup finds it
    // A played board stands without the starting one: its generators are then weighed by what
    // the board and the tasks hold.
    try {
      start = UserMergeData::LoadAreaData();
    } catch (const std::exception& e) {
      GameDebug::LogError(kRecoveryTag, std::string("MergeAreaData, the starting board, does not read; the recovery "
                                                    "leaves it out: ") +
                                            e.what());
    }
  }

  // An id with no configured task adds nothing, and an id listed twice is weighed twice.
  int64_t TaskListWeight(const std::vector<int32_t>& taskIds, int32_t g) const {
    int64_t w = 0;
    for (int32_t id : taskIds) {
      auto it = tasks.find(id);
      if (it == tasks.end()) continue;
      for (const auto& reward : it->second->rewards)
        if (reward) w += RewardWeight(*reward, g);
    }
    return w;
  }
  int64_t GroupsWeight(const std::vector<std::shared_ptr<MergeTask::TaskGroup>>& groups, int32_t g) const {
    int64_t w = 0;
    for (const auto& group : groups)
      if (group) w += TaskListWeight(group->tasks, g);
    return w;
  }
};

// The forms without a context build one for the single call, which walks the whole task list and
// loads the starting board. Code that loops over trees should share one context, as
// TryRecoveryContainers does.
int64_t NewChainManager::RecoveryHeld(int32_t g) { return RecoveryHeld(g, RecoveryContext()); }

int64_t NewChainManager::RecoveryNeed(int32_t g, int32_t playerLevel, int32_t startDisuseLevel) {
  return RecoveryNeed(g, playerLevel, startDisuseLevel, RecoveryContext());
}

// Adds what the player has in hand to what unfinished main chapters will still pay. The container
// store is not searched here, which is why TryRecoveryContainers passes over a tree whose
// generator lies there.
int64_t NewChainManager::RecoveryHeld(int32_t g, const RecoveryContext& ctx) {
  int64_t held = 0;
  MergeLogic* logic = MergeLogic::Instance;
  if (logic && logic->userMergeData) {
    const UserMergeData& data = *logic->userMergeData;
    for (const auto& pending : data.rewardItems) {
      if (!pending) continue;
      held += Weight(pending->mergeId, g);
      for (int32_t product : pending->products) held += Weight(product, g);
    }
    for (int32_t x = 0; x < MergeLogic::BlockCountX; ++x)
      for (int32_t y = 0; y < MergeLogic::BlockCountY; ++y) {
        if (const auto item = logic->GetAreaItem(x, y)) held += ItemWeight(*item, g);
        if (const auto item = logic->GetBagItem(x, y)) held += ItemWeight(*item, g);
      }
    // Generators kept in a basket are the player's as much as those on the board.
    for (const auto& basket : data.containerBag) {
      if (!basket) continue;
      for (const auto& item : basket->mergeItemList)
        if (item && item->groupId == g) held += ItemWeight(*item, g);
    }
  }
  if (!LocalUser::Current->FinishMainChapter() && MergeTaskManager::Instance && MergeTaskManager::Instance->mergeTask) {
    // With current chapter 3, chapter 2 adds nothing, chapter 3 adds its open groups and chapter 4
    // adds its full configured rewards. RecoveryNeed counts all three, so the pieces chapter 2
    // paid must turn up among the player's items.
    const int32_t current = MainTaskManager::Instance ? MainTaskManager::Instance->GetCurrentChapterId() : 0;
    for (const auto& chapter : MergeTaskManager::Instance->mergeTask->taskChapters) {
      if (!chapter || chapter->chapterId < current) continue;
      if (chapter->chapterId == current) {
        // The open groups have lost their finished tasks; those rewards were paid already.
        if (MainTaskManager::Instance) held += ctx.GroupsWeight(MainTaskManager::Instance->userData().groups, g);
      } else {
        held += ctx.GroupsWeight(chapter->groups, g);
      }
    }
  }
  return held;
}

// P is the player's level and s the level at which the tree starts. The result is the weight the
// chain should have given by level P, in the same unit as RecoveryHeld, so the two can be
// subtracted.
int64_t NewChainManager::RecoveryNeed(int32_t g, int32_t P, int32_t s, const RecoveryContext& ctx) {
  const ChainSettingData* settings = ChainSettingData::Instance.get();
  const ChainSettingData::ChainTree* tree = settings ? settings->GetTree(g) : nullptr;
  const int32_t L = P - s;
  const std::vector<ChainSettingData::ContainerLevelReward> empty;
  const auto& R = settings ? settings->GetLevelRewards(tree) : empty;
  // Past the end of the reward rows the separate sources no longer matter: the player is due one
  // generator of the top level. With s = 10, five rows and P = 15, L is 5, and a top level of 8
  // makes the need 2^8 = 256.
  if (L >= static_cast<int32_t>(R.size())) {
    const int32_t top = MergeDataManager::Instance ? MergeDataManager::Instance->GetGroupMaxLevel(g) : 0;
    return top >= 0 && top < 62 ? (int64_t{1} << top) : 0;
  }
  int64_t need = 0;
  if (const auto& start = ctx.start) {
    for (int32_t x = 0; x < MergeLogic::BlockCountX; ++x)
      for (int32_t y = 0; y < MergeLogic::BlockCountY; ++y)
        if (start->mergeItems.Contains(x, y))
          if (const auto& item = start->mergeItems(x, y)) need += ItemWeight(*item, g);
  }
  int32_t C = 0;
  if (MergeLevelManager* levels = MergeLevelManager::Instance()) {
    const auto& rows = levels->GetAllLevelConfig();
    C = static_cast<int32_t>(rows.size());
    if (s < C) {
      // The last row of the level table is left out, and so are the rows from P - 1 on. With 50
      // rows and P = 12, rows 0 to 10 are summed.
      const int32_t end = std::min(C - 1, P - 1);
      for (int32_t r = 0; r < end; ++r)
        if (rows[static_cast<size_t>(r)])
          for (const auto& reward : rows[static_cast<size_t>(r)]->rewards)
            if (reward) need += RewardWeight(*reward, g);
    }
  }
  // A chain that starts inside the level table is paid by that table first, so its own rows count
  // from level C + 1. With C = 50 and s = 45, i starts at 6, which is level 51. A chain that
  // starts at C or later counts its rows from 0.
  for (int32_t i = s < C ? C - s + 1 : 0; i <= L && i < static_cast<int32_t>(R.size()); ++i) {
    if (i < 0) continue;
    for (const auto& piece : R[static_cast<size_t>(i)].rewards)
      if (piece.level >= 0 && piece.level < 62) need += (int64_t{1} << piece.level) * piece.count;
  }
  // Chapters are weighed in full whether finished or not, because RecoveryHeld adds back the part
  // that is still to be paid.
  if (MergeTaskManager::Instance && MergeTaskManager::Instance->mergeTask)
    for (const auto& chapter : MergeTaskManager::Instance->mergeTask->taskChapters)
      if (chapter) need += ctx.GroupsWeight(chapter->groups, g);
  return need;
}

// Weighs each started tree and hands back what is missing. The flag goes up before the first
// check, so later calls return at once even if this one found no settings.
void NewChainManager::TryRecoveryContainers() {
  if (recoveryRan) return;
  recoveryRan = true;
  const ChainSettingData* settings = ChainSettingData::Instance.get();
  if (!settings) return;
  const int32_t P = LocalUser::Current->MergeLevel;
  std::vector<std::shared_ptr<MergeReward>> rewards;
  const RecoveryContext ctx;
  for (const auto& tree : settings->chainTree) {
    const int32_t g = tree.containerGroupId;
    const int32_t s = tree.startDisuseLevel;
    if (P < s) continue;
    const UserChain* chain = FindChain(g);
    if (!chain) continue;
    // A record made after the chain had started, and no level-up since.
    if (s >= 1 && chain->startLevel >= s && P <= chain->startLevel) continue;
    if (const ContainerStoreManager* store = ContainerStoreManager::Instance) {
      const auto* entry = store->GetItem(g);
      // A generator resting in the store is missing from RecoveryHeld and would otherwise be taken
      // for lost.
      if (entry && entry->itemState == IChainContainerStore::ItemState::InStore && entry->HasItem()) continue;
    }
    const std::string head = "分组" + std::to_string(g) + "等级：" + std::to_string(P);
    const int64_t H = RecoveryHeld(g, ctx);
    GameDebug::Log(kRecoveryTag, head + "场上:" + std::to_string(H) + "个");
    const int64_t N = RecoveryNeed(g, P, s, ctx);
    GameDebug::Log(kRecoveryTag, head + "需要:" + std::to_string(N) + "个");
    int64_t D = N - H;
    GameDebug::Log(kRecoveryTag, head + "放出:" + std::to_string(D) + "个");
    // A surplus is left alone; the pass adds pieces but takes none away.
    if (D <= 0) continue;
    GameDebug::LogError(kRecoveryTag, head + "容器丢失");
    if (IShellAnalytics* analytics = Seam<IShellAnalytics>::Find()) {
      analytics->GALogEvent("ContainerLost:" + std::to_string(g));
      analytics->AppLogEvent("ContainerLost:" + std::to_string(g), {});
    }
    if (IChainEventAnalytics* events = Seam<IChainEventAnalytics>::Find())
      events->Track_container_lost(g, P, static_cast<int32_t>(H), static_cast<int32_t>(N));
    // Splits the shortfall into powers of two, largest first, so few pieces are handed out. A
    // shortfall of 13 becomes levels 3, 2 and 0, which weigh 8 + 4 + 1.
    while (D > 0) {
      int32_t k = 0;
      while (k < 61 && (int64_t{1} << (k + 1)) <= D) ++k;
      D -= int64_t{1} << k;
      auto reward = std::make_shared<MergeReward>();
      reward->type = MergeReward::RewardType::MergeItem;
      reward->count = 1;
      reward->mergeId = MergeDataManager::GetMergeId(g, k);
      rewards.push_back(std::move(reward));
    }
  }
  // Pieces are handed out after the last tree is weighed, so the board is not changed while it is
  // being measured.
  if (MergeLogic* logic = MergeLogic::Instance)
    for (auto& reward : rewards) logic->AddRewardItem(reward, true, "");
}

}  // namespace lk
