// The state of one timed run: the 6 x 8 board, the generator's queue of pre-drawn products, the
// queue of collection tasks with the progress of the current one, the score, the bought time
// extensions and the finished flag. It lives in memory for one run and is never saved.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "board/config/merge_task.h"
#include "board/user_merge_data.h"

namespace lk {

class TimeMergeSettingData;

class TimeMergeData {
 public:
  static constexpr int32_t kGoals = 4;

  UserMergeData::ArrayMergeItem mergeItems;
  std::vector<int32_t> containerProduce;  // item levels, consumed from the front
  std::deque<std::shared_ptr<MergeTask::TaskItem>> taskItems;
  std::array<bool, kGoals> finishedTaskIndex{};
  int32_t Score = 0;
  int32_t addTimeTime = 0;
  bool finished = false;

  // `challenge` answers whether the run is a challenge (its task queue refills).
  explicit TimeMergeData(const TimeMergeSettingData* settings, bool* challenge = nullptr);

  void Init();
  // The next product as a merge id (group 4, the drawn level).
  int32_t ContainerProduce();
  void RefreshContainer();
  void FillTask();
  bool HasCollectItem(int32_t index) const;
  bool IsFinishedCollect(int32_t index) const;
  int32_t GetCollectItemId(int32_t index) const;
  // The first open goal of the current task asking for `id`; -1 when none.
  int32_t GetIndex(int32_t id) const;
  void OnCollectItem(int32_t id);
  void TryEnterNextTask();
  void AddScore(int32_t id);
  int32_t GetLevel() const;
  // True when this call ended a normal run as won; the caller moves the flow.
  bool CheckFinish();
  bool IsFinished() const { return finished; }
  // The star reward of a normal run, handed to the reward pipeline; false when nothing was paid.
  bool GetReward();

 private:
  const MergeTask::TaskItem* Current() const { return taskItems.empty() ? nullptr : taskItems.front().get(); }
  bool Challenge() const { return challenge_ && *challenge_; }
  const TimeMergeSettingData* settings_;
  bool* challenge_;
};

}  // namespace lk
