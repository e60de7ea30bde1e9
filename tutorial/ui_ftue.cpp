/*
 * Stages a tutorial step on screen: a mask, raised blocks, bag cells and UI objects, a text box
 * and finger hands. Highlighting saves the old order, parent or layout state, and the matching
 * reset puts it back; each refresh first resets its own set, and HideFtueMask resets all of them.
 * Hands run on small state fields: a play method writes 1, UpdateHands starts the animation and
 * writes 0, and HideFinger writes -1 to end the loop. Board positions pass through
 * TranslatePosition before a hand is placed.
 */
#include "tutorial/ui_ftue.h"

#include <algorithm>

#include "board/merge_logic.h"
#include "board_screen/view/block_view.h"
#include "board_screen/view/grid_view.h"
#include "engine/camera_component.h"
#include "engine/layout.h"
#include "engine/screen.h"
#include "engine/ui_canvas.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/state.h"
#include "framework/timer.h"
#include "tutorial/ftue_manager.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/agile_modes.h"

namespace lk {

namespace {
constexpr const char* kTag = "UIFtue";

bool HasAgile(const std::string& name) {
  AgileDB* db = AgileDB::Instance();
  return db && db->GetAgile(name) != nullptr;
}
}  // namespace

// Callers can rely on the completion even when nothing can play: a null object or a missing
// animation reports the end at once. In the missing case the object is switched on first, which is
// the end state of a show; for a hide, the completion then switches it off.
void PlayFtueAgile(engine::GameObject* obj, const std::string& agileName, std::function<void()> onComplete) {
  if (!obj) {
    if (onComplete) onComplete();
    return;
  }
  if (!HasAgile(agileName)) {
    GameDebug::LogError(kTag, "animation " + agileName + " is missing: counted as finished");
    obj->SetActive(true);
    if (onComplete) onComplete();
    return;
  }
  AgileManager::Mode2(agileName, obj).OnAllComplete(SafeCall::Once(std::move(onComplete))).Play();
}

// The table must keep the order of DialogAnchor, since the value is used as its index: 0 gives
// Center, 4 Bottom and 8 Right. Values outside 0 to 8 fall back to Center. The strings are also
// the node names ShowDialog searches for, so both must change together.
const char* UIFtue::AnchorName(DialogAnchor anchor) {
  static const char* names[] = {"Center",     "Top",         "TopLeft", "TopRight", "Bottom",
                                "BottomLeft", "BottomRight", "Left",    "Right"};
  const auto i = static_cast<size_t>(anchor);
  return i < 9 ? names[i] : names[0];
}

void UIFtue::OnCreate() {
  engine::Transform* root = transform();
  ui_maskArea = Find("Mask1", root);
  ui_maskAll = Find("Mask2", root);
  ftueDialog = Find("FtueDialog", root);
  engine::Transform* text = Find("Content", root);
  content = text ? text->gameObject()->GetComponent<engine::Text>() : nullptr;
  m_lightPanel = Find("LightPanel", root);
  engine::Transform* click = Find("FingerClick", root);
  engine::Transform* dbl = Find("FingerDoubleClick", root);
  fingerClick = click ? click->gameObject() : nullptr;
  fingerDoubleClick = dbl ? dbl->gameObject() : nullptr;
  // The parts start hidden, so the first show finds them inactive and plays its animation.
  if (ui_maskArea) AppExtensions::SetActive(ui_maskArea, false);
  if (ui_maskAll) AppExtensions::SetActive(ui_maskAll, false);
  if (ftueDialog) AppExtensions::SetActive(ftueDialog, false);
  if (fingerClick) fingerClick->SetActive(false);
  if (fingerDoubleClick) fingerDoubleClick->SetActive(false);
}

// A mask that is already active is not shown again, so consecutive steps with the same mask do not
// replay its entrance. Hiding switches the object off only when the animation ends, through a
// reference that is tested because the object may be gone by then.
void UIFtue::PlayMaskAgile(bool show, engine::Transform* mask) {
  if (!mask) return;
  engine::GameObject* obj = mask->gameObject();
  if (show) {
    if (!obj->activeSelf()) PlayFtueAgile(obj, "Dialog_MaskShow", nullptr);
    return;
  }
  if (!obj->activeSelf()) return;
  engine::Ref<engine::GameObject> ref(obj);
  PlayFtueAgile(obj, "Dialog_MaskHide", [ref] {
    if (ref) ref->SetActive(false);
  });
}

void UIFtue::ShowFtueMask() {
  PlayMaskAgile(true, ui_maskAll);
  PlayMaskAgile(false, ui_maskArea);
}

// Only the vertical parts are used. A size.y of 900 and an offset.y of 40 give Mask_Y a size delta
// of (0, -900) and a local position of (0, 40, 0). The board logic is told that an area mask is
// up, and HideFtueMask withdraws that when it hides the area.
void UIFtue::ShowFtueMask(engine::Vector2 size, engine::Vector2 offset) {
  if (MergeLogic::Instance) MergeLogic::Instance->SetFtueMaskActive(true);
  PlayMaskAgile(true, ui_maskArea);
  PlayMaskAgile(false, ui_maskAll);
  if (engine::Transform* band = ui_maskArea ? Find("Mask_Y", ui_maskArea) : nullptr) {
    band->SetSizeDelta({0, -size.y});
    band->SetLocalPosition({0, offset.y, 0});
  }
}

// Highlights are put back first and regardless of whether a mask is showing, so a step that
// highlighted without a mask is cleared too.
void UIFtue::HideFtueMask() {
  ResetGameHighLightItem();
  ResetUIHighLightItem();
  ResetGameHighLightIDItem();
  if (ui_maskArea && ui_maskArea->gameObject()->activeSelf()) {
    PlayMaskAgile(false, ui_maskArea);
    if (MergeLogic::Instance) MergeLogic::Instance->SetFtueMaskActive(false);
  }
  if (ui_maskAll && ui_maskAll->gameObject()->activeSelf()) PlayMaskAgile(false, ui_maskAll);
}

void UIFtue::Lift(BlockView* view, std::map<BlockView*, int32_t>& into) {
  // Lifted twice in one call: the first remembered order is the one restored.
  if (!into.count(view)) into[view] = view->GetSortingOrder();
  view->SetSortingOrder(BlockView::BlockOrder::FTUE, false);
  view->SetEffectOrder(BlockView::BlockOrder::FTUE, false);
}

// For each position a block is tried first, and a bag cell only when there is no block and the bag
// is open. Bag cells keep their orders in a separate map because they have their own order type.
void UIFtue::RefreshHighLightGameItems(const std::vector<Position>& posList) {
  ResetGameHighLightItem();
  MergeLogic* logic = MergeLogic::Instance;
  bool found = false;
  for (const Position& pos : posList) {
    BlockView* view = logic ? logic->GetMergeBlockView(pos) : nullptr;
    if (view) {
      Lift(view, gameHighLightItems);
      found = true;
      continue;
    }
    BagGridView* grid = logic && logic->IsBagOpen() ? logic->GetBagGridView(pos) : nullptr;
    if (grid) {
      if (!gameHighLightBagGridView.count(grid)) gameHighLightBagGridView[grid] = grid->GetSortingOrder();
      grid->SetSortingOrder(BagGridView::BagGridOrder::FTUE, false);
      found = true;
      continue;
    }
    if (!found) GameDebug::LogError(kTag, "Can't find Item on pos: " + pos.ToString());
  }
}

// Highlights by id are kept apart from those by position, so this call replaces only the former.
// An id may match several blocks, and each one found is raised.
void UIFtue::RefreshHighLightGameItems(const std::vector<int32_t>& idList) {
  ResetGameHighLightIDItem();
  if (!MergeLogic::Instance) return;
  for (BlockView* view : MergeLogic::Instance->GetMergeBlockView(idList))
    if (view) Lift(view, gameHighLightIDItems);
}

void UIFtue::RefreshHighLightUIItem(const std::vector<std::string>& pathList) {
  ResetUIHighLightItem();
  for (const std::string& path : pathList) {
    engine::GameObject* obj = FindSceneObject(path);
    if (!obj) {
      GameDebug::LogError(kTag, "Can't find UI Item Path: " + path);
      continue;
    }
    engine::Transform* t = obj->transform();
    if (std::find(uiHighLightItems.begin(), uiHighLightItems.end(), t) != uiHighLightItems.end()) continue;
    // The parent's layout groups are switched off before the object leaves, so its siblings do not
    // close the gap. This must read the parent before SetMemoryParent changes it. Only enabled
    // groups are recorded: one that was already off stays off after the reset, and a second object
    // under the same parent does not record the group twice.
    if (engine::Transform* parent = t->parent()) {
      if (auto* h = parent->gameObject()->GetComponent<engine::HorizontalLayoutGroup>(); h && h->enabled) {
        h->enabled = false;
        horItem.push_back(h);
      }
      if (auto* v = parent->gameObject()->GetComponent<engine::VerticalLayoutGroup>(); v && v->enabled) {
        v->enabled = false;
        verticalItem.push_back(v);
      }
    }
    for (engine::Canvas* canvas : obj->GetComponentsInChildren<engine::Canvas>(false)) {
      if (!canvas->isActiveAndEnabled()) continue;
      // A canvas can lie under two listed objects. Its order is saved only the first time, before
      // it becomes 1001, so the reset restores the real value and not the raised one.
      const bool seen = std::any_of(uiCanvasChange.begin(), uiCanvasChange.end(),
                                    [canvas](const auto& e) { return e.first == canvas; });
      if (!seen) uiCanvasChange.emplace_back(canvas, canvas->sortingOrder);
      canvas->sortingOrder = 1001;
    }
    uiHighLightItems.push_back(t);
    if (m_lightPanel) AppExtensions::SetMemoryParent(t, m_lightPanel);
  }
}

void UIFtue::ResetGameHighLightItem() {
  for (auto& [view, order] : gameHighLightItems) {
    view->SetSortingOrder(order, true);
    view->SetEffectOrder(order, true);
  }
  for (auto& [grid, order] : gameHighLightBagGridView) grid->SetSortingOrder(order, true);
  gameHighLightItems.clear();
  gameHighLightBagGridView.clear();
}

void UIFtue::ResetGameHighLightIDItem() {
  for (auto& [view, order] : gameHighLightIDItems) {
    view->SetSortingOrder(order, true);
    view->SetEffectOrder(order, true);
  }
  gameHighLightIDItems.clear();
}

// Objects return to their parents before the layout groups are enabled, so the groups arrange the
// full set of children again. The forced rebuild follows 0.2 seconds later and tests its
// reference, since the group's object may be destroyed in between. The lists are emptied last,
// which makes a second reset harmless.
void UIFtue::ResetUIHighLightItem() {
  for (engine::Transform* t : uiHighLightItems) AppExtensions::ResetMemoryParent(t);
  auto rebuild = [](engine::Component* group) {
    group->enabled = true;
    engine::Ref<engine::GameObject> ref(group->gameObject());
    Timer::AddDelayFunc(0.2f, [ref] {
      if (ref) AppExtensions::ForceRebuildLayout(ref->transform());
    });
  };
  for (auto* h : horItem) rebuild(h);
  for (auto* v : verticalItem) rebuild(v);
  for (auto& [canvas, order] : uiCanvasChange) canvas->sortingOrder = order;
  uiHighLightItems.clear();
  horItem.clear();
  verticalItem.clear();
  uiCanvasChange.clear();
}

// Highlights the bag button and one available block, with a hand dragging from the block to the
// button. Without a suitable block it returns the unavailable position and starts no hand, though
// the mask and button highlight are still shown.
Position UIFtue::RefreshHighLightBagFtueObject() {
  ShowFtueMask(kAreaMaskSize, MergeLogic::AREA_OFFSET.xy());
  RefreshHighLightUIItem({"ButtonMenuBag"});
  MergeLogic* logic = MergeLogic::Instance;
  const Position pos = logic ? logic->GetAvalibleBlockPos() : Position::UnAvailablePos;
  if (pos.IsAvailable()) RefreshHighLightGameItems(std::vector<Position>{pos});
  engine::GameObject* bag = FindSceneObject("ButtonMenuBag");
  // The block's board position is translated for the UI camera, while the button's position is
  // used as it is.
  if (logic && pos.IsAvailable() && bag)
    PlayDragFinger(TranslatePosition(logic->GetGridPos(pos.x, pos.y)), bag->transform()->position());
  return pos;
}

void UIFtue::ShowDialog(const std::string& key, DialogAnchor anchorType, engine::Vector2 offset,
                        std::function<void()>) {
  if (!ftueDialog) return;
  const std::string text = LocalizationManager::GetLocalizationStr(key);
  // The box is moved under the named anchor without keeping its world placement, and its position,
  // scale and rotation are then set afresh so nothing carries over from the last step. If the
  // anchor is not found, it stays under its current parent.
  if (engine::Transform* anchor = Find(AnchorName(anchorType), transform())) ftueDialog->SetParent(anchor, false);
  ftueDialog->SetLocalPosition({offset.x, offset.y, 0});
  ftueDialog->SetLocalScale({1, 1, 1});
  ftueDialog->SetLocalEulerAngles({0, 0, 0});
  if (m_lightPanel) ftueDialog->SetSiblingIndex(m_lightPanel->GetSiblingIndex());
  if (content) content->SetText(text);
  // A box already visible only changes its place and text; the entrance plays when it was hidden.
  if (!ftueDialog->gameObject()->activeInHierarchy()) PlayFtueAgile(ftueDialog->gameObject(), "ShowFTUE", nullptr);
}

void UIFtue::HideDialog() {
  if (!ftueDialog) return;
  engine::Ref<engine::GameObject> ref(ftueDialog->gameObject());
  PlayFtueAgile(ftueDialog->gameObject(), "HideFTUE", [ref] {
    if (ref) ref->SetActive(false);
  });
}

// Goes through screen space so that a point seen by one camera lands on the same pixel in the
// other. The working camera is chosen from the point itself, the main camera stands in when
// uiCamera is unset, and z is fixed at 100.
engine::Vector3 UIFtue::TranslatePosition(engine::Vector3 pos) const {
  const engine::Camera& working = AgileManager::Mode1Agile::GetWorkingCamera(pos);
  const engine::Vector3 screen = working.WorldToScreenPoint(pos);
  const engine::Camera& ui = uiCamera ? *uiCamera : engine::Camera::Main();
  const engine::Vector3 world = ui.ScreenToWorldPoint(screen);
  return {world.x, world.y, 100};
}

void UIFtue::PlayDragFinger(Position from, Position to) {
  MergeLogic* logic = MergeLogic::Instance;
  if (!logic) return;
  PlayDragFinger(TranslatePosition(logic->GetGridPos(from.x, from.y)),
                 TranslatePosition(logic->GetGridPos(to.x, to.y)));
}

// The old hand is hidden and let go, so UpdateHands takes a new object for the new path instead of
// reusing one whose animation may still be running. Nothing moves until the next update.
void UIFtue::PlayDragFinger(engine::Vector3 fromWorld, engine::Vector3 toWorld) {
  if (dragObj) dragObj->SetActive(false);
  dragObj = nullptr;
  m_fingerFrom = fromWorld;
  m_fingerTo = toWorld;
  m_fingerDragPlay = 1;
}

void UIFtue::PlaceHand(engine::GameObject* hand, engine::Vector3 worldPos) {
  if (!hand) return;
  hand->transform()->SetPosition(worldPos);
}

void UIFtue::PlayClickFinger(Position from, bool doubleClick) {
  MergeLogic* logic = MergeLogic::Instance;
  if (!logic) return;
  PlaceHand(doubleClick ? fingerDoubleClick : fingerClick, TranslatePosition(logic->GetGridPos(from.x, from.y)));
  (doubleClick ? m_fingerDoubleClickPlay : m_fingerClickPlay) = 1;
}

void UIFtue::PlayClickFinger(int32_t id, bool doubleClick) {
  MergeLogic* logic = MergeLogic::Instance;
  if (!logic) return;
  // Several blocks may share the id; the hand points at the first. When there is none, the call
  // returns and the hand's state stays as it was.
  std::vector<BlockView*> views = logic->GetMergeBlockView(id);
  if (views.empty() || !views.front() || !views.front()->transform) return;
  PlaceHand(doubleClick ? fingerDoubleClick : fingerClick, TranslatePosition(views.front()->transform->position()));
  (doubleClick ? m_fingerDoubleClickPlay : m_fingerClickPlay) = 1;
}

void UIFtue::PlayClickFinger(engine::Transform* fromTrans, engine::Vector2 offset, bool doubleClick) {
  engine::GameObject* hand = doubleClick ? fingerDoubleClick : fingerClick;
  if (!fromTrans || !hand) return;
  PlaceHand(hand, fromTrans->position());
  engine::Transform* t = hand->transform();
  // The offset is added after the hand stands on the target, and in anchored units, so it shifts
  // the hand within the UI and not in world space.
  t->SetAnchoredPosition(t->anchoredPosition() + offset);
  (doubleClick ? m_fingerDoubleClickPlay : m_fingerClickPlay) = 1;
}

// The -1 is what ends the loops: an animation still running checks it on completion and does not
// ask for another round.
void UIFtue::HideFinger() {
  m_fingerDragPlay = m_fingerClickPlay = m_fingerDoubleClickPlay = -1;
  if (dragObj) dragObj->SetActive(false);
  if (fingerClick) fingerClick->SetActive(false);
  if (fingerDoubleClick) fingerDoubleClick->SetActive(false);
}

void UIFtue::OnUpdate() { UpdateHands(); }

void UIFtue::UpdateHands() {
  if (m_fingerDragPlay > 0) {
    if (!dragObj) {
      lk::State* state = App::Instance ? App::Instance->CurentState() : nullptr;
      if (state)
        dragObj = state->Pool().CreatePrefab("FingerDrag", transform(), SceneObjectPool::CacheLevel::NoRelease);
    }
    m_fingerDragPlay = 0;
    // The path is copied for the callback, which compares it with the current one at the end of
    // the animation. For an unchanged path the sum of squares is 0, so the state returns to 1 and
    // the next update repeats the drag. If PlayDragFinger has set another path meanwhile, even 1
    // unit away, the sum is 1 and the old animation does not restart.
    const engine::Vector3 from = m_fingerFrom, to = m_fingerTo;
    auto again = [this, from, to] {
      const engine::Vector3 df = m_fingerFrom - from, dt = m_fingerTo - to;
      const float d2 = df.x * df.x + df.y * df.y + df.z * df.z + dt.x * dt.x + dt.y * dt.y + dt.z * dt.z;
      if (d2 < 9.9999994e-11f && m_fingerDragPlay >= 0) m_fingerDragPlay = 1;
    };
    if (dragObj) {
      dragObj->SetActive(true);
      dragObj->transform()->SetPosition(from);
      if (HasAgile("FtueFingerMove")) {
        AgileManager::Mode2("FtueFingerMove", dragObj).MoveFromTo(from, to).OnAllComplete(SafeCall::Once(again)).Play();
      } else {
        GameDebug::LogError(kTag, "animation FtueFingerMove is missing: the drag hand stands at its start");
      }
    }
  }
  // Takes the state by reference, so the completion sees the field's value at that moment and not
  // the one at the start. A value below 0 means HideFinger ran and the hand is switched off;
  // otherwise 1 starts another tap on the next update. Writing 0 first keeps later updates from
  // starting it again while it plays.
  auto tap = [this](int32_t& state, engine::GameObject* hand) {
    if (state <= 0 || !hand) return;
    state = 0;
    if (!HasAgile("FtueFingerOnceClick")) {
      // Without its animation the hand just stays shown: no loop to restart.
      GameDebug::LogError(kTag, "animation FtueFingerOnceClick is missing: the hand stands still");
      hand->SetActive(true);
      return;
    }
    engine::Ref<engine::GameObject> ref(hand);
    AgileManager::Mode2("FtueFingerOnceClick", hand)
        .OnAllComplete(SafeCall::Once([&state, ref] {
          if (state < 0) {
            if (ref) ref->SetActive(false);
          } else {
            state = 1;
          }
        }))
        .Play();
  };
  tap(m_fingerClickPlay, fingerClick);
  tap(m_fingerDoubleClickPlay, fingerDoubleClick);
}

}  // namespace lk
