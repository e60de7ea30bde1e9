/*
 * Carries out the single steps of a tutorial: masks, hands, dialogs, windows, locks and waits.
 * Steps that only act do their work and call goOn before Execute returns; waiting steps keep the
 * callback in m_goOn and end on a later tap or update. The overlay is looked up at the moment of
 * use, and when it is absent the drawing is skipped and the run still goes on. Steps that others
 * may need store themselves with FtueManager under their class name. StartFtue locks the game's
 * events and EndFtue unlocks them; a tap step lifts the locks briefly to press a button.
 */
#include "tutorial/ftue_steps.h"
#include "tutorial/dialog_manager.h"

#include <cstdio>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/windows/ui_container_bag.h"
#include "board_screen/windows/ui_item_help.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "board_screen/windows/ui_merge_task.h"
#include "board_screen/windows/ui_pinata_party.h"
#include "engine/camera_component.h"
#include "engine/collider2d.h"
#include "engine/ui_button.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "home/room_data.h"
#include "hud/hud_manager.h"
#include "hud/hud_seams.h"
#include "shell/shell_seams.h"
#include "tutorial/finger_manager.h"
#include "tutorial/tutorial_seams.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {

// What a step asks of the economy, when the economy is there to answer.
ITutorialEconomy* Economy() { return Seam<ITutorialEconomy>::Find(); }

// The button a tutorial presses for the player: the marked object's own, or the first under it
// (a build window's slot is marked as a whole and its button is its picture's).
engine::Button* MarkedButton(engine::GameObject* marked) {
  if (!marked) return nullptr;
  if (auto* own = marked->GetComponent<engine::Button>()) return own;
  return marked->GetComponentInChildren<engine::Button>();
}

// Fills in each {0}: "Room/{0}/Btn" with 12 gives "Room/12/Btn", and a pattern without the mark
// comes back unchanged. The search resumes behind the inserted text, so a {0} within the argument
// is not expanded again and the loop ends.
std::string Format(const std::string& pattern, const std::string& arg) {
  std::string out = pattern;
  for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + arg.size()))
    out.replace(at, 3, arg);
  return out;
}

FtueManager* Engine() { return FtueManager::Instance; }

}  // namespace

// The furniture id for the steps that carry isFirstFtue. The room test row decides when there is
// one; otherwise the fixed ids do, so callers need no failure case.
int32_t RoomVariantFurnitureId(bool isFirstFtue) {
  if (const RoomProjectSettingData::RoomTestItem* row = RoomProjectSettingData::GetRoomTestItem())
    return isFirstFtue ? row->firstFtueFurnitureId : row->secondFtueFurnitureId;
  return isFirstFtue ? RoomProjectSettingData::kFirstFtueFurnitureId : RoomProjectSettingData::kSecondFtueFurnitureId;
}

// Null without a window manager; callers test for it and run on, so a missing overlay costs the
// picture but does not stall the tutorial.
UIFtue* FtueOverlay() { return UIWindowManager::Instance ? UIWindowManager::Instance->Get<UIFtue>() : nullptr; }

// ---- Steps that act on their own.
void StartFtue::Execute(GoOn goOn) {
  if (UIWindowManager* m = UIWindowManager::Instance)
    if (!m->IsActive<UIFtue>()) m->Show<UIFtue>();
  // Both locks hold past this step until EndFtue lifts them. OnRunComplete does not touch them
  // itself, so a list with StartFtue needs an EndFtue too.
  UIWindowManager::SetLockAllEvent(true);
  HudManager::SetFtueLock(true);
  if (FingerManager* fingers = FingerManager::Instance()) fingers->HideAllFinger();
  if (IBoardScreenParts* parts = Seam<IBoardScreenParts>::Find()) parts->HideBalloon();
  SafeCall::Call(goOn);
}

void EndFtue::Execute(GoOn goOn) {
  if (UIWindowManager* m = UIWindowManager::Instance)
    if (m->IsActive<UIFtue>()) m->Hide<UIFtue>();
  UIWindowManager::SetLockAllEvent(false);
  HudManager::SetFtueLock(false);
  SafeCall::Call(goOn);
}

void ShowMask::Execute(GoOn goOn) {
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
  if (UIFtue* overlay = FtueOverlay()) {
    // Any other mask value puts up no mask but still applies the highlights. An empty list makes
    // no refresh call, so it is not a way to clear highlights.
    if (mask == MaskType::FullScreen)
      overlay->ShowFtueMask();
    else if (mask == MaskType::GameArea)
      overlay->ShowFtueMask(UIFtue::kAreaMaskSize, MergeLogic::AREA_OFFSET.xy());
    if (!itemPosList.empty()) overlay->RefreshHighLightGameItems(itemPosList);
    if (!uiItemPahtList.empty()) overlay->RefreshHighLightUIItem(uiItemPahtList);
    if (!itemMergeIdList.empty()) overlay->RefreshHighLightGameItems(itemMergeIdList);
  }
  SafeCall::Call(goOn);
}

void UpdateMask::Execute(GoOn goOn) {
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
  if (UIFtue* overlay = FtueOverlay()) {
    if (!itemPosList.empty()) overlay->RefreshHighLightGameItems(itemPosList);
    if (!uiItemPahtList.empty()) overlay->RefreshHighLightUIItem(uiItemPahtList);
    if (!itemMergeIdList.empty()) overlay->RefreshHighLightGameItems(itemMergeIdList);
  }
  SafeCall::Call(goOn);
}

std::string UpdateMaskFurniture::ResolvedPath() const {
  // Each path takes the previous result as its argument, starting from the furniture id: with id
  // 12, "Room/{0}" and then "{0}/Btn" give "Room/12/Btn". A path without {0} throws away what came
  // before it.
  std::string t = std::to_string(RoomVariantFurnitureId(isFirstFtue));
  for (const std::string& path : uiItemPahtList) t = Format(path, t);
  return t;
}

void UpdateMaskFurniture::Execute(GoOn goOn) {
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
  if (!uiItemPahtList.empty())
    if (UIFtue* overlay = FtueOverlay()) overlay->RefreshHighLightUIItem({ResolvedPath()});
  SafeCall::Call(goOn);
}

void HideMask::Execute(GoOn goOn) {
  if (UIFtue* overlay = FtueOverlay()) overlay->HideFtueMask();
  SafeCall::Call(goOn);
}

void ShowDragFinger::Execute(GoOn goOn) {
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
  if (UIFtue* overlay = FtueOverlay()) overlay->PlayDragFinger(from, to);
  SafeCall::Call(goOn);
}

void ShowClickFinger::Execute(GoOn goOn) {
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
  UIFtue* overlay = FtueOverlay();
  if (overlay && forMergeArea) {
    // An id of 1 or more names the item to point at, and a smaller one means the cell in pos is
    // used. Outside the merge area the target is a scene object, and if that is missing the step
    // logs it and goes on without a new hand.
    if (id < 1)
      overlay->PlayClickFinger(pos, doubleClick);
    else
      overlay->PlayClickFinger(id, doubleClick);
  } else if (overlay) {
    if (engine::GameObject* target = FindSceneObject(aimObjPath))
      overlay->PlayClickFinger(target->transform(), offSet.xy(), doubleClick);
    else
      GameDebug::LogError("ShowClickFinger", "未找到物件,路径:" + aimObjPath);
  }
  SafeCall::Call(goOn);
}

void ShowClickFingerFurniture::Execute(GoOn goOn) {
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
  const std::string path = Format(aimObjPath, std::to_string(RoomVariantFurnitureId(isFirstFtue)));
  if (UIFtue* overlay = FtueOverlay()) {
    if (engine::GameObject* target = FindSceneObject(path))
      overlay->PlayClickFinger(target->transform(), offSet.xy(), false);
    else
      GameDebug::LogError("ShowClickFinger", "未找到物件,路径:" + path);
  }
  SafeCall::Call(goOn);
}

void HideFinger::Execute(GoOn goOn) {
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
  if (UIFtue* overlay = FtueOverlay()) overlay->HideFinger();
  SafeCall::Call(goOn);
}

void ShowFtueDialog::Execute(GoOn goOn) {
  if (UIFtue* overlay = FtueOverlay()) overlay->ShowDialog(Key(), anchor, offset, nullptr);
  SafeCall::Call(goOn);
}

std::string ShowFtueDialogAB::Key() const {
  const RoomProjectSettingData::RoomTestItem* row = RoomProjectSettingData::GetRoomTestItem();
  // Only the first listed room counts: content "tip" becomes "tip_room32" for the list 32, 5 and
  // stays "tip" for 5, 32, for an empty list or without a row.
  if (row && !row->roomIndex.empty() && row->roomIndex.front() == 32) return content + "_room32";
  return content;
}

void HideFtueDialog::Execute(GoOn goOn) {
  if (UIFtue* overlay = FtueOverlay()) overlay->HideDialog();
  SafeCall::Call(goOn);
}

void DelayFrame::Execute(GoOn goOn) {
  m_frame = frameCount;
  m_goOn = std::move(goOn);
}

void DelayFrame::Update() {
  // With frameCount 3 the count goes 2, 1, 0 and the third update ends the step. The test is for
  // exactly 0 because finished steps still get updates: the count goes on to -1 and the callback
  // is not called again.
  --m_frame;
  if (m_frame == 0) SafeCall::Call(m_goOn);
}

void WaitIfGlobalFlowRunning::Update() {
  if (!m_goOn) return;
  FlowManager* global = App::Instance ? App::Instance->GlobalFlowManager.get() : nullptr;
  // Asked anew on each update. Without an app or a global flow manager there is nothing to wait
  // for, so the first update ends the step.
  if (!global || !global->IsRunning()) SafeCall::Call(m_goOn);
}

void ShowMaskForTask::Execute(GoOn goOn) {
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
  if (UIFtue* overlay = FtueOverlay()) {
    overlay->ShowFtueMask();
    overlay->RefreshHighLightUIItem({"TaskItem(Clone)"});
  }
  SafeCall::Call(goOn);
}

void ShowMaskForTaskItem::Execute(GoOn goOn) {
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
  MergeTaskManager* tasks = MergeTaskManager::Instance;
  // Each link is tested before the next is followed. If one is missing, pos keeps the value it had
  // and the highlight below still uses it.
  if (tasks && !tasks->currentTasks.empty() && tasks->currentTasks.front() &&
      !tasks->currentTasks.front()->collects.empty() && MergeLogic::Instance)
    pos = MergeLogic::Instance->GetTipPosition(tasks->currentTasks.front()->collects.front()->mergeId);
  if (UIFtue* overlay = FtueOverlay()) {
    overlay->ShowFtueMask(UIFtue::kAreaMaskSize, MergeLogic::AREA_OFFSET.xy());
    overlay->RefreshHighLightGameItems(pos);
  }
  SafeCall::Call(goOn);
}

void FirstNoHeartShowMask::Execute(GoOn goOn) {
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
  IShellAnalytics* hub = Seam<IShellAnalytics>::Find();
  // No analytics hub counts as not paid, so the free view's button is lit.
  const bool paid = hub && hub->TotalPurchase() > 0;
  if (UIFtue* overlay = FtueOverlay()) {
    overlay->ShowFtueMask();
    overlay->RefreshHighLightUIItem({paid ? "PaidUserView/BoardBuy/FreeBtn" : "FreeUserView/BoardBuy/FreeBtn"});
  }
  SafeCall::Call(goOn);
}

void PopContainerBasketInfo::Execute(GoOn goOn) {
  if (IHudHearts* hearts = Seam<IHudHearts>::Find()) hearts->AddHeart(10, "FTUE", true);
  if (State* state = App::Instance ? App::Instance->CurentState() : nullptr) state->UI().Pop<UIContainerBagInfo>();
  SafeCall::Call(goOn);
}

void SortUIMergeTask::Execute(GoOn goOn) {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  if (state) state->UI().Get<UIMergeTask>()->waittingForceRebuild = true;
  SafeCall::Call(goOn);
}

void OpenShopView::Execute(GoOn goOn) {
  if (ITutorialEconomy* economy = Economy()) economy->ShopViewToTop();
  SafeCall::Call(goOn);
}
void PopBoosterInfo::Execute(GoOn goOn) {
  if (ITutorialEconomy* economy = Economy()) economy->ShowBoosterInfoTutorial();
  SafeCall::Call(goOn);
}
void ChangeBoosterMode::Execute(GoOn goOn) {
  if (State* state = App::Instance ? App::Instance->CurentState() : nullptr)
    if (UIMergeItemBar* bar = state->UI().Get<UIMergeItemBar>()) bar->FTUEChangeBooster();
  SafeCall::Call(goOn);
}
void FirstNoHeart::Execute(GoOn goOn) {
  if (ITutorialEconomy* economy = Economy()) economy->GiveFreeHeartChance();
  SafeCall::Call(goOn);
}
void PopSpContainerInfo::Execute(GoOn goOn) {
  if (UIWindowManager::Instance) UIPinataInfo::ShowFTUEMode();
  SafeCall::Call(goOn);
}
void ShowUnlockContainerStore::Execute(GoOn goOn) {
  if (State* state = App::Instance ? App::Instance->CurentState() : nullptr) state->UI().Show<UIUnlockContainerStore>();
  SafeCall::Call(goOn);
}
void HideUnlockContainerStore::Execute(GoOn goOn) {
  if (State* state = App::Instance ? App::Instance->CurentState() : nullptr) state->UI().Hide<UIUnlockContainerStore>();
  SafeCall::Call(goOn);
}

void PopTutorial::Execute(GoOn goOn) {
  // Goes on at once: the window is the player's to close.
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  if (UITutorial* window = state ? state->UI().Get<UITutorial>() : nullptr) {
    // Type and item are set before the window is popped. The item is set only for the item kind,
    // where itemId is split into group and level.
    window->SetType(static_cast<int32_t>(type));
    if (type == TutorialType::Item) {
      UserMergeData::MergeItem item;
      MergeDataManager::ParseMergeId(itemId, item.groupId, item.mergeLevel);
      window->SetItem(item);
    }
    state->UI().Pop(window);
  }
  SafeCall::Call(goOn);
}

void ShowDialog::Execute(GoOn goOn) {
  // The story dialog runs the step on when its window has closed, or at once when it cannot open.
  if (DialogManager::Instance) {
    // This branch must return without calling goOn itself: goOn ends whichever step is running, so
    // a second call would cut the next step short.
    DialogManager::Instance->ShowFtueDialog(groupId, index, [goOn]() mutable { SafeCall::Call(goOn); });
    return;
  }
  // Without a dialog manager there is no dialog to wait for.
  GameDebug::Log(FtueManager::TAG, std::string(ClassName()) + ": no story dialog window for group " +
                                       std::to_string(groupId) + " (no dialog manager); the step ends");
  SafeCall::Call(goOn);
}

void StopTaskLoopAgile::Execute(GoOn goOn) {
  // Needs a WaitingClickTask that stored itself earlier in the same run (see KeepData); without
  // one there are no cells and nothing is stopped.
  if (Engine() && MergeLogic::Instance)
    if (auto* task = Engine()->GetFtueDynamicParameter<WaitingClickTask>("WaitingClickTask"))
      for (const Position& p : task->pos) MergeLogic::Instance->StopBlockAgile(p);
  SafeCall::Call(goOn);
}

// ---- Waiting steps.
void WaitingDoubleClickItem::Execute(GoOn goOn) {
  m_goOn = std::move(goOn);
  // The cells are taken once, when the step begins; items that move or appear later are not added.
  // Without the merge logic the list is empty and CanClick refuses every cell.
  m_pos = MergeLogic::Instance ? MergeLogic::Instance->GetMergeBlock(id) : std::vector<Position>{};
}

bool WaitingDoubleClickItem::CanClick(Position cell) const {
  for (const Position& p : m_pos)
    if (p == cell) return true;
  return false;
}

void DragItemToBag::Execute(GoOn goOn) {
  m_goOn = std::move(goOn);
  UIFtue* overlay = FtueOverlay();
  m_pos = overlay ? overlay->RefreshHighLightBagFtueObject() : Position::UnAvailablePos;
  if (!m_pos.IsAvailable()) {
    // No item could ever satisfy the step, and a run that never ends stops every save.
    GameDebug::LogError(FtueManager::TAG, "DragItemToBag: no unlocked item on the open page; the step ends");
    Finish();
  }
}

void WaitingClick::Execute(GoOn goOn) {
  m_goOn = std::move(goOn);
  // A working copy: the fallback below changes how this run waits and leaves the loaded click
  // value as it was.
  m_tmpClick = click;
  if (click != ClickType::ClickObject) return;
  // A hidden object can never be tapped: waiting for it would hold the boards and every window
  // for good (an order's button that is hidden because the order was handed in meanwhile).
  engine::GameObject* obj = FindSceneObject(objectPath);
  if (obj && obj->activeInHierarchy()) {
    FtueObjectTag::Add(obj);
  } else {
    m_tmpClick = ClickType::ClickAny;
    GameDebug::LogError("FtueWaitingClick",
                        std::string(obj ? "object to tap is hidden: " : "object to tap is missing: ") + objectPath);
  }
}

FtueObjectTag* WaitingClick::HitMarker(engine::Vector2 screen) {
  std::vector<engine::BoxCollider2D*> hits;
  for (engine::SceneCamera* cam : engine::SceneCamera::allCameras()) {
    const engine::Vector3 world = cam->camera().ScreenToWorldPoint({screen.x, screen.y, 0});
    engine::BoxCollider2D::OverlapPointAll(world.xy(), hits);
  }
  for (engine::BoxCollider2D* hit : hits) {
    // The collider hit may belong to a child, so the marker is sought upwards. A disabled marker,
    // such as one already pressed, does not count.
    FtueObjectTag* tag = FtueObjectTag::FindInParents(hit->gameObject());
    if (tag && tag->enabled) return tag;
  }
  return nullptr;
}

void WaitingClick::PressMarker(FtueObjectTag* tag) {
  // The step is ended first; the locks are then lifted just for the button's own handlers, which
  // would otherwise run under the tutorial's lock, and are put back afterwards. A marked object
  // without a button still ends the step.
  SafeCall::Call(m_goOn);
  UIWindowManager::SetLockAllEvent(false);
  HudManager::SetFtueLock(false);
  if (auto* button = MarkedButton(tag->gameObject())) button->onClick.Invoke();
  UIWindowManager::SetLockAllEvent(true);
  HudManager::SetFtueLock(true);
  // Switched off so that later taps pass over it; FtueObjectTag::Add turns it on when a step marks
  // the object again.
  tag->SetEnabled(false);
}

void WaitingClick::OnTap(const engine::Gesture& gesture) {
  if (m_tmpClick == ClickType::ClickAny) {
    SafeCall::Call(m_goOn);
    return;
  }
  if (engine::SceneCamera::allCameras().empty()) return;
  if (FtueObjectTag* tag = HitMarker(gesture.position)) {
    PressMarker(tag);
    return;
  }
  GameDebug::Log(TapTag(), "点击区域没有找到 FtueObjectTag , 需要点击物件为:" + objectPath);
}

void WaitingClickTask::Execute(GoOn goOn) { WaitingClick::Execute(std::move(goOn)); }

void WaitingClickTask::KeepData() {
  // Files this step under its class name, which is where StopTaskLoopAgile looks for the cells.
  if (Engine()) Engine()->SetFtueDynamicParameter(this);
}

void WaitingClickFurniture::Execute(GoOn goOn) {
  m_goOn = std::move(goOn);
  // Reset on each run, since a missing object in an earlier one would have left it set and let any
  // tap through.
  jump = false;
  m_path = Format(objectPath, std::to_string(RoomVariantFurnitureId(isFirstFtue)));
  engine::GameObject* obj = FindSceneObject(m_path);
  if (obj && obj->activeInHierarchy()) {
    FtueObjectTag::Add(obj);
  } else {
    jump = true;
    GameDebug::LogError("WaitingClickFurniture", "object to tap is missing: " + objectPath);
  }
}

void WaitingClickFurniture::OnTap(const engine::Gesture& gesture) {
  if (jump) {
    Finish();
    return;
  }
  if (engine::SceneCamera::allCameras().empty()) return;
  std::vector<engine::BoxCollider2D*> hits;
  for (engine::SceneCamera* cam : engine::SceneCamera::allCameras()) {
    const engine::Vector3 world = cam->camera().ScreenToWorldPoint({gesture.position.x, gesture.position.y, 0});
    engine::BoxCollider2D::OverlapPointAll(world.xy(), hits);
  }
  for (engine::BoxCollider2D* hit : hits) {
    FtueObjectTag* tag = FtueObjectTag::FindInParents(hit->gameObject());
    if (!tag || !tag->enabled) continue;
    // The same order as WaitingClick::PressMarker: end the step, lift the locks, press, lock
    // again, switch the marker off. A change to that order belongs in both places.
    Finish();
    UIWindowManager::SetLockAllEvent(false);
    HudManager::SetFtueLock(false);
    if (auto* button = MarkedButton(tag->gameObject())) button->onClick.Invoke();
    UIWindowManager::SetLockAllEvent(true);
    HudManager::SetFtueLock(true);
    tag->SetEnabled(false);
    return;
  }
  GameDebug::Log("WaitingClickFurniture", "点击区域没有找到 FtueObjectTag , 需要点击物件为:" + objectPath);
}

}  // namespace lk
