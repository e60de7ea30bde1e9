/*
 * Drives the decoration window: OnCreate finds the parts once by name, and ChangeState then
 * switches between the icon layout (Preview) and the style selector (Select, BuildSelect). Room
 * indices and stars come from LocalUser, slots from RoomManager's catalogue and what is built from
 * UserRoomManager, so each redraw reads current data. Most decisions hang on whether the viewed
 * room is also the one being built. The bar animation runs on OnUpdate, so OnPreHide first settles
 * whatever a flow still waits for, then hides the boards and brings back the HUD or the merge
 * area.
 */
#include "home/ui_build.h"

#include <cmath>

#include "board/merge_logic.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "home/home_seams.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/user_room_manager.h"
#include "hud/hud_manager.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::ActiveSelf;
using window_parts::Part;
using window_parts::SetActive;
using window_parts::SetText;

// Accepts null so that a part lookup can be passed straight in: a part that was not found gives a
// null component, which the code using it checks for.
template <typename T>
T* ComponentIn(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// The native size is taken only when the image holds a sprite, since the size comes from the
// sprite.
void SetImage(engine::Image* image, const std::string& sprite, bool nativeSize) {
  if (!image) return;
  AppExtensions::SetSprite(image, sprite);
  if (nativeSize && image->sprite) image->SetNativeSize();
}

// The room being built and the room on screen can differ, because the player may look at another
// room; costs and progress follow the first, icons and dialogs the second. Without a user these
// helpers answer 0.
int32_t BuildingRoom() { return LocalUser::Current ? LocalUser::Current->AvailableRoomIndex : 0; }
int32_t ViewedRoom() { return LocalUser::Current ? LocalUser::Current->CurrentViewRoomIndex : 0; }
int32_t Stars() { return LocalUser::Current ? LocalUser::Current->Star : 0; }

// The size delta sets both dimensions at once, so the fixed height is passed along with each new
// width.
void SetBarWidth(engine::Image* bar, float width) {
  if (bar) bar->transform()->SetSizeDelta({width, UIBuild::kProgressHeight});
}

}  // namespace

int32_t UIBuild::CostOf(const FurnitureData& slot) { return RoomManager::GetBuildCost(slot); }

// Keeps the address of the slot, so the caller must pass a record that outlives the icon's use,
// not a temporary. Locked and built slots share the short path: a plain sprite with no price flag
// and no glow.
void UIBuild::BuildIcon::SetValue(BuildIconState iconState, const FurnitureData& slot) {
  furData = &slot;
  state = iconState;
  if (state != BuildIconState::Build) {
    SetImage(img, state == BuildIconState::Lock ? "c_build_locking" : "c_build_replace", true);
    SetActive(effect, false);
    SetActive(effectCircle, false);
    SetActive(flag, false);
    return;
  }
  SetImage(img, slot.iconResName, true);
  SetActive(flag, true);
  // At most one of the two glows is on, and neither when the stars fall short. With a price of 3,
  // a player holding 3 stars sees a glow and one holding 2 does not; the room's useCircleParticle
  // picks which.
  const int32_t price = CostOf(slot);
  SetText(cost, std::to_string(price));
  const RoomData* room = RoomManager::GetRoomByIndex(BuildingRoom());
  const bool affordable = Stars() >= price;
  const bool circle = room && room->useCircleParticle;
  SetActive(effectCircle, circle && affordable);
  SetActive(effect, !circle && affordable);
}

void UIBuild::FurnitureItem::Show(int32_t styleId, const ViewData& view, int32_t selectedId) {
  SetActive(transform, true);
  SetImage(bg, styleId == selectedId ? "c_furniture_frame_selected" : "c_furniture_frame", false);
  std::string name = view.resName;
  // Removes each "p_" wherever it stands, searching from the start again after every cut:
  // "p_sofa_p_red" becomes "sofa_p_red", then "sofa_red", and the icon asked for is
  // "sofa_red_mini".
  for (size_t at = name.find("p_"); at != std::string::npos; at = name.find("p_")) name.erase(at, 2);
  SetImage(icon, name + "_mini", false);
}

void UIBuild::FurnitureItem::Hide() { SetActive(transform, false); }

// A null reward hides the item, which is how ShowAreaRewards clears the places it has no reward
// for.
void UIBuild::RewardItem::Refresh(const MergeReward* reward, bool showAddFlag) {
  if (!reward) {
    SetActive(transform, false);
    return;
  }
  SetActive(transform, true);
  SetImage(imageIcon, reward->GetRewardIcon(), false);
  SetText(textCount, reward->GetCountStr());
  SetActive(addFlag, showAddFlag);
}

// Click handlers are added here, once per window, and each captures its index by value. Part names
// count from 1 while the arrays count from 0, so furnitureItems[0] is "Item1".
void UIBuild::OnCreate() {
  engine::Transform* root = transform();
  selectorBoard = Part(root, "FurnitureSelector");
  for (int32_t i = 0; i < kStyleCount; ++i) {
    FurnitureItem& item = furnitureItems[i];
    item.transform = Part(selectorBoard, "Item" + std::to_string(i + 1));
    item.button = ComponentIn<engine::Button>(item.transform);
    item.bg = ComponentIn<engine::Image>(Part(item.transform, "ImageBG"));
    item.icon = ComponentIn<engine::Image>(Part(item.transform, "ImageIcon"));
    if (item.button) AddClickEvent(item.button, [this, i] { OnClickItem(i); });
  }
  buttonSelect = ComponentIn<engine::Button>(Part(root, "ButtonSelect"));
  if (buttonSelect) AddClickEvent(buttonSelect, [this] { OnClickSelect(); });
  expText = ComponentIn<engine::Text>(Part(root, "ExpCount"));
  expBoard = Part(root, "ExpBoard");
  expIcon = Part(root, "ExpIcon");

  m_progressBoard = Part(root, "ProgressBoard");
  m_progress = ComponentIn<engine::Image>(Part(m_progressBoard, "Progress"));
  m_progressText = ComponentIn<engine::Text>(Part(m_progressBoard, "ProgressText"));
  btnPackage = ComponentIn<engine::Button>(Part(m_progressBoard, "Package"));
  btnProgress = ComponentIn<engine::Button>(Part(m_progressBoard, "ProgressBg"));
  progressHead = Part(m_progressBoard, "Head");
  tipBoard = Part(root, "TipBoard");
  tipContent = Part(tipBoard, "TipContent");
  buttonCloseTip = ComponentIn<engine::Button>(Part(root, "ButtonCloseTip"));
  if (btnPackage) AddClickEvent(btnPackage, [this] { ShowAreaRewards(); });
  if (btnProgress) AddClickEvent(btnProgress, [this] { ShowAreaRewards(); });
  if (buttonCloseTip) AddClickEvent(buttonCloseTip, [this] { HideAreaRewards(); });
  for (int32_t i = 0; i < kRewardCount; ++i) {
    RewardItem& item = rewardItems[i];
    item.transform = Part(tipBoard, "RewardItem" + std::to_string(i + 1));
    item.imageIcon = ComponentIn<engine::Image>(Part(item.transform, "RewardIcon"));
    item.textCount = ComponentIn<engine::Text>(Part(item.transform, "RewardCount"));
    item.addFlag = Part(item.transform, "ImageAdd");
  }

  areaBoard = Part(root, "AreaBoard");
  m_btnClose = ComponentIn<engine::Button>(Part(areaBoard, "ButtonBack"));
  m_btnDialog = ComponentIn<engine::Button>(Part(areaBoard, "ButtonDialog"));
  if (m_btnClose)
    AddClickEvent(m_btnClose, [] {
      if (App::Instance && App::Instance->CurentState()) App::Instance->CurentState()->UI().ClosePop();
    });
  if (m_btnDialog)
    AddClickEvent(m_btnDialog, [] {
      if (IRoomDialogs* d = Seam<IRoomDialogs>::Find()) d->ShowRoomDialog(ViewedRoom());
    });

  // DefaultIcon serves as a template: it is hidden and cloned kIconCount times under its own
  // parent. Clone i later stands for slot i of the viewed room, so the index its click handler
  // captured also identifies the slot.
  furnitureIconsBoard = Part(root, "FurnitureIcons");
  engine::Transform* defaultIcon = Part(furnitureIconsBoard, "DefaultIcon");
  if (defaultIcon) {
    defaultIcon->gameObject()->SetActive(false);
    for (int32_t i = 0; i < kIconCount; ++i) {
      engine::GameObject* clone =
          engine::Scene::Main().Instantiate(defaultIcon->gameObject(), defaultIcon->parent(), false);
      clone->SetActive(false);
      BuildIcon& icon = buildIcons[i];
      icon.trans = clone->transform();
      engine::Transform* iconChild = Part(icon.trans, "Icon");
      icon.btn = ComponentIn<engine::Button>(iconChild);
      icon.img = ComponentIn<engine::Image>(iconChild);
      icon.flag = Part(icon.trans, "BuildFlag");
      icon.cost = ComponentIn<engine::Text>(Part(icon.trans, "CoinCount"));
      icon.effect = Part(icon.trans, "Effect_UIBuild_Icon");
      icon.effectCircle = Part(icon.trans, "Effect_UIBuild_Icon_Circle");
      if (icon.btn) AddClickEvent(icon.btn, [this, i] { OnClickIcon(i); });
    }
  } else {
    LogError("the build window has no DefaultIcon; no slot can be tapped");
  }

  m_underBtn = ComponentIn<engine::Button>(Part(root, "UnderBtn"));
  // A tap on the underlying button acts exactly as the back key does, including keeping the shown
  // style of a fresh build.
  if (m_underBtn) AddClickEvent(m_underBtn, [this] { OnBackKey(); });
  for (int32_t i = 0; i < 3; ++i) m_sortItem[i] = Part(root, "Parent" + std::to_string(i + 1));
}

// Stars and time are noted at opening because TraceBuildSession reports the difference from them
// when the window goes.
void UIBuild::OnPreShow() {
  m_hasClickBuild = false;
  m_traceCoins = Stars();
  m_traceTime = Timer::GetGameTimeSinceStartUp();
  // The boards are switched off directly, without animation, because PlayBoard skips a board that
  // is already in the wanted state; starting from inactive makes the opening animations play.
  SetActive(areaBoard, false);
  SetActive(furnitureIconsBoard, false);
  SetActive(selectorBoard, false);
  SetActive(m_progressBoard, false);
  // ChangeState refuses the state it is already in, and the window may have been left in Preview,
  // so the state is reset to None first.
  m_curState = BuildState::None;
  ChangeState(BuildState::Preview);
  RefreshProgress();
  HideAreaRewards();
  HudManager::Hide(nullptr);
  m_blockHUD = false;
  IRoomDialogs* dialogs = Seam<IRoomDialogs>::Find();
  if (m_btnDialog) m_btnDialog->gameObject()->SetActive(dialogs && dialogs->HasRoomDialog(ViewedRoom()));
}

// The waits are settled before anything is hidden, while m_curState and the selector still
// describe the open choice. The flags are cleared at the end so that the next showing does not
// inherit them.
void UIBuild::OnPreHide() {
  SettleFlowWaits();
  for (BuildIcon& icon : buildIcons) SetActive(icon.trans, false);
  SetActiveWithAlpha(furnitureIconsBoard, false);
  SetTopActive(m_progressBoard, false);
  SetBottomActive(areaBoard, false);
  SetBottomActive(selectorBoard, false);
  // A window entered from the game returns to the merge area, otherwise the HUD comes back if it
  // is not up already. While m_blockHUD is set neither is shown.
  if (m_enterInGame && !m_blockHUD) {
    if (MergeLogic::Instance) MergeLogic::Instance->ShowMergeArea();
  } else if (!HudManager::IsAcitve() && !m_blockHUD) {
    HudManager::Show(nullptr);
  }
  m_blockHUD = false;
  m_enterInGame = false;
  if (m_hasClickBuild) {
    m_hasClickBuild = false;
    TraceBuildSession();
  }
}

// Does nothing without analytics or a user. The cost is the stars at opening minus the stars now,
// so opening with 12 and leaving with 7 reports 5; the time is cut to a whole number.
void UIBuild::TraceBuildSession() {
  IShellAnalytics* a = Seam<IShellAnalytics>::Find();
  if (!a || !LocalUser::Current) return;
  const int32_t room = BuildingRoom();
  const bool finished = UserRoomManager::Instance && UserRoomManager::Instance->IsFinishedRoom(room);
  a->TraceDictionary("T0_ROOM1",
                     {{"U", a->TraceUID()},
                      {"RN", std::to_string(room)},
                      {"T", std::to_string(static_cast<int64_t>(Timer::GetGameTimeSinceStartUp() - m_traceTime))},
                      {"M_COST", std::to_string(m_traceCoins - Stars())},
                      {"S", finished ? "1" : "0"},
                      {"O", "1"},
                      {"SN", std::to_string(Stars())},
                      {"L", std::to_string(LocalUser::Current->MergeLevel)}});
}

void UIBuild::OnUpdate() {
  if (!m_startDoWidth) return;
  // Linear motion: 0.5 into a duration of 2 gives t = 0.25, so a bar going from 40 to 120 stands
  // at 60. A duration of 0 or less gives t = 2, which ends the animation on this tick without
  // dividing.
  const float t = m_duration > 0 ? (Timer::GetGameTimeSinceStartUp() - m_startTime) / m_duration : 2.0f;
  if (t <= 1) {
    SetBarWidth(m_progress, m_fromWidth + t * (m_toWidth - m_fromWidth));
    return;
  }
  FinishDoWidth();
}

// May be called at any moment, since without a running animation it returns and the callback is
// not repeated. The exact target width is set here because the last tick can pass t = 1 without
// landing on it.
void UIBuild::FinishDoWidth() {
  if (!m_startDoWidth) return;
  SetBarWidth(m_progress, m_toWidth);
  // Cleared before the callback runs: a callback that starts another animation through
  // ProgressDoWidth sets the flag again, and clearing it afterwards would stop that new animation.
  m_startDoWidth = false;
  SafeCall::Call(m_onDoWidthFinish);
}

// A set onFinish marks a flow that is waiting for a style choice; without one, just the bar is
// settled.
void UIBuild::SettleFlowWaits() {
  // The bar moves on the window's tick, which stops with the window.
  FinishDoWidth();
  // A style choice still open ends as the back key ends it: a fresh build keeps the style shown
  // (it cannot be undone), a restyle keeps the saved one.
  if (!onFinish) return;
  if (m_curState == BuildState::BuildSelect)
    OnClickSelect();
  else if (m_curState == BuildState::Select)
    OnClickCancle();
}

void UIBuild::OnBackKey() {
  switch (m_curState) {
    case BuildState::Preview:
      return;
    case BuildState::Select:
      OnClickCancle();
      // Cancelling may already have led back to Preview, and asking for the same state again would
      // log an error.
      if (m_curState != BuildState::Preview) ChangeState(BuildState::Preview);
      return;
    case BuildState::BuildSelect:
      OnClickSelect();
      return;
    case BuildState::None:
    case BuildState::Build:
      ChangeState(BuildState::Preview);
      return;
  }
}

void UIBuild::BackState() {
  if (m_curState != BuildState::Preview) ChangeState(BuildState::Preview);
}

// Layers 0 to 2 stand for the parts "Parent1" to "Parent3". An index out of range or a parent that
// was not found leaves the board where it is.
void UIBuild::SetLayer(engine::Transform* trans, int32_t layer) {
  if (!trans || layer < 0 || layer > 2 || !m_sortItem[layer]) return;
  trans->SetParent(m_sortItem[layer], false);
}

// The new state is stored before the layout work, so methods called from here already see it
// through m_curState. None and Build change no boards themselves.
void UIBuild::ChangeState(BuildState state) {
  if (state == m_curState) {
    GameDebug::LogError("BuildState", "Can't change same state twice!");
    return;
  }
  m_curState = state;
  switch (state) {
    case BuildState::Preview:
      RefreshAllBuildIcon();
      SetLayer(furnitureIconsBoard, 2);
      SetActiveWithAlpha(furnitureIconsBoard, true);
      SetTopActive(m_progressBoard, true);
      SetLayer(areaBoard, 2);
      SetBottomActive(areaBoard, true);
      SetBottomActive(selectorBoard, false);
      return;
    case BuildState::Select: {
      const UserRoomManager::FurnitureInfo* info =
          UserRoomManager::Instance && furnitureData
              ? UserRoomManager::Instance->GetFurniture(ViewedRoom(), furnitureData->id)
              : nullptr;
      // A restyle opens on the style saved for the slot in the viewed room, or on style 1 when
      // there is no record of it.
      currentId = info ? info->currentObjId : 1;
      SelectorLayout();
      return;
    }
    case BuildState::BuildSelect:
      // A fresh build has no earlier choice to show, so the selector opens on the first style.
      currentId = 1;
      SelectorLayout();
      return;
    case BuildState::None:
    case BuildState::Build:
      return;
  }
}

void UIBuild::SelectorLayout() {
  SetLayer(selectorBoard, 2);
  SetBottomActive(selectorBoard, true);
  SetBottomActive(areaBoard, false);
  SetActiveWithAlpha(furnitureIconsBoard, false);
  RefreshFurnitureItems();
  // Style ids start at 1 and OnClickItem takes a position from 0, so style 1 is preselected as
  // position 0, as if the player had tapped it.
  OnClickItem(currentId - 1);
  SetTopActive(m_progressBoard, true);
}

void UIBuild::RefreshAllBuildIcon() {
  const int32_t viewed = ViewedRoom();
  const int32_t building = BuildingRoom();
  const RoomData* room = RoomManager::GetRoomByIndex(viewed);
  // All icons go off first, since the room shown before may have used more of them than this one,
  // and a room without a record must show none.
  for (BuildIcon& icon : buildIcons) SetActive(icon.trans, false);
  if (!room) {
    LogError("room " + std::to_string(viewed) + " has no catalogue record; no icon is shown");
    return;
  }
  UserRoomManager* rooms = UserRoomManager::Instance;
  // Buildable slots matter just for the room being built. For another room m_canBuildInt keeps its
  // old ids, which the loop below then does not read.
  if (viewed == building && rooms) {
    rooms->RefreshCanBuildList(building);
    m_canBuildInt = rooms->GetCanBuildFurnituresId(building);
  }
  const UserRoomManager::UserRoom* record = rooms ? rooms->FindUserRoom(building) : nullptr;
  // Slots beyond the icon pool are logged and get no icon: a room with 34 slots shows its first
  // 30.
  const size_t count = std::min(room->furnitures.size(), static_cast<size_t>(kIconCount));
  if (room->furnitures.size() > count)
    LogError("room " + std::to_string(room->id) + " has more slots than the window has icons");
  for (size_t i = 0; i < count; ++i) {
    // Must stay a reference into the catalogue, because SetValue keeps its address in the icon.
    const FurnitureData& slot = room->furnitures[i];
    BuildIcon& icon = buildIcons[i];
    if (!icon.trans) continue;
    SetActive(icon.trans, true);
    const engine::Vector3 p = slot.buildPos;
    // A build position closer to the origin than about 0.00001 counts as not set, and the icon
    // then sits at the position of the slot's base view.
    const bool zero = p.x * p.x + p.y * p.y + p.z * p.z < 1e-10f;
    icon.trans->SetLocalPosition(zero ? slot.baseView.pos : p);
    icon.trans->gameObject()->SetName("build_flag" + std::to_string(slot.id));
    // In any room other than the one being built, every slot is offered for restyling. In the room
    // being built a recorded slot wins over the buildable list, and what is in neither is locked.
    BuildIcon::BuildIconState state = BuildIcon::BuildIconState::Select;
    if (viewed == building) {
      if (record && record->GetFurniture(slot.id))
        state = BuildIcon::BuildIconState::Select;
      else if (std::find(m_canBuildInt.begin(), m_canBuildInt.end(), slot.id) != m_canBuildInt.end())
        state = BuildIcon::BuildIconState::Build;
      else
        state = BuildIcon::BuildIconState::Lock;
    }
    icon.SetValue(state, slot);
  }
}

void UIBuild::RefreshProgress() {
  const int32_t building = BuildingRoom();
  // A viewed room that is not the one being built counts as complete, as does any room once all
  // are finished: full bar, head shown, no reward package.
  const bool complete = ViewedRoom() != building || (LocalUser::Current && LocalUser::Current->FinishAllRoom());
  if (btnPackage) btnPackage->gameObject()->SetActive(!complete);
  SetActive(progressHead, complete);
  if (complete) {
    SetBarWidth(m_progress, kProgressWidth);
    SetText(m_progressText, LocalizationManager::GetLocalizationStr("UIWorldMap_Tip_Complete"));
    return;
  }
  UserRoomManager* rooms = UserRoomManager::Instance;
  // The build percent is used as a fraction of the full width, so 0.5 gives about 107.8 of
  // 215.5983.
  SetBarWidth(m_progress, (rooms ? rooms->GetCurrentBuildPercent(building) : 0) * kProgressWidth);
  SetText(m_progressText, rooms ? rooms->GetCurrentBuildProgressStr(building) : std::string());
}

// Starts from the bar's present width, so a call during a running animation carries on from where
// the bar stands. There is one callback slot, and it holds the callback of the latest call.
void UIBuild::ProgressDoWidth(float toPercent, float time, std::function<void()> onFinishCb) {
  m_startTime = Timer::GetGameTimeSinceStartUp();
  m_fromWidth = m_progress ? m_progress->transform()->sizeDelta().x : 0;
  m_toWidth = toPercent * kProgressWidth;
  m_duration = time;
  m_onDoWidthFinish = std::move(onFinishCb);
  m_startDoWidth = true;
  // A window the player has left has no tick to move the bar on.
  if (!Activite()) FinishDoWidth();
}

void UIBuild::ShowAreaRewards() {
  const MergeRewardList rewards = UserRoomManager::GetRoomReward(BuildingRoom());
  for (int32_t i = 0; i < kRewardCount; ++i) {
    if (i < static_cast<int32_t>(rewards.size())) {
      const bool last = i + 1 == static_cast<int32_t>(rewards.size());
      // The plus sign joins a reward to the next one, so it is left out after the last and after
      // each fourth. Six rewards show it on items 1, 2, 3 and 5.
      rewardItems[i].Refresh(rewards[i].get(), (i + 1) % 4 != 0 && !last);
    } else {
      rewardItems[i].Refresh(nullptr, false);
    }
  }
  SetActive(tipBoard, true);
}

void UIBuild::HideAreaRewards() { SetActive(tipBoard, false); }

// Does nothing when the board's own active flag already matches. Without a usable animation of the
// given name the board is simply switched, so missing animation data cannot leave it in the wrong
// state.
void UIBuild::PlayBoard(engine::Transform* board, bool active, const char* showAgile, const char* hideAgile) {
  if (!board || ActiveSelf(board) == active) return;
  AgileDB* db = AgileDB::Instance();
  const char* name = active ? showAgile : hideAgile;
  const bool animated = db && db->GetAgile(name) && !db->GetAgile(name)->datas.empty();
  if (active) {
    // Activated before the animation plays, so the motion is visible from its beginning.
    board->gameObject()->SetActive(true);
    if (animated) AgileManager::Mode2(name, board->gameObject()).Play();
    return;
  }
  if (!animated) {
    board->gameObject()->SetActive(false);
    return;
  }
  // A hidden board stays active until its animation completes. The callback holds a Ref and tests
  // it, because the board can be destroyed before then.
  engine::Ref<engine::GameObject> obj(board->gameObject());
  AgileManager::Mode2(name, board->gameObject())
      .OnAllComplete([obj] {
        if (obj) obj->SetActive(false);
      })
      .Play();
}

void UIBuild::SetActiveWithAlpha(engine::Transform* board, bool active) {
  PlayBoard(board, active, "UIBuild_Show", "UIBuild_Hide");
}
void UIBuild::SetTopActive(engine::Transform* board, bool active) {
  PlayBoard(board, active, "UIBuild_TopShow", "UIBuild_TopHide");
}
void UIBuild::SetBottomActive(engine::Transform* board, bool active) {
  PlayBoard(board, active, "UIBuild_BottomShow", "UIBuild_BottomHide");
}

}  // namespace lk
