// Builds one generated task from what the board holds: for each candidate item group it adds up
// the task value of that group's items on the board and in the bag plus what the generators
// standing there can still produce of it, takes the candidate with the most, and asks for an item
// of that group whose value lies in (or just above) the caller's value band. A nearly full board
// gets a cheap second requirement the board can already satisfy.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "board/config/merge_task.h"

namespace lk {

class InfiniteTaskBuilder {
 public:
  static constexpr const char* kTag = "NewInfiniteTaskManager";
  static constexpr const char* kNoCandidate = "没有可用的任务物件";
  // Below this many empty board cells a low-valued task gets a filler requirement.
  static constexpr int32_t kRoomyBoard = 13;

  enum class Variant { Generated, SpContainer };
  using Collects = std::vector<std::shared_ptr<MergeTask::CollectItem>>;

  struct Request {
    Variant variant = Variant::Generated;
    int32_t difficulty = 1;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    std::vector<int32_t> candidates;
    // Groups whose cheap items may serve as the filler requirement.
    std::vector<int32_t> fillerGroups;
    // One group drawn from the caller's pool when no filler is on the board; -1 for none.
    std::function<int32_t()> drawFallbackGroup;
    // The star reward of the requirements.
    std::function<int32_t(const Collects&)> starValue;
    // The special-container event's extra divisor of the band top under the old value tables.
    float eventDifficultTime = 1;
  };
  struct Result {
    int32_t group = -1;  // the chosen candidate, -1 with no candidate
    std::shared_ptr<MergeTask::TaskItem> task;
  };

  // Generator group -> factor of how much of `group` one unit of that generator yields, up the
  // production tree. Each generator group is descended into once, so a cycle in the production
  // graph ends.
  static std::map<int32_t, float> ProducerFactors(int32_t group);
  // The board value of candidate `group` with its producer factors.
  static int64_t BoardValue(int32_t group, int32_t maxValue, const std::map<int32_t, float>& factors);
  static Result Build(const Request& request);
};

}  // namespace lk
