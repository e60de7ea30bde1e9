/*
 * Shows the pointing hands of tutorials and hints and reports when their animation ends. The
 * public plays go through Play, which stores the callback, takes a hand from the current state's
 * pool if none is alive, and starts the animation. A counter per callback slot marks the latest
 * play, so an animation that was replaced or hidden cannot fire the callback of a newer one. The
 * plain and window tap hands share one slot and one counter, and starting one hides the other.
 */
#include "tutorial/finger_manager.h"

#include "engine/object.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "tutorial/ui_ftue.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/agile_modes.h"

namespace lk {

namespace {
constexpr const char* kTag = "FingerManager";

// A hand object the state destroyed is taken anew at the next play.
bool Alive(engine::GameObject* obj) { return obj && engine::Object::IsAlive(obj->GetInstanceID(), obj); }
}  // namespace

// The first instance stays the shared one; a further one does not replace it, and its destructor
// leaves the pointer alone.
FingerManager::FingerManager() {
  if (!instance) instance = this;
}

FingerManager::~FingerManager() {
  if (instance == this) instance = nullptr;
}

engine::GameObject* FingerManager::DragHand() const { return Alive(m_fingerDrag) ? m_fingerDrag : nullptr; }
engine::GameObject* FingerManager::ClickHand() const { return Alive(m_fingerClick) ? m_fingerClick : nullptr; }
engine::GameObject* FingerManager::DoubleClickHand() const {
  return Alive(m_fingerDoubleClick) ? m_fingerDoubleClick : nullptr;
}
engine::GameObject* FingerManager::WindowClickHand() const {
  return Alive(m_fingerClickWindow) ? m_fingerClickWindow : nullptr;
}

void FingerManager::Play(engine::GameObject*& hand, const char* templ, const char* agile, Action& slot,
                         Action onComplete, bool move, engine::Vector3 from, engine::Vector3 to,
                         engine::Transform* parent) {
  slot = std::move(onComplete);
  if (!Alive(hand)) {
    hand = nullptr;
    State* state = App::Instance ? App::Instance->CurentState() : nullptr;
    // `hand` refers to the caller's member, so the object is kept there and reused by later plays.
    if (state) hand = state->Pool().CreatePrefab(templ, parent, SceneObjectPool::CacheLevel::NoRelease);
  }
  // The slot's address picks the counter. If play 7 is followed by play 8 in the same slot, the
  // end of 7 finds the counter at 8 and does nothing, while the end of 8 calls the slot.
  unsigned& token = move ? m_dragPlay : (&slot == &m_clickCallBack ? m_clickPlay : m_doublePlay);
  const unsigned mine = ++token;
  auto fire = [this, &slot, &token, mine] {
    if (token == mine) SafeCall::Call(slot);
  };
  AgileDB* db = AgileDB::Instance();
  if (!hand || !db || !db->GetAgile(agile)) {
    // Without the hand or its animation the play would never end: it ends now.
    GameDebug::LogError(kTag, std::string("hint hand ") + templ + " or animation " + agile + " is missing");
    fire();
    return;
  }
  hand->SetActive(true);
  hand->transform()->SetPosition(from);
  auto& mode = AgileManager::Mode2(agile, hand);
  if (move) mode.MoveFromTo(from, to);
  mode.OnAllComplete(fire).Play();
}

void FingerManager::PlayFingerDrag(engine::Vector3 from, engine::Vector3 to, Action onComplete) {
  Play(m_fingerDrag, kDragTemplate, "FtueFingerMove", m_dragCallBack, std::move(onComplete), true, from, to);
}

void FingerManager::PlayClickFinger(engine::Vector3 startPos, Action onComplete) {
  // One tap hand shows at a time: the window one stays where it is no more.
  if (engine::GameObject* other = WindowClickHand(); other && other->activeSelf()) other->SetActive(false);
  Play(m_fingerClick, kClickTemplate, "FtueFingerClick", m_clickCallBack, std::move(onComplete), false, startPos,
       startPos);
}

void FingerManager::PlayDoubleClickFinger(engine::Vector3 startPos, Action onComplete) {
  Play(m_fingerDoubleClick, kDoubleClickTemplate, "FtueFingerOnceClick", m_doubleCallBack, std::move(onComplete), false,
       startPos, startPos);
}

void FingerManager::PlayClickFingerOverWindows(engine::Vector3 startPos, Action onComplete) {
  engine::GameObject* layer = engine::Scene::Main().FindByName(kWindowLayer);
  // Without the window layer the hint still plays, on the ordinary tap hand.
  if (!layer) return PlayClickFinger(startPos, std::move(onComplete));
  if (engine::GameObject* other = ClickHand(); other && other->activeSelf()) other->SetActive(false);
  Play(m_fingerClickWindow, kClickWindowTemplate, "FtueFingerClick", m_clickCallBack, std::move(onComplete), false,
       startPos, startPos, layer->transform());
}

void FingerManager::HideAllFinger() {
  for (engine::GameObject* hand : {DragHand(), ClickHand(), DoubleClickHand(), WindowClickHand()})
    if (hand && hand->activeSelf()) hand->SetActive(false);
  // The animations still running end later and must find nothing to call.
  ++m_dragPlay;
  ++m_clickPlay;
  ++m_doublePlay;
  // Hiding ends a hint early, so its callback is called here, and the raised counters keep the
  // animation from calling it too. Raising them first matters: a play begun inside a callback
  // takes a newer number that is not cancelled.
  SafeCall::Call(m_dragCallBack);
  SafeCall::Call(m_clickCallBack);
  SafeCall::Call(m_doubleCallBack);
}

}  // namespace lk
