/*
 * Connects the merge board to the screens around it: item bar, bag menu, task strip, resource
 * panel, HUD, tips, ads and rooms. Board code calls an interface, whose small adapter here
 * forwards to a window, a manager or the shared parts object. Windows and services are looked up
 * at each call, because they may not exist at that moment; the call is then skipped or answered
 * with false, zero or null. Where a caller waits for a flight to end, its callback is run at once
 * instead. One owning set holds the adapters and is built by the provider function at the end.
 */
#include "app/board_screen_neighbours.h"

#include "board_screen/windows/ui_item_bar_flows.h"

#include <utility>

#include "app/chain_info_neighbours.h"
#include "app/item_bar_events.h"
#include "app/side_menu_features.h"
#include "board/basket_seams.h"
#include "board/board_seams.h"
#include "board/merge_logic.h"
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/ui_item_help.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "board_screen/windows/ui_merge_menu.h"
#include "board_screen/windows/ui_merge_task.h"
#include "economy/offer_managers.h"
#include "economy/offer_windows.h"
#include "engine/ui_button.h"
#include "home/user_room_manager.h"
#include "hud/hud_manager.h"
#include "hud/ui_res_panel.h"
#include "services/kestrova_plugin.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/step_table.h"
#include "shell/windows/ui_game_tips.h"
#include "tutorial/finger_manager.h"
#include "ui/ui_window_manager.h"

namespace app {

// Keeps names unique: a known name gets its hooks replaced in place, so registering "UIMergeMenu"
// twice leaves one entry, at its first position, with the second pair of hooks.
void BoardScreenParts::AddWindow(const std::string& name, WindowHooks hooks) {
  for (auto& [n, h] : m_windows)
    if (n == name) {
      h = std::move(hooks);
      return;
    }
  m_windows.emplace_back(name, std::move(hooks));
}

bool BoardScreenParts::HasWindow(const std::string& name) const {
  for (const auto& entry : m_windows)
    if (entry.first == name) return true;
  return false;
}

// An unknown name is ignored, as is an entry with an empty show hook. The hook runs while `h`
// still refers to the stored entry, so it must not replace its own registration.
void BoardScreenParts::ShowWindow(const std::string& name) {
  for (auto& [n, h] : m_windows)
    if (n == name) {
      if (h.show) h.show();
      return;
    }
}

void BoardScreenParts::HideWindow(const std::string& name) {
  for (auto& [n, h] : m_windows)
    if (n == name) {
      if (h.hide) h.hide();
      return;
    }
}

namespace {
// The bar and the menu while their windows exist.
template <typename T>
T* Loaded() {
  // Asks HasLoad before Get, so a window that isn't loaded ends in nullptr here. Callers must test
  // the result each time and not keep it, since windows come and go.
  auto* ui = lk::UIWindowManager::Instance;
  return ui && ui->HasLoad<T>() ? ui->Get<T>() : nullptr;
}
}  // namespace

void BoardScreenParts::ItemBarSetSelectPos(lk::Position position, bool hideFrame) {
  if (auto* bar = Loaded<lk::UIMergeItemBar>()) bar->SetSelectPos(position, hideFrame);
}
void BoardScreenParts::ItemBarShowMergeItemPanel() {
  if (auto* bar = Loaded<lk::UIMergeItemBar>()) bar->ChangeType(lk::UIMergeItemBar::BannerType::MergeItem, true, false);
}
void BoardScreenParts::ItemBarShowTranslatorTip(lk::BlockView* view, int32_t materialMergeId) {
  if (auto* bar = Loaded<lk::UIMergeItemBar>()) bar->ShowTranslatorTip(view, materialMergeId);
}
void BoardScreenParts::ItemBarOnCollectBP(engine::Transform* from, lk::Position position) {
  // The bar can exist without its event part, so both are checked before the collect is passed on.
  if (auto* bar = Loaded<lk::UIMergeItemBar>(); bar && bar->events) bar->events->OnCollectBP(from, position);
}
void BoardScreenParts::ItemBarOnCollectDancePartyItem(engine::Transform* from) {
  if (auto* bar = Loaded<lk::UIMergeItemBar>(); bar && bar->events) bar->events->OnCollectDancePartyItem(from);
}
void BoardScreenParts::MenuOnAreaFull() {
  if (auto* menu = Loaded<lk::UIMergeMenu>()) menu->OnAreaFull();
}
void BoardScreenParts::MenuOnAreaNotFull() {
  if (auto* menu = Loaded<lk::UIMergeMenu>()) menu->OnAreaNotFull();
}
// Without a menu the result is the zero vector, which a caller can't tell from a real position at
// the origin.
engine::Vector3 BoardScreenParts::MenuGetBagBtnPos() {
  auto* menu = Loaded<lk::UIMergeMenu>();
  return menu ? menu->GetBagBtnPos() : engine::Vector3{};
}
void BoardScreenParts::MenuOnPushToBag(bool success) {
  if (auto* menu = Loaded<lk::UIMergeMenu>()) menu->OnPushToBag(success);
}
// Null has two causes: no menu is loaded, or the menu has no bag button bound.
engine::Transform* BoardScreenParts::MenuBagButton() {
  auto* menu = Loaded<lk::UIMergeMenu>();
  return menu && menu->buttonBag ? menu->buttonBag->transform() : nullptr;
}
void BoardScreenParts::MenuSetBagImg() {
  if (auto* menu = Loaded<lk::UIMergeMenu>()) menu->SetBagImg();
}
void BoardScreenParts::HideAllFinger() {
  if (lk::FingerManager* fingers = lk::FingerManager::Instance()) fingers->HideAllFinger();
}

namespace {
// The strip while its window exists.
lk::UIMergeTask* Strip() { return dynamic_cast<lk::UIMergeTask*>(lk::Seam<lk::IMergeTaskStrip>::Find()); }
}  // namespace

// Strip() gives null when the seam is empty and also when its implementation is not a UIMergeTask,
// so one check covers both cases for all the Task methods.
void BoardScreenParts::TaskRefreshGiftBtn(bool hideImg) {
  if (lk::UIMergeTask* strip = Strip()) strip->RefreshGiftBtn(hideImg);
}

void BoardScreenParts::TaskTrySortFinishedItem() {
  if (lk::UIMergeTask* strip = Strip()) strip->TrySortFinishedItem();
}

// A missing strip gives the origin, so a flight aimed at this position would go there.
engine::Vector3 BoardScreenParts::TaskGetCarCollectPos(int32_t collectIndex) {
  lk::UIMergeTask* strip = Strip();
  return strip ? strip->GetCarCollectPos(collectIndex) : engine::Vector3{0, 0, 0};
}

engine::Vector3 BoardScreenParts::TaskGetCollectPosition(const lk::MergeTask::TaskItem& taskItem,
                                                         int32_t collectIndex) {
  lk::UIMergeTask* strip = Strip();
  return strip ? strip->GetCollectPosition(taskItem, collectIndex) : engine::Vector3{0, 0, 0};
}

void BoardScreenParts::TaskOnCollectFlyEnd(const lk::MergeTask::TaskItem& taskItem) {
  if (lk::UIMergeTask* strip = Strip()) strip->OnCollectFlyEnd(taskItem);
}

// The callback either runs before this method returns or is handed to the strip, so the caller
// must have its own state ready before calling.
void BoardScreenParts::TaskOnAddRewardToMergeArea(const std::string& spriteName, lk::Position toPos,
                                                  Callback flyCallBack) {
  lk::UIMergeTask* strip = Strip();
  // The merge logic is required as well as the strip, because it turns the board cell into the
  // position the flight ends at.
  if (!strip || !lk::MergeLogic::Instance) {
    // No strip to fly from: the reward lands at once so the board still gets its item.
    if (flyCallBack) flyCallBack();
    // Leaving here keeps the callback from being run a second time by the strip.
    return;
  }
  strip->OnAddRewardToMergeArea(spriteName, lk::MergeLogic::Instance->GetGridPos(toPos.x, toPos.y),
                                std::move(flyCallBack));
}

// As with the strip's reward flight, the completion callback may run inside this call, before any
// effect is played.
void BoardScreenParts::ResPanelPlayCollectEffect(engine::Transform* from, lk::MergeReward::RewardType type,
                                                 int32_t count, Callback onAllComplete, bool simpleMode, int32_t yPos,
                                                 bool inGame) {
  auto* ui = lk::UIWindowManager::Instance;
  lk::UIResPanel* panel = ui && ui->HasLoad<lk::UIResPanel>() ? ui->Get<lk::UIResPanel>() : nullptr;
  if (!panel) {
    // The amount is already credited; without a panel to fly into, the caller still hears the end.
    if (onAllComplete) onAllComplete();
    return;
  }
  // The callback is moved only on this path, after the early exit that still needed it.
  panel->PlayCollectEffect(from, type, count, std::move(onAllComplete), simpleMode, yPos, inGame);
}

// With no booster manager the booster counts as closed.
bool BoardScreenParts::IsBoosterOpen() {
  return lk::EnergyBoosterManager::Instance && lk::EnergyBoosterManager::Instance->IsBoosterOpen();
}

void BoardScreenParts::ShowHud() { lk::HudManager::Show(nullptr); }
void BoardScreenParts::HideHud() { lk::HudManager::Hide(nullptr); }

// The tips window comes from the current state's UI, not the global window manager; when that
// yields none, the tip is dropped.
void BoardScreenParts::ShowLocalizationTips(const std::string& key, float seconds) {
  if (auto* tips = lk::CurrentStateUI().Get<lk::UIGameTips>()) tips->ShowLocalizationTips(key, seconds);
}

namespace {
// What the board's rules ask of the screens around it: the strip re-sorts and redraws its gift
// button, the booster's first tip opens and the hot-air balloon flies on.
class BoardScreens : public lk::IBoardScreens {
 public:
  // Holds a reference, so the parts object must outlive this adapter.
  explicit BoardScreens(BoardScreenParts& parts) : m_parts(parts) {}
  void TrySortFinishedItem() override { m_parts.TaskTrySortFinishedItem(); }
  void RefreshGiftBtn(bool hideImg) override { m_parts.TaskRefreshGiftBtn(hideImg); }
  void ShowEnergyBoosterTip() override { lk::UIEnergyBoosterInfo::ShowTip(); }
  void RebackBalloon() override { m_parts.RebackBalloon(); }

 private:
  BoardScreenParts& m_parts;
};
// The menu's bag button for the baskets' flights, and the bar's basket panel.
class BasketWindows : public lk::IBasketWindows {
 public:
  explicit BasketWindows(BoardScreenParts& parts) : m_parts(parts) {}
  engine::Vector3 GetBagBtnPos() override { return m_parts.MenuGetBagBtnPos(); }
  void RefreshBasketBoard() override {
    // Goes directly to the loaded bar, not through the parts object; with no bar loaded there is
    // nothing to redraw.
    if (auto* bar = Loaded<lk::UIMergeItemBar>()) bar->RefreshBasketBoard();
  }

 private:
  BoardScreenParts& m_parts;
};

// The ad service and the analytics queues of the plugin hub, for the bar's offers and actions.
class ItemBarAds : public lk::IItemBarAds {
 public:
  // A missing ad service reads as an inactive placement, so callers need no check of their own.
  bool IsActive(std::string_view point) override {
    return lk::KestrovaPlugin::Ads && lk::KestrovaPlugin::Ads->IsActive(point);
  }
  void TrackLogicPoint(std::string_view point) override {
    if (lk::KestrovaPlugin::Ads) lk::KestrovaPlugin::Ads->TrackLogicPoint({std::string(point)});
  }
  // Without an ad service this returns false and `onComplete` is never run, unlike the flight
  // callbacks above. Callers must not rely on the callback to continue after false. The view is
  // copied into a string for the service.
  bool ShowAds(std::string_view point, std::function<void()> onComplete) override {
    return lk::KestrovaPlugin::Ads && lk::KestrovaPlugin::Ads->ShowAds(std::move(onComplete), {std::string(point)});
  }
  void TraceAdsShow(std::string_view point) override {
    // Each analytics queue is tested separately, so one that is absent doesn't stop events to the
    // others.
    if (lk::KestrovaPlugin::TAAnalytics) lk::KestrovaPlugin::TAAnalytics->TraceAdsShow(point);
  }
  void TraceAdsClick(std::string_view point) override {
    if (lk::KestrovaPlugin::TAAnalytics) lk::KestrovaPlugin::TAAnalytics->TraceAdsClick(point);
  }
  void GALogEvent(std::string_view name) override {
    if (lk::KestrovaPlugin::GA) lk::KestrovaPlugin::GA->LogEvent(name);
  }
  void AppLogEvent(std::string_view name) override {
    if (lk::KestrovaPlugin::AppAnalytics) lk::KestrovaPlugin::AppAnalytics->LogEvent(name);
  }
};

// The player's rooms for the idle hints.
class HintRooms : public lk::IHintRooms {
 public:
  // Needs both the room manager and the current user, whose available room index picks the room.
  // If either is missing the answer is false, which reads as a room still unfinished.
  bool IsCurrentRoomFinished() override {
    return lk::UserRoomManager::Instance && lk::LocalUser::Current &&
           lk::UserRoomManager::Instance->IsFinishedRoom(lk::LocalUser::Current->AvailableRoomIndex);
  }
  bool CheckNewRoomUnlock() override {
    return lk::UserRoomManager::Instance && lk::UserRoomManager::Instance->CheckNewRoomUnlock();
  }
  // Zero stands both for nothing to build and for a missing manager or user.
  int32_t GetCanBuildCount() override {
    return lk::UserRoomManager::Instance && lk::LocalUser::Current
               ? lk::UserRoomManager::Instance->GetCanBuildCount(lk::LocalUser::Current->AvailableRoomIndex)
               : 0;
  }
};
// The item bar's chain information and help windows.
class ItemBarWindows : public lk::IItemBarWindows {
 public:
  void PopItemInfo(int32_t groupId, int32_t mergeLevel) override { OpenChainInfo(groupId, mergeLevel); }
  void PopMagicHatInfo() override { lk::CurrentStateUI().Pop<lk::UIMagicHatInfo>(); }
  void PopItemTutorial(int32_t groupId, int32_t mergeLevel) override {
    lk::UITutorial::PopForItem(groupId, mergeLevel);
  }
  void PopEnergyBoosterTip() override { lk::UIEnergyBoosterInfo::ShowTip(); }
};
}  // namespace

// The returned set owns the objects behind the interfaces, so the caller must keep it for as long
// as the board screen uses them.
std::unique_ptr<ProviderSet> ProvideBoardScreenNeighbours() {
  struct Set : ProviderSet {
    // Must stay declared before `screens` and `basketWindows`: members are built in declaration
    // order and destroyed in reverse, so the references those two hold remain valid throughout.
    BoardScreenParts parts;
    BoardScreens screens{parts};
    BasketWindows basketWindows{parts};
    ItemBarAds ads;
    HintRooms rooms;
    ItemBarWindows itemBarWindows;
    Set() {
      // The strings are the keys that ShowWindow and HideWindow compare exactly; a changed
      // spelling would make those calls do nothing, without an error.
      parts.AddWindow<lk::UIMergeItemBar>("UIMergeItemBar");
      parts.AddWindow<lk::UIMergeMenu>("UIMergeMenu");
      // The strip comes and goes with the board, without a window animation of its own.
      parts.AddWindow("UIMergeTask", {[] { lk::CurrentStateUI().ShowWithoutAnim<lk::UIMergeTask>(); },
                                      [] { lk::CurrentStateUI().HideWithoutAnim<lk::UIMergeTask>(); }});
      Provide<lk::IBoardScreens>(screens);
      Provide<lk::IBasketWindows>(basketWindows);
      Provide<lk::IItemBarAds>(ads);
      Provide<lk::IHintRooms>(rooms);
      Provide<lk::IItemBarWindows>(itemBarWindows);
      Provide<lk::IBoardScreenParts>(parts);
    }
  };
  // A map reload marks the loaded bar, which rebuilds its banners when it next shows; a feature
  // bundle that arrives reloads the bar's pictures from its atlases.
  lk::StepTable& map = lk::MapState::Steps();
  // Only sets a flag, and only on a bar that is loaded at that moment. These two steps capture
  // nothing and look the bar up when run, so they don't depend on the set's lifetime.
  map.Register("UIMergeItemBar.Reloaded", [] {
    if (auto* bar = Loaded<lk::UIMergeItemBar>()) bar->reloaded = true;
  });
  map.Register("UIMergeItemBar.Reload", [] {
    if (auto* bar = Loaded<lk::UIMergeItemBar>()) bar->Reload();
  });
  return std::make_unique<Set>();
}

}  // namespace app
