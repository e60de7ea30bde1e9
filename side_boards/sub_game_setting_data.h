// The side boards' whole reading of the record "SubGameSettingData": the opening levels, the task
// ladders of the two sub-games (the last task of a ladder is the run's goal) and the dance party's
// tables. The shell reads the same text for the HUD's gates (shell/setting_records.h); this class
// keeps the ladders, whose tasks are board types the shell cannot hold.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "board/config/merge_task.h"
#include "engine/json_record.h"
#include "shell/setting_records.h"

namespace lk::sideboards {

class SubGameSettingData : public KsSetting {
  LK_FEATURE_RECORD(SubGameSettingData)
  struct MergeItemReward {
    int32_t mergeLevel = 0;
    float genProbability = 0;
    MergeRewards reward;
    LK_JSON_FIELDS(MergeItemReward, mergeLevel, genProbability, reward)
  };
  struct DancePartyBasicItemOption {
    int32_t mergeLevel = 0;
    int32_t count = 0;
    LK_JSON_FIELDS(DancePartyBasicItemOption, mergeLevel, count)
  };
  using TaskList = std::vector<std::shared_ptr<MergeTask::TaskItem>>;

  std::vector<int32_t> JewelMinerOpenDay;
  int32_t JewelMinerOpenLevel = 0;
  TaskList JewelMinerTask;
  std::vector<int32_t> MasterBuilderOpenDay;
  int32_t MasterBuilderOpenLevel = 0;
  TaskList MasterBuilderTask;
  std::vector<int32_t> DancePartyOpenDay;
  int32_t DancePartyOpenLevel = 0;
  int32_t DancePartyBaseMergeId = 0;
  TaskList DancePartyTask;
  int32_t DancePartyClickCount = 15;
  std::vector<int32_t> DancePartyGenLevel;
  MergeRewards DancePartyMaxReward;
  std::vector<std::shared_ptr<MergeItemReward>> DancePartyItemRewards;
  std::vector<std::shared_ptr<DancePartyBasicItemOption>> DancePartyBasicItems;

  LK_JSON_FIELDS(SubGameSettingData, JewelMinerOpenDay, JewelMinerOpenLevel, JewelMinerTask, MasterBuilderOpenDay,
                 MasterBuilderOpenLevel, MasterBuilderTask, DancePartyOpenDay, DancePartyOpenLevel,
                 DancePartyBaseMergeId, DancePartyTask, DancePartyClickCount, DancePartyGenLevel, DancePartyMaxReward,
                 DancePartyItemRewards, DancePartyBasicItems)

  // Drops empty entries of the ladders, so every reader may take a task as present.
  void OnRuntimeLoadComplete() override;

  // The loaded record; loaded (or, when it cannot be read, its defaults) on first use.
  static const SubGameSettingData& Get();

  // What keeps the dance party's tables from being used as they are; empty when they are sound.
  std::vector<std::string> DancePartyProblems() const;
  // The dance party's tables of the loaded record are sound. Checked once per loaded record: a
  // remote record whose tables fail takes the bundled record's tables; when those fail too, the
  // party stays closed.
  bool DancePartyUsable() const;

  // The check itself, given the bundled record's text and whether this record came from the remote
  // text; run by DancePartyUsable with the loaded sources.
  void CheckDanceParty(const std::optional<std::string>& bundledText, bool fromRemote);

 private:
  mutable int m_danceChecked = -1;
};

}  // namespace lk::sideboards
