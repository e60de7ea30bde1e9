// The story's orders: walks the player through the main chapters of the task configuration, group
// by group, and hands the strip over to the generated and elite sources after the last chapter.
// Only the progress is kept here; the tasks themselves are records of the configuration, offered
// through the task coordinator, which also hands finished main tasks back.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "framework/seams.h"

#include "board/config/merge_task.h"

namespace lk {

// The bundle store as far as the hand-over after the last chapter needs it. Unset, the game's
// bundle manager answers.
class IMainTaskBundles {
 public:
  virtual ~IMainTaskBundles() = default;
  virtual bool ExistInLocal(const std::string& bundle) = 0;
  virtual bool HasLoaded(const std::string& bundle) = 0;
  // Fetches the bundle into the cache without loading it; `onComplete` runs when it is there.
  virtual void Download(const std::string& bundle, std::function<void()> onComplete) = 0;
  // Loads the bundle with its sprite atlases.
  virtual void LoadWithAtlas(const std::string& bundle) = 0;
};
LK_SEAM(IMainTaskBundles, "bundle manager");

class MainTaskManager {
 public:
  static constexpr const char* TAG = "MainTaskManager";
  static constexpr const char* kEventTag = "MergeTaskManager";
  static constexpr const char* KEY_CURRENT_TASKS = "CurrentTasks";
  static constexpr const char* KEY_CURRENT_TASKS_CORRUPT = "CurrentTasks_Corrupt";
  static constexpr const char* kDuplicate = "重复的单例：MainTaskManager";
  static constexpr const char* kSpContainerBundle = "ui/ui_spcontainer";
  static constexpr int32_t kFinishedChapter = 99;
  // From this chapter on a player who has no generator basket yet is given one.
  static constexpr int32_t kBasketAfterChapter = 5;

  using TaskType = MergeTask::TaskType;

  static inline MainTaskManager* Instance = nullptr;

  // Loads the record and offers the open groups' tasks.
  MainTaskManager();
  ~MainTaskManager();
  MainTaskManager(const MainTaskManager&) = delete;
  MainTaskManager& operator=(const MainTaskManager&) = delete;

  // True while the main chapters are not finished.
  static bool IsActive();

  void LoadUserData();
  void FixOldData();
  void InitRunningData();

  void FinishTask(int32_t id);
  int32_t GetCurrentChapterId() const;
  int32_t GetCurrentGroupId() const;

  void StartNewChapter();
  bool GoToNextChapter();
  void LogFinishChapterGroupEvent();

  void SaveUserData();
  void ClearUserData();

  const MergeTask::UserTaskData& userData() const { return m_userData; }
  // The saved chapter could not be matched with the configuration: this run offers no main
  // tasks and leaves the saved progress as it is.
  bool IsSuspended() const { return m_suspended; }

  // Puts the main source into the coordinator's registry; the instance it makes lives until the
  // coordinator drops it or the process ends.
  static void RegisterSource();

 private:
  void StartAsNewPlayer();
  void OpenStartingGroups(const MergeTask::TaskChapter& chapter, bool offer);
  void OpenReadyGroups();
  void FinishMainChapters();
  void PrepareSpContainerBundle();

  MergeTask::UserTaskData m_userData;
  bool m_suspended = false;
};

}  // namespace lk
