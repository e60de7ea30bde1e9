// The side task on the task strip: a delivery car that drives in with one to six requirement
// slots on two lines, checks them off as the player owns the items, offers its hand-in button
// when all are owned and drives away when the side task is handed in or skipped; beside it the
// car board previews the reward or counts down to the next side task.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/config/merge_task.h"
#include "engine/math.h"
#include "framework/seams.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class LegacyAnimation;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIMergeTask;

// The side task source as the car and its board read it. Unprovided: side tasks are not active
// and nothing is held.
class ISideTaskSource {
 public:
  virtual ~ISideTaskSource() = default;
  virtual bool IsActive() = 0;  // SubTaskManager.IsActive
  virtual bool Exists() = 0;
  // The held side task, or null when none is held.
  virtual std::shared_ptr<MergeTask::TaskItem> HeldTask() = 0;
  virtual bool PlayedEnter() = 0;
  virtual int32_t FinishedCount() = 0;  // side tasks handed in today
  virtual int32_t FirstRewardMergeId() = 0;
  virtual void OnPlayedShow() = 0;
  virtual void SkipTask() = 0;
};
LK_SEAM(ISideTaskSource, "side task source");

class UISubTaskCar {
 public:
  static constexpr const char* kEnter = "SubTaskCar_Enter";
  static constexpr const char* kIdle = "SubTaskCar_Idle";
  static constexpr const char* kLeave = "SubTaskCar_Leave";
  static constexpr const char* kSlotDone = "c_subtask_insidefinish";
  static constexpr const char* kSlotOpen = "c_subtask_inside";
  using Action = std::function<void()>;

  class Item {
   public:
    Item(UISubTaskCar* car, engine::Transform* trans);
    engine::Transform* trans = nullptr;
    engine::Image* icon = nullptr;
    engine::Transform* checkMark = nullptr;
    engine::Image* bg = nullptr;
    engine::Button* button = nullptr;
    engine::LegacyAnimation* anim = nullptr;
    engine::Transform* frame = nullptr;
    engine::Transform* effect = nullptr;
    int32_t id = 0;

    void SetItem(int32_t mergeId);
    // 1 when the slot is shown and the player owns an item of its id, else 0.
    int32_t CheckFinish();
    void SetActive(bool active);
    bool IsActive() const;
    engine::Vector3 GetPos() const;
    void OnCollectFlyEnd();
    void OnClick();

   private:
    UISubTaskCar* m_car;
  };

  class LineTrans {
   public:
    LineTrans(UISubTaskCar* car, engine::Transform* trans);
    engine::Transform* trans = nullptr;
    std::array<std::unique_ptr<Item>, 3> items;
    void SetActive(bool active);
    bool IsActive() const;
    void SetItem(const std::vector<std::shared_ptr<MergeTask::CollectItem>>& collects, size_t from, size_t count);
    engine::Vector3 GetPos(int32_t index) const;
    void OnCollectFlyEnd();
  };

  UISubTaskCar(UIMergeTask* strip, engine::Transform* trans);
  engine::Transform* trans = nullptr;
  engine::Transform* cover = nullptr;
  engine::Button* btn = nullptr;
  std::array<std::unique_ptr<LineTrans>, 2> lineTrans;
  engine::LegacyAnimation* anim = nullptr;
  bool finished = false;
  std::shared_ptr<MergeTask::TaskItem> taskItem;
  engine::Button* skipBtn = nullptr;
  bool IsShowing = false;

  void SetData(const std::shared_ptr<MergeTask::TaskItem>& task);
  void CheckFinished();
  void SetActive(bool active);
  bool IsActive() const;
  void PlayIdle();
  void PlayShow(Action onComplete);
  void PlayHide(Action onComplete);
  engine::Vector3 GetCollectPos(int32_t collectIndex) const;
  void OnCollectFlyEnd();
  // The slot standing for requirement `collectIndex` of a task with `count` requirements:
  // line 0 or 1 and the slot on it.
  static std::pair<int32_t, int32_t> SlotOf(int32_t count, int32_t collectIndex);
  UIMergeTask* strip() const { return m_strip; }

 private:
  void OnCollectClick();
  void SetCoverActive(bool active);
  UIMergeTask* m_strip;
};

class UISubTaskBoard {
 public:
  enum class Type : int32_t { None = 0, First = 1, Next = 2, Coin = 3 };
  using Action = std::function<void()>;
  static constexpr const char* kCountDown = "RefreshSubTask";

  explicit UISubTaskBoard(engine::Transform* trans);
  engine::Transform* trans = nullptr;
  engine::Image* firstItem = nullptr;
  engine::Transform* waitItem = nullptr;
  engine::Transform* coinItem = nullptr;
  engine::Text* time = nullptr;
  engine::Text* coinCount = nullptr;
  Type curType = Type::None;
  bool showTime = false;

  void ShowFirst(int32_t mergeId);
  void ShowNext();
  void ShowCoin(int32_t count);
  void Refresh();
  void Update();
  // The handed-in task's reward flies from the board: an item into the gift button, anything
  // else into the currency panel.
  void PlayReward(UIMergeTask* strip, const MergeTask::TaskItem& task, Action onComplete);
  void SetActive(bool active);

 private:
  std::string m_lastTime;
};

}  // namespace lk
