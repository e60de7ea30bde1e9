// The task strip of the main board screen: a horizontally scrolling row above the board with one
// card per current task of the task coordinator, most finished first, the pending-reward (gift)
// button and a row of placeholders that mirrors the strip for hint positions. Handing a task in
// plays the collected items' flights, the hit on the card and the reward icons as one
// high-priority context of the global flow manager; while it plays the strip refuses new
// hand-ins and holds card redraws and re-sorts.
//
// The window registers itself as the board's strip (IMergeTaskStrip) while it exists.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "board/config/merge_task.h"
#include "board/main_road_seams.h"
#include "board/position.h"
#include "board_screen/widgets/ui_reward_item_module.h"
#include "engine/math.h"
#include "engine/object.h"
#include "framework/message_center.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class CanvasGroup;
class HorizontalLayoutGroup;
class Image;
class LayoutElement;
class LegacyAnimation;
class ScrollRect;
class Text;
}  // namespace engine

namespace lk {

class UISubTaskBoard;
class UISubTaskCar;

class UIMergeTask : public UIWindowManager::UIWindow, public IMergeTaskStrip {
 public:
  static constexpr const char* kTag = "UIMergeTask";
  static constexpr int32_t kFixedChildren = 4;
  static constexpr int32_t kKeeperTaskItems = 20;
  static constexpr float kCardHeight = 237;
  using Action = std::function<void()>;
  using TaskItemPtr = std::shared_ptr<MergeTask::TaskItem>;

  // A requirement slot of a card.
  class UICollectItem {
   public:
    UICollectItem(UIMergeTask* owner, engine::Transform* transform);
    engine::Transform* transform = nullptr;
    engine::Image* imageBg = nullptr;
    engine::Image* imageIcon = nullptr;
    engine::Button* button = nullptr;
    int32_t mergeId = 0;
    engine::LegacyAnimation* anim = nullptr;
    engine::Transform* effect = nullptr;
    engine::Transform* frame = nullptr;
    engine::Transform* finishIcon = nullptr;
    engine::Transform* flashSaleIcon = nullptr;

    void RefreshView(const MergeTask::CollectItem& collectItem, int32_t count, const MergeTask::TaskItem& item);
    void RefreshFlashSale(bool finished);
    void Hide();
    engine::Vector3 GetIconPos() const;
    void OnCollectFlyEnd();
    void OnClick();

   private:
    UIMergeTask* m_owner;
  };

  // A reward slot of a card (also the race and ranking slots).
  class UIRewardItem {
   public:
    explicit UIRewardItem(engine::Transform* transform);
    engine::Transform* transform = nullptr;
    engine::Image* imageIcon = nullptr;
    engine::Text* textCount = nullptr;
    std::shared_ptr<MergeReward> reward;
    int32_t rankingTaskValue = 0;

    void Show(const std::shared_ptr<MergeReward>& reward, MergeTask::TaskType type, int32_t taskValue);
    void Hide();
    void PlayReward(UIMergeTask* strip, Action onComplete);
    void PlayRaceScore(engine::Vector3 toPos, Action onComplete);
    engine::Vector3 IconPos() const;
  };

  // The daily-reward badge on a generated task's card (one product build only).
  class TaskDailyReward {
   public:
    TaskDailyReward(UIMergeTask* strip, engine::Transform* transform);
    engine::Transform* m_transform = nullptr;
    engine::LegacyAnimation* m_anim = nullptr;
    engine::Image* m_imageIcon = nullptr;
    engine::Button* m_button = nullptr;
    engine::Text* m_textTime = nullptr;
    int32_t m_index = -1;

    void Show(int32_t index);
    void Hide();
    void SetCountdown(const std::string& countdown);
    void TryPlayReward();

   private:
    UIMergeTask* m_strip;
  };

  // The tip that lists a badge's reward pool.
  class DailyRewardTip {
   public:
    static constexpr float kMaxShift = 180;
    explicit DailyRewardTip(engine::Transform* transform);
    // The four reward widgets of the template, in order; one the template lacks stays none.
    std::array<UIRewardItemModule*, 4> m_rewardItems{};
    engine::Transform* m_content = nullptr;
    engine::Transform* transform() const { return m_transform; }

    void Show(const std::vector<MergeReward>& rewards);
    void Hide();
    bool IsShown() const;

   private:
    engine::Transform* m_transform = nullptr;
  };

  // The piggy-bank card at the end of the strip's row.
  class UIPiggyBankItem {
   public:
    UIPiggyBankItem(UIMergeTask* strip, engine::Transform* trans);
    engine::Transform* trans = nullptr;
    engine::Button* btn = nullptr;
    engine::Button* pigBtn = nullptr;
    engine::Image* progress = nullptr;
    engine::Image* pigImg = nullptr;
    engine::Text* progressText = nullptr;
    engine::Transform* p1 = nullptr;
    bool playingAgile = false;

    void Refresh();
    void RefreshWithAnim();
    bool IsVisiable() const;
    void PlayEffect(Action setParent, Action resetParent, Action onComplete);
    void OnClick();

   private:
    void PlayParticle(const std::string& effect, Action onComplete);
    // Outlives the card only in the callbacks of animations it started.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
  };

  // One card.
  class UITaskItem {
   public:
    UITaskItem(UIMergeTask* uiMergeTask, engine::Transform* transform);
    engine::Transform* transform = nullptr;
    engine::Button* buttonCollect = nullptr;
    std::array<std::unique_ptr<UICollectItem>, 3> collectItems;
    std::array<std::unique_ptr<UIRewardItem>, 2> rewardItems;
    std::unique_ptr<UIRewardItem> raceItem;
    std::unique_ptr<UIRewardItem> rankItem;
    UIMergeTask* uiMergeTask = nullptr;
    TaskItemPtr taskItem;
    int32_t index = 0;
    int32_t finishedCount = 0;
    float finishedPercent = 0;
    bool finished = false;
    std::array<engine::Image*, 2> bg{}, bglong{};
    engine::Transform* compTrans = nullptr;
    std::array<engine::Transform*, 2> compBg{}, compBgLong{};
    engine::LayoutElement* layout = nullptr;
    engine::Image* npc = nullptr;
    engine::Button* DevBtn = nullptr;
    engine::Transform* effect = nullptr;
    engine::Transform* idTrans = nullptr;
    engine::Text* idText = nullptr;
    engine::Text* valueText = nullptr;
    std::unique_ptr<TaskDailyReward> m_dailyReward;

    void SetData(const TaskItemPtr& task);
    void RefreshView();
    void CheckFinished();
    UICollectItem* GetCollectItem(int32_t collectIndex) const;
    engine::Vector3 GetCollectPos(int32_t collectIndex) const;
    void Release();
    void Appear(Action onComplete);
    void Vanish(Action onComplete);
    void SetDailyRewardCountdown(const std::string& countdown);
    void OnCollectFlyEnd();
    void PlayTaskReward(Action onComplete);
    void PlayRaceScore(engine::Vector3 toPos, Action onComplete);
    // The card's hand-in button.
    void OnCollectClick();
    void OnDevClick();

   private:
    void PlayCompletion();
  };

  // The row of placeholders that mirrors the strip.
  class UITaskDistanceKeeper {
   public:
    explicit UITaskDistanceKeeper(engine::Transform* trans);
    engine::Transform* m_buildItem = nullptr;
    engine::Transform* m_giftItem = nullptr;
    engine::Transform* m_roomItem = nullptr;
    engine::Transform* m_bpItem = nullptr;
    std::array<engine::Transform*, kKeeperTaskItems> m_taskItems{};
    engine::Transform* trans = nullptr;

    void SetBuildItemActive(bool active);
    void SetGiftItemActive(bool active);
    void SetRoomItemActive(bool active);
    engine::Vector2 GetBuildItemPos() const;
    engine::Vector2 GetGiftItemPos() const;
    engine::Vector2 GetRoomItemPos() const;
    engine::Vector2 GetTaskItemPos(int32_t index) const;
    void SetTaskItemActive(int32_t endIndex);
  };

  UIMergeTask();
  ~UIMergeTask() override;

  std::vector<std::unique_ptr<UITaskItem>> taskItems;
  engine::Image* giftImg = nullptr;
  engine::Text* buildCount = nullptr;
  engine::Button* buildBtn = nullptr;
  engine::Button* giftBtn = nullptr;
  engine::Button* roomBtn = nullptr;
  engine::Transform* defaultItem = nullptr;  // the card template, hidden
  engine::Transform* carBoard = nullptr;
  // The side task's car and its board; none when the template lacks them.
  std::unique_ptr<UISubTaskCar> subTaskCar;
  std::unique_ptr<UISubTaskBoard> subTaskBoard;
  std::unique_ptr<UITaskDistanceKeeper> disKeeper;
  engine::HorizontalLayoutGroup* contentLayout = nullptr;
  engine::ScrollRect* m_scroll = nullptr;
  bool buildBtnShowed = false, rewardBtnShowed = false, roomBtnShowed = false;
  engine::Button* m_buttonEnergyBooster = nullptr;
  std::unique_ptr<UIPiggyBankItem> piggyBankItem;
  std::unique_ptr<DailyRewardTip> m_dailyRewardTip;
  bool m_inited = false;
  int32_t playingAgile = 0;
  int32_t tmp_id = -1;
  bool waittingSortItem = false;
  bool waittingForceRebuild = false;

  // Window hooks.
  std::string GetUIName() override { return "UIMergeTask"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // Cards.
  void InitTaskList();
  void OnTaskAdd(const TaskItemPtr& item, bool needSort) override;
  void OnTaskRemove(int32_t id) { SetTmpId(id); }
  void SetTmpId(int32_t id) override;
  void OnTaskRemoveRefreshTask() override;
  void OnTaskRefill();
  UITaskItem* GetTaskItem(const MergeTask::TaskItem& taskItem) const;
  void TrySortFinishedItem();
  void SortFinishedItem();
  void RefreshAllUsingTaskItem();
  void SortTask();
  void SetAllSiblingIndex();
  bool processing() const;
  void OnFinishTask();

  // Scrolling.
  void MoveScroll(float normalizedPosition);
  void MoveScrollEnd();
  void SetScrollRectToObject(engine::Transform* trans);
  // Scrolls the strip just far enough from its start to show the first ready card whole; with
  // no ready card it goes to the start when `orStart` (after a card's finishing or a hand-in),
  // else it stays.
  void ShowReadyCard(bool orStart);

  // Hand-in and flights.
  bool FinishTask(const TaskItemPtr& taskItem);
  void ForceFinishTask(const TaskItemPtr& taskItem);
  void PlayCollect(int32_t collectIndex, const TaskItemPtr& taskItem, Position collectPos, bool fromBag,
                   bool isLast) override;
  engine::Vector3 GetCollectPosition(const MergeTask::TaskItem& taskItem, int32_t collectIndex) const;
  engine::Vector3 GetCarCollectPos(int32_t collectIndex) const;
  void OnCollectFlyEnd(const MergeTask::TaskItem& taskItem);
  void PlayTaskReward(const TaskItemPtr& taskItem, Action onComplete);
  void StartFinishTaskFlow(const TaskItemPtr& taskItem, Action onComplete);
  void StartPiggyFlow();
  void StartRefreshBuildBtnFlow();

  // Side buttons, piggy-bank card and the daily-reward tip.
  void RefreshBuildBtn() override;
  void OnClickBuild();
  void RefreshRoomBtn();
  void OnClickRoom();
  void RefreshEnergyBooster();
  void OnClickEnergyBooster();
  void InitPiggyBoard();
  void RefreshPiggyBankBoard();
  void OnCollectPiggyStart(Action onComplete);
  void ShowDailyRewardTip(engine::Transform* from, int32_t index);
  void HideDailyRewardTip();
  void OnTouchBegin();

  // The side task's car and board.
  void RefreshCar();
  void RefreshCarBoard();
  void HideCar();

  // Gift button.
  void RefreshGiftBtn(bool hideImg);
  void AddRewardToArea();
  void OnAddRewardToMergeArea(const std::string& spriteName, engine::Vector3 toPos, Action flyCallBack);
  void OnAddReward(const std::string& spriteName, engine::Vector3 fromPos, Action callBack);
  engine::Vector3 GetGiftBtnPos() const;
  engine::Vector3 GetBuildBtnPos() const;
  engine::Vector3 GetRoomBtnPos() const;

  engine::Transform* Content() const { return m_content; }

 private:
  UITaskItem* FindCard(int32_t taskId) const;
  bool RemoveCard(int32_t taskId);
  UITaskItem* MakeCard();
  void FlyCollectElement(engine::GameObject* fly, engine::Vector3 from, engine::Vector3 to, Action onEnd);
  void MarkLayout();

  void BuildSideParts();
  void ReleaseSideParts();
  // What the next frame without a flow or a pending re-sort does to bring a ready card into view.
  enum class Reveal { None, ReadyCard, ReadyCardOrStart };
  void RequestReveal(Reveal reveal);
  UITaskItem* FirstReadyCard() const;

  engine::Transform* m_content = nullptr;
  engine::Transform* m_giftIcon = nullptr;
  engine::Transform* m_animationPart = nullptr;
  uint64_t m_touch = 0;
  // Deliveries of the last requirement per task during a hand-in: the flow opens on the item
  // that completes it, not on every item of it.
  std::map<int32_t, int32_t> m_lastDeliveries;
  // Ids removed from the coordinator whose cards are still up, oldest first; tmp_id is the
  // newest. A retirement during a hand-in must not make the handed-in card stay for good.
  std::vector<int32_t> m_pendingRemovals;
  // Removed cards, kept until the next frame: a removal may run inside one of the card's own
  // callbacks.
  std::vector<std::unique_ptr<UITaskItem>> m_released;
  Reveal m_reveal = Reveal::None;
  MessageCenter::MessageNoParam m_onFinishTask;
  MessageCenter::MessageNoParam m_onDailyReward;
  bool m_listening = false;
};

}  // namespace lk
