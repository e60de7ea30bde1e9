/*
 * Keeps the state of one timed run: the queue of goal sets, which current goals are done, the
 * score and the generator's upcoming items. Settings supply the goals, weights, scores and
 * rewards, and most methods fall back to an empty or zero result without them. Collecting marks a
 * goal, and TryEnterNextTask then moves on once the whole set is done. The score decides the star
 * level, which CheckFinish and GetReward use outside challenge mode.
 */
#include "timed_merge/time_merge_data.h"

#include <algorithm>

#include "board/game_random.h"
#include "framework/app_extensions.h"
#include "timed_merge/time_merge_logic.h"
#include "timed_merge/time_merge_setting_data.h"
#include "timed_merge/timed_merge_seams.h"

namespace lk {

TimeMergeData::TimeMergeData(const TimeMergeSettingData* settings, bool* challenge)
    : mergeItems(TimeMergeLogic::BlockCountX, TimeMergeLogic::BlockCountY),
      settings_(settings),
      challenge_(challenge) {}

void TimeMergeData::Init() {
  finished = false;
  Score = 0;
  addTimeTime = 0;
  FillTask();
  finishedTaskIndex.fill(false);
}

// Builds a shuffled batch in which each item index appears roughly in proportion to its weight.
// Missing settings, a zero weight sum or a count below 1 leave the batch empty.
void TimeMergeData::RefreshContainer() {
  std::vector<int32_t> list;
  if (!settings_) {
    containerProduce.clear();
    return;
  }
  const auto& weights = settings_->productItems;
  const int32_t count = settings_->productItemCount;
  int64_t sum = 0;
  for (int32_t w : weights) sum += w;
  // A record that failed its checks never opens a run; this keeps a direct caller safe anyway.
  if (sum <= 0 || count < 1) {
    containerProduce.clear();
    return;
  }
  // Shares are cut down to whole numbers: with count 10 and weights 1 and 2 they are 3.33 and
  // 6.67, giving 3 and 6 entries.
  for (size_t i = 0; i < weights.size(); ++i) {
    const float share = static_cast<float>(count) / static_cast<float>(sum) * static_cast<float>(weights[i]);
    const auto n = static_cast<int32_t>(share);
    for (int32_t k = 0; k < n; ++k) list.push_back(static_cast<int32_t>(i));
  }
  // Fills the places lost to rounding, one in the example above, with random indexes that ignore
  // the weights.
  while (static_cast<int32_t>(list.size()) < count)
    list.push_back(GameRandom::Range(0, static_cast<int32_t>(weights.size())));
  containerProduce = AppExtensions::Shuffle(list, true);
}

// Deals from the front of the batch and builds a new one only when it runs out, so the weights
// hold over a batch, not for each draw. Index 2 gives id 402; with no batch to be had the result
// is 400.
int32_t TimeMergeData::ContainerProduce() {
  if (containerProduce.empty()) RefreshContainer();
  if (containerProduce.empty()) return 400;
  const int32_t v = containerProduce.front();
  containerProduce.erase(containerProduce.begin());
  // The generator's chain is group 4 whatever the goals' group is.
  return 400 + v;
}

void TimeMergeData::FillTask() {
  if (!settings_) return;
  for (const auto& task : settings_->taskItems) {
    auto item = std::make_shared<MergeTask::TaskItem>();
    for (int32_t level : task.level) {
      auto goal = std::make_shared<MergeTask::CollectItem>();
      // An id is the group times 100 plus the level: group 4, level 3 gives 403.
      goal->mergeId = settings_->groupId * 100 + level;
      goal->count = 1;
      item->collects.push_back(goal);
    }
    taskItems.push_back(item);
  }
}

bool TimeMergeData::HasCollectItem(int32_t index) const {
  const MergeTask::TaskItem* task = Current();
  return task && index >= 0 && index < static_cast<int32_t>(task->collects.size());
}

bool TimeMergeData::IsFinishedCollect(int32_t index) const {
  // A goal that doesn't exist counts as finished.
  if (!HasCollectItem(index)) return true;
  return index < kGoals && finishedTaskIndex[static_cast<size_t>(index)];
}

int32_t TimeMergeData::GetCollectItemId(int32_t index) const {
  return HasCollectItem(index) ? Current()->collects[static_cast<size_t>(index)]->mergeId : 0;
}

// Skips finished goals, so two goals with the same id need two items: the first fills index 0, the
// next index 1.
int32_t TimeMergeData::GetIndex(int32_t id) const {
  const MergeTask::TaskItem* task = Current();
  if (!task) return -1;
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(task->collects.size()), kGoals);
  for (int32_t i = 0; i < n; ++i)
    if (task->collects[static_cast<size_t>(i)]->mergeId == id && !finishedTaskIndex[static_cast<size_t>(i)]) return i;
  return -1;
}

void TimeMergeData::OnCollectItem(int32_t id) {
  const int32_t i = GetIndex(id);
  if (i >= 0) finishedTaskIndex[static_cast<size_t>(i)] = true;
}

// Slots without a goal don't hold the set back. The done flags belong to the front set, so they
// are cleared together with the pop. Challenge mode refills an emptied queue and so never runs out
// of goals.
void TimeMergeData::TryEnterNextTask() {
  for (int32_t i = 0; i < kGoals; ++i)
    if (HasCollectItem(i) && !finishedTaskIndex[static_cast<size_t>(i)]) return;
  if (!taskItems.empty()) {
    taskItems.pop_front();
    finishedTaskIndex.fill(false);
  }
  if (taskItems.empty() && Challenge()) FillTask();
}

void TimeMergeData::AddScore(int32_t id) {
  if (!settings_) return;
  const int32_t level = id % 100;
  if (level >= 0 && level < static_cast<int32_t>(settings_->itemScore.size()))
    Score += settings_->itemScore[static_cast<size_t>(level)];
}

// Counts the thresholds reached: with 100, 200 and 300, a score of 250 gives level 2.
int32_t TimeMergeData::GetLevel() const {
  if (!settings_) return 0;
  return static_cast<int32_t>(std::count_if(settings_->starScore.begin(), settings_->starScore.end(),
                                            [this](int32_t s) { return s <= Score; }));
}

// Returns true only on the call that first sees the last threshold reached; the finished flag
// silences later calls until Init.
bool TimeMergeData::CheckFinish() {
  if (Challenge() || finished || !settings_ || settings_->starScore.empty()) return false;
  if (Score < settings_->starScore.back()) return false;
  finished = true;
  return true;
}

bool TimeMergeData::GetReward() {
  if (Challenge() || !settings_ || settings_->starRewards.empty()) return false;
  const int32_t level = GetLevel();
  if (level == 0) return false;
  // Grants the reward of the reached level alone, not those below it. A level beyond the list
  // takes the last reward: level 3 with two rewards uses index 1.
  const size_t k = std::min(static_cast<size_t>(level - 1), settings_->starRewards.size() - 1);
  settings_->starRewards[k].Accept("TimeMerge");
  if (ITimeMergeHost* host = Seam<ITimeMergeHost>::Find()) host->LogEvent("GetTimeMergeReward" + std::to_string(level));
  return true;
}

}  // namespace lk
