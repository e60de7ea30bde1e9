/*
 * Keeps one entry per generator chain, holding its place in the store's life cycle, its one-time
 * reward and, under the new rule, the stored generator. An entry goes from Using through Disused,
 * Unlock and NewGrid, then alternates between InStore and OutStore; the Check and Try methods make
 * the early steps, the move methods the later ones, and SetItemState writes them all. The old-rule
 * logic gathers all pieces of a group into a bag record, the new one takes a single top generator.
 * Other modules call in through the Seams adapter, and changes stay in memory until SaveUserData
 * runs.
 */
#include "progression/store/container_store_manager.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/config/reward_pipeline.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board_screen/windows/container_store_seams.h"
#include "board_screen/windows/ui_level_up.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"
#include "shell/shell_seams.h"

namespace lk {

namespace {

using ItemState = ContainerStoreManager::ItemState;
using RewardState = ContainerStoreManager::RewardState;

void GALogEvent(const std::string& name) {
  if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) a->GALogEvent(name);
}
void TrackDisuseTree(int32_t groupId, std::string_view state) {
  if (IChainEventAnalytics* a = Seam<IChainEventAnalytics>::Find()) a->Track_disuse_tree(groupId, state, "");
}
// Gives -1 when the merge configuration is not loaded.
int32_t TopLevel(int32_t groupId) {
  return MergeDataManager::Instance ? MergeDataManager::Instance->GetGroupMaxLevel(groupId) : -1;
}

}  // namespace

// The store's answers to the chain managers and the level-up window.
class ContainerStoreManager::Seams : public IChainContainerStore,
                                     public ILevelUpContainerStore,
                                     public IContainerStoreWindow {
 public:
  // Registers this one object under three interfaces. The tokens are members, so the registrations
  // share the adapter's lifetime, which the manager ends first in its destructor.
  explicit Seams(ContainerStoreManager& owner)
      : owner_(owner),
        chains_(Seam<IChainContainerStore>::Provide(*this)),
        levelUp_(Seam<ILevelUpContainerStore>::Provide(*this)),
        window_(Seam<IContainerStoreWindow>::Provide(*this)) {}
  void CheckDisuseItem(const std::vector<int32_t>& groups) override { owner_.CheckDisuseItem(groups); }
  void TryUnlockStoreGrid() override { owner_.TryUnlockStoreGrid(); }
  void SetItemState(int32_t groupId, IChainContainerStore::ItemState state) override {
    owner_.SetItemState(groupId, state);
  }
  IChainContainerStore::ItemState GetItemState(int32_t groupId) override { return owner_.GetItemState(groupId); }
  int32_t GetDisusedGroup() override { return owner_.GetDisusedGroup(); }
  int32_t GetUnlockGroup() override { return owner_.GetUnlockGroup(); }
  void TryAddNewGrid() override { owner_.TryAddNewGrid(); }
  bool IsActive() override { return owner_.IsActive(); }
  int32_t GetNewItemCount() override { return owner_.GetNewItemCount(); }
  std::vector<int32_t> GetAllStoreGroups() override { return owner_.GetAllStoreGroups(); }
  bool GetEntry(int32_t groupId, IContainerStoreWindow::Entry& entry) override {
    const StoreItem* item = owner_.GetItem(groupId);
    if (!item) return false;
    // The window has enums of its own and the values cross by number, so both pairs of enums must
    // keep the same numbering. Reordering one alone would make the window show a wrong state
    // without a compile error.
    entry.itemState = static_cast<IContainerStoreWindow::ItemState>(item->itemState);
    entry.rewardState = static_cast<IContainerStoreWindow::RewardState>(item->rewardState);
    return true;
  }
  // The window stores whichever top generator it finds first.
  bool MoveToStore(int32_t groupId) override { return owner_.MoveToStore(groupId, -1, -1); }
  bool MoveToArea(int32_t groupId) override { return owner_.MoveToArea(groupId); }
  bool ClaimReward(int32_t groupId) override { return owner_.ClaimReward(groupId); }

 private:
  ContainerStoreManager& owner_;
  SeamToken chains_;
  SeamToken levelUp_;
  SeamToken window_;
};

// The seams are provided after Init, so no caller can reach the store through them before its
// entries are loaded and its move logic is chosen. A second instance throws before it touches
// Instance, and since its destructor then never runs, the first one stays registered.
ContainerStoreManager::ContainerStoreManager() {
  if (Instance) throw std::runtime_error(kDuplicate);
  Instance = this;
  Init();
  m_seams = std::make_unique<Seams>(*this);
}

ContainerStoreManager::~ContainerStoreManager() {
  // Goes first so that the seams stop pointing at this store before the rest of it is torn down.
  m_seams.reset();
  if (Instance == this) Instance = nullptr;
}

void ContainerStoreManager::Init() {
  m_storeItem.Clear();
  const std::string text = DB::GetString(KEY_CONTAINER_DATA, "");
  if (!text.empty()) {
    try {
      if (auto parsed = KsJson::FromEngineJson<DictStoreItem>(text)) m_storeItem = std::move(*parsed);
    } catch (const std::exception& e) {
      GameDebug::LogError(kTag, std::string("容器仓库数据加载失败：") + e.what());
      // The next profile save overwrites the key; generators kept in the store live only in this
      // text, so it is kept where support can give them back.
      DB::SetString(KEY_CONTAINER_DATA_CORRUPT, text);
      m_storeItem.Clear();
    }
  }
  // Adds a default entry for each configured chain the saved text lacks, such as one introduced
  // after the save was made. Entries already loaded are left as they are.
  if (const ChainSettingData* settings = ChainSettingData::Instance.get()) {
    for (const auto& tree : settings->chainTree)
      if (!m_storeItem.ContainsKey(tree.containerGroupId)) m_storeItem.Add(tree.containerGroupId, StoreItem{});
  }
  // A generator kept in its own group's entry proves that it is in the store, so a state that
  // disagrees is corrected to InStore. This must come before TryAddNewGrid: an entry saved as
  // Unlock but holding its generator would otherwise become a NewGrid, as if it were still to be
  // put in. The groups come from the dictionary itself, so SetItemState adds no entry during the
  // loop.
  for (auto& [group, entry] : m_storeItem) {
    if (!entry.HasItem()) continue;
    if (entry.item.groupId == group && entry.itemState != ItemState::InStore) SetItemState(group, ItemState::InStore);
  }
  // Finishes unlocks that were saved before their cell was added, and computes the active flag
  // even if there are none.
  TryAddNewGrid();
  // The logic is picked once per load and is not changed by a later switch of rule.
  const bool newRule = ChainSettingData::Instance && ChainSettingData::Instance->isNewRule;
  if (newRule)
    m_logic = std::make_unique<StoreLogic_New>();
  else
    m_logic = std::make_unique<StoreLogic_Old>();
}

void ContainerStoreManager::SaveUserData() const {
  DB::SetString(KEY_CONTAINER_DATA, KsJson::ToEngineJson(m_storeItem));
}

// The single place where the state of an entry changes, so the reward and the active flag follow
// from it. A group without an entry gets one with the given state. Example: Disused requested for
// an entry at NewGrid is ignored, while InStore after OutStore is written, which lets a generator
// go in and out repeatedly.
void ContainerStoreManager::SetItemState(int32_t groupId, ItemState state) {
  auto it = m_storeItem.find(groupId);
  if (it == m_storeItem.end()) {
    StoreItem entry;
    entry.itemState = state;
    m_storeItem.Add(groupId, entry);
    it = m_storeItem.find(groupId);
  } else {
    // The first four states only move forward; in and out of the store are always written.
    if (state <= ItemState::NewGrid && it->second.itemState >= state) return;
    it->second.itemState = state;
  }
  StoreItem& entry = it->second;
  // The reward follows the state one step per call: NewGrid turns Locked into Unlock, and InStore
  // turns Unlock into WaitClaim. An entry that reaches InStore while still Locked therefore has
  // nothing to claim. Claimed is final, so storing the generator again earns no second reward.
  if (entry.rewardState != RewardState::Claimed) {
    if (state == ItemState::InStore && entry.rewardState == RewardState::Unlock)
      entry.rewardState = RewardState::WaitClaim;
    if (state == ItemState::NewGrid && entry.rewardState == RewardState::Locked)
      entry.rewardState = RewardState::Unlock;
  }
  DetectActive();
}

void ContainerStoreManager::CheckDisuseItem(const std::vector<int32_t>& disusedContainers) {
  // GetItemState answers Using for an unknown group, so a retired chain without an entry gets one
  // here. Groups further along are skipped, which makes repeated calls with the same list
  // harmless.
  for (int32_t group : disusedContainers)
    if (GetItemState(group) == ItemState::Using) SetItemState(group, ItemState::Disused);
}

// Moves every Disused entry to Unlock. The board's task manager is told once, after all groups
// have moved, and not at all when none was waiting.
void ContainerStoreManager::TryUnlockStoreGrid() {
  std::vector<int32_t> groups;
  for (const auto& [group, entry] : m_storeItem)
    if (entry.itemState == ItemState::Disused) groups.push_back(group);
  for (int32_t group : groups) SetItemState(group, ItemState::Unlock);
  if (!groups.empty() && MergeTaskManager::Instance) MergeTaskManager::Instance->TryFinishCurrentDisuseTask();
}

// Turns every Unlock entry into a NewGrid. Each group is reported once, because after this step it
// no longer matches the filter.
void ContainerStoreManager::TryAddNewGrid() {
  std::vector<int32_t> groups;
  for (const auto& [group, entry] : m_storeItem)
    if (entry.itemState == ItemState::Unlock) groups.push_back(group);
  for (int32_t group : groups) {
    SetItemState(group, ItemState::NewGrid);
    GALogEvent("ContainerStoreUnlock:" + std::to_string(group));
    TrackDisuseTree(group, "StoreUnlock");
  }
  // Needed even when no group moved, since the ContainerStore switch may have changed since the
  // flag was last computed.
  DetectActive();
}

// The cell is a preference that the new rule tries first; the old rule ignores it because it moves
// every piece of the group.
bool ContainerStoreManager::MoveToStore(int32_t groupId, int32_t x, int32_t y) {
  return m_logic && m_logic->MoveToStore(groupId, x, y);
}

bool ContainerStoreManager::MoveToArea(int32_t groupId) { return m_logic && m_logic->MoveToArea(groupId); }

bool ContainerStoreManager::ClaimReward(int32_t groupId) {
  auto it = m_storeItem.find(groupId);
  if (it == m_storeItem.end() || it->second.rewardState != RewardState::WaitClaim) return false;
  // Claimed first: whatever the pipeline does, the reward can never be paid twice.
  it->second.rewardState = RewardState::Claimed;
  const int32_t diamonds = ChainSettingData::Instance ? ChainSettingData::Instance->inStoreReward : 0;
  if (IGameRewardManager* rewards = Seam<IGameRewardManager>::Find()) {
    MergeReward reward;
    reward.type = MergeReward::RewardType::Diamond;
    reward.count = diamonds;
    rewards->Append(reward, kReward);
  }
  if (IBoardRewardPopup* popup = Seam<IBoardRewardPopup>::Find()) popup->Finished();
  return true;
}

// Stores a copy, so later changes to the board's piece do not reach the store. A group without an
// entry is ignored.
void ContainerStoreManager::SetInStoreItem(int32_t groupId, const UserMergeData::MergeItem& item) {
  auto it = m_storeItem.find(groupId);
  if (it != m_storeItem.end()) it->second.item = item;
}

void ContainerStoreManager::ClearInStoreItem(int32_t groupId) { SetInStoreItem(groupId, UserMergeData::MergeItem{}); }

// An unknown group counts as Using, the state of a generator that has not retired, so ReadyToStore
// refuses it.
ContainerStoreManager::ItemState ContainerStoreManager::GetItemState(int32_t groupId) const {
  auto it = m_storeItem.find(groupId);
  return it == m_storeItem.end() ? ItemState::Using : it->second.itemState;
}

// The pointer leads into the dictionary itself, so use it before entries are added or reloaded.
const ContainerStoreManager::StoreItem* ContainerStoreManager::GetItem(int32_t groupId) const {
  auto it = m_storeItem.find(groupId);
  return it == m_storeItem.end() ? nullptr : &it->second;
}

const UserMergeData::MergeItem* ContainerStoreManager::GetInStoreItem(int32_t groupId) const {
  const StoreItem* entry = GetItem(groupId);
  return entry && entry->HasItem() ? &entry->item : nullptr;
}

// The flag is cached and combines the switch with the entries. SetItemState and TryAddNewGrid
// refresh it; flipping the switch alone does not.
void ContainerStoreManager::DetectActive() {
  m_isActive = ModuleSwitch::IsOn(&ModuleSwitch::ContainerStore) && HasDisusedItem();
}

// Counts a chain from the moment it has a cell. Disused and Unlock are not enough, so the store
// stays inactive until TryAddNewGrid has run for some chain.
bool ContainerStoreManager::HasDisusedItem() const {
  for (const auto& [group, entry] : m_storeItem)
    if (entry.itemState == ItemState::NewGrid || entry.itemState == ItemState::OutStore ||
        entry.itemState == ItemState::InStore)
      return true;
  return false;
}

int32_t ContainerStoreManager::GetNewItemCount() const {
  int32_t n = 0;
  for (const auto& [group, entry] : m_storeItem) n += entry.itemState == ItemState::NewGrid;
  return n;
}

// Returns the first match in dictionary order, or -1 when no chain is waiting.
int32_t ContainerStoreManager::GetUnlockGroup() const {
  for (const auto& [group, entry] : m_storeItem)
    if (entry.itemState == ItemState::Unlock) return group;
  return -1;
}

int32_t ContainerStoreManager::GetDisusedGroup() const {
  for (const auto& [group, entry] : m_storeItem)
    if (entry.itemState == ItemState::Disused) return group;
  return -1;
}

std::vector<int32_t> ContainerStoreManager::GetAllStoreGroups() const {
  std::vector<int32_t> groups;
  for (const auto& [group, entry] : m_storeItem) groups.push_back(group);
  return groups;
}

// Both move logics call this for a group that was still NewGrid, so putting a generator back after
// taking it out is not reported again.
void ContainerStoreManager::LogPutIn(int32_t groupId) {
  GALogEvent("ContainerStorePutIn:" + std::to_string(groupId));
  TrackDisuseTree(groupId, "StorePutIn");
}

namespace {

bool ReadyToStore(ContainerStoreManager& store, int32_t groupId) {
  const ItemState state = store.GetItemState(groupId);
  return state == ItemState::NewGrid || state == ItemState::OutStore;
}

void RefreshItem(MergeLogic& logic, int32_t x, int32_t y) {
  if (logic.mergeView) logic.mergeView->RefreshItem(x, y);
}
void RefreshBag(MergeLogic& logic, int32_t x, int32_t y) {
  if (logic.mergeView) logic.mergeView->RefreshBag(x, y);
}

}  // namespace

// Removes the group's basket from the board, collects its pieces from board and bag into one bag
// record, and marks the entry InStore. Unlike the new rule it needs no piece to be found: the
// pieces may already be in the record, with the basket standing for them.
bool StoreLogic_Old::MoveToStore(int32_t groupId, int32_t, int32_t) {
  ContainerStoreManager* store = ContainerStoreManager::Instance;
  MergeLogic* logic = MergeLogic::Instance;
  if (!store || !logic || !logic->userMergeData || !ReadyToStore(*store, groupId)) return false;
  // Read now because SetItemState below overwrites the state.
  const bool wasNew = store->GetItemState(groupId) == ItemState::NewGrid;

  bool basketOnBoard = false;
  for (int32_t x = 0; x < MergeLogic::BlockCountX; ++x)
    for (int32_t y = 0; y < MergeLogic::BlockCountY; ++y) {
      const auto item = logic->GetAreaItem(x, y);
      if (item && item->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag &&
          item->containerBagGroupId == groupId) {
        logic->RemoveAreaItem(Position(x, y));
        RefreshItem(*logic, x, y);
        basketOnBoard = true;
        break;  // one basket per column
      }
    }

  UserMergeData& data = *logic->userMergeData;
  // The group has one bag record that outlives each trip in and out of the store. The data holds
  // the same shared pointer, so pieces added below are saved with the board.
  std::shared_ptr<UserMergeData::ContainerBag> bag = data.GetContainerBag(groupId);
  if (!bag) {
    bag = std::make_shared<UserMergeData::ContainerBag>();
    bag->bagGroupId = groupId;
    data.containerBag.push_back(bag);
  }
  bool movedBoard = false, movedBag = false;
  // The flag selects the source: false lists board cells, true lists bag slots. Each piece is
  // handed to the record before its cell is cleared, as the cell may hold the last reference to
  // it.
  for (const Position& p : logic->GetItemPosByGroup(groupId, false)) {
    if (auto item = logic->GetAreaItem(p.x, p.y)) bag->AddMergeItem(*item);
    logic->RemoveAreaItem(p);
    RefreshItem(*logic, p.x, p.y);
    movedBoard = true;
  }
  for (const Position& p : logic->GetItemPosByGroup(groupId, true)) {
    if (auto item = logic->GetBagItem(p.x, p.y)) bag->AddMergeItem(*item);
    logic->RemoveBagItem(p);
    RefreshBag(*logic, p.x, p.y);
    movedBag = true;
  }
  if (movedBag && Seam<IBoardWindows>::Find()) Seam<IBoardWindows>::Find()->MenuOnPushToBag(true);
  if (movedBoard || movedBag) bag->AutoMerge();
  if (!basketOnBoard) {
    // The basket the retirement granted may still wait among the pending rewards.
    constexpr int32_t kBasketItem = 5400;
    auto& pending = data.rewardItems;
    for (auto it = pending.begin(); it != pending.end(); ++it)
      if (*it && (*it)->mergeId == kBasketItem) {
        // Erasing invalidates the iterator, so the loop has to end here.
        pending.erase(it);
        if (Seam<IBoardScreens>::Find()) Seam<IBoardScreens>::Find()->RefreshGiftBtn(false);
        break;
      }
  }
  store->SetItemState(groupId, ItemState::InStore);
  if (wasNew) ContainerStoreManager::LogPutIn(groupId);
  return true;
}

// Places a basket that names the group; the pieces themselves stay in the bag record. With no free
// cell it returns false before anything has changed, and the player can try again.
bool StoreLogic_Old::MoveToArea(int32_t groupId) {
  ContainerStoreManager* store = ContainerStoreManager::Instance;
  MergeLogic* logic = MergeLogic::Instance;
  if (!store || !logic || store->GetItemState(groupId) != ItemState::InStore) return false;
  const Position cell = logic->GetEmptyAreaPos();
  if (!cell.IsAvailable()) return false;
  auto basket = std::make_shared<UserMergeData::MergeItem>(54, 0);
  basket->containerBagGroupId = groupId;
  logic->SetMergeItem(cell, basket, false);
  RefreshItem(*logic, cell.x, cell.y);
  store->SetItemState(groupId, ItemState::OutStore);
  return true;
}

// Takes exactly one top-level generator, trying the given cell first and then scanning. Lower
// pieces and further top generators stay where they are.
bool StoreLogic_New::MoveToStore(int32_t groupId, int32_t x, int32_t y) {
  ContainerStoreManager* store = ContainerStoreManager::Instance;
  MergeLogic* logic = MergeLogic::Instance;
  if (!store || !logic || !ReadyToStore(*store, groupId)) return false;
  const bool wasNew = store->GetItemState(groupId) == ItemState::NewGrid;
  const int32_t top = TopLevel(groupId);
  // An empty cell gives a null item, which never matches.
  auto isTop = [&](const UserMergeData::MergeItemPtr& item) {
    return item && item->groupId == groupId && item->mergeLevel == top;
  };

  UserMergeData::MergeItemPtr taken;
  if (Position::IsAvailable(x, y) && isTop(logic->GetAreaItem(x, y))) {
    taken = logic->GetAreaItem(x, y);
    logic->RemoveAreaItem(Position(x, y));
    RefreshItem(*logic, x, y);
  }
  // Both loop conditions test taken, so the first find stops the whole scan. Board and bag are
  // checked at the same coordinates in turn: a match in the bag at (0, 0) wins over one on the
  // board at (0, 1).
  for (int32_t cx = 0; !taken && cx < MergeLogic::BlockCountX; ++cx)
    for (int32_t cy = 0; !taken && cy < MergeLogic::BlockCountY; ++cy) {
      if (isTop(logic->GetAreaItem(cx, cy))) {
        taken = logic->GetAreaItem(cx, cy);
        logic->RemoveAreaItem(Position(cx, cy));
        RefreshItem(*logic, cx, cy);
      } else if (isTop(logic->GetBagItem(cx, cy))) {
        taken = logic->GetBagItem(cx, cy);
        logic->RemoveBagItem(Position(cx, cy));
        RefreshBag(*logic, cx, cy);
      }
    }
  // Nothing has been removed or written at this point, so the failure leaves board and store as
  // they were.
  if (!taken) return false;
  store->SetItemState(groupId, ItemState::InStore);
  // Cannot miss its entry: ReadyToStore refuses groups without one.
  store->SetInStoreItem(groupId, *taken);
  if (wasNew) ContainerStoreManager::LogPutIn(groupId);
  return true;
}

bool StoreLogic_New::MoveToArea(int32_t groupId) {
  ContainerStoreManager* store = ContainerStoreManager::Instance;
  MergeLogic* logic = MergeLogic::Instance;
  if (!store || !logic || store->GetItemState(groupId) != ItemState::InStore) return false;
  // Points into the store's entry, so it must be copied before ClearInStoreItem wipes that entry
  // below.
  const UserMergeData::MergeItem* kept = store->GetInStoreItem(groupId);
  if (!kept) {
    // A record written under the old rule holds a basket, not a generator: nothing to give out.
    GameDebug::LogError(ContainerStoreManager::kTag,
                        "the store holds no generator of group " + std::to_string(groupId) + " to take out");
    return false;
  }
  const Position cell = logic->GetEmptyAreaPos();
  // On a full board the generator remains in the store and the state stays InStore.
  if (!cell.IsAvailable()) return false;
  logic->SetMergeItem(cell, std::make_shared<UserMergeData::MergeItem>(*kept), false);
  RefreshItem(*logic, cell.x, cell.y);
  store->SetItemState(groupId, ItemState::OutStore);
  // A piece left in the entry would make Init set the group back to InStore at the next load,
  // although the generator is already on the board.
  store->ClearInStoreItem(groupId);
  return true;
}

}  // namespace lk
