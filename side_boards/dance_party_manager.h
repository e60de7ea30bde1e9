// The dance party, a timed event with a board of its own. While it runs, taps on the main board's
// generators now and then drop a dance item into the party's store; the player spends stored items
// on the dance-party board, merges them up the dance chain and climbs a ladder of tasks. What is
// left on the board when the event ends is paid as consolation rewards at the next start of the
// event. The manager owns the run: its record, the drop counter, the consolation rewards, the
// start window and the entry to the board. Made once by the start state and kept to the end of
// the process.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/json_record.h"

namespace lk {
class MergeLogic;
}

namespace lk::sideboards {

class SubGameData;

class DancePartyManager {
 public:
  static constexpr const char* kTag = "DancePartyManager";
  static constexpr const char* kDevTag = "DancrParty";
  static constexpr const char* kActivityId = "F006";
  static constexpr const char* kGameDataKey = "DPGameData";
  static constexpr const char* kItemCountKey = "DanceParty_DicMergeItem";
  static constexpr const char* kFinishTaskKey = "DanceParty_FinishTask";
  static constexpr const char* kNeedPopStartKey = "DanceParty_NeedPopStart";
  // Consolation rewards not yet paid, kept across processes until the player has them.
  static constexpr const char* kLoseRewardsKey = "DanceParty_LoseRewards";
  static constexpr const char* kBoardKey = "DancePartyUserData";
  static constexpr const char* kLoseRewardSource = "DanceParty_LoseReward";
  static constexpr const char* kPopStart = "PopDancePartyStart";
  static constexpr const char* kPopEnd = "PopDancePartyEnd";
  static constexpr int32_t kMaxTasks = 10;

  // One run of the event.
  struct GameData {
    int32_t totalTaskCount = 0;
    int32_t completeTaskCount = 0;
    // The store: one stored item's level per entry, oldest first.
    std::vector<int32_t> levelAndCount;
    // End of the run, in ticks of the game clock.
    int64_t finishTicks = 0;
    LK_JSON_FIELDS(GameData, totalTaskCount, completeTaskCount, levelAndCount, finishTicks)

    // Reads "DPGameData"; none when it is absent or empty, and none (the text kept under the key
    // followed by "_Corrupt") when it cannot be read.
    static std::optional<GameData> Load();
    void Save() const;
  };
  // The board's item counts as last saved: merge id to count.
  using DicMergeIdInfo = std::map<int32_t, int32_t>;

  static inline DancePartyManager* Instance = nullptr;

  // Throws "重复初始化：DancePartyManager" when one exists.
  DancePartyManager();
  ~DancePartyManager();
  DancePartyManager(const DancePartyManager&) = delete;
  DancePartyManager& operator=(const DancePartyManager&) = delete;

  // The calendar's "F006", the DanceParty switch and the opening level; false while the
  // configuration keeps the party closed.
  bool IsActive() const;
  // Once per process: reads the stored state, closes an ended run (its consolation rewards
  // offered by the end popup) and starts a run when none is left.
  void Init();
  bool Inited() const { return inited; }
  // Pauses a playing main board, hides it with its windows, and opens the dance-party board.
  void EnterGame();
  // Leaves the board: unloads it, then shows the main board again when the party was entered from
  // the map's HUD or hid it, or resumes a paused main board.
  void LeaveGame();
  // The main board stepped aside for the floor and comes back when the floor closes.
  bool MainBoardHidden() const { return m_mainBoardHidden; }
  // One generator tap of the main board; true when it dropped a dance item into the store.
  bool GenMergeItem();
  int32_t GetStoreCount() const;
  // Level of the oldest stored item; 1 without a run.
  int32_t GetCurrentMergeLevel() const;
  // Removes the oldest stored item and saves the run.
  void UserMergeItem();
  static std::string GetIconStr(int32_t lv) { return "dancing_" + std::to_string(lv); }
  // Merge id of the dance chain item a store level stands for.
  static int32_t StoreMergeId(int32_t level);
  float GetTaskProcess() const;
  // One more step of the ladder, saved with the run; the last one pays the final reward at once,
  // in the same save, and leaves it for the HUD to show.
  void FinishOneTask();
  // The final reward was paid and the HUD has not shown it yet; true once.
  bool TakeFinalRewardToShow();
  void SetFinishAllTask(bool flag);
  bool IsFinishAllTask() const { return isFinishAllTask; }
  std::string GetCountdownStr() const;
  int64_t GetEndTicks() const;
  bool IsTimeUp() const;
  // The configured rewards of a merge into `level`, drawn by its probability; empty otherwise.
  MergeRewards GetMergeRewardsByLevel(int32_t level) const;
  void SetAreaMergeItemInfo(const DicMergeIdInfo& counts);
  const MergeRewards& GetLostRewards() const { return gameAreaRewards; }
  // Credits the consolation rewards with their source, empties them and forgets the stored copy.
  void AcceptLoseRewards();
  // AcceptLoseRewards, then the reward popup when the pipeline holds rewards.
  void ClaimLoseRewards();
  // Queues the start window while it is due and the event is active.
  void CheckPopStart();
  bool NeedPopStartGuide() const { return needPopStartGuide; }
  // The start window has shown: it is never offered again.
  void MarkStartShown();
  void DevAddMergeItem(int32_t value);
  int32_t GetTotalCollectItemValue() const;
  const std::optional<GameData>& CurrentData() const { return m_currentData; }
  const std::optional<DicMergeIdInfo>& ItemCounts() const { return dictItemCount; }
  int32_t TargetTaskCount() const { return targetTaskCount; }
  int32_t GenMergeLevel() const { return genMergeLevel; }

  // The board was entered from the map's HUD (read when the board closes).
  bool isHudOpen = false;

  // Parses the stored item counts ({"<mergeId>": count}); none for text that is not such a map.
  static std::optional<DicMergeIdInfo> ParseItemCounts(std::string_view text);
  static std::string ItemCountsJson(const DicMergeIdInfo& counts);

 private:
  void CheckUserData();
  void CreateRun();
  void TryGetLoseReward(const SubGameData& board);
  // Brings back the main board the floor hid, playing.
  void RestoreMainBoard(MergeLogic& main);
  void AddLoseReward(const MergeReward& reward);
  void StoreLoseRewards() const;
  void QueueEndPopup();
  void ClearItemCounts();

  std::optional<GameData> m_currentData;
  int32_t currentClickCount = 0;
  int32_t genClickIndex = -1;
  int32_t genIndex = 0;
  int32_t genMergeLevel = 0;
  MergeRewards gameAreaRewards;
  bool needPopStartGuide = false;
  bool isFinishAllTask = false;
  bool finalRewardToShow = false;
  int32_t targetTaskCount = 0;
  std::optional<DicMergeIdInfo> dictItemCount;
  bool inited = false;
  bool m_mainBoardHidden = false;
};

}  // namespace lk::sideboards
