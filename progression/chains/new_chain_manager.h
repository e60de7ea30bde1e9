// The chain manager of the new chain rule. Every generator chain has one record whose state
// follows the player's merge level: known, started, fully active, retiring, and retired once its
// top generator exists and no task asks for it. Each chain also carries a difficulty multiplier
// that falls as the player builds higher generators of it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_data.h"
#include "board/config/merge_task.h"
#include "board/main_road_seams.h"
#include "engine/json_record.h"

namespace lk {

class NewChainManager {
 public:
  static constexpr const char* DATA_STRING = "NewUserChainData";
  // Where an unreadable record is kept so that it is not lost when the record is rebuilt.
  static constexpr const char* kCorruptKey = "NewUserChainData_Corrupt";
  static constexpr const char* kFixKey = "FixedNewChain130";
  static constexpr const char* kTag = "NewChainManager";

  enum class UserChainState : int32_t { None = 0, Upgrade = 1, Active = 2, Disuse = 3, Disused = 4 };
  static const char* StateName(UserChainState state);

  struct UserChain {
    int32_t groupId = 0;
    UserChainState state = UserChainState::None;
    float difficulty = 1;
    int32_t curTaskIndex = 0;
    int32_t startLevel = 0;
    LK_JSON_FIELDS(UserChain, groupId, state, difficulty, curTaskIndex, startLevel)
  };

  struct UserChainData {
    std::vector<UserChain> userChains;
    LK_JSON_FIELDS(UserChainData, userChains)
  };

  static inline NewChainManager* Instance = nullptr;

  // The later tasks of each chain tree come with the chain record's text; the shell's record
  // cannot hold board tasks, so they are read here from the same text (the remote override
  // first, then the bundle asset). Tests replace the reader.
  using TextLoader = std::function<std::optional<std::string>()>;
  static inline TextLoader ChainSettingText;
  // containerGroupId -> taskItemLater, in configuration order.
  std::map<int32_t, std::vector<MergeTask::TaskItem>> m_laterTasks;
  // containerGroupId -> taskItem: the opening tasks of the chain when it starts.
  std::map<int32_t, std::vector<MergeTask::TaskItem>> m_openingTasks;
  // Reads both task lists of every tree from the chain record's text; the old rule's manager
  // reads its later tasks the same way.
  static void ReadChainTasks(std::map<int32_t, std::vector<MergeTask::TaskItem>>& laterTasks,
                             std::map<int32_t, std::vector<MergeTask::TaskItem>>& openingTasks);

  UserChainData userData;
  bool m_waittingSave = false;

  // The first instance registers itself and loads; a later one registers and loads nothing.
  NewChainManager();
  ~NewChainManager();
  NewChainManager(const NewChainManager&) = delete;
  NewChainManager& operator=(const NewChainManager&) = delete;

  void LoadData();
  void ReloadOnSyncToClient() { LoadData(); }
  void OnLevelUp(bool onInit);
  void TryDisuse();
  // Gives back, as pending rewards of the board, the generator pieces of each started chain that
  // the player should hold and does not. Runs once per process.
  void TryRecoveryContainers();
  static inline bool recoveryRan = false;
  // The generator weight (2^level per piece) the player holds of group g, and the weight due.
  static int64_t RecoveryHeld(int32_t g);
  static int64_t RecoveryNeed(int32_t g, int32_t playerLevel, int32_t startDisuseLevel);
  struct RecoveryContext;
  static int64_t RecoveryHeld(int32_t g, const RecoveryContext& ctx);
  static int64_t RecoveryNeed(int32_t g, int32_t playerLevel, int32_t startDisuseLevel, const RecoveryContext& ctx);
  void OnContainerLevelUp(int32_t groupId);

  std::vector<int32_t> GetCurrentChains() const;
  int32_t GetLastestGroup() const;
  std::shared_ptr<MergeTask::TaskItem> GetLaterTaskItem();
  bool IsDisusedItem(int32_t groupId) const;
  bool IsDisuseTask(const MergeTask::TaskItem& taskItem) const;
  float GetDifficultScore(int32_t groupId) const;
  float GetAverangeDifficult() const;

  void SaveData() { m_waittingSave = true; }
  void OnUpdate();

  // Hardness of a generator: the weighted value of what it produces of its lead product's group.
  static float GetHardness(const MergeData::ContainerItem& config);

  UserChain* FindChain(int32_t groupId);
  const UserChain* FindChain(int32_t groupId) const;

 private:
  void FixedNewChain();
  void LoadLaterTasks();
  void ChangeState(UserChain& chain, UserChainState state);
  void BindSeams();
  void UnbindSeams();

  // The board's chain-rule and task-chain questions, answered by this manager.
  class BoardRules;
  class TaskChains;
  std::unique_ptr<BoardRules> m_boardRules;
  std::unique_ptr<TaskChains> m_taskChains;
  bool m_registered = false;
};

}  // namespace lk
