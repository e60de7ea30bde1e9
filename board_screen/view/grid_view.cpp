/*
 * Puts the floor cells of the board and the slots of the bag on screen as clones taken from the
 * pool of the current state, or as bare scene objects when the pool gives nothing. The
 * constructors look the parts up by name and keep pointers to them; a part that is not found stays
 * null and its drawing is skipped. A bag slot stores no lock state: Refresh asks the merge logic
 * for it and redraws, and both slot animations go through Refresh as well. Destroy hands the clone
 * back but keeps the pointers, so a view is finished once it has run.
 */
#include "board_screen/view/grid_view.h"

#include <algorithm>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board_screen/view/board_view_queries.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/state.h"
#include "ui/agile_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
using CacheLevel = SceneObjectPool::CacheLevel;
using BackPoolMode = SceneObjectPool::BackPoolMode;

// Null before the app exists or while it has no current state; callers then work without pooling.
State::StateObjectPool* Pool() {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  return state ? &state->Pool() : nullptr;
}

// The name is both the template asked of the pool and the name of the empty object made in its
// place, so the constructors can use the result unchecked.
engine::Transform* Clone(const std::string& name, engine::Transform* parent) {
  engine::GameObject* obj = nullptr;
  if (auto* pool = Pool()) obj = pool->CreatePrefab(name, parent, CacheLevel::NoRelease);
  if (!obj) obj = engine::Scene::Main().Create(name, parent);
  obj->transform()->SetParent(parent, false);
  return obj->transform();
}

// Board pictures have a hundred pixels per unit and cells and slots stand at the board's scale; a
// picture from a window atlas (one pixel per unit) is drawn at the size a board picture of its
// pixels would have, not a hundred times larger.
constexpr float kBoardPixelsPerUnit = 100;
// Reads the sprite now on the renderer, so it has to run after SetSprite. A picture at 100 pixels
// per unit gets scale 1, one at 1 pixel per unit gets 0.01. The scale is set outright, so repeated
// calls do not add up.
void DrawAtBoardScale(engine::SpriteRenderer* renderer) {
  if (!renderer || !renderer->sprite) return;
  const float f = renderer->sprite->pixelsPerUnit / kBoardPixelsPerUnit;
  renderer->transform()->SetLocalScale({f, f, 1});
}

void Release(engine::Transform* t) {
  if (!t) return;
  if (auto* pool = Pool())
    pool->BackToPool(t->gameObject(), BackPoolMode::Hide);
  else
    t->gameObject()->SetActive(false);
}
}  // namespace

GridView::GridView(int32_t, int32_t, engine::Transform* parent, engine::Vector3 localPosition,
                   engine::Vector3 localScale, const std::string& templateName) {
  transform = Clone(templateName, parent);
  transform->SetLocalPosition(localPosition);
  transform->SetLocalScale(localScale);
  // A clone from the pool may have been hidden by an earlier Release.
  transform->gameObject()->SetActive(true);
  floor = AppExtensions::FindComponent<engine::SpriteRenderer>(transform, "GridFloor");
}

void GridView::Destroy() { Release(transform); }
void GridView::SetSprite(const std::string& spriteName) {
  if (!floor) return;
  AppExtensions::SetSprite(floor, spriteName);
  DrawAtBoardScale(floor);
}
// Switches the floor picture alone. The clone stays active, so effects hung on a cell without a
// visible floor still show.
void GridView::SetActive(bool active) { AppExtensions::SetActive(floor, active); }
engine::Vector3 GridView::GetPos() const { return transform->position(); }

BagGridView::BagGridView(int32_t x, int32_t y, engine::Transform* parent) : x(x), y(y) {
  transform = Clone(kTemplate, parent);
  transform->SetLocalPosition({MergeLogic::GetXPos(x), -MergeLogic::GetYPos(y), 0});
  transform->SetLocalScale(MergeLogic::BLOCK_SCALE);
  transform->gameObject()->SetActive(true);
  floor = AppExtensions::FindComponent<engine::SpriteRenderer>(transform, "Floor");
  // Chequered pattern: the floor shows at (0,1) and (1,0) but not at (0,0) or (1,1).
  AppExtensions::SetActive(floor, (x + y) % 2 == 1);
  icon = AppExtensions::FindComponent<engine::SpriteRenderer>(transform, "Icon");
  lockIcon = AppExtensions::FindComponent<engine::SpriteRenderer>(transform, "LockIcon");
  lockTrans = AppExtensions::FindTransform(transform, "Lock");
  // The sorting group sits on the Lock part, so without that part SetSortingOrder does nothing and
  // GetSortingOrder answers 0, the same value as Low.
  if (lockTrans) sortingGroup = lockTrans->gameObject()->GetComponent<engine::SortingGroup>();
  price = AppExtensions::FindComponent<engine::TextMeshWorld>(transform, "Price");
  Refresh();
}

int32_t BagGridView::GetBagLockLevel(int32_t x, int32_t y) {
  auto* logic = MergeLogic::Instance;
  return logic ? logic->GetBagLockLevel(x, y) : 0;
}

// The price the slot would really cost now, lower-price diamond slots included.
int32_t BagGridView::GetBagUnlockDelta(int32_t x, int32_t y) {
  auto* logic = MergeLogic::Instance;
  return logic ? std::max(0, logic->GetBagUnlockDelta(Position(x, y))) : 0;
}

// Lock value 0 is an open slot with the lock parts hidden, 1 shows the item icon, the lock and the
// price, and other values show just a lock icon chosen by the value. Each branch sets all four
// parts because the same view passes from one state to the next.
void BagGridView::Refresh() {
  const int32_t value = GetBagLockLevel(x, y);
  const auto* cfg = MergeDataManager::Instance;
  if (value == 1) {
    AppExtensions::SetActive(icon, true);
    const auto* lock = cfg ? cfg->GetBagLockItem(x, y) : nullptr;
    if (icon && lock) AppExtensions::SetSprite(icon, cfg->GetBagLockIcon(*lock));
    DrawAtBoardScale(icon);
    AppExtensions::SetActive(lockIcon, false);
    AppExtensions::SetActive(lockTrans, true);
    AppExtensions::SetActive(price, true);
    if (price) price->SetText(std::to_string(GetBagUnlockDelta(x, y)));
  } else if (value == 0) {
    AppExtensions::SetActive(icon, false);
    AppExtensions::SetActive(lockIcon, false);
    AppExtensions::SetActive(lockTrans, false);
    AppExtensions::SetActive(price, false);
  } else {
    AppExtensions::SetActive(icon, false);
    AppExtensions::SetActive(lockIcon, true);
    if (lockIcon) {
      AppExtensions::SetSprite(lockIcon, cfg ? cfg->GetLockIcon(value) : std::string());
      DrawAtBoardScale(lockIcon);
      // A fade played on the icon earlier must not carry over.
      lockIcon->SetAlpha(1);
    }
    AppExtensions::SetActive(lockTrans, false);
    AppExtensions::SetActive(price, false);
  }
}

// The price reads 0 at once, while the rest of the lock stays visible until the animation ends and
// Refresh draws the new state. Without the animation that happens immediately.
void BagGridView::PlayUnlockAnim() {
  if (price) price->SetText("0");
  GameAudioManager::PlaySound("sound_bagunclock");
  if (!BoardViewQueries::HasAgile("UnlockGrid")) {
    Refresh();
    return;
  }
  auto& mode = AgileManager::Mode2("UnlockGrid", transform->gameObject());
  mode.OnAllComplete([this] { Refresh(); });
  mode.Play();
}

// Refresh comes first so that the shake plays on the current price and lock; nothing changes
// afterwards, so no callback is needed.
void BagGridView::PlayLockShake() {
  Refresh();
  GameAudioManager::PlaySound("sound_bagunclock1");
  if (BoardViewQueries::HasAgile("ShakeGrid")) AgileManager::Mode2("ShakeGrid", transform->gameObject()).Play();
}

void BagGridView::Destroy() { Release(transform); }
engine::Vector3 BagGridView::GetPos() const { return transform->position(); }

void BagGridView::SetSortingOrder(int32_t order, bool endFtue) {
  if (!sortingGroup) return;
  // The FTUE order sticks. At 200, a call with (10, false) leaves 200 in place, while (10, true)
  // sets 10.
  if (sortingGroup->sortingOrder == BagGridOrder::FTUE && !endFtue) return;
  sortingGroup->sortingOrder = order;
}

int32_t BagGridView::GetSortingOrder() const { return sortingGroup ? sortingGroup->sortingOrder : 0; }

}  // namespace lk
