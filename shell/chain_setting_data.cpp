// Chain questions every subsystem asks of the chain record; the progress-dependent ones are
// forwarded to the chain manager of the rule in force.
#include <algorithm>
#include <string>

#include "engine/datetime.h"
#include "framework/game_debug.h"
#include "shell/global_vars.h"
#include "shell/setting_records.h"

namespace lk {

namespace {
// Only the cover list counts: a tree's own container group is covered only if it is listed there
// too.
bool Covers(const ChainSettingData::ChainTree& tree, int32_t groupId) {
  return std::find(tree.coverGroupId.begin(), tree.coverGroupId.end(), groupId) != tree.coverGroupId.end();
}
}  // namespace

// The first match wins. The pointer refers into chainTree, so it is valid only while that list is
// unchanged.
const ChainSettingData::ChainTree* ChainSettingData::GetTree(int32_t groupId) const {
  for (const ChainTree& tree : chainTree) {
    if (tree.containerGroupId == groupId) return &tree;
  }
  return nullptr;
}

// Keeps the order of the current chains. An id without a tree leaves a null entry, so callers must
// test each pointer; without a progress provider the list is empty.
std::vector<const ChainSettingData::ChainTree*> ChainSettingData::GetCurrentTrees() const {
  std::vector<const ChainTree*> trees;
  IChainProgress* progress = Seam<IChainProgress>::Find();
  if (!progress) return trees;
  for (int32_t id : progress->CurrentChains()) trees.push_back(GetTree(id));
  return trees;
}

int32_t ChainSettingData::GetContainerId(int32_t groupId) const {
  // The trees in force take precedence: if trees 10 and 20 both cover group 7 and only 20 is
  // current, the answer is 20. Otherwise the first covering tree in the record decides.
  for (const ChainTree* tree : GetCurrentTrees()) {
    if (tree && Covers(*tree, groupId)) return tree->containerGroupId;
  }
  for (const ChainTree& tree : chainTree) {
    if (Covers(tree, groupId)) return tree.containerGroupId;
  }
  return -1;
}

bool ChainSettingData::IsDisuseTask(int32_t mergeId) const {
  IChainProgress* progress = Seam<IChainProgress>::Find();
  // Integer division drops the two level digits, so merge id 1203 belongs to group 12.
  return progress && progress->IsDisusedGroup(mergeId / 100);
}

const std::vector<ChainSettingData::ContainerLevelReward>& ChainSettingData::GetLevelRewards(
    const ChainTree* tree) const {
  if (tree && !tree->levelRewards.empty()) return tree->levelRewards;
  return levelRewards;
}

int32_t ChainSettingData::GetLevelRewardCount(int32_t groupId) const {
  const ChainTree* tree = GetTree(groupId);
  // A count of zero or less in the tree means it sets none, and the record's shared count applies.
  if (tree && tree->levelRewardCount > 0) return tree->levelRewardCount;
  return levelRewardCount;
}

bool ChainSettingData::IsBaseContainer(int32_t groupId) const {
  // Built on the first question, despite the const method; trees added after that are not seen.
  if (m_baseContainers.empty()) {
    for (const ChainTree& tree : chainTree) m_baseContainers.insert(tree.containerGroupId);
  }
  return m_baseContainers.count(groupId) > 0;
}

bool ChainSettingData::IsChainDateOpen(int32_t groupId) const {
  if (m_dictChainsOpenDate.empty()) {
    for (const ChainDate& date : chainsOpenDate) {
      // Only accepted dates are entered, so an invalid first date does not block a valid later one
      // of the same group.
      if (m_dictChainsOpenDate.count(date.groupId)) {
        GameDebug::LogError("ChainSettingData",
                            "second open date of group " + std::to_string(date.groupId) + " ignored");
        continue;
      }
      // The month is tested before DaysInMonth is called with it. 29 February 2023 fails because
      // that month has 28 days.
      const bool calendarDay = date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
                               date.day >= 1 && date.day <= engine::DateTime::DaysInMonth(date.year, date.month);
      if (!calendarDay) {
        // A date that is no calendar day cannot gate a chain: the chain stays open.
        GameDebug::LogError("ChainSettingData",
                            "open date of group " + std::to_string(date.groupId) + " is not a calendar day");
        continue;
      }
      m_dictChainsOpenDate[date.groupId] = engine::DateTime(date.year, date.month, date.day).Ticks();
    }
  }
  auto it = m_dictChainsOpenDate.find(groupId);
  // A group without an entry is open; the others open once the UTC time reaches their date.
  if (it == m_dictChainsOpenDate.end()) return true;
  return GlobalVars::TimeUtcNow().Ticks() >= it->second;
}

}  // namespace lk

namespace lk {

// True when a current tree has a subtask of this group at this level or higher. For group 12 and
// level 3, subtask 1205 matches (12 and 5), while 1202 does not.
bool SubTaskSettingData::InRange(int32_t groupId, int32_t level) {
  const ChainSettingData* chains = ChainSettingData::Instance.get();
  if (!chains) return false;
  for (const ChainSettingData::ChainTree* tree : chains->GetCurrentTrees()) {
    if (!tree) continue;
    for (int32_t id : tree->subTaskId)
      if (id / 100 == groupId && id % 100 >= level) return true;
  }
  return false;
}

}  // namespace lk
