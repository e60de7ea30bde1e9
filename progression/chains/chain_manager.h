// The chain manager of the old chain rule. The player holds a list of current chains; one chain
// at a time retires once the player's level reaches its start level, and the retirement ends when
// the player builds its top generator: the successor chain's generator and a basket are granted,
// the successor replaces it in the list, and two popups show the finished generator and the swap.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_task.h"
#include "engine/json_record.h"
#include "framework/seams.h"

namespace lk {

// The two end-of-retirement popups of the board screen. Unprovided: the retirement ends without
// popups (its rewards still arrive through the reward pipeline).
class IDisuseChainPopups {
 public:
  virtual ~IDisuseChainPopups() = default;
  // UINewChain.SetIcon: the retired chain at its top level and the successor at its level.
  virtual void SetNewChainIcons(int32_t oldGroup, int32_t oldLevel, int32_t newGroup, int32_t newLevel) = 0;
  // UIMaxContainer.SetData, then popped; it leads on to the new-chain popup.
  virtual void PopMaxContainer(int32_t groupId, int32_t level) = 0;
};
LK_SEAM(IDisuseChainPopups, "board popups");

class ChainManager {
 public:
  static constexpr const char* DATA_STRING = "UserChainData";
  static constexpr const char* kCorruptKey = "UserChainData_Corrupt";
  static constexpr const char* kTag = "ChainManager";
  static constexpr int32_t kBasketId = 5400;
  static constexpr const char* kRewardSource = "NewChain";

  enum class DisuseState : int32_t { None = 0, Normal = 1, Fast = 2, Immediately = 3 };
  static const char* StateName(DisuseState state);

  struct UserChainData {
    std::vector<int32_t> chains{0, 3, 6, 9, 15, 17};
    int32_t curTaskIndex = 0;
    int32_t disusingContainerGroup = 0;
    int32_t finishDisuseLevel = 0;
    DisuseState disuseState = DisuseState::None;
    std::vector<int32_t> disusedContainer;
    LK_JSON_FIELDS(UserChainData, chains, curTaskIndex, disusingContainerGroup, finishDisuseLevel, disuseState,
                   disusedContainer)
  };

  static inline ChainManager* Instance = nullptr;

  UserChainData userData;
  bool m_waittingSave = false;
  bool m_waittingPopDisuseChain = false;
  int32_t tmp_groupId = 0;
  int32_t tmp_level = 0;

  // The first instance registers itself, provides the chain seams and loads; a later one does
  // nothing.
  ChainManager();
  ~ChainManager();
  ChainManager(const ChainManager&) = delete;
  ChainManager& operator=(const ChainManager&) = delete;

  void LoadData();
  void ReloadOnSyncToClient() { LoadData(); }
  void OnLevelUp();
  void CheckDisuse(bool levelUp);
  bool EndDisuseChain(int32_t groupId, int32_t mergeLevel);
  void OnEndDisuseChain();
  bool WaittingPopDisuseChain() const { return m_waittingPopDisuseChain; }

  DisuseState GetCurrentState() const { return userData.disuseState; }
  int32_t GetCurrentDisuseGroup() const { return userData.disusingContainerGroup; }
  int32_t GetFinishLevel() const { return userData.finishDisuseLevel; }
  static int32_t GetNeedCount(int32_t groupId);
  std::vector<int32_t> GetCurrentChains() const { return userData.chains; }
  int32_t GetLastestGroup() const { return userData.chains.empty() ? -1 : userData.chains.back(); }
  std::shared_ptr<MergeTask::TaskItem> GetLaterTaskItem();

  bool IsDisusedItem(int32_t groupId) const;
  bool IsRealDisusedItem(int32_t groupId) const;
  bool IsDisuseTask(const MergeTask::TaskItem& taskItem) const;
  bool IsRealDisuseTask(const MergeTask::TaskItem& taskItem) const;
  float GetDifficultScore(int32_t groupId) const;
  float GetAverangeDifficult() const;

  void SaveData() { m_waittingSave = true; }
  void OnUpdate();

 private:
  bool IsDisused(int32_t groupId, bool real) const;
  void LogStart(int32_t groupId) const;
  void BindSeams();
  void UnbindSeams();

  class Seams;
  std::unique_ptr<Seams> m_seams;
  bool m_registered = false;
};

}  // namespace lk
