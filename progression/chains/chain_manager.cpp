/*
 * Retires merge chains by the old rule: once the player's level reaches a tree's start level, its
 * generator group begins retiring, and it ends when the group's highest reached level meets its
 * top level. CheckDisuse starts a retirement and EndDisuseChain completes it, granting the
 * successor generator and a basket. The popup then waits for OnEndDisuseChain. Progress lives in
 * userData, which LoadData reads and OnUpdate writes back. The nested Seams class lets the board,
 * the tasks, the level gift and the records query this state without knowing the manager.
 */
#include "progression/chains/chain_manager.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board/main_road_seams.h"
#include "board/merge_level_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "progression/chains/chain_seams.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/store/container_store_manager.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"
#include "shell/shell_seams.h"

namespace lk {

namespace {

using State = ChainManager::DisuseState;
using StoreEntry = IChainContainerStore::ItemState;

const ChainSettingData* Settings() { return ChainSettingData::Instance.get(); }
// Missing settings count as the old rule.
bool IsNewRule() { return Settings() && Settings()->isNewRule; }

int32_t TopLevel(int32_t groupId) {
  return MergeDataManager::Instance ? MergeDataManager::Instance->GetGroupMaxLevel(groupId) : 0;
}
int32_t MaxInfoLevel(int32_t groupId) {
  return MergeLogic::Instance ? MergeLogic::Instance->GetMaxInfoLevel(groupId) : 0;
}

void GALogEvent(const std::string& name) {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->GALogEvent(name);
}
void TrackDisuseTree(int32_t groupId, std::string_view state, std::string_view type) {
  if (Seam<IChainEventAnalytics>::Find()) Seam<IChainEventAnalytics>::Find()->Track_disuse_tree(groupId, state, type);
}

bool Contains(const std::vector<int32_t>& list, int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Later tasks of each tree, read once per process from the chain record's text.
const std::vector<MergeTask::TaskItem>* LaterTasks(int32_t groupId) {
  static std::map<int32_t, std::vector<MergeTask::TaskItem>> later;
  static bool read = false;
  if (!read) {
    // Set before the read, so the record is read at most once, even if that read throws.
    read = true;
    std::map<int32_t, std::vector<MergeTask::TaskItem>> opening;
    NewChainManager::ReadChainTasks(later, opening);
  }
  auto it = later.find(groupId);
  return it == later.end() ? nullptr : &it->second;
}

}  // namespace

// The chain questions of the board, the task list, the level gift and the records, answered by
// the old rule while this manager exists.
class ChainManager::Seams : public IBoardChainRules,
                            public IMergeTaskChains,
                            public ILevelGiftChains,
                            public IChainProgress {
 public:
  explicit Seams(ChainManager& owner) : owner_(owner) {}
  // IBoardChainRules and IMergeTaskChains.
  bool IsNewRule() override { return false; }
  bool IsBaseContainer(int32_t groupId) override { return Settings() && Settings()->IsBaseContainer(groupId); }
  bool EndDisuseChain(int32_t groupId, int32_t level) override { return owner_.EndDisuseChain(groupId, level); }
  void OnEndDisuseChain() override { owner_.OnEndDisuseChain(); }
  void OnContainerLevelUp(int32_t) override {}
  StoreState GetItemState(int32_t groupId) override {
    const ContainerStoreManager* store = ContainerStoreManager::Instance;
    // A missing store is read as Using, which has no case of its own and so becomes None, like
    // each state the board does not distinguish.
    switch (store ? store->GetItemState(groupId) : IChainContainerStore::ItemState::Using) {
      case IChainContainerStore::ItemState::NewGrid:
        return StoreState::NewGrid;
      case IChainContainerStore::ItemState::OutStore:
        return StoreState::OutStore;
      case IChainContainerStore::ItemState::InStore:
        return StoreState::InStore;
      default:
        return StoreState::None;
    }
  }
  bool IsStoreActive() override {
    return ContainerStoreManager::Instance && ContainerStoreManager::Instance->IsActive();
  }
  void MoveToStore(int32_t groupId, int32_t x, int32_t y) override {
    if (ContainerStoreManager::Instance) ContainerStoreManager::Instance->MoveToStore(groupId, x, y);
  }
  float GetDifficultScore(int32_t groupId) override { return owner_.GetDifficultScore(groupId); }
  bool IsUserChain(int32_t groupId) override { return Contains(owner_.userData.chains, groupId); }
  bool IsDisuseTask(const MergeTask::TaskItem& task) override { return owner_.IsDisuseTask(task); }
  bool IsRealDisuseTask(const MergeTask::TaskItem& task) override { return owner_.IsRealDisuseTask(task); }
  bool GetTree(int32_t groupId, Tree& tree) override {
    const ChainSettingData::ChainTree* t = Settings() ? Settings()->GetTree(groupId) : nullptr;
    if (!t) return false;
    tree.containerGroupId = t->containerGroupId;
    tree.coverGroupId = t->coverGroupId;
    return true;
  }
  // ILevelGiftChains: the old rule has no per-chain records, only the one retirement.
  std::vector<UserChain> UserChains() override { return {}; }
  bool IsDisuseRunning() override { return owner_.GetCurrentState() != State::None; }
  int32_t GetCurrentDisuseGroup() override { return owner_.GetCurrentDisuseGroup(); }
  int32_t GetFinishLevel() override { return owner_.GetFinishLevel(); }
  // IChainProgress.
  std::vector<int32_t> CurrentChains() override { return owner_.GetCurrentChains(); }
  bool IsDisusedGroup(int32_t groupId) override { return owner_.IsDisusedItem(groupId); }

 private:
  ChainManager& owner_;
};

const char* ChainManager::StateName(DisuseState state) {
  switch (state) {
    case State::None:
      return "None";
    case State::Normal:
      return "Normal";
    case State::Fast:
      return "Fast";
    case State::Immediately:
      return "Immediately";
  }
  return "None";
}

// The first manager claims Instance and the seams. One made while another is registered stays
// inert: it loads nothing, and m_registered keeps its destructor from withdrawing the first one's
// seams.
ChainManager::ChainManager() {
  if (Instance) return;
  Instance = this;
  m_registered = true;
  // The seams go up before loading, so they already lead here when LoadData calls out to the
  // container store.
  BindSeams();
  LoadData();
}

ChainManager::~ChainManager() {
  if (!m_registered) return;
  UnbindSeams();
  if (Instance == this) Instance = nullptr;
}

void ChainManager::BindSeams() {
  m_seams = std::make_unique<Seams>(*this);
  Seam<IBoardChainRules>::Install(*m_seams);
  Seam<IMergeTaskChains>::Install(*m_seams);
  Seam<ILevelGiftChains>::Install(*m_seams);
  Seam<IChainProgress>::Install(*m_seams);
}

void ChainManager::UnbindSeams() {
  Seam<IBoardChainRules>::Withdraw(m_seams.get());
  Seam<IMergeTaskChains>::Withdraw(m_seams.get());
  Seam<ILevelGiftChains>::Withdraw(m_seams.get());
  Seam<IChainProgress>::Withdraw(m_seams.get());
}

// Replaces userData with the stored record. No text gives a fresh record; text that throws while
// parsing is copied to kCorruptKey first, because the next save overwrites DATA_STRING.
void ChainManager::LoadData() {
  const std::string text = DB::GetString(DATA_STRING);
  userData = UserChainData{};
  if (!text.empty()) {
    try {
      auto parsed = KsJson::FromEngineJson<UserChainData>(text);
      if (parsed) userData = std::move(*parsed);
    } catch (const std::exception& e) {
      // The map must still load: the text is kept aside and the player starts a new record.
      GameDebug::LogError(kTag, std::string("unreadable ") + DATA_STRING + ", kept as " + kCorruptKey +
                                    ", starting a new record: " + e.what());
      DB::SetString(kCorruptKey, text);
      userData = UserChainData{};
    }
  }
  // The store is handed the retired groups after every load, including the empty list of a new
  // record.
  if (Seam<IChainContainerStore>::Find())
    Seam<IChainContainerStore>::Find()->CheckDisuseItem(userData.disusedContainer);
}

void ChainManager::OnLevelUp() {
  if (Seam<IChainContainerStore>::Find()) Seam<IChainContainerStore>::Find()->TryUnlockStoreGrid();
  CheckDisuse(true);
}

// Reads the state from userData, so call it after disuseState is set and before EndDisuseChain,
// which resets it to None.
void ChainManager::LogStart(int32_t groupId) const {
  const char* state = StateName(userData.disuseState);
  GALogEvent("StartDisuse:" + std::to_string(groupId) + ":" + state);
  TrackDisuseTree(groupId, "Start", state);
}

// Starts at most one retirement, or finishes the running one. With levelUp true a running
// retirement is left alone; with false it is completed here if the group has already reached its
// top level.
void ChainManager::CheckDisuse(bool levelUp) {
  if (IsNewRule()) return;
  if (userData.disuseState != State::None) {
    if (levelUp) return;
    const int32_t g = userData.disusingContainerGroup;
    const int32_t m = MaxInfoLevel(g);
    if (m < TopLevel(g)) return;
    // EndDisuseChain rejects calls in state None and reports no start itself, so the state and the
    // start event come first.
    userData.disuseState = State::Immediately;
    LogStart(g);
    EndDisuseChain(g, m);
    GameDebug::Log(kTag, "FixedDisuseChain");
    SaveData();
    return;
  }
  const ChainSettingData* settings = Settings();
  if (!settings) return;
  // On a level-up the check uses the level after MergeLevel: with MergeLevel 19 and levelUp true
  // it tests 20, so a tree starting at 20 qualifies.
  const int32_t level = LocalUser::Current->MergeLevel + (levelUp ? 1 : 0);
  // Trees are tried in settings order and the first that qualifies wins. It needs open dates for
  // itself and its successor, nonzero start and finish levels, no earlier retirement, and a high
  // enough player level.
  for (const ChainSettingData::ChainTree& tree : settings->chainTree) {
    if (!settings->IsChainDateOpen(tree.containerGroupId)) continue;
    if (tree.nextGroupId < 0 || !settings->IsChainDateOpen(tree.nextGroupId)) continue;
    if (tree.startDisuseLevel == 0 || tree.finishDisuseLevel == 0) continue;
    if (Contains(userData.disusedContainer, tree.containerGroupId)) continue;
    if (level < tree.startDisuseLevel) continue;
    const int32_t g = tree.containerGroupId;
    // Stored before any EndDisuseChain call below, which compares its argument with this group.
    userData.disusingContainerGroup = g;
    const int32_t m = MaxInfoLevel(g);
    if (m < TopLevel(g)) {
      // The finish level depends on how late the start comes. With start 20 and finish 25, level
      // 21 gives Normal ending at 25, while level 30 is already past it and gives Fast ending at
      // 32.
      if (level < tree.finishDisuseLevel) {
        userData.disuseState = State::Normal;
        userData.finishDisuseLevel = tree.finishDisuseLevel;
      } else {
        userData.disuseState = State::Fast;
        userData.finishDisuseLevel = level + 2;
      }
      LogStart(g);
    } else {
      // The group is already at its top level, so the retirement starts and completes in the same
      // call and no finish level is set.
      userData.disuseState = State::Immediately;
      LogStart(g);
      EndDisuseChain(g, m);
    }
    GameDebug::Log(kTag, "StartDisuseChain");
    SaveData();
    return;
  }
}

// Completes the running retirement and returns true. It returns false and changes nothing when
// none is running, the group is a different one, or mergeLevel is below the group's top level.
bool ChainManager::EndDisuseChain(int32_t groupId, int32_t mergeLevel) {
  if (userData.disuseState == State::None || groupId != userData.disusingContainerGroup ||
      mergeLevel < TopLevel(groupId))
    return false;
  GameDebug::Log(kTag, "EndDisuseChain");
  // Cleared before the rewards are granted, so a second call for the same group fails the check
  // above and grants nothing. The task index restarts at 0 for the next retirement.
  userData.disuseState = State::None;
  userData.curTaskIndex = 0;
  SaveData();

  // Without a tree the successor is -1, which blocks the generator reward and the new chain entry
  // below.
  const ChainSettingData::ChainTree* tree = Settings() ? Settings()->GetTree(groupId) : nullptr;
  const int32_t next = tree ? tree->nextGroupId : -1;
  const int32_t nextLevel = tree ? tree->GetNextContainerLevel() : 3;
  if (IDisuseChainPopups* popups = Seam<IDisuseChainPopups>::Find())
    popups->SetNewChainIcons(groupId, TopLevel(groupId), next, nextLevel);

  MergeReward generator;
  generator.type = MergeReward::RewardType::MergeItem;
  generator.count = 1;
  // Item ids are group times 100 plus level: successor group 12 at level 3 gives 1203.
  generator.mergeId = next * 100 + nextLevel;
  if (next >= 0)
    generator.Accept(kRewardSource);
  else
    GameDebug::LogError(kTag, "chain " + std::to_string(groupId) + " retired without a successor");
  MergeReward basket;
  basket.type = MergeReward::RewardType::MergeItem;
  basket.count = 1;
  basket.mergeId = kBasketId;
  basket.Accept(kRewardSource);

  // Remembered for OnEndDisuseChain, which takes no arguments and opens the popup for this group
  // and level.
  tmp_groupId = groupId;
  tmp_level = mergeLevel;
  userData.disusedContainer.push_back(groupId);
  auto& chains = userData.chains;
  // Removes every occurrence of the retired group; the successor, if there is one, is then added
  // at the end.
  chains.erase(std::remove(chains.begin(), chains.end(), groupId), chains.end());
  if (next >= 0) chains.push_back(next);
  // Stays set until OnEndDisuseChain runs, marking that the popup is still owed.
  m_waittingPopDisuseChain = true;
  if (Seam<IChainInfiniteTasks>::Find()) Seam<IChainInfiniteTasks>::Find()->OnStartNewChain();

  SaveData();
  GALogEvent("FinishDisuse:" + std::to_string(groupId));
  TrackDisuseTree(groupId, "Finish", "");
  if (Seam<IChainContainerStore>::Find())
    Seam<IChainContainerStore>::Find()->SetItemState(groupId, StoreEntry::Disused);
  if (MergeTaskManager::Instance) MergeTaskManager::Instance->TrySaveBeforeDisuseTask();
  return true;
}

void ChainManager::OnEndDisuseChain() {
  m_waittingPopDisuseChain = false;
  if (IDisuseChainPopups* popups = Seam<IDisuseChainPopups>::Find()) popups->PopMaxContainer(tmp_groupId, tmp_level);
}

// Two to the power of the group's top level: top level 5 needs 32. The clamp to 30 keeps the shift
// within a positive int32, and an unknown top level of 0 gives 1.
int32_t ChainManager::GetNeedCount(int32_t groupId) { return 1 << std::clamp(TopLevel(groupId), 0, 30); }

// Hands out the next later task of the latest group as a copy, advancing the saved index so each
// call moves on by one. Returns nullptr, leaving the index unchanged, when there is no group, tree
// or list, or the list is used up.
std::shared_ptr<MergeTask::TaskItem> ChainManager::GetLaterTaskItem() {
  const int32_t group = GetLastestGroup();
  if (group < 0 || !Settings() || !Settings()->GetTree(group)) return nullptr;
  const std::vector<MergeTask::TaskItem>* later = LaterTasks(group);
  if (!later || userData.curTaskIndex < 0 || userData.curTaskIndex >= static_cast<int32_t>(later->size()))
    return nullptr;
  const MergeTask::TaskItem& entry = (*later)[static_cast<size_t>(userData.curTaskIndex)];
  auto task = std::make_shared<MergeTask::TaskItem>(entry);
  task->type = entry.type;
  ++userData.curTaskIndex;
  SaveData();
  return task;
}

// A group is retired if it is in the retired list or is covered by the tree of a group there. With
// real set, a retired group counts only once its store state has reached Unlock in enum order;
// without a store none counts.
bool ChainManager::IsDisused(int32_t groupId, bool real) const {
  const ChainSettingData* settings = Settings();
  IChainContainerStore* store = Seam<IChainContainerStore>::Find();
  for (int32_t retired : userData.disusedContainer) {
    if (real &&
        (!store || static_cast<int32_t>(store->GetItemState(retired)) < static_cast<int32_t>(StoreEntry::Unlock)))
      continue;
    if (retired == groupId) return true;
    const ChainSettingData::ChainTree* tree = settings ? settings->GetTree(retired) : nullptr;
    if (tree && Contains(tree->coverGroupId, groupId)) return true;
  }
  return false;
}

bool ChainManager::IsDisusedItem(int32_t groupId) const { return IsDisused(groupId, false); }
bool ChainManager::IsRealDisusedItem(int32_t groupId) const { return IsDisused(groupId, true); }

bool ChainManager::IsDisuseTask(const MergeTask::TaskItem& taskItem) const {
  // One required item from a retired chain is enough. Dividing by 100 drops the level from the id,
  // so 1203 belongs to group 12.
  for (const auto& collect : taskItem.collects)
    if (collect && IsDisusedItem(collect->mergeId / 100)) return true;
  return false;
}

bool ChainManager::IsRealDisuseTask(const MergeTask::TaskItem& taskItem) const {
  for (const auto& collect : taskItem.collects)
    if (collect && IsRealDisusedItem(collect->mergeId / 100)) return true;
  return false;
}

// Picks a score from the tree's list by the group's minimum container level. A group without its
// own tree uses that of its container group; if no score can be found the result is a neutral 1.
float ChainManager::GetDifficultScore(int32_t groupId) const {
  const ChainSettingData* settings = Settings();
  if (!settings) return 1;
  const ChainSettingData::ChainTree* tree = settings->GetTree(groupId);
  if (!tree) tree = settings->GetTree(settings->GetContainerId(groupId));
  if (!tree) return 1;
  const int32_t i = MergeLogic::Instance ? MergeLogic::Instance->GetMinContainerLevel(groupId) : 0;
  if (tree->difficultScore.empty()) {
    GameDebug::LogError(kTag, "链树没有配置难度系数：" + std::to_string(tree->containerGroupId));
    return 1;
  }
  // The index is held inside the list: with three scores, level 5 uses the last one and a negative
  // level the first.
  const size_t at = std::min(static_cast<size_t>(std::max(i, 0)), tree->difficultScore.size() - 1);
  return tree->difficultScore[at];
}

float ChainManager::GetAverangeDifficult() const {
  const std::vector<int32_t> groups = GetCurrentChains();
  // Returns the neutral factor for no chains, which also avoids dividing by zero. Otherwise it is
  // a plain mean: scores 1 and 2 give 1.5.
  if (groups.empty()) return 1;
  float sum = 0;
  for (int32_t g : groups) sum += GetDifficultScore(g);
  return sum / static_cast<float>(groups.size());
}

// Writes the record only when a save is pending, so several requests between two updates cost one
// write. An empty serialization is dropped rather than stored over the existing record.
void ChainManager::OnUpdate() {
  if (!m_waittingSave) return;
  m_waittingSave = false;
  const std::string text = KsJson::ToEngineJson(userData);
  if (!text.empty()) DB::SetString(DATA_STRING, text);
}

}  // namespace lk
