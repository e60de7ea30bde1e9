/*
 * Decides whether a tutorial may start now, with one Validate per trigger that reads the live game
 * through global instances. Nothing is remembered between calls, so a condition counts only while
 * it holds at the moment of the check. Most methods begin with MapReady and BoardPlaying, and the
 * order matters: later terms use MergeLogic::Instance without testing it. A missing manager
 * usually means a plain false.
 */
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board_screen/view/block_view.h"
#include "board_screen/windows/ui_merge_task.h"
#include "board_screen/windows/ui_sub_task_car.h"
#include "framework/app.h"
#include "framework/state.h"
#include "home/user_room_manager.h"
#include "hud/hud_manager.h"
#include "hud/hud_seams.h"
#include "progression/store/container_store_manager.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/setting_records.h"
#include "tutorial/ftue_steps.h"
#include "tutorial/tutorial_seams.h"
#include "ui/ui_window_manager.h"

// Triggers run on every idle map frame for every unfinished tutorial: they only read state and
// allocate nothing.
namespace lk {

namespace {

// A map state whose IsComplete is still false counts as not ready, and so does having no app or no
// current state.
bool MapReady() {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  return state && dynamic_cast<MapState*>(state) && state->IsComplete();
}

// A true result also proves that MergeLogic::Instance is set. Callers rely on this and must test
// it before they touch the instance.
bool BoardPlaying() { return MergeLogic::Instance && MergeLogic::Instance->IsPlaying(); }

// Null means either no popup or no window manager, so a test for no popup passes in both cases.
UIWindow* CurrentPop() { return UIWindowManager::Instance ? UIWindowManager::Instance->CurrentPop : nullptr; }

bool WindowShown(const std::string& name) {
  UIWindow* w = UIWindowManager::Instance ? UIWindowManager::Instance->Get(name) : nullptr;
  return w && w->Activite();
}

// The task strip of the current state, made on first access.
UIMergeTask* TaskStrip() {
  // Each caller passes MapReady first, so the access that creates the strip happens only under a
  // complete map state.
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  return state ? state->UI().Get<UIMergeTask>() : nullptr;
}

// Dereferences the instance unchecked, so it belongs after BoardPlaying in a condition.
bool HasEmptyCell() { return MergeLogic::Instance->GetEmptyAreaPos().IsAvailable(); }

bool FurnitureBuilt(int32_t roomIndex, int32_t furnitureId) {
  return UserRoomManager::Instance && UserRoomManager::Instance->GetFurniture(roomIndex, furnitureId) != nullptr;
}

bool IsAvailableRoom(int32_t roomIndex) {
  return LocalUser::Current && roomIndex == LocalUser::Current->AvailableRoomIndex;
}

}  // namespace

bool UITrigger::Validate() {
  UIWindow* w = UIWindowManager::Instance ? UIWindowManager::Instance->TryGetWindow(WindowName) : nullptr;
  if (!w) return false;
  // OnHide needs a window that is in the Hiding state right now. One the manager does not return
  // has already failed above, in either mode.
  return Mode == TriggerMode::OnShow ? w->State == UIWindowManager::UIWindowState::Showing
                                     : w->State == UIWindowManager::UIWindowState::Hiding;
}

bool ItemUnlockTrigger::Validate() {
  if (!MapReady() || !BoardPlaying() || !MergeLogic::Instance->HasMergeItem(itemID)) return false;
  // One visible view is enough. With a null, a hidden and a visible view, the loop skips the first
  // two and returns true at the third.
  for (BlockView* view : MergeLogic::Instance->GetMergeBlockView(itemID))
    if (view && view->IsVisible()) return true;
  return false;
}

bool EnterRoomTrigger::Validate() {
  if (!MapReady() || !UserRoomManager::Instance) return false;
  UserRoomManager::UserRoom* room = UserRoomManager::Instance->GetUserRoom(roomIndex);
  // A room without a record passes just like one with an empty furniture list; the first piece of
  // furniture ends the condition.
  if (room && !room->furnitures.empty()) return false;
  return HudManager::IsShowOver() && IsAvailableRoom(roomIndex);
}

bool UnlockFurnitureTrigger::Validate() {
  return MapReady() && IsAvailableRoom(roomIndex) && HudManager::IsShowOver() && FurnitureBuilt(roomIndex, furnitureId);
}

bool UnlockFurnitureTriggerAB::Validate() {
  // The variant's furniture id is looked up last, so && skips that work while any earlier term is
  // false.
  return MapReady() && IsAvailableRoom(roomIndex) && HudManager::IsShowOver() &&
         FurnitureBuilt(roomIndex, RoomVariantFurnitureId(isFirstFtue));
}

bool FirstTimeCanBuildTrigger::Validate() {
  if (!MapReady() || !BoardPlaying()) return false;
  UIMergeTask* strip = TaskStrip();
  if (!strip || !strip->buildBtnShowed || !UserRoomManager::Instance || !LocalUser::Current) return false;
  return UserRoomManager::Instance->GetCanBuildCount(LocalUser::Current->AvailableRoomIndex) > 0;
}

bool FirstTimeCanRewardTrigger::Validate() {
  if (!MapReady() || !BoardPlaying() || !HasEmptyCell()) return false;
  UIMergeTask* strip = TaskStrip();
  return strip && strip->rewardBtnShowed;
}

bool UnlockBagTrigger::Validate() {
  if (!MapReady() || !BoardPlaying()) return false;
  // Without a current user this test is skipped rather than failed.
  if (LocalUser::Current && LocalUser::Current->WaittingShowLevelUp) return false;
  if (CurrentPop()) return false;
  return MergeLogic::Instance->IsBagUnlock() && MergeLogic::Instance->GetAvalibleBlockPos().IsAvailable();
}

bool EnterBagTrigger::Validate() {
  return MapReady() && BoardPlaying() && !CurrentPop() && MergeLogic::Instance->IsBagOpen();
}

bool DailyRewardTrigger::Validate() {
  // The loading window is checked by name in addition to the current popup.
  if (!MapReady() || !BoardPlaying() || CurrentPop() || WindowShown("UILoading")) return false;
  if (LocalUser::Current && LocalUser::Current->WaittingShowLevelUp) return false;
  ITutorialEconomy* economy = Seam<ITutorialEconomy>::Find();
  return economy && economy->DailyFreeEnergyOffered();
}

bool EnergyUseUp::Validate() {
  if (!MapReady() || !MergeLogic::Instance || WindowShown("UILoading") || !BoardPlaying()) return false;
  IHudHearts* hearts = Seam<IHudHearts>::Find();
  // A count of 0 goes on to the popup test; 1 or more stops here.
  if (!hearts || hearts->HeartCount() >= 1) return false;
  UIWindow* pop = CurrentPop();
  // Unlike the bag and daily reward triggers, this one requires a popup, and it must be this one.
  return pop && pop->Name == "UIGetMoreHeart";
}

bool GameChapterTrigger::Validate() {
  if (!MapReady() || !BoardPlaying() || !MergeTaskManager::Instance) return false;
  // With chapterId 3, chapter 2 is refused while 3 and 5 go on.
  if (MergeTaskManager::Instance->GetCurrentChapterId() < chapterId) return false;
  UIMergeTask* strip = TaskStrip();
  if (!strip || !strip->rewardBtnShowed) return false;
  // The item may be anywhere among the pending rewards, whereas ContainerBagOnStackTrigger looks
  // only at the front.
  for (const auto& item : MergeLogic::Instance->GetRewardItems())
    if (item && item->mergeId == id) return true;
  return false;
}

bool OpenBoosterTrigger::Validate() {
  return MapReady() && BoardPlaying() && MergeLogic::Instance->IsBoosterAvaliable();
}

// Never true, so a tutorial cannot start through this trigger.
bool CloseTrigger::Validate() { return false; }

bool ContainerBagOnStackTrigger::Validate() {
  if (!MapReady() || !BoardPlaying() || !HasEmptyCell()) return false;
  UIMergeTask* strip = TaskStrip();
  if (!strip || !strip->rewardBtnShowed) return false;
  if (strip->subTaskCar && strip->subTaskCar->IsShowing) return false;
  auto& pending = MergeLogic::Instance->GetRewardItems();
  // The empty test must come first, because front() on an empty container is undefined.
  return !pending.empty() && pending.front() && pending.front()->mergeId == 5400;
}

// Not tied to the map state: triggers are only evaluated from its update.
bool ContainerStoreTrigger::Validate() {
  if (!ContainerStoreManager::Instance || !ContainerStoreManager::Instance->IsActive()) return false;
  if (!BoardPlaying() || MergeLogic::Instance->IsBagOpen() || CurrentPop()) return false;
  const auto chains = ChainSettingData::Instance;
  if (!chains) return false;
  // Under the old rule no generator is required, so the answer is already yes.
  if (!chains->isNewRule) return true;
  if (chains->chainTree.empty() || !MergeDataManager::Instance) return false;
  // The first chain's top generator, on the board or in the bag.
  const int32_t group = chains->chainTree.front().containerGroupId;
  // Only the top level counts: if the group's maximum is 8, owning its level 7 item is not enough.
  return MergeLogic::Instance->HasMergeItem(
      MergeDataManager::GetMergeId(group, MergeDataManager::Instance->GetGroupMaxLevel(group)));
}

}  // namespace lk
