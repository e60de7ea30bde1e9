/*
 * Keeps one record per chain tree and moves it through its states as the player's level passes the
 * tree's thresholds. The constructor installs the seams, reads the trees' tasks and then loads the
 * saved record, or rebuilds it from the level. OnLevelUp picks the state, and TryDisuse completes
 * a retirement once no task needs the chain and its top generator has been built. The small
 * adapter classes answer the board, the task list and the level gift from the same record. Changes
 * are made in memory, and OnUpdate writes them out when a save is waiting.
 */
#include "progression/chains/new_chain_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_level_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "progression/chains/chain_seams.h"
#include "progression/store/container_store_manager.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/setting_records.h"
#include "shell/shell_seams.h"

namespace lk {

namespace {

using State = NewChainManager::UserChainState;

const ChainSettingData* Settings() { return ChainSettingData::Instance.get(); }
// Without settings the new rule counts as off, so LoadData does not build chains from a missing
// configuration.
bool IsNewRule() { return Settings() && Settings()->isNewRule; }
// A chain in Disuse no longer counts as current, although its retirement is not complete yet.
bool IsCurrent(State s) { return s == State::Upgrade || s == State::Active; }

// Events are dropped without an error while no analytics feature is registered.
void GALogEvent(const std::string& name) {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->GALogEvent(name);
}
void TrackDisuseTree(int32_t groupId, std::string_view state, std::string_view type) {
  if (Seam<IChainEventAnalytics>::Find()) Seam<IChainEventAnalytics>::Find()->Track_disuse_tree(groupId, state, type);
}

// The part of the chain record's text that holds each tree's later tasks.
struct LaterTaskTree {
  int32_t containerGroupId = 0;
  std::vector<MergeTask::TaskItem> taskItemLater;
  std::vector<MergeTask::TaskItem> taskItem;
  LK_JSON_FIELDS(LaterTaskTree, containerGroupId, taskItemLater, taskItem)
};
// Reads the same text as the chain settings, but takes from it just the task lists of each tree.
struct LaterTaskRecord {
  std::vector<LaterTaskTree> chainTree;
  LK_JSON_FIELDS(LaterTaskRecord, chainTree)
};

// A remote text replaces the bundled asset as a whole; the two are not merged. With neither there
// is no value, and ReadChainTasks leaves both maps empty.
std::optional<std::string> DefaultChainSettingText() {
  std::string remote = CloudFlag::GetString("ChainSettingData");
  if (!remote.empty()) return remote;
  std::shared_ptr<const TextAsset> asset = GameBundleManager::GetTextAsset("ChainSettingData");
  if (!asset) return std::nullopt;
  return asset->text;
}

}  // namespace

// The board's chain-rule seam under the new rule. The container-store questions are answered by
// the store when it exists and are neutral without it.
namespace {

// The level gift's view of the player's chains. Retirement by the old rule's manager does not
// happen under this manager, so its questions answer "none running".
class LevelGiftChains : public ILevelGiftChains {
 public:
  std::vector<UserChain> UserChains() override {
    std::vector<UserChain> chains;
    if (!NewChainManager::Instance) return chains;
    for (const auto& c : NewChainManager::Instance->userData.userChains) {
      UserChain chain;
      chain.groupId = c.groupId;
      chain.startLevel = c.startLevel;
      // Active, Disuse and Disused all arrive as Other, so the level gift can't tell a running
      // chain from a retired one by this field.
      chain.state = c.state == State::None      ? ChainState::None
                    : c.state == State::Upgrade ? ChainState::Upgrade
                                                : ChainState::Other;
      chains.push_back(chain);
    }
    return chains;
  }
  bool IsDisuseRunning() override { return false; }
  int32_t GetCurrentDisuseGroup() override { return -1; }
  int32_t GetFinishLevel() override { return 0; }
};

// This adapter and g_chainProgress hold no state and look up NewChainManager::Instance on each
// call, so they can outlive a manager and then give neutral answers.
LevelGiftChains g_levelGiftChains;

// The board's and the records' view of the chains in force.
class ChainProgress : public IChainProgress {
 public:
  std::vector<int32_t> CurrentChains() override {
    return NewChainManager::Instance ? NewChainManager::Instance->GetCurrentChains() : std::vector<int32_t>{};
  }
  bool IsDisusedGroup(int32_t groupId) override {
    return NewChainManager::Instance && NewChainManager::Instance->IsDisusedItem(groupId);
  }
};
ChainProgress g_chainProgress;

}  // namespace

// Holds a reference to the manager that owns it. The manager's destructor withdraws it from the
// seam before the object goes, so the board is not left with a dangling rule object.
class NewChainManager::BoardRules : public IBoardChainRules {
 public:
  explicit BoardRules(NewChainManager& owner) : owner_(owner) {}
  bool IsNewRule() override { return true; }
  bool IsBaseContainer(int32_t groupId) override { return Settings() && Settings()->IsBaseContainer(groupId); }
  // The board can't end a retirement under this rule. TryDisuse does that, so this call reports
  // that nothing ended.
  bool EndDisuseChain(int32_t, int32_t) override { return false; }
  void OnEndDisuseChain() override {}
  void OnContainerLevelUp(int32_t groupId) override { owner_.OnContainerLevelUp(groupId); }
  StoreState GetItemState(int32_t groupId) override {
    const ContainerStoreManager* store = ContainerStoreManager::Instance;
    // Using, Disused and Unlock all become None for the board. A missing store is read as Using
    // and so gives None as well.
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
  // True for a chain in whatever state, retired ones included, as long as the player has a record
  // of it.
  bool IsUserChain(int32_t groupId) override {
    for (const auto& chain : owner_.userData.userChains)
      if (chain.groupId == groupId) return true;
    return false;
  }

 private:
  NewChainManager& owner_;
};

// The task list's chain questions under the new rule.
class NewChainManager::TaskChains : public IMergeTaskChains {
 public:
  explicit TaskChains(NewChainManager& owner) : owner_(owner) {}
  bool IsNewRule() override { return true; }
  bool IsDisuseTask(const MergeTask::TaskItem& task) override { return owner_.IsDisuseTask(task); }
  // Only the old rule tells retired tasks apart by the store grid.
  bool IsRealDisuseTask(const MergeTask::TaskItem&) override { return false; }
  // Copies just the two fields the task list asks for, and leaves the caller's tree untouched when
  // the group is not configured.
  bool GetTree(int32_t groupId, Tree& tree) override {
    const ChainSettingData::ChainTree* t = Settings() ? Settings()->GetTree(groupId) : nullptr;
    if (!t) return false;
    tree.containerGroupId = t->containerGroupId;
    tree.coverGroupId = t->coverGroupId;
    return true;
  }

 private:
  NewChainManager& owner_;
};

// These names become part of the analytics events sent by ChangeState, so renaming one changes the
// event. The return after the switch covers a number outside the enum, which a saved record could
// carry.
const char* NewChainManager::StateName(UserChainState state) {
  switch (state) {
    case State::None:
      return "None";
    case State::Upgrade:
      return "Upgrade";
    case State::Active:
      return "Active";
    case State::Disuse:
      return "Disuse";
    case State::Disused:
      return "Disused";
  }
  return "None";
}

// A second instance returns before m_registered is set, so its destructor leaves the first one's
// seams in place. The tasks are read before LoadData because a rebuild there may announce a new
// chain, and GetLaterTaskItem answers from that map.
NewChainManager::NewChainManager() {
  if (Instance) return;
  Instance = this;
  m_registered = true;
  BindSeams();
  LoadLaterTasks();
  LoadData();
}

NewChainManager::~NewChainManager() {
  if (!m_registered) return;
  UnbindSeams();
  if (Instance == this) Instance = nullptr;
}

void NewChainManager::BindSeams() {
  m_boardRules = std::make_unique<BoardRules>(*this);
  m_taskChains = std::make_unique<TaskChains>(*this);
  Seam<IBoardChainRules>::Install(*m_boardRules.get());
  Seam<IMergeTaskChains>::Install(*m_taskChains.get());
  Seam<ILevelGiftChains>::Install(g_levelGiftChains);
  Seam<IChainProgress>::Install(g_chainProgress);
}

// Has to name the same objects that BindSeams installed, and has to run before the two owned
// adapters are destroyed.
void NewChainManager::UnbindSeams() {
  Seam<IBoardChainRules>::Withdraw(m_boardRules.get());
  Seam<IMergeTaskChains>::Withdraw(m_taskChains.get());
  Seam<ILevelGiftChains>::Withdraw(&g_levelGiftChains);
  Seam<IChainProgress>::Withdraw(&g_chainProgress);
}

void NewChainManager::LoadLaterTasks() { ReadChainTasks(m_laterTasks, m_openingTasks); }

void NewChainManager::ReadChainTasks(std::map<int32_t, std::vector<MergeTask::TaskItem>>& laterTasks,
                                     std::map<int32_t, std::vector<MergeTask::TaskItem>>& openingTasks) {
  // Both maps are emptied first, so a missing or unreadable text leaves no tasks from an earlier
  // read behind.
  laterTasks.clear();
  openingTasks.clear();
  // ChainSettingText, when set, takes the place of the default source entirely.
  std::optional<std::string> text = ChainSettingText ? ChainSettingText() : DefaultChainSettingText();
  if (!text) return;
  try {
    auto record = KsJson::FromEngineJson<LaterTaskRecord>(*text);
    if (!record) return;
    for (auto& tree : record->chainTree) {
      // If a tree id is repeated, the first entry is kept and later ones are ignored.
      laterTasks.try_emplace(tree.containerGroupId, std::move(tree.taskItemLater));
      openingTasks.try_emplace(tree.containerGroupId, std::move(tree.taskItem));
    }
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("unreadable later tasks in ChainSettingData: ") + e.what());
  }
}

// An empty text, a text that parses to nothing and a text that throws all lead to a rebuild. Only
// the throwing one is copied to kCorruptKey, since only there is damaged text worth keeping.
void NewChainManager::LoadData() {
  const std::string text = DB::GetString(DATA_STRING);
  bool rebuild = text.empty();
  if (!rebuild) {
    try {
      auto parsed = KsJson::FromEngineJson<UserChainData>(text);
      userData = parsed ? std::move(*parsed) : UserChainData{};
      rebuild = !parsed;
    } catch (const std::exception& e) {
      // A damaged record must not stop the map from loading; the raw text is kept for support.
      GameDebug::LogError(kTag, std::string("unreadable ") + DATA_STRING + ", rebuilt from the level: " + e.what());
      DB::SetString(kCorruptKey, text);
      rebuild = true;
    }
  }
  if (rebuild) {
    // Records from an earlier load are cleared first; OnLevelUp would otherwise find them and keep
    // their states and task positions.
    userData = UserChainData{};
    if (IsNewRule()) OnLevelUp(true);
  }
  // Runs before the retired groups are collected, so a chain removed here is not reported to the
  // store.
  FixedNewChain();
  std::vector<int32_t> disused;
  for (const auto& chain : userData.userChains)
    if (chain.state == State::Disused) disused.push_back(chain.groupId);
  if (Seam<IChainContainerStore>::Find()) Seam<IChainContainerStore>::Find()->CheckDisuseItem(disused);
}

// A cleanup that runs once for this project code. The key is set before the search, so the check
// is not repeated even when the group is absent. OnLevelUp makes a fresh record for the group
// later if its tree is still configured and open.
void NewChainManager::FixedNewChain() {
  if (MergeProjectSetting::CurrentCode() != 319 || DB::HasKey(kFixKey)) return;
  DB::SetInt(kFixKey, 1);
  auto& chains = userData.userChains;
  auto it = std::find_if(chains.begin(), chains.end(), [](const UserChain& c) { return c.groupId == 66; });
  if (it != chains.end()) {
    chains.erase(it);
    SaveData();
  }
}

// Sends a start event for whichever state is entered, for example "StartDisuse:12:Active". Callers
// compare the state first so that an unchanged one is not reported again. TryDisuse sets Disused
// itself, because that step is reported as a finish.
void NewChainManager::ChangeState(UserChain& chain, UserChainState state) {
  chain.state = state;
  const char* name = StateName(state);
  GALogEvent("StartDisuse:" + std::to_string(chain.groupId) + ":" + name);
  TrackDisuseTree(chain.groupId, "Start", name);
}

void NewChainManager::OnLevelUp(bool onInit) {
  if (!onInit && Seam<IChainContainerStore>::Find()) Seam<IChainContainerStore>::Find()->TryUnlockStoreGrid();
  const ChainSettingData* settings = Settings();
  const int32_t level = LocalUser::Current ? LocalUser::Current->MergeLevel : 0;
  if (settings) {
    for (const auto& tree : settings->chainTree) {
      // A tree whose date is not open gets no record, and an existing record keeps its state.
      if (!settings->IsChainDateOpen(tree.containerGroupId)) continue;
      UserChain* chain = FindChain(tree.containerGroupId);
      if (!chain) {
        UserChain fresh;
        fresh.groupId = tree.containerGroupId;
        fresh.startLevel = level;
        userData.userChains.push_back(fresh);
        // The pointer is taken after push_back because growing the vector may move the records.
        chain = &userData.userChains.back();
      }
      // Disused is final: level changes do not bring the chain back.
      if (chain->state == State::Disused) continue;
      // A level-up is judged by the level after the stored one. With MergeLevel 19 and activeLevel
      // 20, a level-up gives L = 20 and the chain turns Active, while a rebuild at 19 does not.
      const int32_t L = level + (onInit ? 0 : 1);
      // The highest threshold is tested first, so a rebuild can skip states. At level 50 with
      // activeLevel 30 and finishDisuseLevel 40 the chain goes straight to Disuse. A finish level
      // below 1 means that the level does not retire the chain.
      if (tree.finishDisuseLevel >= 1 && L >= tree.finishDisuseLevel) {
        if (chain->state != State::Disuse) {
          ChangeState(*chain, State::Disuse);
          // Target groups not yet drawn were chosen while this chain was current, so the pool is
          // emptied.
          if (Seam<IChainInfiniteTasks>::Find()) Seam<IChainInfiniteTasks>::Find()->ResetTargetGroup();
        }
      } else if (tree.activeLevel < 1 || L < tree.activeLevel) {
        // An activeLevel below 1 leaves the chain in Upgrade until its finish level. A negative
        // start level keeps it from starting here, and below the start level a new record stays in
        // None.
        if (tree.startDisuseLevel >= 0 && L >= tree.startDisuseLevel && chain->state != State::Upgrade) {
          ChangeState(*chain, State::Upgrade);
          if (Seam<IChainInfiniteTasks>::Find()) Seam<IChainInfiniteTasks>::Find()->OnStartNewChain();
        }
      } else if (chain->state != State::Active) {
        ChangeState(*chain, State::Active);
      }
    }
  }
  // Left out during a rebuild, when the board managers may not exist. TryDisuse reads a missing
  // manager as level 0, and 0 against 0 would pass its level test.
  if (!onInit) TryDisuse();
  SaveData();
}

// Completes at most one retirement per call. If two chains are ready, the second waits for the
// next call.
void NewChainManager::TryDisuse() {
  for (auto& chain : userData.userChains) {
    if (chain.state != State::Disuse) continue;
    // An open task may still ask for items of this chain, so the chain stays in Disuse until that
    // task is gone.
    if (MergeTaskManager::Instance && MergeTaskManager::Instance->HasDisuseTask(chain.groupId)) continue;
    const int32_t merged = MergeLogic::Instance ? MergeLogic::Instance->GetMaxInfoLevel(chain.groupId) : 0;
    const int32_t top = MergeDataManager::Instance ? MergeDataManager::Instance->GetGroupMaxLevel(chain.groupId) : 0;
    if (merged < top) continue;
    chain.state = State::Disused;
    SaveData();
    if (Seam<IChainContainerStore>::Find())
      Seam<IChainContainerStore>::Find()->SetItemState(chain.groupId, IChainContainerStore::ItemState::Disused);
    GALogEvent("FinishDisuse:" + std::to_string(chain.groupId));
    TrackDisuseTree(chain.groupId, "Finish", "");
    return;
  }
}

// Gives the weighted mean of 2^level over a generator's products. The product with the largest
// positive value picks the group, and the first one wins a tie. Products 1001, 1002 and 2000 with
// values 60, 30 and 10 give group 10 and (2 * 60 + 4 * 30) / 100 = 2.4. Products outside that
// group add to the total but not to the sum, so they lower the result.
float NewChainManager::GetHardness(const MergeData::ContainerItem& config) {
  const MergeData::ProductItem* lead = nullptr;
  float total = 0;
  for (const auto& p : config.products) {
    if (!p) continue;
    total += static_cast<float>(p->value);
    if (p->value > 0 && (!lead || p->value > lead->value)) lead = p.get();
  }
  // With no positive value, or a total of zero, there is nothing to divide by, and the caller
  // treats 0 as unusable.
  if (!lead || total == 0) return 0;
  const int32_t group = lead->mergeId / 100;
  float sum = 0;
  for (const auto& p : config.products)
    if (p && p->mergeId / 100 == group)
      sum += std::pow(2.0f, static_cast<float>(p->mergeId % 100)) * static_cast<float>(p->value);
  return sum / total;
}

// Sets the chain's multiplier to the hardness of its first producing generator divided by that of
// the new level. A base of 1.2 against 2.4 gives 0.5, so a stronger generator means a smaller
// multiplier.
void NewChainManager::OnContainerLevelUp(int32_t groupId) {
  UserChain* chain = FindChain(groupId);
  if (!chain) return;
  const MergeDataManager* data = MergeDataManager::Instance;
  float base = 1;
  if (data) {
    const int32_t top = data->GetGroupMaxLevel(groupId);
    // Finds the lowest level that produces something. The top level is not looked at, and base
    // stays 1 if no lower level has products.
    for (int32_t level = 0; level < top; ++level) {
      const MergeData::ContainerItem* config = data->GetContainerConfig(groupId, level);
      if (config && !config->products.empty()) {
        base = GetHardness(*config);
        break;
      }
    }
  }
  // The new level is taken as one above the highest level on record, so the call has to come
  // before that record is raised.
  const int32_t n = (MergeLogic::Instance ? MergeLogic::Instance->GetMaxInfoLevel(groupId) : 0) + 1;
  const MergeData::ContainerItem* config = data ? data->GetContainerConfig(groupId, n) : nullptr;
  const float hardness = config ? GetHardness(*config) : 0;
  const float difficulty = hardness > 0 ? base / hardness : 0;
  // No producing generator at the new level, or one whose products weigh nothing: dividing
  // would store infinity or zero, so the chain keeps its multiplier.
  if (!(hardness > 0) || !std::isfinite(difficulty) || !(difficulty > 0)) {
    GameDebug::LogError(kTag, "组ID:" + std::to_string(groupId) + " no usable generator at level " + std::to_string(n) +
                                  ", difficulty stays " + FloatToText(chain->difficulty));
    return;
  }
  GameDebug::Log(kTag, "组ID:" + std::to_string(groupId) + " 当前最高等级:" + std::to_string(n) +
                           " 难度更新:" + FloatToText(chain->difficulty) + "=>" + FloatToText(difficulty));
  chain->difficulty = difficulty;
  SaveData();
}

// When no chain is in force, the ones not yet started stand in for them and an error is logged.
// The list can still be empty if all chains are retiring or retired, so callers have to handle
// that.
std::vector<int32_t> NewChainManager::GetCurrentChains() const {
  std::vector<int32_t> groups;
  for (const auto& chain : userData.userChains)
    if (IsCurrent(chain.state)) groups.push_back(chain.groupId);
  if (groups.empty()) {
    GameDebug::LogError("容错处理", "没有当前正活跃的链,检查等级或配置是否正确");
    for (const auto& chain : userData.userChains)
      if (chain.state == State::None) groups.push_back(chain.groupId);
  }
  return groups;
}

// Picks the current chain whose tree starts at the highest level. The comparison is strict and
// begins at 0, so the earlier record wins a tie and a tree that starts at 0 is not chosen. The
// answer is -1 if none fits.
int32_t NewChainManager::GetLastestGroup() const {
  const ChainSettingData* settings = Settings();
  if (!settings) return -1;
  int32_t best = 0;
  int32_t group = -1;
  for (const auto& chain : userData.userChains) {
    if (!IsCurrent(chain.state)) continue;
    const ChainSettingData::ChainTree* tree = settings->GetTree(chain.groupId);
    if (tree && tree->startDisuseLevel > best) {
      best = tree->startDisuseLevel;
      group = chain.groupId;
    }
  }
  return group;
}

// Hands out the latest chain's later tasks in order, one per call, and saves the position. With
// three tasks and curTaskIndex 2 it returns the third and moves to 3; after that it returns null.
std::shared_ptr<MergeTask::TaskItem> NewChainManager::GetLaterTaskItem() {
  const int32_t group = GetLastestGroup();
  if (group < 0 || !Settings() || !Settings()->GetTree(group)) return nullptr;
  UserChain* chain = FindChain(group);
  if (!chain) return nullptr;
  auto it = m_laterTasks.find(group);
  if (it == m_laterTasks.end()) return nullptr;
  const auto& later = it->second;
  // The position comes from the saved record, while the list comes from the configuration and may
  // have become shorter since.
  if (chain->curTaskIndex < 0 || chain->curTaskIndex >= static_cast<int32_t>(later.size())) return nullptr;
  auto task = std::make_shared<MergeTask::TaskItem>(later[static_cast<size_t>(chain->curTaskIndex)]);
  task->type = later[static_cast<size_t>(chain->curTaskIndex)].type;
  ++chain->curTaskIndex;
  SaveData();
  return task;
}

// A retired chain also retires the groups its tree covers. Without settings just the chain's own
// group can be matched.
bool NewChainManager::IsDisusedItem(int32_t groupId) const {
  const ChainSettingData* settings = Settings();
  for (const auto& chain : userData.userChains) {
    if (chain.state != State::Disused) continue;
    if (chain.groupId == groupId) return true;
    const ChainSettingData::ChainTree* tree = settings ? settings->GetTree(chain.groupId) : nullptr;
    if (tree && std::find(tree->coverGroupId.begin(), tree->coverGroupId.end(), groupId) != tree->coverGroupId.end())
      return true;
  }
  return false;
}

// One retired item among those collected is enough. An id of 1203 belongs to group 12.
bool NewChainManager::IsDisuseTask(const MergeTask::TaskItem& taskItem) const {
  for (const auto& collect : taskItem.collects)
    if (collect && IsDisusedItem(collect->mergeId / 100)) return true;
  return false;
}

float NewChainManager::GetDifficultScore(int32_t groupId) const {
  const UserChain* chain = FindChain(groupId);
  if (!chain) return 1;
  GameDebug::Log(kTag, "组ID:" + std::to_string(groupId) + " 当前难度:" + FloatToText(chain->difficulty));
  // A stored 0 is read as the neutral 1, so a score used as a factor does not cancel the result.
  return chain->difficulty == 0 ? 1.0f : chain->difficulty;
}

// The plain mean over GetCurrentChains: scores of 0.5 and 1 give 0.75. With no chains the answer
// is the neutral 1, which also avoids dividing by zero.
float NewChainManager::GetAverangeDifficult() const {
  const std::vector<int32_t> groups = GetCurrentChains();
  if (groups.empty()) return 1;
  float sum = 0;
  for (int32_t g : groups) sum += GetDifficultScore(g);
  return sum / static_cast<float>(groups.size());
}

// Several changes between two updates end in a single write. An empty text is not stored, because
// LoadData would take it for a missing record and rebuild the chains.
void NewChainManager::OnUpdate() {
  if (!m_waittingSave) return;
  m_waittingSave = false;
  const std::string text = KsJson::ToEngineJson(userData);
  if (!text.empty()) DB::SetString(DATA_STRING, text);
}

// The pointer leads into the vector, so it must not be kept across an insert or an erase. Null
// means the player has no record of the group.
NewChainManager::UserChain* NewChainManager::FindChain(int32_t groupId) {
  for (auto& chain : userData.userChains)
    if (chain.groupId == groupId) return &chain;
  return nullptr;
}

const NewChainManager::UserChain* NewChainManager::FindChain(int32_t groupId) const {
  for (const auto& chain : userData.userChains)
    if (chain.groupId == groupId) return &chain;
  return nullptr;
}

}  // namespace lk
