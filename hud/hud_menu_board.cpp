/*
 * Fills the menu page of the HUD: five header tabs switch between the room list and four lists of
 * the collection book. A tab tap goes through OnClickHead and ChangeMenuBoardView to ShowRoomView
 * or ShowManualView, and the two scroll lists then call back to fill their cells. Cells are
 * recycled, so their child lookups are cached by instance id and each fill rewrites what the cell
 * shows. OnCreate has to run first, because it finds the board and wires the lists; OnUpdate then
 * carries out refreshes that were put off while the page was hidden or the room count had changed.
 */
#include "hud/hud_menu_board.h"

#include <algorithm>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/merge_logic.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/animation_extensions.h"
#include "framework/app_extensions.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_manager.h"
#include "hud/hud_seams.h"
#include "hud/page_view.h"
#include "hud/ui_res_panel.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "shell/windows/shared_dialogs.h"
#include "shell/windows/state_ui_access.h"
#include "ui/scroll_cell_pool.h"
#include "ui/scroll_view_page_dragger.h"
#include "ui/ui_window_manager.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::ActiveSelf;
using window_parts::Child;
using window_parts::ChildComponent;
using window_parts::SetActive;
using window_parts::SetText;

using AE = AppExtensions;
using M = HudMenuBoard;
using VT = HudMenuBoard::MenuBoardViewType;

void SetColor(engine::Graphic* g, engine::Color c) {
  if (g) g->SetColor(c);
}

// The build code picks sprites, colours and number formats throughout this page; the two helpers
// below group the codes that are treated alike.
int64_t Code() { return MergeProjectSetting::CurrentCode(); }
// "Codes A": the builds with numbered plates and their own frames.
bool CodesA() {
  const int64_t c = Code();
  return c == 319 || c == 351 || c == 3192;
}
bool Code318() {
  const int64_t c = Code();
  return c == 318 || c == 3182;
}

// Without the base settings the count is 0, which leaves the room list empty apart from a possible
// closing card.
int32_t MaxRoomCount() { return MergeBaseSettingData::Instance ? MergeBaseSettingData::Instance->maxRoomCount : 0; }

IHudRooms* Rooms() { return Seam<IHudRooms>::Find(); }

// The state of one level of a merge chain as this page reads it: 0 draws a lock, 1 a grey icon, 2
// a reward waiting to be claimed, and ClaimReward writes 3 once it is taken. Without merge logic
// each level reads as 0.
int32_t MergedState(int32_t chain, int32_t level) {
  return MergeLogic::Instance ? MergeLogic::Instance->GetUserMergedInfo(chain, level) : 0;
}

bool ManualRewardOn() { return ModuleSwitch::IsOn(&ModuleSwitch::ManualReward); }

// The legacy animation of a claim box, if it has one.
engine::LegacyAnimation* BoxAnimation(engine::Button* box) {
  return box ? box->gameObject()->GetComponentInChildren<engine::LegacyAnimation>(true) : nullptr;
}

// The room id follows directly: id 7 gives "room/room7", and its second bundle is
// "room/room7_initial".
const std::string kRoomBundlePrefix = "room/room";

}  // namespace

std::string HudMenuBoard::IntToRomanNum(int32_t num) {
  static constexpr std::pair<int32_t, const char*> kTable[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string out;
  for (const auto& [value, digits] : kTable)
    while (num >= value) {
      out += digits;
      num -= value;
    }
  return out;
}

// Takes the number shown to the player, counted from 1, not the room index. Room 4 reads "4",
// "No.4" or "IV" depending on the build code.
std::string HudMenuBoard::RoomNumberText(int32_t k) {
  if (Code318()) return std::to_string(k);
  if (CodesA()) return "No." + std::to_string(k);
  return IntToRomanNum(k);
}

// Looks up the parts of the page, wires the clicks and both lists, and ends on the room view. A
// missing board is logged and leaves trans null, which makes OnUpdate return at once. The dots are
// searched under the HUD root, the rest under the board.
void HudMenuBoard::OnCreate(engine::Transform* hud, engine::Transform* board) {
  trans = board;
  if (!board) {
    GameDebug::LogError(kTag, "the HUD has no MenuBoard");
    return;
  }
  // Header.
  for (int32_t i = 0; i < 5; ++i) {
    m_buttons[i] = ChildComponent<engine::Button>(board, std::string("Button") + kViewNames[i]);
    m_selectedImg[i] = ChildComponent<engine::Image>(board, kViewNames[i]);
    if (m_buttons[i])
      HudManager::AddClickEvent(
          m_buttons[i], [i] { OnClickHead(i); }, true);
    // The chosen tab swaps its button for its highlighted image, so it can't be tapped again; tab
    // 0, the rooms, starts chosen. The image is faded by alpha rather than switched off.
    SetActive(m_buttons[i], i != 0);
    if (m_selectedImg[i]) AE::SetAlpha(m_selectedImg[i], i == 0 ? 1.0f : 0.0f);
  }

  // Room view.
  m_roomViewTrans = Child(board, "RoomView");
  m_roomScroll = ChildComponent<engine::RecyclingScrollRect>(m_roomViewTrans, "RoomScroll");
  // Replaces the default brown for this build code; ResetForTests puts the default back.
  if (Code318()) colorBrown = engine::Color{198 / 255.0f, 123 / 255.0f, 50 / 255.0f, 1};
  // The grey material of a locked room's picture is the engine's grey for canvas images.
  imageGrey = engine::Material::GreyImage();
  effect_Progress = Child(m_roomViewTrans, "UIEffect_RoomList_Progress");
  effect_Select = Child(m_roomViewTrans, "UIEffect_RoomList_Select");
  if (m_roomScroll) {
    m_roomPool = std::make_unique<ScrollCellPool>();
    engine::Transform* cell = Child(m_roomScroll->transform(), "RoomCell");
    if (cell) {
      m_roomPool->Serve(*m_roomScroll, cell->gameObject(), 6);
      cell->gameObject()->SetActive(false);
    } else {
      GameDebug::LogError(kTag, "the room list has no cell template RoomCell");
    }
    // The list calls this whenever a cell has to show another index, so the handler must rewrite
    // whatever the previous index left in the cell.
    m_roomScroll->fillCell = [](engine::GameObject* c, int i) { OnRoomObjCellScroll(c, i); };
  } else {
    GameDebug::LogError(kTag, "the menu page has no RoomScroll");
  }

  // Collection book.
  static constexpr const char* kDots[] = {"BookDot", "ItemDot", "ContainerDot", "GiftDot", "BoosterDot"};
  for (int32_t i = 0; i < 5; ++i) {
    m_dots[i] = Child(hud, kDots[i]);
    m_dotTexts[i] = ChildComponent<engine::Text>(m_dots[i], std::string("Text") + kDots[i]);
  }
  IItemManual* manual = Seam<IItemManual>::Find();
  // The dots are redrawn when the claim data changes. The direct call after it sets their first
  // state, since no change has been reported yet.
  if (manual) manual->SetOnClaimDataChange([] { RefreshBookDot(); });
  RefreshBookDot();
  m_manualView = Child(board, "ManualView");
  m_manualScroll = ChildComponent<engine::RecyclingScrollRect>(m_manualView, "ManualScroll");
  if (m_manualScroll) {
    m_manualPool = std::make_unique<ScrollCellPool>();
    engine::Transform* cell = Child(m_manualScroll->transform(), "ManualCell");
    if (cell) {
      m_manualPool->Serve(*m_manualScroll, cell->gameObject(), 3);
      cell->gameObject()->SetActive(false);
    }
    m_manualScroll->fillCell = [](engine::GameObject* c, int i) { OnScrollManual(c, i); };
  }
  if (manual) {
    // The chain lists are read once here; ShowManualView copies from them and doesn't ask the
    // manual again.
    m_normalGroups = manual->Groups(IItemManual::Category::Normal);
    m_containerGroups = manual->Groups(IItemManual::Category::Container);
    m_giftGroups = manual->Groups(IItemManual::Category::Gift);
    m_boosterGroups = manual->Groups(IItemManual::Category::Booster);
  }

  // The room cells don't appear in this call: ShowRoomView finds that the list's count differs
  // from the room count and leaves the refill to OnUpdate.
  m_type = VT::Room;
  ShowRoomView();
}

// The index is cast straight to the view type, so the order of kViewNames and that of the enum
// must agree. An index outside 0 to 4 is ignored.
void HudMenuBoard::OnClickHead(int32_t index) {
  if (index < 0 || index >= 5) return;
  for (int32_t i = 0; i < 5; ++i) {
    SetActive(m_buttons[i], i != index);
    if (m_selectedImg[i]) AE::SetAlpha(m_selectedImg[i], i == index ? 1.0f : 0.0f);
  }
  ChangeMenuBoardView(static_cast<VT>(index));
}

void HudMenuBoard::ChangeMenuBoardView(MenuBoardViewType type) {
  m_type = type;
  if (type == VT::Room)
    ShowRoomView();
  else
    ShowManualView(type);
}

// One cell per room, plus one for the closing card when m_addFinishItem is 1. ShowRoomView has to
// update that flag before it compares counts.
int32_t HudMenuBoard::RoomCellCount() { return MaxRoomCount() + m_addFinishItem; }

// Runs the delayed work of the page and does nothing until OnCreate has found a board.
void HudMenuBoard::OnUpdate() {
  if (!trans) return;
  if (!trans->gameObject()->activeInHierarchy()) {
    // While the page is inactive only this mark is kept. The first update after it becomes active
    // again rebuilds the current view once, picking up what changed in between.
    needRefresh = true;
    return;
  }
  if (needRefresh) {
    needRefresh = false;
    ChangeMenuBoardView(m_type);
  }
  // Tested after the rebuild above, because ShowRoomView may have just set the flag; the refill
  // then happens in this same update.
  if (m_needRefreshNextFrame) {
    m_needRefreshNextFrame = false;
    if (!m_roomScroll) return;
    const int32_t n = RoomCellCount();
    const int32_t viewed = LocalUser::Current ? LocalUser::Current->CurrentViewRoomIndex : 0;
    // The upper bound is kept at 0 or more because std::clamp needs its low bound not to exceed
    // its high one, and n is 0 for an empty list.
    RefillFrom(m_roomScroll, n, std::clamp(viewed, 0, std::max(0, n - 1)));
  }
}

// Refills the list and scrolls so that cell `first` is at the top, or as near as the end of the
// list allows.
void HudMenuBoard::RefillFrom(engine::RecyclingScrollRect* list, int32_t count, int32_t first) {
  list->RefillCells(count);
  const float view = list->ViewBounds().height;
  const float step = list->cellSize.y + list->spacing;
  // There is one gap fewer than there are cells, so the last spacing is taken off. Cells of 100
  // with spacing 10 have a step of 110, and ten of them are 1090 long.
  const float length = count > 0 ? step * static_cast<float>(count) - list->spacing : 0;
  if (length > view && first > 0) {
    // Position 1 is the top and 0 the bottom. With a length of 1090 and a view of 500, 590 can be
    // scrolled: first 3 gives offset 330 and position about 0.44, while first 8 would need 880, is
    // capped at 590 and gives 0. The test above also keeps the divisor over zero.
    const float offset = std::min(step * static_cast<float>(first), length - view);
    list->SetVerticalNormalizedPosition(1 - offset / (length - view));
    list->UpdateCells();
  }
}

// Redraws the cells that exist now without moving the list. Indexes with no cell are skipped and
// get drawn when they scroll in.
void HudMenuBoard::FillVisibleRooms() {
  if (!m_roomScroll) return;
  for (int32_t i = 0; i < m_roomScroll->totalCount(); ++i)
    if (engine::GameObject* cell = m_roomScroll->CellAt(i)) OnRoomObjCellScroll(cell, i);
}

void HudMenuBoard::ShowRoomView() {
  if (m_roomScroll) m_roomScroll->enabled = true;
  // The closing card appears once the user has finished all rooms. It changes the cell count, and
  // a changed count needs a full refill rather than a redraw.
  m_addFinishItem = LocalUser::Current && LocalUser::Current->FinishAllRoom() ? 1 : 0;
  if (m_roomScroll && m_roomScroll->totalCount() != RoomCellCount()) m_needRefreshNextFrame = true;
  // Both effects are hidden before the cells are redrawn; RefreshView turns each on again only at
  // the cell that needs it.
  SetActive(effect_Progress, false);
  SetActive(effect_Select, false);
  SetActive(m_manualView, false);
  SetActive(m_roomViewTrans, true);
  FillVisibleRooms();
}

// Fills one room cell. The first time a cell object is seen, its children are looked up and its
// buttons wired; later calls reuse that entry, so click handlers aren't added twice.
void HudMenuBoard::OnRoomObjCellScroll(engine::GameObject* cell, int32_t index) {
  const int32_t n = RoomCellCount();
  if (!cell || index < 0 || index >= n) return;
  auto [it, made] = m_roomItems.try_emplace(cell->GetInstanceID());
  RoomItem& item = it->second;
  if (made) {
    engine::Transform* t = cell->transform();
    item.trans = t;
    item.roomImg = ChildComponent<engine::Image>(t, "RoomImg");
    item.roomName = ChildComponent<engine::Text>(t, "RoomName");
    item.roomId = ChildComponent<engine::Text>(t, "RoomId");
    item.progress = ChildComponent<engine::Image>(t, "Progress");
    item.progressText = ChildComponent<engine::Text>(t, "ProgressText");
    item.btn = ChildComponent<engine::Button>(t, "ViewBtn");
    item.progressTrans = Child(t, "ProgressBg");
    item.completeTrans = Child(t, "CompleteTrans");
    item.lockTrans = ChildComponent<engine::Image>(t, "LockImg");
    item.loading = Child(t, "Loading");
    item.selectedBtn = ChildComponent<engine::Button>(t, "Selected");
    item.m_boardTop = ChildComponent<engine::Image>(t, "BoardTop");
    item.m_boardBottom = ChildComponent<engine::Image>(t, "RoomIDBg");
    if (Code318()) item.m_lockImg = Child(t, "lock_img");
    // A horizontal drag that starts on a room still turns the HUD page.
    if (auto* dragger = cell->GetComponent<ScrollViewPageDragger>())
      dragger->recyclingScrollRect = engine::Ref<engine::RecyclingScrollRect>(m_roomScroll);
    // The click handler keeps the cell's id and reads roomIndex at the time of the tap. The cell
    // may show another room by then, so capturing the index here would open the wrong one. If the
    // entry is gone, the tap does nothing.
    const uint32_t key = cell->GetInstanceID();
    if (item.btn)
      HudManager::AddClickEvent(
          item.btn,
          [key] {
            auto found = m_roomItems.find(key);
            if (found != m_roomItems.end()) OnViewRoom(found->second.roomIndex);
          },
          true);
    if (item.selectedBtn)
      HudManager::AddClickEvent(
          item.selectedBtn,
          [] {
            // The room on view is already chosen, so its button just goes to the main page.
            if (HudManager::pageView) HudManager::pageView->pageTo(2);
          },
          true);
  }
  // The list runs from the newest room down. With 20 rooms, index 0 is room 19. With the closing
  // card n is 21: index 0 gives 20, which is the card, and index 1 gives room 19.
  const int32_t room = n - index - 1;
  const bool finishObj = m_addFinishItem == 1 && index == 0;
  item.RefreshView(room, finishObj);
}

// Draws one card as the closing card, or as a locked, finished or current room. The cell may have
// shown another kind before, so each branch switches the lock, progress and complete marks
// explicitly.
void HudMenuBoard::RoomItem::RefreshView(int32_t index, bool finishObj) {
  // Numbers are shown from 1; the closing card takes the one after the last room, so 20 rooms give
  // it 21.
  const int32_t k = finishObj ? MaxRoomCount() + 1 : index + 1;
  SetText(roomId, RoomNumberText(k));
  if (finishObj) {
    // The closing card stands for no room. Its view button is hidden below, and -1 keeps the index
    // of the cell's former room from staying behind.
    roomIndex = -1;
    // A recycled cell may still carry the grey material of a locked room.
    if (roomImg) roomImg->material = nullptr;
    if (m_boardTop) AE::SetSprite(m_boardTop, "c_menuroom");
    if (m_boardBottom && !CodesA()) AE::SetSprite(m_boardBottom, "c_menuroom_down");
    if (Code() == 305) {
      AE::SetSprite(roomImg, "staytuned_bg2");
    } else {
      AE::SetSprite(roomImg, "staytuned_bg3");
      SetActive(m_lockImg, false);
    }
    SetText(roomName, LocalizationManager::GetLocalizationStr("UIMyHome_CommingSoon"));
    SetActive(progressTrans, false);
    SetActive(completeTrans, false);
    SetActive(lockTrans, false);
    SetActive(selectedBtn, false);
    SetActive(loading, false);
    SetActive(btn, false);
    return;
  }
  roomIndex = index;
  IHudRooms* rooms = Rooms();
  const int32_t id = rooms ? rooms->RoomId(index) : -1;
  if (roomImg) AE::SetSprite(roomImg, "m_room" + std::to_string(id));
  SetText(roomName, LocalizationManager::GetLocalizationStr(rooms ? rooms->RoomName(index) : std::string()));
  LocalUser* user = LocalUser::Current;
  const int32_t a = user ? user->AvailableRoomIndex : 0;
  const bool allFinished = user && user->FinishAllRoom();
  const bool viewed = user && user->CurrentViewRoomIndex == index;
  // Shows either the "selected" button or the view button. The list shares a single select effect,
  // which is moved under the card of the viewed room.
  auto markViewed = [this, viewed] {
    SetActive(selectedBtn, viewed);
    SetActive(btn, !viewed);
    if (viewed && M::effect_Select && selectedBtn) {
      M::effect_Select->SetParent(selectedBtn->transform(), false);
      M::effect_Select->SetLocalPosition({0, 0, 0});
      SetActive(M::effect_Select, true);
    }
  };
  // AvailableRoomIndex divides the list. With a value of 4, rooms 5 and up are locked, 0 to 3 are
  // complete and 4 shows its progress. Once all rooms are finished, every room counts as complete,
  // whatever that index says.
  if (index > a && !allFinished) {
    SetActive(lockTrans, true);
    SetActive(completeTrans, false);
    SetActive(btn, false);
    SetActive(selectedBtn, false);
    SetActive(progressTrans, false);
    if (m_boardTop && !CodesA()) AE::SetSprite(m_boardTop, "c_menuroom_grey");
    if (m_boardBottom && !CodesA()) AE::SetSprite(m_boardBottom, "c_menuroom_downgrey");
    SetActive(m_lockImg, true);
  } else if (index < a || allFinished) {
    SetActive(completeTrans, true);
    SetActive(progressTrans, false);
    SetActive(lockTrans, false);
    markViewed();
    if (m_boardTop) AE::SetSprite(m_boardTop, "c_menuroom");
    if (m_boardBottom && !CodesA()) AE::SetSprite(m_boardBottom, "c_menuroom_down");
    SetActive(m_lockImg, false);
  } else {
    SetActive(progressTrans, true);
    SetActive(completeTrans, false);
    SetActive(lockTrans, false);
    markViewed();
    if (m_boardTop) AE::SetSprite(m_boardTop, "c_menuroom");
    if (m_boardBottom && !CodesA()) AE::SetSprite(m_boardBottom, "c_menuroom_down");
    SetActive(m_lockImg, false);
    // The share is clamped to 0 to 1 and the text cuts off the fraction, so 0.379 reads "37%" and
    // 100% appears only when the share reaches 1.
    const float p = std::clamp(rooms ? rooms->GetCurrentBuildPercent(a) : 0.0f, 0.0f, 1.0f);
    if (progress) progress->SetFillAmount(p);
    SetText(progressText, std::to_string(static_cast<int32_t>(p * 100)) + "%");
    if (M::effect_Progress && progressTrans) {
      // The progress effect is shared as well and belongs to the one room in progress.
      M::effect_Progress->SetParent(progressTrans, false);
      M::effect_Progress->SetLocalPosition({0, 0, 0});
      SetActive(M::effect_Progress, true);
    }
  }
  // Reads back the lock mark set by the branches above, so this must stay after them. The picture
  // goes grey in each build, the text colours only outside codes A.
  if (ActiveSelf(lockTrans)) {
    if (roomImg) roomImg->material = M::imageGrey;
    if (!CodesA()) {
      SetColor(roomName, M::colorGrey);
      SetColor(roomId, M::colorGrey);
    }
  } else {
    if (roomImg) roomImg->material = nullptr;
    if (!CodesA()) SetColor(roomName, M::colorBrown);
    const int64_t c = Code();
    // These five are the codes of CodesA and Code318 together; a new code added to those helpers
    // has to be considered here too.
    const bool white = c == 318 || c == 319 || c == 351 || c == 3192 || c == 3182;
    SetColor(roomId, white ? engine::Color{1, 1, 1, 1} : M::colorBrown);
  }
  SetActive(loading, false);
}

// Switches to the room only if both of its bundles are on the device; otherwise the download
// window opens for it. An unknown id, -1, also takes the download path.
void HudMenuBoard::OnViewRoom(int32_t roomIndex) {
  IHudRooms* rooms = Rooms();
  const int32_t id = rooms ? rooms->RoomId(roomIndex) : -1;
  const std::string main = kRoomBundlePrefix + std::to_string(id);
  if (id >= 0 && GameBundleManager::ExistInLocal(main) && GameBundleManager::ExistInLocal(main + "_initial")) {
    OnRoomChange(roomIndex);
    return;
  }
  if (IHudRoomDownload* d = Seam<IHudRoomDownload>::Find())
    d->OpenRoomIndex(roomIndex);
  else
    GameDebug::LogError(kTag, "no room download window for room " + std::to_string(roomIndex));
}

void HudMenuBoard::OnRoomChange(int32_t roomIndex) {
  IHudRooms* rooms = Rooms();
  const std::string main = kRoomBundlePrefix + std::to_string(rooms ? rooms->RoomId(roomIndex) : -1);
  // A bundle still being downloaded blocks the switch with a tip, and nothing else changes.
  if (GameBundleManager::IsDownloadingBundle(main) || GameBundleManager::IsDownloadingBundle(main + "_initial")) {
    ShowLocalizationTips("Tips_RoomPreLoading", 2.0f);
    return;
  }
  CurrentStateUI().ClosePop();
  HudManager::RefreshBuildBtn();
  if (rooms) rooms->OnRoomChange(roomIndex);
  // Comes last so that the cards are drawn from the state the room change leaves behind, including
  // which of them is marked as viewed.
  FillVisibleRooms();
}

// Shows one category of the collection book and opens it at the first chain that has a reward to
// claim.
void HudMenuBoard::ShowManualView(MenuBoardViewType type) {
  SetActive(m_roomViewTrans, false);
  SetActive(m_manualView, true);
  switch (type) {
    case VT::Item:
      // m_currentGroups must be set before the list is filled, because OnScrollManual turns a cell
      // index into a chain through it.
      m_currentGroups = m_normalGroups;
      break;
    case VT::Container:
      m_currentGroups = m_containerGroups;
      break;
    case VT::Gift:
      m_currentGroups = m_giftGroups;
      break;
    case VT::Booster:
      m_currentGroups = m_boosterGroups;
      break;
    default:
      m_currentGroups.clear();
      break;
  }
  if (!m_manualScroll) return;
  m_manualScroll->ClearCells();
  int32_t first = 0;
  const MergeDataManager* data = MergeDataManager::Instance;
  for (size_t c = 0; c < m_currentGroups.size() && data; ++c) {
    const int32_t chain = m_currentGroups[c];
    const int32_t top = data->GetGroupMaxLevel(chain);
    bool box = false;
    // Levels count from 0 and the top level is included. The scan stops at the first level in
    // state 2, and the outer loop at the first such chain; with none, the list opens at its top.
    for (int32_t level = 0; level <= top && !box; ++level) box = MergedState(chain, level) == 2;
    if (box) {
      first = static_cast<int32_t>(c);
      break;
    }
  }
  RefillFrom(m_manualScroll, static_cast<int32_t>(m_currentGroups.size()), first);
}

// Fills one card of the book, which shows a single merge chain. As with the rooms, lookup and
// wiring happen once per cell object. The reward handlers keep a pointer to their slot, so entries
// of m_manualItems must not move or be erased while the buttons can be tapped.
void HudMenuBoard::OnScrollManual(engine::GameObject* cell, int32_t index) {
  if (!cell || index < 0 || index >= static_cast<int32_t>(m_currentGroups.size())) return;
  auto [it, made] = m_manualItems.try_emplace(cell->GetInstanceID());
  ManualItem& card = it->second;
  if (made) {
    engine::Transform* t = cell->transform();
    card.m_trans = t;
    card.m_title = ChildComponent<engine::Text>(t, "TextTitle");
    for (int32_t i = 0; i < 16; ++i) {
      MergeItem& slot = card.mergeItems[i];
      slot.transform = Child(t, "Item" + std::to_string(i + 1));
      // The slot index is the level it shows, counted from 0, while the label counts from 1: slot
      // 0 is labelled "1".
      slot.index = i;
      if (!slot.transform) continue;
      slot.imageArrow = ChildComponent<engine::Image>(slot.transform, "ImageArrow");
      slot.imageIcon = ChildComponent<engine::Image>(slot.transform, "ImageIcon");
      slot.imageBg = ChildComponent<engine::Image>(slot.transform, "ImageBg");
      slot.m_textId = ChildComponent<engine::Text>(slot.transform, "TextId");
      slot.m_buttonReward = ChildComponent<engine::Button>(slot.transform, "ButtonReward");
      SetText(slot.m_textId, std::to_string(i + 1));
      MergeItem* self = &slot;  // the card lives in the map for the HUD's lifetime
      if (slot.m_buttonReward)
        HudManager::AddClickEvent(
            slot.m_buttonReward, [self] { self->ClaimReward(); }, true);
    }
  }
  card.Refresh(m_currentGroups[index]);
}

// Points the card at a chain and shows one slot per level. A top level of 9 shows slots 0 to 9 and
// hides the other six; levels above 15 have no slot. Without merge data the top is -1, so the
// slots are hidden and the title is empty.
void HudMenuBoard::ManualItem::Refresh(int32_t chain) {
  m_group = chain;
  const MergeDataManager* data = MergeDataManager::Instance;
  const MergeData::MergeGroup* group = data ? data->GetMergeGroup(chain) : nullptr;
  SetText(m_title, group ? LocalizationManager::GetLocalizationStr(group->name) : std::string());
  const int32_t m = data ? data->GetGroupMaxLevel(chain) : -1;
  for (MergeItem& slot : mergeItems) {
    if (!slot.transform) continue;
    const bool shown = slot.index <= m;
    SetActive(slot.transform, shown);
    if (shown) slot.Show(chain, m);
  }
}

// Draws one level from its merged state. The chain and top level are stored because ClaimReward
// later redraws the slot from them.
void HudMenuBoard::MergeItem::Show(int32_t chain, int32_t maxLevel) {
  m_groupId = chain;
  m_maxLevel = maxLevel;
  const int32_t s = MergedState(chain, index);
  const int64_t code = Code();
  const MergeDataManager* data = MergeDataManager::Instance;
  const std::string icon = data ? data->GetItemIcon(chain, index) : std::string();
  // The box takes the place of the icon only while the manual reward switch is on; with it off, a
  // level in state 2 shows its normal icon.
  const bool box = s == 2 && ManualRewardOn();
  SetActive(m_buttonReward, box);
  SetActive(imageIcon, !box);
  if (box) {
    if (engine::LegacyAnimation* anim = BoxAnimation(m_buttonReward)) {
      // This slot may have played the opening clip for an earlier claim, so that clip is reset
      // before the waiting clip starts.
      AnimationExtensions::ResetAnimation(anim, "Ani_ItemClaimBox_Open");
      anim->Play("Ani_ItemClaimBox");
    }
  } else if (s == 0) {
    AE::SetSprite(imageIcon, "c_lock_1");
    SetColor(imageIcon, engine::Color{1, 1, 1, 1});
    if (CodesA()) AE::SetSprite(imageBg, "c_menupock");
  } else {
    AE::SetSprite(imageIcon, icon);
    // State 1 tints the icon grey. The other states set white explicitly, because a recycled slot
    // may still hold the grey.
    SetColor(imageIcon, s == 1 ? M::ColorGrey : engine::Color{1, 1, 1, 1});
    const bool upgradeBg = s == 2 ? (code == 319 || code == 3192) : CodesA();
    if (upgradeBg) AE::SetSprite(imageBg, "c_upgrade_bg");
  }
  // The slots stand four to a row, and an arrow leads to the next level in the same row. With a
  // top level of 9, slots 3 and 7 end their rows and 9 ends the chain, so none of these has one.
  SetActive(imageArrow, index % 4 != 3 && index != maxLevel);
}

// Claims the diamond of this level, then plays the box opening and redraws the slot.
void HudMenuBoard::MergeItem::ClaimReward() {
  if (!MergeLogic::Instance || MergedState(m_groupId, index) != 2) return;
  // The state moves to 3 before the reward and the animation, so a second tap while the box opens
  // fails the test above and can't credit twice.
  MergeLogic::Instance->SetUserMergedInfo(m_groupId, index, 3);
  if (GameRewardManager* rewards = GameRewardManager::Instance) {
    rewards->Append(MergeReward::RewardType::Diamond, 1, "AtlasReward");
    // The reward is handed over before the clip starts, so the credit doesn't depend on the
    // animation reaching its end.
    rewards->Finished();
  } else {
    GameDebug::LogError(kTag, "no reward pipeline: the collection diamond was not credited");
  }
  MergeItem* self = this;
  // Runs when the box has opened, or at once if no clip can play. The collect effect starts from
  // the button before Show hides it. Show uses the slot's stored chain, so a card that was
  // scrolled to another chain meanwhile is redrawn for the chain it holds now.
  auto landed = [self] {
    UIResPanel* panel = UIWindowManager::Instance ? UIWindowManager::Instance->Get<UIResPanel>() : nullptr;
    if (panel && self->m_buttonReward)
      panel->PlayCollectEffect(self->m_buttonReward->transform(), MergeReward::RewardType::Diamond, 1, nullptr, false,
                               -1, false);
    self->Show(self->m_groupId, self->m_maxLevel);
  };
  engine::LegacyAnimation* anim = BoxAnimation(m_buttonReward);
  if (!anim) {
    // Without its opening clip the box would never report its end: the slot moves on now.
    GameDebug::Log(kTag, "the claim box has no animation: Ani_ItemClaimBox_Open counts as played");
    landed();
    return;
  }
  if (auto item = AnimationExtensions::CustomPlay(anim, "Ani_ItemClaimBox_Open"))
    item->OnComplete(landed).Start();
  else
    landed();
}

// The loop index is cast to the manual's category, so kDots in OnCreate must follow the order of
// that enum. A dot is shown from a count of 1; without a manual the counts are 0 and the dots are
// hidden.
void HudMenuBoard::RefreshBookDot() {
  IItemManual* manual = Seam<IItemManual>::Find();
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t n = manual ? manual->Count(static_cast<IItemManual::Category>(i)) : 0;
    SetActive(m_dots[i], n >= 1);
    if (n >= 1) SetText(m_dotTexts[i], std::to_string(n));
  }
}

void HudMenuBoard::ResetForTests() {
  // The lists give up their cells first, while the list pointers and the pools that serve them
  // still exist; the pools are released at the very end.
  if (m_roomScroll) m_roomScroll->ClearCells();
  if (m_manualScroll) m_manualScroll->ClearCells();
  trans = nullptr;
  m_buttons = {};
  m_selectedImg = {};
  m_roomViewTrans = m_manualView = nullptr;
  m_roomScroll = m_manualScroll = nullptr;
  imageGrey = nullptr;
  // The default brown, which OnCreate may have replaced for one group of build codes.
  colorBrown = engine::Color{164 / 255.0f, 85 / 255.0f, 0, 1};
  effect_Progress = effect_Select = nullptr;
  m_addFinishItem = 0;
  m_needRefreshNextFrame = needRefresh = false;
  m_normalGroups.clear();
  m_containerGroups.clear();
  m_giftGroups.clear();
  m_boosterGroups.clear();
  m_currentGroups.clear();
  m_dots = {};
  m_dotTexts = {};
  m_type = VT::Room;
  m_roomItems.clear();
  m_manualItems.clear();
  m_roomPool.reset();
  m_manualPool.reset();
}

}  // namespace lk
