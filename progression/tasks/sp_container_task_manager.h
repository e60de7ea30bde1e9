// The pinata party: a one-time event of the late game. Once its bundle is loaded the player hands
// in a number of generated tasks before it plays; then it gives its starting item and offers its
// own tasks on the strip (the configured ones first, then generated ones), and every one handed
// in counts towards three reward targets. The last target ends the event for good and turns its
// items into items of group 30.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_task.h"
#include "engine/json_record.h"
#include "shell/setting_records.h"

namespace lk {

class SpContainerTaskManager {
 public:
  static constexpr const char* TAG = "SpContainerTaskManager";
  static constexpr const char* KEY_DATA = "SpContainerTaskData";
  static constexpr const char* KEY_DATA_CORRUPT = "SpContainerTaskData_Corrupt";
  static constexpr const char* kBundle = "ui/ui_spcontainer";
  static constexpr const char* kStartTag = "InfiniteTaskManager";
  static constexpr const char* kRewardSource = "SpContainerTask";
  static constexpr const char* kHudImg = "pinata_6";
  static constexpr const char* kHudName = "UIPinataParty_Title";
  static constexpr int32_t kIdBase = 20000;
  static constexpr int32_t kIdSpan = 9999;
  static constexpr int32_t kConvertedGroup = 30;

  using SpContainer = SpContainerSettingData::SpContainer;
  using TaskPtr = std::shared_ptr<MergeTask::TaskItem>;

  struct SpContainerTaskData {
    SpContainer currentSpContainer = SpContainer::None;
    std::vector<TaskPtr> taskItem;
    std::vector<SpContainer> finishedContainers;
    std::vector<int32_t> currentRandomTargetGroup;
    int32_t openTaskCount = 0;
    int32_t finishedTaskCount = 0;
    std::vector<int32_t> gotReward;
    int32_t curDifficultyIndex = 0;
    bool waittingStart = false;
    int32_t currentId = 0;
    LK_JSON_FIELDS(SpContainerTaskData, currentSpContainer, taskItem, finishedContainers, currentRandomTargetGroup,
                   openTaskCount, finishedTaskCount, gotReward, curDifficultyIndex, waittingStart, currentId)

    void StartNewEvent(SpContainer kind);
    // Distinct groups from the front of the pool, refilled with a shuffled copy of the event
    // row's target groups when it runs dry.
    std::vector<int32_t> GetRandomTargetGroup(int32_t count);
    // Advances the running number (1 ... 9999, then 1 again) and returns it.
    int32_t GetCurrentId();
    int32_t GetCurrentFinishCount() const { return currentId; }
  };

  static inline SpContainerTaskManager* Instance = nullptr;

  // Makes the source when none exists (a further call leaves the existing one); Drop removes it.
  static void Create();
  static void Drop();

  SpContainerTaskManager();
  ~SpContainerTaskManager();
  SpContainerTaskManager(const SpContainerTaskManager&) = delete;
  SpContainerTaskManager& operator=(const SpContainerTaskManager&) = delete;

  static bool IsActive();
  bool IsPlaying() const;
  SpContainer CurrentSpContainer() const { return m_data.currentSpContainer; }
  float GetCurrentProgress() const;
  std::string GetHudImgStr() const { return kHudImg; }
  std::string GetHudNameStr() const;
  void PopWindow(int32_t index);

  void OnInfiniteTaskFinished();
  void TryStart();
  void FillTask(bool fillSelf);
  void OnFillComplete();
  void FinishTask(int32_t id);
  TaskPtr GenerateTask();
  void TrySendReward();
  void OnStartEvent();
  void OnEndEvent();
  void CheckOpen();
  void SaveData();
  static int32_t ValueToStar(int32_t value) { return (value + 59) / 60; }

  // Puts the event's tasks into the coordinator's registry; the generated source makes the event.
  static void RegisterSource();

  SpContainerTaskData& data() { return m_data; }
  const SpContainerTaskData& data() const { return m_data; }
  // The current event's row; none between events or without one.
  static const SpContainerSettingData::Config* Row(SpContainer kind);

 private:
  void Load();
  const SpContainerSettingData::Config* CurrentRow() const { return Row(m_data.currentSpContainer); }

  class Seams;
  SpContainerTaskData m_data;
  std::unique_ptr<Seams> m_seams;
};

}  // namespace lk
