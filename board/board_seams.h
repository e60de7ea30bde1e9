// What the main board needs of the features above it. Each feature registers its side when it is
// created (the dialogs, the tutorial, the chain managers and the collection book, analytics, the
// board's windows, the side boards, the account layer, the task manager); until one is
// registered the board asks nobody and takes the neutral answer given with each interface.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "framework/seams.h"

#include "board/config/merge_reward.h"
#include "board/config/merge_task.h"
#include "engine/datetime.h"
#include "engine/math.h"

namespace lk {

class MergeLogic;
class UserMergeData;

// The shared dialogs and quitting. Unregistered: the shell's message box and toast windows of the
// current state, and the application's quit.
class IBoardDialogs {
 public:
  using Action = std::function<void()>;

  virtual ~IBoardDialogs() = default;
  // The shared message box with default button labels; each action runs once, after the box hid.
  virtual void ShowMessageBox(const std::string& title, const std::string& content, Action onLeft, Action onRight) = 0;
  virtual void ShowTextTips(const std::string& text, float seconds) = 0;  // UIGameTips.ShowTextTips
  virtual void QuitApplication() = 0;
};
LK_SEAM(IBoardDialogs, "shell dialogs");

// The tutorial engine. Unregistered: no tutorial runs and none is finished.
class IBoardTutorial {
 public:
  virtual ~IBoardTutorial() = default;
  virtual bool IsRunning() = 0;
  virtual bool IsFinishedFTUE(int32_t id) = 0;
};
LK_SEAM(IBoardTutorial, "tutorial engine");

// The chain managers, the special-generator settings, the generated tasks and the collection
// book. Unregistered: no retired-chain announcement, no special generator, no generated-task
// manager, no collection book. (The chain settings themselves are read from ChainSettingData.)
class IBoardChains {
 public:
  virtual ~IBoardChains() = default;
  virtual bool WaittingPopDisuseChain() = 0;  // ChainManager (old rule)
  virtual void OnEndDisuseChain() = 0;
  virtual bool IsSpContainerGroup(int32_t groupId) = 0;  // SpContainerSettingData.configs
  // The generated-task difficulty time factor, or none while that manager does not exist.
  virtual bool HasInfiniteTaskManager() = 0;
  virtual float GetDifficultTime() = 0;
  // ItemManualManager.
  virtual void ItemManualLoadData() = 0;
  virtual void ItemManualOnItemClaimed(int32_t itemId) = 0;
  virtual void ItemManualOnItemMerged(int32_t itemId) = 0;
};
LK_SEAM(IBoardChains, "chain managers and collection book");

// The generated tasks' generator cooldown factor, provided while that source exists (the main
// chapters are finished). Unprovided: the chain managers' answer above, else 1.
class IInfiniteDifficultTime {
 public:
  virtual ~IInfiniteDifficultTime() = default;
  virtual float GetDifficultTime() = 0;
};
LK_SEAM(IInfiniteDifficultTime, "generated tasks");

// Analytics. Unregistered: nothing is sent.
class IBoardAnalytics {
 public:
  virtual ~IBoardAnalytics() = default;
  virtual void LogEvent(const std::string& name) = 0;  // KestrovaPlugin.GA.LogEvent
  virtual void SetUser_cur_space(int32_t space) = 0;
  virtual void SetUser_cur_storage_space(int32_t space) = 0;
  virtual void CheckUnlockChain(int32_t groupId) = 0;
  virtual void CheckUnlockContainer(int32_t mergeId) = 0;
  virtual void CheckUnlockBook(int32_t mergeId) = 0;
};
LK_SEAM(IBoardAnalytics, "event analytics");

// The board's windows and features around it. Unregistered: nothing opens.
class IBoardScreens {
 public:
  virtual ~IBoardScreens() = default;
  virtual void TrySortFinishedItem() = 0;         // UIMergeTask
  virtual void RefreshGiftBtn(bool hideImg) = 0;  // UIMergeTask
  virtual void ShowEnergyBoosterTip() = 0;        // UIEnergyBoosterInfo.ShowTip
  virtual void RebackBalloon() = 0;               // HotAirBalloonManager
};
LK_SEAM(IBoardScreens, "board screen");

// The side boards' geometry while one of them is in play. Unregistered: none is.
class IBoardSideBoards {
 public:
  enum class Board { TimeMerge, SubGame, MiniGame };
  // TimeMergeLogic.GameFlow values that count as in play.
  static constexpr int32_t kTimeMergePlaying = 1;
  static constexpr int32_t kTimeMergeWaittingAction = 3;
  virtual ~IBoardSideBoards() = default;
  virtual int32_t TimeMergeFlow() = 0;  // -1 while no timed board exists
  virtual bool SubGamePlaying() = 0;
  virtual bool MiniGamePlaying() = 0;
  virtual float GetXPos(Board board, float x) = 0;
  virtual float GetYPos(Board board, float y) = 0;
  virtual engine::Vector3 GameAreaOffset(Board board) = 0;
};
LK_SEAM(IBoardSideBoards, "side boards");

// The account layer's part of the developer wipe. Unregistered: no cloud login.
class IBoardAccount {
 public:
  virtual ~IBoardAccount() = default;
  virtual bool IsLoginSuccess() = 0;  // CloudLoginManager state LoginSuccess
  virtual std::string Account() = 0;
  // Deletes the account as the account deletion does: its whole-save cloud copy and race
  // records, then its data on the server, which logs out; exactly one callback answers.
  virtual void ClearServerData(const std::string& account, std::function<void()> onSuccess,
                               std::function<void()> onFailure) = 0;
  virtual void RankingDebugRemoveUser() = 0;
};
LK_SEAM(IBoardAccount, "cloud account");

// The task manager's current tasks. Unregistered: no tasks, chapter 0.
class IMergeTaskSource {
 public:
  virtual ~IMergeTaskSource() = default;
  virtual const std::vector<std::shared_ptr<MergeTask::TaskItem>>& currentTasks() = 0;
  virtual int32_t GetCurrentChapterId() = 0;
  virtual int32_t GetCurrentGroupId() = 0;
  virtual void TryCreateCoverTask(int32_t mergeId) = 0;
};
LK_SEAM(IMergeTaskSource, "task manager");

// What the board reads of the shell, and the dialogs through the seam above.
struct BoardShell {
  static engine::DateTime TimeUtcNow();  // GlobalVars.TimeUtcNow
  static int64_t NowTicks() { return TimeUtcNow().Ticks(); }
  static bool IsClearingData();
  static void SetIsClearingData(bool value);
  static bool IsEnergyBoostOn();
  static bool IsManualRewardOn();
  static bool FinishedMainChapter();
  static int32_t MergeLevel();
  static void ShowMessageBox(const std::string& title, const std::string& content, std::function<void()> onLeft,
                             std::function<void()> onRight);
  static void ShowTextTips(const std::string& text, float seconds);
  static void QuitApplication();
  // ChainSettingData: the rule in force, the active chains of its manager, the chain trees.
  static bool IsNewChainRule();
  static std::vector<int32_t> GetCurrentChains();
  static bool IsChainTreeContainerGroup(int32_t groupId);
  static bool IsBaseContainer(int32_t groupId);
  static bool IsTutorialRunning() { return Seam<IBoardTutorial>::Find() && Seam<IBoardTutorial>::Find()->IsRunning(); }
  static void LogEvent(const std::string& name) {
    if (Seam<IBoardAnalytics>::Find()) Seam<IBoardAnalytics>::Find()->LogEvent(name);
  }
};

}  // namespace lk
