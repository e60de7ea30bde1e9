// The task card and its requirement and reward slots: built on a pooled clone of the strip's
// card template, sized by the number of requirements, redrawn from the player's items.
#include <cmath>
#include <cstdlib>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/windows/task_strip_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_merge_task.h"
#include "engine/layout.h"
#include "engine/legacy_animation.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/message_name.h"
#include "framework/state.h"
#include "shell/merge_project_setting.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

using RewardType = MergeReward::RewardType;
using TaskType = MergeTask::TaskType;

using template_parts::Child;
using template_parts::ChildComponent;

void SetShown(engine::Transform* t, bool active) { AppExtensions::SetActive(t, active); }
void SetShown(engine::Component* c, bool active) { AppExtensions::SetActive(c, active); }
// Reads the object's own flag, so a hidden parent does not matter; null counts as hidden.
bool Shown(const engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
void SetText(engine::Text* text, std::string_view s) {
  if (text) text->SetText(s);
}

// Gates the id and value labels and the alpha changes of the slot background. The card constructor
// looks the label fields up only when this is true, and SetData fills them under the same test.
bool DevLabelBuild() {
  const int64_t code = MergeProjectSetting::CurrentCode();
  return code == 319 || code == 351 || code == 3192;
}

// Types without a case, Main and Infinite among them, get the plain background. RefreshView
// applies the result only to a card that is not finished.
std::string TaskBgSprite(TaskType type) {
  switch (type) {
    case TaskType::Sub:
      return "c_task_sub_bg";
    case TaskType::Elite:
      return "c_task_elite_bg";
    case TaskType::SpContainer:
      return "c_task_spcontainer_bg";
    default:
      return "c_task_bg";
  }
}

}  // namespace

// ---- requirement slot ----

UIMergeTask::UICollectItem::UICollectItem(UIMergeTask* owner, engine::Transform* t) : transform(t), m_owner(owner) {
  imageBg = ChildComponent<engine::Image>(t, "ImageBg");
  imageIcon = ChildComponent<engine::Image>(t, "ImageIcon");
  button = imageBg ? imageBg->gameObject()->GetComponent<engine::Button>() : nullptr;
  if (button) {
    // The clone is pooled and its button may still carry an earlier card's listener, which would
    // run along with the new one. The new listener captures this slot, so Release has to clear it
    // in turn.
    AppExtensions::ClearListener(button);
    if (owner) owner->AddClickEvent(button, [this] { OnClick(); });
  }
  anim = t ? t->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr;
  effect = Child(t, "Effect_CollectItem");
  SetShown(effect, false);
  frame = Child(t, "SelectFrame");
  SetShown(frame, false);
  finishIcon = Child(t, "FinishIcon");
  flashSaleIcon = Child(t, "FlashSaleBtn");
}

// `count` is what is left for this slot after earlier slots of the same item took theirs, not the
// plain number owned, so it can be below zero. The slot is open while it is under the required
// count.
void UIMergeTask::UICollectItem::RefreshView(const MergeTask::CollectItem& collectItem, int32_t count,
                                             const MergeTask::TaskItem& item) {
  SetShown(transform, true);
  // A redraw drops the selection frame that OnClick put up.
  SetShown(frame, false);
  mergeId = collectItem.mergeId;
  if (MergeDataManager::Instance) AppExtensions::SetSprite(imageIcon, MergeDataManager::Instance->GetItemIcon(mergeId));
  const bool devBuild = DevLabelBuild();
  if (count < collectItem.count) {
    if (devBuild) AppExtensions::SetAlpha(imageBg, 0);
    AppExtensions::SetSprite(imageBg, item.type == TaskType::Elite         ? "c_props_elite_bg"
                                      : item.type == TaskType::SpContainer ? "c_props_spcontainer_bg"
                                                                           : "c_props_bg");
    SetShown(finishIcon, false);
    RefreshFlashSale(false);
  } else {
    if (devBuild) AppExtensions::SetAlpha(imageBg, 1);
    AppExtensions::SetSprite(imageBg, "c_props_bg1");
    SetShown(finishIcon, true);
    SetShown(flashSaleIcon, false);
  }
}

// An offer shows only on an open requirement whose item is not already waiting as a reward. It
// reads mergeId, so RefreshView must store the new id before calling this.
void UIMergeTask::UICollectItem::RefreshFlashSale(bool finished) {
  const bool queued = MergeLogic::Instance && MergeLogic::Instance->HasRewardItem(mergeId);
  SetShown(flashSaleIcon, !finished && !queued && ITaskStripNeighbours::Get().FlashSaleOffers(mergeId));
}

void UIMergeTask::UICollectItem::Hide() { SetShown(transform, false); }

// Falls back to the slot's own position when there is no icon, and to the origin when there is no
// transform.
engine::Vector3 UIMergeTask::UICollectItem::GetIconPos() const {
  if (imageIcon) return imageIcon->transform()->position();
  return transform ? transform->position() : engine::Vector3{0, 0, 0};
}

void UIMergeTask::UICollectItem::OnCollectFlyEnd() {
  // Re-showing the effect restarts it.
  SetShown(effect, false);
  SetShown(effect, true);
  if (anim) anim->Play("Ani_TaskItem");
}

void UIMergeTask::UICollectItem::OnClick() {
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  // While a tutorial runs, a tap changes nothing, not even the selection frame.
  if (n.TutorialIsRunning()) return;
  // The id is split into its hundreds and its last two digits: 10305 is passed as 103 and 5.
  n.PopItemInfo(mergeId / 100, mergeId % 100);
  if (Seam<IBoardScreenParts>::Find()) Seam<IBoardScreenParts>::Find()->HideAllFinger();
  n.ItemBarSetSelectItem(mergeId);
  SetShown(frame, true);
}

// ---- reward slot ----

UIMergeTask::UIRewardItem::UIRewardItem(engine::Transform* t) : transform(t) {
  imageIcon = ChildComponent<engine::Image>(t, "ImageIcon");
  textCount = ChildComponent<engine::Text>(t, "TextCount");
}

// A taskValue of -1 means an ordinary reward, drawn from `r`. With any other value the slot shows
// the ranking icon and that value, and `r` is only stored.
void UIMergeTask::UIRewardItem::Show(const std::shared_ptr<MergeReward>& r, MergeTask::TaskType type,
                                     int32_t taskValue) {
  reward = r;
  SetShown(transform, true);
  if (taskValue == -1) {
    if (!r) return;
    AppExtensions::SetSprite(imageIcon, r->GetRewardIcon());
    ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
    const int32_t extra = n.ExtraStarAddCount();
    // Only Main and Infinite tasks show the star bonus, and only on Star and RacePoint rewards.
    // With a count of 3 and a bonus of 2 the text is 3 followed by a coloured +2; without the
    // bonus it is +3.
    const bool earnsExtra = type == TaskType::Main || type == TaskType::Infinite;
    if (earnsExtra && (r->type == RewardType::RacePoint || r->type == RewardType::Star) && extra > 0) {
      SetText(textCount, std::to_string(r->count) + "<color=" + (n.ExtraStarIsBpActive() ? "#FDD634" : "#F639F8") +
                             ">+" + std::to_string(extra) + "</color>");
    } else {
      SetText(textCount, "+" + std::to_string(r->count));
    }
    return;
  }
  rankingTaskValue = taskValue;
  std::string id = ITaskStripNeighbours::Get().RankingCurrentIdentifier();
  // Sprite names are lower case here. The cast to unsigned char is needed because tolower is
  // undefined for negative char values.
  for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  AppExtensions::SetSprite(imageIcon, "itembar_icon_" + id);
  SetText(textCount, "+" + std::to_string(taskValue));
}

void UIMergeTask::UIRewardItem::Hide() { SetShown(transform, false); }

engine::Vector3 UIMergeTask::UIRewardItem::IconPos() const {
  if (imageIcon) return imageIcon->transform()->position();
  return transform ? transform->position() : engine::Vector3{0, 0, 0};
}

// ---- card ----

UIMergeTask::UITaskItem::UITaskItem(UIMergeTask* owner, engine::Transform* t) : transform(t), uiMergeTask(owner) {
  // The clone carries a normal and a long version of each background, two images apiece; SetData
  // shows one version and hides the other.
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i);
    bg[i] = ChildComponent<engine::Image>(t, "NormalBg_" + n);
    bglong[i] = ChildComponent<engine::Image>(t, "LongBg_" + n);
    compBg[i] = Child(t, "FinishBg_" + n);
    compBgLong[i] = Child(t, "FinishLongBg_" + n);
  }
  compTrans = Child(t, "FinishBoard");
  // RefreshView takes a visible finish board to mean that the completion has already played, so a
  // reused clone must start with it hidden.
  SetShown(compTrans, false);
  layout = t ? t->gameObject()->GetComponent<engine::LayoutElement>() : nullptr;
  npc = ChildComponent<engine::Image>(t, "Npc");
  DevBtn = npc ? npc->gameObject()->GetComponent<engine::Button>() : nullptr;
  finished = false;

  buttonCollect = ChildComponent<engine::Button>(t, "ButtonCollect");
  if (buttonCollect) {
    AppExtensions::ClearListener(buttonCollect);
    if (owner) owner->AddClickEvent(buttonCollect, [this] { OnCollectClick(); });
  }
  if (DevBtn) {
    AppExtensions::ClearListener(DevBtn);
    if (owner) owner->AddClickEvent(DevBtn, [this] { OnDevClick(); });
  }
  // The slot objects are made even if the clone lacks a child, which is why later code uses them
  // without a null check. Child names count from 1, the arrays from 0.
  for (int i = 0; i < 3; ++i)
    collectItems[i] = std::make_unique<UICollectItem>(owner, Child(t, "CollectItem" + std::to_string(i + 1)));
  for (int i = 0; i < 2; ++i)
    rewardItems[i] = std::make_unique<UIRewardItem>(Child(t, "RewardItem" + std::to_string(i + 1)));
  raceItem = std::make_unique<UIRewardItem>(Child(t, "RaceRewardItem"));
  effect = Child(t, "Effect_TaskCompleteHalo");
  SetShown(effect, false);
  const int64_t code = MergeProjectSetting::CurrentCode();
  // For other codes rankItem and m_dailyReward stay null, so each use has to test them; raceItem
  // always exists.
  if (code == 319) {
    rankItem = std::make_unique<UIRewardItem>(Child(t, "RankItem"));
    if (engine::Transform* badge = Child(t, "TaskDailyReward"))
      m_dailyReward = std::make_unique<TaskDailyReward>(owner, badge);
  }
  if (DevLabelBuild()) {
    idTrans = Child(t, "IDTrans");
    idText = ChildComponent<engine::Text>(t, "IDText");
    valueText = ChildComponent<engine::Text>(t, "ValueText");
  }
}

// Sets up what depends on the task alone: parent, portrait, labels and size. Slots and the
// finished state are drawn by RefreshView, which has to follow.
void UIMergeTask::UITaskItem::SetData(const TaskItemPtr& task) {
  taskItem = task;
  if (!transform || !task) return;
  if (engine::Transform* content = uiMergeTask ? uiMergeTask->Content() : nullptr) {
    transform->SetParent(content, false);
    // Each card goes to the end of the strip, so the order of SetData calls is the order of the
    // cards.
    transform->SetAsLastSibling();
  }
  // The remainder is taken before abs, so the portrait number is 0 to 4 for negative ids too: -7
  // gives -2 and then npc_2.
  AppExtensions::SetSprite(npc, "npc_" + std::to_string(std::abs(task->id % 5)));
  const bool dev = App::DevelopMode();
  if (DevBtn) DevBtn->interactable = dev;
  if (DevLabelBuild()) {
    SetShown(idTrans, dev);
    if (dev) {
      SetText(idText, "ID:" + std::to_string(task->id));
      std::string v = "V:";
      // Joins the requirement values, so 10 and 20 read V:10+20; a null requirement counts as 0.
      for (size_t i = 0; i < task->collects.size(); ++i) {
        if (i) v += "+";
        const auto& c = task->collects[i];
        v += std::to_string(c ? ITaskStripNeighbours::Get().RequirementValue(c->mergeId) : 0);
      }
      SetText(valueText, v);
    }
  }
  // Three requirements need the long card, 557 wide instead of 413. The halo's x scale grows in
  // step: 557 / 413 is about 1.35, hence 135 against 100.
  const bool isLong = task->collects.size() >= 3;
  for (int i = 0; i < 2; ++i) {
    SetShown(bg[i], !isLong);
    SetShown(compBg[i], !isLong);
    SetShown(bglong[i], isLong);
    SetShown(compBgLong[i], isLong);
  }
  const float width = isLong ? 557.0f : 413.0f;
  if (layout) layout->SetPreferredWidth(width);
  if (effect) effect->SetLocalScale(isLong ? engine::Vector3{135, 100, 1} : engine::Vector3{100, 100, 1});
  if (transform->isRect()) transform->SetSizeDelta({width, kCardHeight});
}

// May be called as often as the player's items change. Rewards and badges are drawn first, then
// CheckFinished fills the requirement slots and sets `finished`, which picks the finished or the
// open look.
void UIMergeTask::UITaskItem::RefreshView() {
  SetShown(transform, true);
  if (!taskItem) return;
  const auto& rewards = taskItem->rewards;
  for (size_t j = 0; j < rewardItems.size(); ++j) {
    // Race points are left to raceItem. Slots keep the index of their reward, so race points at
    // index 0 leave the first slot empty instead of moving the second reward up.
    if (j < rewards.size() && rewards[j] && rewards[j]->type != RewardType::RacePoint)
      rewardItems[j]->Show(rewards[j], taskItem->type, -1);
    else
      rewardItems[j]->Hide();
  }
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  if (n.RaceIsRacing()) {
    std::shared_ptr<MergeReward> race, star;
    for (const auto& r : rewards) {
      if (!r) continue;
      if (!race && r->type == RewardType::RacePoint) race = r;
      if (!star && r->type == RewardType::Star) star = r;
    }
    // A task with stars but no race points shows as many race points as stars: 3 stars give 3. A
    // new reward is made so that the task's own list stays unchanged.
    if (!race && star) {
      race = std::make_shared<MergeReward>();
      race->type = RewardType::RacePoint;
      race->count = star->count;
    }
    if (race) raceItem->Show(race, taskItem->type, -1);
  } else {
    raceItem->Hide();
  }
  if (rankItem) {
    if (n.RankingIsRunning())
      rankItem->Show(std::make_shared<MergeReward>(), TaskType::None, n.RankingGetTaskValue(taskItem->id));
    else
      rankItem->Hide();
  }
  // A generated task shown while the day's reward period runs carries that period's extra reward.
  if (taskItem->type == TaskType::Infinite && n.TaskDailyRewardIsActive()) {
    const int32_t index = n.TaskDailyRewardIndex(*taskItem);
    if (m_dailyReward) m_dailyReward->Show(index);
  } else if (m_dailyReward) {
    m_dailyReward->Hide();
  }
  CheckFinished();
  if (finished) {
    // The completion has already played, so only the button's scale is put back.
    if (Shown(compTrans)) {
      if (buttonCollect) buttonCollect->transform()->SetLocalScale({1, 1, 1});
    } else if (!MergeLogic::Instance || !MergeLogic::Instance->IsPlaying()) {
      SetShown(compTrans, true);
      SetShown(effect, true);
    } else {
      PlayCompletion();
    }
  } else {
    // Hiding the finish board also rearms the completion: if the player loses a needed item and
    // gains it again, PlayCompletion runs once more.
    SetShown(compTrans, false);
    SetShown(effect, false);
    const std::string sprite = TaskBgSprite(taskItem->type);
    for (int i = 0; i < 2; ++i) {
      AppExtensions::SetSprite(bg[i], sprite);
      AppExtensions::SetSprite(bglong[i], sprite);
    }
  }
}

void UIMergeTask::UITaskItem::PlayCompletion() {
  // The finish board stands for a completion already played; it is shown as the completion
  // starts so that a redraw during the animation does not start it again.
  SetShown(compTrans, true);
  StripAnim a;
  a.kind = StripAnim::Kind::OnObject;
  a.agile = "UIMergeTask_Complete";
  a.object = transform ? transform->gameObject() : nullptr;
  a.sound = "sound_collect_finished";
  ITaskStripPlayer::Get().Play(std::move(a));
  SetShown(effect, true);
  if (EffectManager::Instance && transform) {
    auto fx = EffectManager::Instance->CreateEffect<ParticleEffect>("Effect_TaskComplete");
    fx->SetTarget(transform->gameObject(), true, false);
    fx->SetScale({100, 100, 1}).SetLocalPosition({0, 0, 0});
    fx->Play();
  }
  // Goes out as soon as the clip and the particles have been started; nothing here waits for them
  // to end.
  MessageCenter::SendMessage(MessageName::ON_FINISH_TASK);
}

// Recounts from the player's items, fills the slots and shows or hides the hand-in button. Example
// with two requirements of one piece each of the same item and one piece owned: slot 0 sees 1 and
// is met, slot 1 sees 0 and stays open, so finishedCount is 1 and finishedPercent 0.5.
void UIMergeTask::UITaskItem::CheckFinished() {
  finished = false;
  finishedCount = 0;
  static const std::vector<std::shared_ptr<MergeTask::CollectItem>> kNone;
  const auto& collects = taskItem ? taskItem->collects : kNone;
  // Earlier requirements of the same item take their items first (a card has three slots, so a
  // look back over them is all it takes).
  for (size_t j = 0; j < collectItems.size(); ++j) {
    // A null requirement hides its slot but still counts in the total, so a card holding one does
    // not finish.
    if (j >= collects.size() || !collects[j]) {
      collectItems[j]->Hide();
      continue;
    }
    const MergeTask::CollectItem& need = *collects[j];
    int32_t n = MergeLogic::Instance ? MergeLogic::Instance->GetAreaItemCount(need.mergeId) : 0;
    for (size_t k = 0; k < j; ++k)
      if (collects[k] && collects[k]->mergeId == need.mergeId) --n;
    collectItems[j]->RefreshView(need, n, *taskItem);
    if (n >= need.count) ++finishedCount;
  }
  // A task without requirements is never finished, and its percentage is set to 0 instead of
  // dividing by zero.
  const int32_t total = static_cast<int32_t>(collects.size());
  if (total > 0 && finishedCount == total) {
    finished = true;
    if (buttonCollect && !buttonCollect->gameObject()->activeSelf()) {
      // The hide clip of the last hand-in on this pooled card left the button faded and shrunk
      // to nothing.
      if (auto* group = buttonCollect->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
      buttonCollect->transform()->SetLocalScale({1, 1, 1});
      buttonCollect->gameObject()->SetActive(true);
    }
  } else {
    SetShown(buttonCollect, false);
  }
  finishedPercent = total > 0 ? static_cast<float>(finishedCount) / static_cast<float>(total) : 0.0f;
}

// The range check is against the three slots, not the task's requirements, so a hidden slot can be
// returned.
UIMergeTask::UICollectItem* UIMergeTask::UITaskItem::GetCollectItem(int32_t collectIndex) const {
  if (collectIndex < 0 || collectIndex >= static_cast<int32_t>(collectItems.size())) return nullptr;
  return collectItems[static_cast<size_t>(collectIndex)].get();
}

engine::Vector3 UIMergeTask::UITaskItem::GetCollectPos(int32_t collectIndex) const {
  UICollectItem* slot = GetCollectItem(collectIndex);
  return slot ? slot->GetIconPos() : engine::Vector3{0, 0, 0};
}

// The listeners capture this card and its slots, so they are cleared before the clone goes back to
// the pool, where another card may take it.
void UIMergeTask::UITaskItem::Release() {
  if (!transform) return;
  AppExtensions::ClearListener(buttonCollect);
  AppExtensions::ClearListener(DevBtn);
  for (auto& slot : collectItems) AppExtensions::ClearListener(slot->button);
  transform->gameObject()->SetActive(false);
  lk::State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  // The current state's own pool takes the clone if there is a state; otherwise the shared pool
  // does.
  if (state)
    state->Pool().BackToPool(transform->gameObject(), SceneObjectPool::BackPoolMode::Hide);
  else
    SceneObjectPool::Instance()->BackToPool(transform->gameObject(), SceneObjectPool::BackPoolMode::Hide);
}

// No animation here: the callback runs before the call returns, so callers must be ready for that.
// Vanish works the same way.
void UIMergeTask::UITaskItem::Appear(Action onComplete) {
  SetShown(transform, true);
  if (onComplete) onComplete();
}

void UIMergeTask::UITaskItem::Vanish(Action onComplete) {
  SetShown(transform, false);
  if (onComplete) onComplete();
}

void UIMergeTask::UITaskItem::SetDailyRewardCountdown(const std::string& countdown) {
  if (m_dailyReward) m_dailyReward->SetCountdown(countdown);
}

// Plays the hit on the whole card and on each visible slot, whichever requirement the item was
// for.
void UIMergeTask::UITaskItem::OnCollectFlyEnd() {
  if (auto* anim = transform ? transform->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr)
    anim->Play("Ani_TaskItemHit");
  GameAudioManager::PlaySound("sound_hittaskboard");
  for (auto& slot : collectItems)
    if (Shown(slot->transform)) slot->OnCollectFlyEnd();
}

void UIMergeTask::UITaskItem::OnCollectClick() {
  // With the bag open, the tap only closes the bag; handing in takes another tap.
  if (MergeLogic::Instance && MergeLogic::Instance->IsBagOpen()) {
    MergeLogic::Instance->CloseMergeBag();
    return;
  }
  // If the strip refuses the hand-in, the card stays as it is and the button can be tapped again.
  if (!uiMergeTask || !uiMergeTask->FinishTask(taskItem)) return;
  finished = false;
  if (!buttonCollect) return;
  StripAnim a;
  a.kind = StripAnim::Kind::OnObject;
  a.agile = "UI_Btn_Hide";
  a.object = buttonCollect->gameObject();
  a.sound = "sound_collect_finish";
  // The callback holds the button object through a Ref and does not capture this, since the card
  // may be gone when the clip ends. Switching the button off there is what later makes
  // CheckFinished restore its alpha and scale.
  engine::Ref<engine::GameObject> btn(buttonCollect->gameObject());
  a.onComplete = [btn] {
    if (engine::GameObject* g = btn.get()) g->SetActive(false);
  };
  ITaskStripPlayer::Get().Play(std::move(a));
}

// SetData leaves the portrait button interactable only in develop mode, which keeps this out of
// normal play.
void UIMergeTask::UITaskItem::OnDevClick() {
  if (uiMergeTask) uiMergeTask->ForceFinishTask(taskItem);
}

}  // namespace lk
