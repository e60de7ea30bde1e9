// The task strip's hand-in: the collected items' flights, the hit on the card, the reward
// icons, the side steps and the card's removal as one high-priority context of the global flow
// manager; and the gift button over the board's pending reward queue.
#include <algorithm>
#include <cmath>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/windows/board_full_tip.h"
#include "board_screen/windows/task_strip_seams.h"
#include "board_screen/windows/ui_level_up.h"
#include "board_screen/windows/ui_merge_task.h"
#include "board_screen/windows/ui_sub_task_car.h"
#include "engine/haptics.h"
#include "engine/layout.h"
#include "engine/scene_renderers.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/flow_manager.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "shell/local_user.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

using RewardType = MergeReward::RewardType;
using TaskType = MergeTask::TaskType;
constexpr int32_t kBasketId = 5400;
// Caps the icons only, not the amount: a reward of 20 flies as 7 icons.
constexpr int32_t kMaxRewardIcons = 7;

FlowManager* Flows() { return App::Instance ? App::Instance->GlobalFlowManager.get() : nullptr; }

// Ends the current step of the running context. A step that never gets here holds up everything
// behind it, so each path through a charged step has to reach this call once.
void GoToNextFlow() {
  if (FlowManager* f = Flows()) f->GoToNextFlow();
}

// The flights call their completions unconditionally: an empty one becomes a no-op.
std::function<void()> Once(std::function<void()> fn) {
  return fn ? SafeCall::Once(std::move(fn)) : [] {};
}

void LightPulse() { engine::Haptics::Play(engine::HapticType::LightImpact); }

engine::Vector3 WorldPos(const engine::Component* c) {
  return c ? c->transform()->position() : engine::Vector3{0, 0, 0};
}
engine::Vector3 WorldPos(const engine::Transform* t) { return t ? t->position() : engine::Vector3{0, 0, 0}; }

// The agile player; an animation the database lacks counts as finished at once.
class AgileStripPlayer : public ITaskStripPlayer {
 public:
  // When the animation cannot play, the callbacks still run in their usual order, so a flow
  // waiting for onComplete goes on. They then run inside Play() itself, so callers must have their
  // state ready before calling it. A Carrier without an object is accepted and shows its sprite
  // instead.
  void Play(StripAnim a) override {
    if (!BoardViewQueries::HasAgile(a.agile) || (a.kind == StripAnim::Kind::OnObject && !a.object)) {
      GameDebug::LogError(UIMergeTask::kTag, "Can't play agile " + a.agile + ", counted as finished");
      if (a.kind == StripAnim::Kind::OnObject && a.object) a.object->SetActive(true);
      if (!a.sound.empty()) GameAudioManager::PlaySound(a.sound);
      if (a.onStart) a.onStart();
      if (a.onSubItemComplete) a.onSubItemComplete(1);
      if (a.onComplete) a.onComplete();
      return;
    }
    if (a.kind == StripAnim::Kind::OnObject) {
      auto& b = AgileManager::Mode2(a.agile, a.object);
      Configure(b, a);
      b.Play();
      return;
    }
    auto& b = AgileManager::Mode1(a.agile);
    if (a.object)
      b.Object(a.object);
    else
      b.Image(a.sprite);
    Configure(b, a);
    b.Play();
  }

 private:
  // A template because Mode1 and Mode2 may return different builder types. It moves the callbacks
  // out of the descriptor, which must not be used for them afterwards, and it has to run before
  // the builder's Play().
  template <typename B>
  static void Configure(B& b, StripAnim& a) {
    // Only values that differ from the descriptor's defaults are passed on; otherwise the builder
    // keeps its own settings.
    if (a.move) b.MoveFromTo(a.from, a.to);
    if (a.delay > 0) b.Delay(a.delay);
    if (a.timeScale != 1) b.SetTimeScale(a.timeScale);
    if (!a.endTrigger.empty() && a.triggerObj) b.OpenEndTrigger().SetTriggers(a.endTrigger, a.triggerObj, false);
    if (!a.startTrigger.empty() && a.triggerObj) b.OpenStartTrigger().SetTriggers(a.startTrigger, a.triggerObj, false);
    if (!a.sound.empty()) b.Sound(a.sound);
    if (a.onStart) b.OnStart([start = std::move(a.onStart)](engine::GameObject*) { start(); });
    if (a.onSubItemComplete) b.OnSubItemComplete(std::function<void(int)>(std::move(a.onSubItemComplete)));
    b.OnAllComplete(std::move(a.onComplete));
  }
};

ITaskStripNeighbours s_noNeighbours;

}  // namespace

// An installed player takes precedence over the agile one. The lookup is repeated on each call, so
// installing or withdrawing a player takes effect with the next animation.
ITaskStripPlayer& ITaskStripPlayer::Get() {
  static AgileStripPlayer agile;
  ITaskStripPlayer* player = Seam<ITaskStripPlayer>::Find();
  return player ? *player : agile;
}

// Without an installed neighbour the base class object answers with its default behaviour, so
// callers need no null check.
ITaskStripNeighbours& ITaskStripNeighbours::Get() {
  ITaskStripNeighbours* neighbours = Seam<ITaskStripNeighbours>::Find();
  return neighbours ? *neighbours : s_noNeighbours;
}

int32_t ITaskStripNeighbours::RequirementValue(int32_t mergeId) {
  return MergeDataManager::Instance ? MergeDataManager::Instance->GetItemTaskValue(mergeId) : 0;
}

// ---- hand-in ----

bool UIMergeTask::FinishTask(const TaskItemPtr& taskItem) {
  // Refuses while any flow is playing or waiting, so a second tap cannot start another hand-in.
  // True means that the task was passed to MergeLogic, not that its flights are over.
  if (processing() || !taskItem || !MergeLogic::Instance) return false;
  MergeLogic::Instance->FinishTask(taskItem);
  // Once the hand-in has played, the strip shows the next ready card, or its start as before the
  // order was ready.
  RequestReveal(Reveal::ReadyCardOrStart);
  return true;
}

// Unlike FinishTask() this does not check for a running flow and starts no flights from here. The
// card is only hidden; it stays in taskItems until it is removed by id.
void UIMergeTask::ForceFinishTask(const TaskItemPtr& taskItem) {
  if (!taskItem || !MergeLogic::Instance) return;
  MergeLogic::Instance->ForceFinishTask(taskItem);
  if (UITaskItem* card = FindCard(taskItem->id)) AppExtensions::SetActive(card->transform, false);
  if (m_inited) TrySortFinishedItem();
}

void UIMergeTask::FlyCollectElement(engine::GameObject* fly, engine::Vector3 from, engine::Vector3 to, Action onEnd) {
  StripAnim a;
  a.kind = StripAnim::Kind::Carrier;
  a.agile = "CollectElement";
  a.object = fly;
  a.move = true;
  a.from = from;
  a.to = to;
  a.timeScale = 0.5f;
  // The carrier may be gone by the time the flight lands, so it is held by reference and checked
  // again then. onEnd runs either way, as the flow depends on it.
  engine::Ref<engine::GameObject> ref(fly);
  a.onComplete = [ref, onEnd = std::move(onEnd)] {
    lk::State* state = App::Instance ? App::Instance->CurentState() : nullptr;
    if (engine::GameObject* g = ref.get(); g && state) state->Pool().BackToPool(g, SceneObjectPool::BackPoolMode::Hide);
    if (onEnd) onEnd();
  };
  ITaskStripPlayer::Get().Play(std::move(a));
}

// Sends one collected item to its requirement slot. The item that completes the last requirement
// also opens the hand-in's context, which runs the item's flight, the rewards, the side steps and
// the card's removal in that order.
void UIMergeTask::PlayCollect(int32_t collectIndex, const TaskItemPtr& taskItem, Position collectPos, bool fromBag,
                              bool isLast) {
  if (!taskItem || collectIndex < 0 || collectIndex >= static_cast<int32_t>(taskItem->collects.size())) return;
  lk::State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  engine::GameObject* fly =
      state ? state->Pool().CreatePrefab("Effect_CollectFly", SceneObjectPool::CacheLevel::NoRelease, true) : nullptr;
  if (fly) {
    if (auto* elem = AppExtensions::FindComponent<engine::SpriteRenderer>(fly->transform(), "Ani/GameElem");
        elem && MergeDataManager::Instance && taskItem->collects[static_cast<size_t>(collectIndex)])
      AppExtensions::SetSprite(elem, MergeDataManager::Instance->GetItemIcon(
                                         taskItem->collects[static_cast<size_t>(collectIndex)]->mergeId));
    // Hidden for now, because the flight may have to wait for its turn in the flow manager.
    fly->SetActive(false);
  }
  // The target is measured now and not when the flight starts. It stays right because re-sorts and
  // reveal scrolling wait until the flow is over.
  const engine::Vector3 target =
      taskItem->type == TaskType::Sub ? GetCarCollectPos(collectIndex) : GetCollectPosition(*taskItem, collectIndex);
  engine::Vector3 start{0, 0, 0};
  // An item from the bag starts at the bag button, any other at its board cell. If the part that
  // knows the position is absent, the flight starts at the origin.
  if (fromBag) {
    if (IBoardScreenParts* parts = Seam<IBoardScreenParts>::Find()) start = parts->MenuGetBagBtnPos();
    ITaskStripNeighbours::Get().MenuPlayBagCollect();
  } else if (MergeLogic::Instance) {
    start = MergeLogic::Instance->GetGridPos(collectPos.x, collectPos.y);
  }

  // The board marks every item of the last requirement as last; the hand-in's flow belongs to
  // the one item that completes it, the others fly freely like those of earlier requirements.
  bool completes = false;
  if (isLast) {
    // The index check at the top guarantees at least one requirement, so back() is valid.
    const auto& lastNeed = taskItem->collects.back();
    const int32_t needed = lastNeed ? std::max(1, lastNeed->count) : 1;
    int32_t& delivered = m_lastDeliveries[taskItem->id];
    // With a count of 3, the first two deliveries bring the counter to 1 and 2 and fly freely; the
    // third reaches 3, opens the flow and clears the entry. A null requirement or a count below 1
    // needs one delivery.
    if (++delivered >= needed) {
      completes = true;
      m_lastDeliveries.erase(taskItem->id);
    }
  }
  if (!completes) {
    FlyCollectElement(fly, start, target, nullptr);
    return;
  }
  FlowManager* flows = Flows();
  if (!flows) {
    FlyCollectElement(fly, start, target, nullptr);
    return;
  }
  // Steps charged from here on belong to this context until PlayTaskReward() calls End(). No path
  // in between may leave it open.
  flows->Begin("CollectFly", FlowManager::ContextPriority::High, nullptr);
  engine::Ref<engine::GameObject> flyRef(fly);
  // The step runs after this method has returned, so it needs its own shared pointer; the
  // reference parameter may be gone by then.
  TaskItemPtr task = taskItem;
  flows->Charge("FlyCollectItem").Then([this, flyRef, start, target, task] {
    FlyCollectElement(flyRef.get(), start, target, [this, task] {
      // The hit on the card comes before the next step, which starts the reward flights from that
      // same card.
      OnCollectFlyEnd(*task);
      GoToNextFlow();
    });
  });
  // The flights' end takes this task's card away, whatever other removal came meanwhile.
  const int32_t id = taskItem->id;
  // For a normal task this only queues the remaining steps. The id is captured by value, and the
  // card goes when the reward step completes.
  PlayTaskReward(taskItem, [this, id] { RemoveCard(id); });
}

// A task without a card gives the origin, not an error.
engine::Vector3 UIMergeTask::GetCollectPosition(const MergeTask::TaskItem& taskItem, int32_t collectIndex) const {
  UITaskItem* card = FindCard(taskItem.id);
  return card ? card->GetCollectPos(collectIndex) : engine::Vector3{0, 0, 0};
}

engine::Vector3 UIMergeTask::GetCarCollectPos(int32_t collectIndex) const {
  return subTaskCar ? subTaskCar->GetCollectPos(collectIndex) : engine::Vector3{0, 0, 0};
}

void UIMergeTask::OnCollectFlyEnd(const MergeTask::TaskItem& taskItem) {
  LightPulse();
  if (taskItem.type == TaskType::Sub) {
    if (subTaskCar) subTaskCar->OnCollectFlyEnd();
    return;
  }
  if (UITaskItem* card = FindCard(taskItem.id)) card->OnCollectFlyEnd();
}

// Queues what follows the item's flight and closes the context that PlayCollect() opened, so it
// has to be called after Begin(). End() runs for every kind of task, even when there is neither a
// card nor a board and done() is called directly.
void UIMergeTask::PlayTaskReward(const TaskItemPtr& taskItem, Action onComplete) {
  Action done = Once(std::move(onComplete));
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  if (taskItem && taskItem->type == TaskType::Sub) {
    if (subTaskBoard)
      subTaskBoard->PlayReward(this, *taskItem, done);
    else
      done();
  } else if (taskItem && FindCard(taskItem->id)) {
    // The order of the calls is the order of play: rewards, then the piggy bank if active, then
    // the build button. ItemBarOnTaskFinish() is no step; it runs right away, before the flights.
    StartFinishTaskFlow(taskItem, done);
    if (n.PiggyBankIsActive()) StartPiggyFlow();
    n.ItemBarOnTaskFinish(taskItem->id);
    StartRefreshBuildBtnFlow();
  } else {
    done();
  }
  if (FlowManager* flows = Flows()) flows->End();
}

void UIMergeTask::StartFinishTaskFlow(const TaskItemPtr& taskItem, Action onComplete) {
  FlowManager* flows = Flows();
  if (!flows) return;
  flows->Charge("FlyStar").Then([this, taskItem, onComplete] {
    // onComplete removes the card before the next step begins, so later steps no longer find it on
    // the strip.
    auto finish = [onComplete] {
      if (onComplete) onComplete();
      GoToNextFlow();
    };
    // The card is looked up when the step runs, not when it is queued, because it may be removed
    // while waiting. In that case the step ends at once and does not stall the flow.
    if (UITaskItem* card = FindCard(taskItem->id))
      card->PlayTaskReward(Once(finish));
    else
      finish();
  });
}

void UIMergeTask::StartPiggyFlow() {
  FlowManager* flows = Flows();
  if (!flows) return;
  // If the full piggy bank window has to open, its callback ends the step, so the steps behind it
  // wait for that window.
  flows->Charge("FlyDiamond").Then([this] {
    OnCollectPiggyStart([] {
      ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
      if (n.PiggyNeedPopFullWindow())
        n.PopPiggyBankFull(Once([] { GoToNextFlow(); }));
      else
        GoToNextFlow();
    });
  });
}

void UIMergeTask::StartRefreshBuildBtnFlow() {
  FlowManager* flows = Flows();
  if (!flows) return;
  // Being the last step, this changes the build button only after the reward flights.
  flows->Charge("ShowBtn").Then([this] {
    RefreshBuildBtn();
    GoToNextFlow();
  });
}

// ---- a card's reward flights ----

void UIMergeTask::UITaskItem::PlayTaskReward(Action onComplete) {
  // The slots are collected first, so that the last one is known before any flight starts. Slot j
  // shows reward j; race points are left out, and rewards beyond the two slots have no flight.
  std::vector<UIRewardItem*> slots;
  if (taskItem)
    for (size_t j = 0; j < rewardItems.size() && j < taskItem->rewards.size(); ++j) {
      const auto& r = taskItem->rewards[j];
      if (r && r->type != RewardType::RacePoint) slots.push_back(rewardItems[j].get());
    }
  // The badge's reward plays alongside, and the step does not wait for it.
  if (m_dailyReward) m_dailyReward->TryPlayReward();
  if (slots.empty()) {
    // Nothing flies, so no landing would end the step: end it now rather than hold every later
    // hand-in behind it.
    GameDebug::LogError(kTag, "PlayTaskReward: task " + std::to_string(taskItem ? taskItem->id : 0) +
                                  " has no reward to fly, its step ends at once");
    if (onComplete) onComplete();
    return;
  }
  // Copied to a local so that the loop does not read it from a card that may already be released.
  UIMergeTask* strip = uiMergeTask;
  Action done = Once(std::move(onComplete));
  // The last call may end the step and release this card: nothing of it is touched afterwards.
  for (size_t k = 0; k < slots.size(); ++k) slots[k]->PlayReward(strip, k + 1 == slots.size() ? done : nullptr);
}

// Sends only the star rewards to toPos; onComplete comes from their flights and not from other
// reward types.
void UIMergeTask::UITaskItem::PlayRaceScore(engine::Vector3 toPos, Action onComplete) {
  if (!taskItem) return;
  Action done = Once(std::move(onComplete));
  for (size_t j = 0; j < rewardItems.size() && j < taskItem->rewards.size(); ++j)
    if (taskItem->rewards[j] && taskItem->rewards[j]->type == RewardType::Star)
      rewardItems[j]->PlayRaceScore(toPos, done);
}

// Ends in one of three ways: an empty slot completes at once, a board item flies to the gift
// button through OnAddReward(), and anything else flies to the place the neighbours give for its
// type.
void UIMergeTask::UIRewardItem::PlayReward(UIMergeTask* strip, Action onComplete) {
  const engine::Vector3 start = IconPos();
  if (!reward) {
    if (onComplete) onComplete();
    return;
  }
  if (reward->type == RewardType::MergeItem) {
    std::string sprite = imageIcon && imageIcon->sprite ? imageIcon->sprite->name : std::string();
    if (strip)
      strip->OnAddReward(sprite, start, std::move(onComplete));
    else if (onComplete)
      onComplete();
    return;
  }
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  const RewardType type = reward->type;
  const std::string icon = reward->GetRewardIcon();
  const engine::Vector3 to = n.GetRewardPos(type);
  // Captures by reference, so it may be used only inside this method; the descriptor it returns
  // holds its own copies.
  auto iconFlight = [&](float delay) {
    StripAnim a;
    a.agile = "ItemFly";
    a.sprite = icon;
    a.move = true;
    a.from = start;
    a.to = to;
    a.delay = delay;
    return a;
  };
  // Only this first icon carries the end trigger, the sound and the completion. The step therefore
  // ends when it lands, while later icons may still be flying.
  StripAnim first = iconFlight(0);
  first.endTrigger = "ItemFly_Icon";
  first.triggerObj = n.GetRewardObj(type);
  // Captures the type and the callback but not the slot, since the card may be released before
  // landing. The refresh calls get 0, so no amount is added here.
  first.onComplete = [type, onComplete = std::move(onComplete)] {
    ITaskStripNeighbours& nb = ITaskStripNeighbours::Get();
    switch (type) {
      case RewardType::Star:
        LocalUser::RefreshAddStar(0);
        break;
      case RewardType::Diamond:
        LocalUser::RefreshAddDiamond(0);
        break;
      case RewardType::Heart:
        nb.RefreshHeart();
        break;
      case RewardType::Exp:
        if (LocalUser::Current->WaittingShowLevelUp) UILevelUp::Open(nullptr);
        break;
      case RewardType::Coin:
        LocalUser::RefreshAddCoin(0);
        break;
      default:
        break;
    }
    GameAudioManager::PlaySound("sound_starhit");
    if (onComplete) onComplete();
  };
  ITaskStripPlayer::Get().Play(std::move(first));
  // A count of 3 flies icons at 0, 0.1 and 0.2; a count of 20 stops at seven, the last at 0.6.
  // With a count of 1 or less only the first icon flies.
  const int32_t icons = std::min(reward->count, kMaxRewardIcons);
  for (int32_t k = 1; k < icons; ++k) ITaskStripPlayer::Get().Play(iconFlight(0.1f * static_cast<float>(k)));
}

void UIMergeTask::UIRewardItem::PlayRaceScore(engine::Vector3 toPos, Action onComplete) {
  if (!reward) return;
  const engine::Vector3 start = IconPos();
  // One icon per point, without the cap used in PlayReward(). With a count of 3 the delays are
  // 0.1, 0.2 and 0.3, and only the third icon carries the completion, so it comes after all have
  // started.
  for (int32_t i = 0; i < reward->count; ++i) {
    StripAnim a;
    a.agile = "ItemFly";
    a.sprite = reward->GetRewardIcon();
    a.move = true;
    a.from = start;
    a.to = toPos;
    a.delay = 0.1f * static_cast<float>(i + 1);
    if (i == reward->count - 1) a.onComplete = onComplete;
    ITaskStripPlayer::Get().Play(std::move(a));
  }
}

// ---- gift button ----

void UIMergeTask::RefreshGiftBtn(bool hideImg) {
  // Makes the button match the reward queue. An empty queue, or no user data, hides both the
  // button and its placeholder.
  MergeLogic* logic = MergeLogic::Instance;
  const bool any = logic && logic->userMergeData && !logic->GetRewardItems().empty();
  if (!any) {
    AppExtensions::SetActive(giftBtn, false);
    if (disKeeper) disKeeper->SetGiftItemActive(false);
    rewardBtnShowed = false;
    return;
  }
  // A reference to the queue itself, so the reordering below changes the order of the rewards and
  // not just their display.
  auto& queue = logic->GetRewardItems();
  // Baskets first, each side in its own order.
  auto reordered = queue;
  // Ids 12, 5400, 7, 5400 become 5400, 5400, 12, 7. The partition must be stable, or repeated
  // refreshes could shuffle the rewards.
  std::stable_partition(reordered.begin(), reordered.end(), [](const std::shared_ptr<UserMergeData::RewardItem>& r) {
    return r && r->mergeId == kBasketId;
  });
  if (reordered != queue) queue = reordered;
  if (giftBtn && !giftBtn->gameObject()->activeSelf()) {
    giftBtn->gameObject()->SetActive(true);
    // Laid out at once, so that a flight asking for the button's position in this frame does not
    // get the one from before it appeared.
    if (transform()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(transform());
  }
  if (disKeeper) disKeeper->SetGiftItemActive(true);
  if (MergeDataManager::Instance && queue.front())
    AppExtensions::SetSprite(giftImg, MergeDataManager::Instance->GetItemIcon(queue.front()->mergeId));
  AppExtensions::SetActive(m_giftIcon, !hideImg);
  engine::Transform* btn = giftBtn ? giftBtn->transform() : nullptr;
  // The back cards suggest a stack: one reward shows none, two show the first, three or more show
  // both.
  AppExtensions::SetActive(AppExtensions::FindTransform(btn, "BackCard1"), queue.size() > 1);
  AppExtensions::SetActive(AppExtensions::FindTransform(btn, "BackCard2"), queue.size() > 2);
  rewardBtnShowed = true;
}

void UIMergeTask::AddRewardToArea() {
  // The tip appears only when the logic exists and reports that the reward could not be placed.
  if (!MergeLogic::Instance || MergeLogic::Instance->AddRewardToArea()) return;
  if (giftBtn) ShowBoardFullTip(giftBtn->transform());
}

void UIMergeTask::OnAddRewardToMergeArea(const std::string& spriteName, engine::Vector3 toPos, Action flyCallBack) {
  // The flying sprite takes the icon's place. The icon comes back with RefreshGiftBtn() below,
  // which by then shows the next reward, or hides the button if none is left.
  AppExtensions::SetActive(m_giftIcon, false);
  StripAnim a;
  a.agile = "TreasureBoxFly";
  a.sprite = spriteName;
  a.move = true;
  a.from = WorldPos(m_giftIcon);
  a.to = toPos;
  a.startTrigger = "ItemFly_Icon";
  a.triggerObj = giftBtn ? giftBtn->gameObject() : nullptr;
  a.onSubItemComplete = [this](int index) {
    // Reacts to one sub-item only, so the button is refreshed once per flight. The fallback in
    // Play() also reports index 1 and so takes the same path.
    if (index != 1) return;
    RefreshGiftBtn(false);
    LightPulse();
  };
  a.onComplete = Once(std::move(flyCallBack));
  ITaskStripPlayer::Get().Play(std::move(a));
}

void UIMergeTask::OnAddReward(const std::string& spriteName, engine::Vector3 fromPos, Action callBack) {
  // A hidden button is opened without its icon, so that there is a place to land but the reward is
  // not seen before it arrives.
  if (giftBtn && !giftBtn->gameObject()->activeSelf()) {
    AppExtensions::SetActive(m_giftIcon, false);
    giftBtn->gameObject()->SetActive(true);
  }
  // Has to come before the icon's position is read below; the button may just have appeared and
  // shifted the row.
  if (m_content) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(m_content);
  rewardBtnShowed = false;
  StripAnim a;
  a.agile = "ItemFly";
  a.sprite = spriteName;
  a.move = true;
  a.from = fromPos;
  a.to = WorldPos(m_giftIcon);
  a.endTrigger = "ItemFly_Icon";
  a.triggerObj = m_giftIcon ? m_giftIcon->gameObject() : nullptr;
  // The callback comes last because it may end the hand-in step, and the button has to be up to
  // date before the next step starts.
  a.onComplete = [this, cb = Once(std::move(callBack))] {
    AppExtensions::SetActive(m_giftIcon, true);
    RefreshGiftBtn(false);
    rewardBtnShowed = true;
    cb();
  };
  ITaskStripPlayer::Get().Play(std::move(a));
}

// These three give the origin when the template lacks the button.
engine::Vector3 UIMergeTask::GetGiftBtnPos() const { return WorldPos(giftBtn); }
engine::Vector3 UIMergeTask::GetBuildBtnPos() const { return WorldPos(buildBtn); }
engine::Vector3 UIMergeTask::GetRoomBtnPos() const { return WorldPos(roomBtn); }

}  // namespace lk
