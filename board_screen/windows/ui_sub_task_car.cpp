/*
 * Shows the side task as a car with up to two lines of three item slots, plus a board that
 * announces the reward or the wait for the next task. SetData spreads the task's collects over the
 * slots, and CheckFinished compares them with the items on the merge board and reveals the collect
 * button once all are there. A tap on that button hands the task to the strip. The car's arrival
 * and departure run through the strip player, whose completion callbacks restore the state and
 * then call the caller's action. The board picks one of three modes from the side task source.
 */
#include "board_screen/windows/ui_sub_task_car.h"

#include <algorithm>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/task_strip_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_merge_task.h"
#include "engine/legacy_animation.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/count_down_manager.h"
#include "shell/local_user.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

using template_parts::Child;
using template_parts::ChildComponent;

void SetShown(engine::Transform* t, bool active) { AppExtensions::SetActive(t, active); }
void SetShown(engine::Component* c, bool active) { AppExtensions::SetActive(c, active); }
bool Shown(const engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
engine::Vector3 WorldPos(const engine::Transform* t) { return t ? t->position() : engine::Vector3{0, 0, 0}; }

ISideTaskSource* Source() { return Seam<ISideTaskSource>::Find(); }

// Queues nothing itself; it only fills in an on-object animation for the strip player. A null
// `sound` leaves the sound field at its default.
void PlayOn(engine::Transform* target, const char* agile, const char* sound, std::function<void()> onComplete) {
  StripAnim a;
  a.kind = StripAnim::Kind::OnObject;
  a.agile = agile;
  a.object = target ? target->gameObject() : nullptr;
  if (sound) a.sound = sound;
  a.onComplete = std::move(onComplete);
  ITaskStripPlayer::Get().Play(std::move(a));
}

}  // namespace

// ---- slot ----

UISubTaskCar::Item::Item(UISubTaskCar* car, engine::Transform* t) : trans(t), m_car(car) {
  bg = ChildComponent<engine::Image>(t, "ImageBg");
  button = bg ? bg->gameObject()->GetComponent<engine::Button>() : nullptr;
  if (button && car && car->strip()) {
    AppExtensions::ClearListener(button);
    car->strip()->AddClickEvent(button, [this] { OnClick(); });
  }
  anim = t ? t->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr;
  effect = Child(t, "Effect_CollectItem");
  SetShown(effect, false);
  frame = Child(t, "SelectFrame");
  SetShown(frame, false);
  icon = ChildComponent<engine::Image>(t, "ImageIcon");
  checkMark = Child(t, "CheckMark");
}

void UISubTaskCar::Item::SetItem(int32_t mergeId) {
  id = mergeId;
  if (MergeDataManager::Instance) AppExtensions::SetSprite(icon, MergeDataManager::Instance->GetItemIcon(mergeId));
}

// Returns 1 or 0 so that the car can add the slots up, and updates the background and check mark
// on the way. A hidden slot adds nothing and keeps its look.
int32_t UISubTaskCar::Item::CheckFinish() {
  if (!IsActive()) return 0;
  const bool owned = MergeLogic::Instance && MergeLogic::Instance->HasMergeItem(id);
  AppExtensions::SetSprite(bg, owned ? kSlotDone : kSlotOpen);
  SetShown(checkMark, owned);
  return owned ? 1 : 0;
}

void UISubTaskCar::Item::SetActive(bool active) { SetShown(trans, active); }
bool UISubTaskCar::Item::IsActive() const { return Shown(trans); }
engine::Vector3 UISubTaskCar::Item::GetPos() const { return WorldPos(trans); }

void UISubTaskCar::Item::OnCollectFlyEnd() {
  // Re-showing the effect restarts it.
  SetShown(effect, false);
  SetShown(effect, true);
  if (anim) anim->Play("Ani_TaskItem");
}

// Marks the cells where the item can come from, or opens the item's info when there are none.
// While the bag is open no cells are looked up, so the tap leads to the info.
void UISubTaskCar::Item::OnClick() {
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  // A tutorial waiting for a task click takes this tap as its click; any other tutorial ignores it.
  ITaskClickTutorial* step = Seam<ITaskClickTutorial>::Find();
  const bool tutorial = step && step->WaitsForTaskClick();
  if (!tutorial && n.TutorialIsRunning()) return;
  std::vector<Position> cells;
  MergeLogic* logic = MergeLogic::Instance;
  if (logic && !logic->IsBagOpen()) {
    for (const Position& cell : logic->GetTipPosition(id)) {
      cells.push_back(cell);
      // The tutorial's hints loop until its later step stops them.
      logic->PlayContainerHelp(cell, tutorial);
    }
  }
  // Read before the cells are moved into the tutorial step, since the vector's content cannot be
  // relied on afterwards.
  const bool hinted = !cells.empty();
  if (tutorial) step->SetTaskCells(std::move(cells));
  n.ItemBarSetSelectItem(id);
  // The id packs two numbers: 1203 is passed on as 12 and 3.
  if (!hinted) n.PopItemInfo(id / 100, id % 100);
  if (tutorial) step->KeepData();
  if (Seam<IBoardScreenParts>::Find()) Seam<IBoardScreenParts>::Find()->HideAllFinger();
  if (tutorial)
    if (IItemBarAds* analytics = Seam<IItemBarAds>::Find()) {
      analytics->GALogEvent("ClickTip");
      analytics->AppLogEvent("ClickTip");
    }
}

// ---- line ----

UISubTaskCar::LineTrans::LineTrans(UISubTaskCar* car, engine::Transform* t) : trans(t) {
  for (int i = 0; i < 3; ++i) items[i] = std::make_unique<Item>(car, Child(t, "Item_" + std::to_string(i)));
}

void UISubTaskCar::LineTrans::SetActive(bool active) { SetShown(trans, active); }
bool UISubTaskCar::LineTrans::IsActive() const { return Shown(trans); }

void UISubTaskCar::LineTrans::SetItem(const std::vector<std::shared_ptr<MergeTask::CollectItem>>& collects, size_t from,
                                      size_t count) {
  // Hides all slots first, so a shorter task does not leave items of the previous one behind.
  for (auto& item : items) item->SetActive(false);
  // Stops at whichever ends first: the requested count, the line's slots or the collects. A null
  // collect still takes its slot, with id 0.
  for (size_t i = 0; i < count && i < items.size() && from + i < collects.size(); ++i) {
    items[i]->SetActive(true);
    items[i]->SetItem(collects[from + i] ? collects[from + i]->mergeId : 0);
  }
}

// An index outside the slots yields the line's own position, so a flight still has a target.
engine::Vector3 UISubTaskCar::LineTrans::GetPos(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(items.size())) return WorldPos(trans);
  return items[static_cast<size_t>(index)]->GetPos();
}

void UISubTaskCar::LineTrans::OnCollectFlyEnd() {
  // A hidden line can hold slots whose own flag is still on, so the line is asked first.
  if (!IsActive()) return;
  for (auto& item : items)
    if (item->IsActive()) item->OnCollectFlyEnd();
}

// ---- car ----

UISubTaskCar::UISubTaskCar(UIMergeTask* strip, engine::Transform* t) : trans(t), m_strip(strip) {
  anim = t ? t->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr;
  cover = Child(t, "Cover");
  for (int i = 0; i < 2; ++i)
    lineTrans[i] = std::make_unique<LineTrans>(this, Child(t, "Line_" + std::to_string(i + 1)));
  btn = ChildComponent<engine::Button>(t, "ButtonCollect");
  if (btn && strip) {
    AppExtensions::ClearListener(btn);
    strip->AddClickEvent(btn, [this] { OnCollectClick(); });
  }
  skipBtn = ChildComponent<engine::Button>(t, "SkipBtn");
  if (skipBtn && strip)
    strip->AddClickEvent(skipBtn, [] {
      // The source is looked up on each tap, so one registered or replaced later is still found.
      if (ISideTaskSource* s = Source()) s->SkipTask();
    });
}

std::pair<int32_t, int32_t> UISubTaskCar::SlotOf(int32_t count, int32_t collectIndex) {
  if (count < 4) return {0, collectIndex};
  const int32_t first = count % 2 + count / 2;
  return collectIndex < first ? std::pair<int32_t, int32_t>{0, collectIndex}
                              : std::pair<int32_t, int32_t>{1, collectIndex - first};
}

void UISubTaskCar::SetData(const std::shared_ptr<MergeTask::TaskItem>& task) {
  taskItem = task;
  // Hidden for each new task, so CheckFinished can reveal the button again with its sound and
  // animation.
  SetShown(btn, false);
  if (!task) return;
  const size_t n = task->collects.size();
  if (n < 4) {
    lineTrans[0]->SetItem(task->collects, 0, n);
    // Only the line is hidden; its slots keep their flags and old ids. Code that walks the slots
    // must therefore check the line as well.
    lineTrans[1]->SetActive(false);
  } else {
    const size_t first = n % 2 + n / 2;
    lineTrans[0]->SetItem(task->collects, 0, first);
    lineTrans[1]->SetItem(task->collects, first, n / 2);
    lineTrans[1]->SetActive(true);
  }
  lineTrans[0]->SetActive(true);
}

// Counts the shown slots whose item is owned and compares that with the number of collects. If an
// item is lost again, the button disappears and `finished` falls back to false. A task without
// collects never counts as finished.
void UISubTaskCar::CheckFinished() {
  finished = false;
  int32_t owned = 0;
  for (auto& line : lineTrans)
    if (line->IsActive())
      for (auto& item : line->items) owned += item->CheckFinish();
  const int32_t needed = taskItem ? static_cast<int32_t>(taskItem->collects.size()) : 0;
  if (owned != needed || needed == 0) {
    SetShown(btn, false);
    return;
  }
  finished = true;
  // A button that is already visible ends the call here, so repeated checks do not replay the
  // sound and the animation.
  if (!btn || Shown(btn)) return;
  // The hide clip of the last side task's hand-in left the button faded and shrunk to nothing.
  if (auto* group = btn->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
  btn->transform()->SetLocalScale({1, 1, 1});
  SetShown(btn, true);
  GameAudioManager::PlaySound("sound_truckfinish");
  if (auto* body = ChildComponent<engine::LegacyAnimation>(trans, "Body")) body->Play("Ani_TaskBtnShow");
}

void UISubTaskCar::SetCoverActive(bool active) { SetShown(cover, active); }

// Switches the cover off in both directions, which also clears the one PlayHide leaves on. Called
// during PlayShow it would remove the cover too early, so it belongs before it.
void UISubTaskCar::SetActive(bool active) {
  SetCoverActive(false);
  SetShown(trans, active);
}

bool UISubTaskCar::IsActive() const { return Shown(trans); }

void UISubTaskCar::PlayIdle() { PlayOn(trans, kIdle, nullptr, nullptr); }

// The car stays covered and IsShowing stays true until the enter animation completes.
void UISubTaskCar::PlayShow(Action onComplete) {
  IsShowing = true;
  SetCoverActive(true);
  SetShown(btn, false);
  if (ISideTaskSource* s = Source()) s->OnPlayedShow();
  // Held in a shared pointer so that copies of the callback share one action.
  auto done = std::make_shared<Action>(std::move(onComplete));
  PlayOn(trans, kEnter, "sound_truckcoming", [this, done] {
    // Slots and button are brought up to date before the cover goes and before the caller is told,
    // so the action meets a car that is ready for use.
    CheckFinished();
    PlayIdle();
    SetCoverActive(false);
    if (MergeLogic::Instance) MergeLogic::Instance->OnItemCountChange();
    IsShowing = false;
    if (*done) {
      // Moved out and cleared before the call, so a second completion finds nothing to run and the
      // action may start another animation.
      Action run = std::move(*done);
      *done = nullptr;
      run();
    }
  });
}

void UISubTaskCar::PlayHide(Action onComplete) {
  SetCoverActive(true);
  auto done = std::make_shared<Action>(std::move(onComplete));
  PlayOn(trans, kLeave, "sound_truckleaving", [this, done] {
    // The car is hidden before the action runs, so the action can set up and show the next task
    // without it being hidden again.
    SetShown(trans, false);
    if (*done) {
      Action run = std::move(*done);
      *done = nullptr;
      run();
    }
  });
}

// Without a task the count is 0, and the index is looked up on the first line.
engine::Vector3 UISubTaskCar::GetCollectPos(int32_t collectIndex) const {
  const int32_t n = taskItem ? static_cast<int32_t>(taskItem->collects.size()) : 0;
  const auto [line, slot] = SlotOf(n, collectIndex);
  return lineTrans[static_cast<size_t>(line)]->GetPos(slot);
}

void UISubTaskCar::OnCollectFlyEnd() {
  for (auto& line : lineTrans) line->OnCollectFlyEnd();
}

// With the bag open the tap only closes the bag; handing in takes another tap.
void UISubTaskCar::OnCollectClick() {
  if (MergeLogic::Instance && MergeLogic::Instance->IsBagOpen()) {
    MergeLogic::Instance->CloseMergeBag();
    return;
  }
  // A refused hand-in leaves the button as it is, ready for another try.
  if (!m_strip || !m_strip->FinishTask(taskItem)) return;
  if (!btn) return;
  engine::Button* button = btn;
  // The callback holds the button pointer rather than the car and hides the button once the clip
  // has ended.
  PlayOn(button->transform(), "UI_Btn_Hide", nullptr, [button] { SetShown(button, false); });
}

// ---- board ----

UISubTaskBoard::UISubTaskBoard(engine::Transform* t) : trans(t) {
  firstItem = ChildComponent<engine::Image>(t, "ItemAward");
  waitItem = Child(t, "Next");
  coinItem = Child(t, "CoinAward");
  time = ChildComponent<engine::Text>(t, "Time");
  coinCount = ChildComponent<engine::Text>(t, "Count");
}

void UISubTaskBoard::ShowFirst(int32_t mergeId) {
  // Repeated refreshes in the same mode stop here; the sprite is set only on entering the mode.
  if (curType == Type::First) return;
  curType = Type::First;
  SetShown(firstItem, true);
  if (MergeDataManager::Instance) AppExtensions::SetSprite(firstItem, MergeDataManager::Instance->GetItemIcon(mergeId));
  SetShown(waitItem, false);
  SetShown(coinItem, false);
  showTime = false;
}

void UISubTaskBoard::ShowNext() {
  if (curType == Type::Next) return;
  curType = Type::Next;
  SetShown(firstItem, false);
  SetShown(waitItem, true);
  SetShown(coinItem, false);
  showTime = true;
  // Forgetting the last text makes the next Update write the countdown even if the string is the
  // same as before.
  m_lastTime.clear();
}

void UISubTaskBoard::ShowCoin(int32_t count) {
  // The count is written every time: a new side task in Coin mode pays a new amount.
  if (coinCount) coinCount->SetText(std::to_string(count));
  if (curType == Type::Coin) return;
  curType = Type::Coin;
  SetShown(firstItem, false);
  SetShown(waitItem, false);
  SetShown(coinItem, true);
  showTime = false;
}

// No held task means waiting for the next one. A held task shows its first reward's count once any
// side task has been finished, and the reward item before that. Without an active source the board
// keeps its current mode.
void UISubTaskBoard::Refresh() {
  ISideTaskSource* s = Source();
  if (!s || !s->IsActive() || !s->Exists()) return;
  std::shared_ptr<MergeTask::TaskItem> held = s->HeldTask();
  if (!held) {
    ShowNext();
  } else if (s->FinishedCount() != 0) {
    ShowCoin(!held->rewards.empty() && held->rewards.front() ? held->rewards.front()->count : 0);
  } else {
    ShowFirst(s->FirstRewardMergeId());
  }
}

// Runs only in Next mode and writes the text only when it differs, so the label is not set again
// for an unchanged countdown.
void UISubTaskBoard::Update() {
  if (!showTime || !time || !CountDownManager::Instance) return;
  const std::string text =
      CountDownManager::Instance->GetCountDownStandardStr(kCountDown, CountDownManager::CountDownType::Local);
  if (text == m_lastTime) return;
  m_lastTime = text;
  time->SetText(text);
}

// Each path either calls onComplete or hands it on, so the caller can wait for it whatever the
// reward. Only the first reward is played: a merge item goes to the strip, and any other type
// flies from the coin picture to its counter.
void UISubTaskBoard::PlayReward(UIMergeTask* strip, const MergeTask::TaskItem& task, Action onComplete) {
  const std::shared_ptr<MergeReward> reward = task.rewards.empty() ? nullptr : task.rewards.front();
  if (!reward) {
    // Nothing to animate, so the caller continues at once.
    if (onComplete) onComplete();
    return;
  }
  if (reward->type == MergeReward::RewardType::MergeItem) {
    const std::string icon = MergeDataManager::Instance ? MergeDataManager::Instance->GetItemIcon(reward->mergeId) : "";
    if (strip)
      strip->OnAddReward(icon, WorldPos(firstItem ? firstItem->transform() : nullptr), std::move(onComplete));
    else if (onComplete)
      onComplete();
    return;
  }
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  StripAnim a;
  a.agile = "ItemFly";
  a.sprite = reward->GetRewardIcon();
  a.move = true;
  a.from = WorldPos(coinItem);
  a.to = n.GetRewardPos(reward->type);
  a.endTrigger = "ItemFly_Icon";
  a.triggerObj = n.GetRewardObj(reward->type);
  // Runs when the flight is over, so the coin display refreshes as the icon lands and not when it
  // takes off.
  a.onComplete = [onComplete = std::move(onComplete)] {
    LocalUser::RefreshAddCoin(0);
    GameAudioManager::PlaySound("sound_starhit");
    if (onComplete) onComplete();
  };
  ITaskStripPlayer::Get().Play(std::move(a));
}

void UISubTaskBoard::SetActive(bool active) { SetShown(trans, active); }

}  // namespace lk
