/*
 * Sets up and drives the agile player, whose state is all static. Init has to run first: it finds
 * the camera, makes the panel and files the panel's templates by name for the builders to clone.
 * The Mode entry points take a builder from a pool, or make one, and prepare it; a builder played
 * with a delay waits in m_list. Update plays the builders that are due, destroys queued objects,
 * runs timed actions and then ticks UIAgileObject.
 */
#include "ui/agile_manager.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/camera_component.h"
#include "engine/clock.h"
#include "engine/component_registry.h"
#include "engine/ui_canvas.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"
#include "framework/state.h"
#include "ui/ui_agile_object.h"

namespace lk {

namespace {
constexpr const char* kTag = "Agile";
}  // namespace

std::array<int, 3> AgileManager::m_orderSplit{0, 0, 0};
std::array<int, 3> AgileManager::m_orders{0, 0, 0};
std::vector<AgileManager::TimeAction> AgileManager::m_agileTimeActions;
std::vector<AgileManager::BaseMode*> AgileManager::m_list;
std::vector<engine::Ref<engine::GameObject>> AgileManager::m_destoryObjs;
engine::Ref<engine::GameObject> AgileManager::m_agileGamePanel;
std::unordered_map<std::string, engine::Ref<engine::GameObject>> AgileManager::m_agilGameCacheMap;
bool AgileManager::m_init = false;
std::deque<AgileManager::Mode1Agile*> AgileManager::m_mode1Pool;
std::deque<AgileManager::Mode2Agile*> AgileManager::m_mode2Pool;
std::deque<AgileManager::Mode3Agile*> AgileManager::m_mode3Pool;
std::deque<AgileManager::Mode4Agile*> AgileManager::m_mode4Pool;
std::deque<AgileManager::Mode1Group*> AgileManager::m_mode1GroupPool;
std::deque<AgileManager::Mode2Group*> AgileManager::m_mode2GroupPool;
float AgileManager::m_lastOrderChangeTime = 0;
std::vector<std::unique_ptr<AgileManager::BaseMode>> AgileManager::s_builders;
std::vector<std::unique_ptr<AgileManager::ModeGroup>> AgileManager::s_groups;

float AgileManager::Now() { return static_cast<float>(engine::Clock::Get().Time()); }

// Null while there is no app or no current state, so callers have to check the result.
SceneObjectPool* AgileManager::CurrentPool() {
  State* s = App::Instance ? App::Instance->CurentState() : nullptr;
  return s ? &s->Pool().Inner() : nullptr;
}

engine::Camera& AgileManager::AgileCamera() { return agileCamera ? *agileCamera : engine::Camera::Main(); }

void AgileManager::RegisterComponents() {
  engine::ComponentRegistry::Get().Register(
      "AgileWorkingCamera",
      [](const nlohmann::json&, engine::PrefabContext&) -> std::unique_ptr<engine::Component> {
        return std::make_unique<AgileWorkingCamera>();
      },
      [](const engine::Component&) {
        return nlohmann::json{{"type", "AgileWorkingCamera"}};
      });
}

void AgileManager::Init() {
  if (m_init) return;
  // Set first: a set-up that fails is not tried again.
  m_init = true;
  AgileDB::Load();

  engine::Scene& scene = engine::Scene::Main();
  engine::GameObject* camObj = scene.FindByName("AgileCamera");
  engine::SceneCamera* cam = camObj ? camObj->GetComponent<engine::SceneCamera>() : nullptr;
  if (!cam) throw std::runtime_error("AgileManager: the scene has no camera object \"AgileCamera\"");
  agileCamera = &cam->camera();

  engine::GameObject* tmpl = BundleAssets::GetAsset("TweenAnimationPanel");
  if (!tmpl) throw std::runtime_error("AgileManager: no loaded bundle holds \"TweenAnimationPanel\"");
  engine::GameObject* root = scene.FindByName("Agile");
  if (!root) throw std::runtime_error("AgileManager: the scene has no object \"Agile\"");
  // Checked on the template before the panel is made, so a failure leaves no half-made panel in
  // the scene and the canvas can be dereferenced below.
  if (!tmpl->GetComponent<engine::Canvas>())
    throw std::runtime_error("AgileManager: \"TweenAnimationPanel\" has no canvas");

  engine::GameObject* panel = scene.Instantiate(tmpl, root->transform(), false);
  panel->SetName("TweenAnimationPanel");
  panel->transform()->SetParent(root->transform(), false);
  panel->transform()->SetLocalPosition({0, 0, 0});
  panel->transform()->SetLocalScale({1, 1, 1});
  panel->SetActive(true);
  panel->GetComponent<engine::Canvas>()->worldCamera = agileCamera;
  m_agileGamePanel = panel;

  // Pooled clones are filed under the panel after the templates; the walk stops at them.
  for (engine::Transform* child : panel->transform()->children()) {
    const std::string& name = child->gameObject()->name();
    if (name.find("Clone") != std::string::npos) break;
    // BaseMode::Get looks templates up by these names, so two templates with one name are refused.
    if (!m_agilGameCacheMap.emplace(name, engine::Ref<engine::GameObject>(child->gameObject())).second)
      throw std::runtime_error("An item with the same key has already been added. Key: " + name);
  }
  // Low runs from 0 to 1000, Middle from 1000 to 2000 and Top from 2000 to 3000; m_orders holds
  // the running counter and m_orderSplit the upper end.
  for (int k = 0; k < 3; ++k) {
    m_orders[k] = 1000 * k;
    m_orderSplit[k] = 1000 * (k + 1);
  }
}

void AgileManager::PreloadAgileObjects() {
  SceneObjectPool* pool = CurrentPool();
  engine::GameObject* panel = m_agileGamePanel.get();
  // Does nothing until Init has made the panel and a state is current.
  if (!pool || !panel) return;
  // The map changes order as clones are made under the panel; walk a copy.
  std::vector<engine::GameObject*> templates;
  for (auto& [name, ref] : m_agilGameCacheMap)
    if (engine::GameObject* g = ref.get()) templates.push_back(g);
  for (engine::GameObject* g : templates)
    pool->PreLoadSceneObject(g, 5, panel->transform(), SceneObjectPool::CacheLevel::NoRelease,
                             SceneObjectPool::BackPoolMode::Hide);
}

// Hands out the entry that has waited longest in the pool, or a new one. A reused entry still
// holds the values of its last use, so callers must run Prepare on it. New ones are owned by
// s_groups or s_builders; their heap addresses do not change when those vectors grow, which is why
// the pools can hold plain pointers.
template <typename T>
T& AgileManager::Take(std::deque<T*>& pool) {
  if (!pool.empty()) {
    T* t = pool.front();
    pool.pop_front();
    return *t;
  }
  auto made = std::make_unique<T>();
  T* raw = made.get();
  if constexpr (std::is_base_of_v<ModeGroup, T>)
    s_groups.push_back(std::move(made));
  else
    s_builders.push_back(std::move(made));
  return *raw;
}

AgileManager::Mode1Agile& AgileManager::Mode1(const std::string& agileName) {
  return Take(m_mode1Pool).Prepare(agileName);
}

AgileManager::Mode2Agile& AgileManager::Mode2(const std::string& agileName, engine::GameObject* target) {
  return Take(m_mode2Pool).Prepare(agileName, target);
}

AgileManager::Mode3Agile& AgileManager::Mode3(const std::string& agileName, engine::GameObject* target) {
  return Take(m_mode3Pool).Prepare(agileName, target);
}

AgileManager::Mode4Agile& AgileManager::Mode4(const std::string& mergeAgile) {
  AgileDB* db = AgileDB::Instance();
  std::shared_ptr<AgileComplex> data = db ? db->GetComplex(mergeAgile) : nullptr;
  // Tested before a builder is taken, so a throw here costs the pool nothing.
  if (!data || data->datas.empty()) throw std::runtime_error("AgileComplex " + mergeAgile + " not found");
  Mode4Agile& m = Take(m_mode4Pool);
  // Has to be set before Prepare, which reads the first entry of this data.
  m.m_mergeData = std::move(data);
  return m.Prepare(mergeAgile);
}

AgileManager::Mode1Group& AgileManager::Mode1s(const std::string& agileName, int count) {
  return Take(m_mode1GroupPool).Prepare(agileName, count);
}

AgileManager::Mode2Group& AgileManager::Mode2s(const std::string& agileName, std::vector<engine::GameObject*> objs) {
  return Take(m_mode2GroupPool).Prepare(agileName, objs);
}

void AgileManager::Update() {
  const float now = Now();

  // Delay queue. A builder leaves the queue before it plays, so a play that throws fails once.
  // Builders appended during the walk are seen in this tick; played ones leave null slots that
  // are swept afterwards.
  for (size_t i = 0; i < m_list.size(); ++i) {
    BaseMode* b = m_list[i];
    // For the target, clone and complex builders the delay counts from Prepare, not from the call
    // to Play: taken at 10 s with a delay of 0.5, such a builder plays on the first tick later
    // than 10.5.
    if (!b || !(b->m_startTime + b->m_delay < now)) continue;
    // BaseMode::Play queues a builder whose delay is not 0, so without this it would go back into
    // the list instead of playing.
    b->m_delay = 0;
    m_list[i] = nullptr;
    try {
      b->Play();
    } catch (const std::exception& e) {
      GameDebug::LogError(kTag, b->m_agileName + " play failed: " + e.what());
      // The builder has already left the queue; Abandon cuts off the failed play's callbacks and
      // puts it back in its pool.
      b->Abandon();
    }
  }
  std::erase(m_list, nullptr);

  // Objects are destroyed only when no builder is waiting, so a single long delay holds back the
  // whole batch.
  if (m_list.empty() && !m_destoryObjs.empty()) {
    // Objects destroyed by the batch may release builders that append here; take the list first.
    std::vector<engine::Ref<engine::GameObject>> batch;
    batch.swap(m_destoryObjs);
    for (auto& r : batch)
      if (engine::GameObject* g = r.get()) engine::Scene::Main().Destroy(g);
    batch.clear();
    // Puts the emptied vector back so its memory is reused, unless new objects were queued
    // meanwhile; those stay for a later tick.
    if (m_destoryObjs.empty()) m_destoryObjs.swap(batch);
    // With a counter at its upper end, the next request within a second wraps to the bottom of the
    // band, which for Middle gives 1001.
    for (int k = 0; k < 3; ++k) m_orders[k] = m_orderSplit[k];
  }

  // Timed actions, by the same walk. An action leaves the list before it runs.
  for (size_t i = 0; i < m_agileTimeActions.size(); ++i) {
    TimeAction& slot = m_agileTimeActions[i];
    if (!slot.action || slot.execTime > now) continue;
    if (slot.condition) {
      // The condition is moved out and the slot is looked up again after the call, because a
      // condition that adds timed actions can reallocate the vector and leave the slot reference
      // dangling.
      std::function<bool()> cond = std::move(slot.condition);
      slot.condition = nullptr;
      bool met = false;
      try {
        met = cond();
      } catch (const std::exception& e) {
        GameDebug::LogError(kTag, m_agileTimeActions[i].m_agileName + " time action condition failed: " + e.what());
        m_agileTimeActions[i].action = nullptr;
        continue;
      }
      TimeAction& again = m_agileTimeActions[i];
      if (!met) {
        // A condition still false once its object is gone or its play has ended can no longer
        // mean anything: the action is dropped rather than asked every frame for good.
        const bool ended = again.m_playEnded && *again.m_playEnded;
        if (ended || (again.obj.id() != 0 && !again.obj.get())) {
          again.action = nullptr;
        } else {
          again.condition = std::move(cond);
        }
        continue;
      }
    }
    // Moved out because the action may add further timed actions and reallocate the vector. An
    // action without a condition runs even if its object is gone, and then gets a null pointer.
    TimeAction run = std::move(m_agileTimeActions[i]);
    m_agileTimeActions[i].action = nullptr;
    try {
      run.action(run.obj.get());
    } catch (const std::exception& e) {
      GameDebug::LogError(kTag, run.m_agileName + " time action failed: " + e.what());
    }
  }
  std::erase_if(m_agileTimeActions, [](const TimeAction& t) { return !t.action; });

  UIAgileObject::Update();
}

void AgileManager::AddTimeAction(TimeAction action) { m_agileTimeActions.push_back(std::move(action)); }

// Counts upwards inside one band. If more than a second has passed since the last request for
// whichever band, the counter restarts at the band's base; otherwise it rises by one and wraps
// after the upper end. Middle thus gives 1000, 1001 and so on up to 2000, then 1001 again.
// AgileOrder::Max has no band and makes at() throw std::out_of_range.
int AgileManager::GetDefaultAgileOrder(AgileOrder order) {
  const size_t k = static_cast<size_t>(order);
  int& c = m_orders.at(k);
  const int s = m_orderSplit.at(k);
  const int b = s - 1000;
  const float now = Now();
  if (now - m_lastOrderChangeTime > 1.0f) {
    c = b;
  } else {
    if (c >= s) c = b;
    ++c;
  }
  m_lastOrderChangeTime = now;
  return c;
}

// Queued builders are dropped without going back to their pools. m_destoryObjs is kept, and with
// the queue now empty the next Update can destroy its objects.
void AgileManager::StopAll() {
  m_list.clear();
  m_agileTimeActions.clear();
  UIAgileObject::StopAll();
}

bool AgileManager::IsPlaying() { return UIAgileObject::GetPlayingAgileCount() > 0; }

// Gives the direction from one point to the other in degrees, using x and y only. A target
// straight above gives 0, one to the left 90, one straight below 180 and one to the right 270, so
// results lie between -90 and 270 rather than 0 and 360.
float AgileManager::angle_360(engine::Vector3 from, engine::Vector3 to) {
  const engine::Vector3 v = from - to;
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  float a = std::acos(v.x / len) * 57.29578f;
  // Equal points make the division 0 / 0, which is NaN; the angle then becomes 0 and the result
  // 90.
  if (std::isnan(a)) a = 0;
  float r;
  if (v.y < 0)
    r = -a;
  else if (v.y == 0 && v.x < 0)
    r = 180;
  else
    r = a;
  return r + 90;
}

void AgileManager::ResetForTests() {
  m_list.clear();
  m_agileTimeActions.clear();
  m_destoryObjs.clear();
  m_agileGamePanel = nullptr;
  m_agilGameCacheMap.clear();
  m_init = false;
  m_mode1Pool.clear();
  m_mode2Pool.clear();
  m_mode3Pool.clear();
  m_mode4Pool.clear();
  m_mode1GroupPool.clear();
  m_mode2GroupPool.clear();
  m_orders = {0, 0, 0};
  m_orderSplit = {0, 0, 0};
  m_lastOrderChangeTime = 0;
  agileCamera = nullptr;
  screenWidth = 0;
  screenHeight = 0;
  // The owners are emptied last, when no list or pool still points at their builders.
  s_builders.clear();
  s_groups.clear();
}

}  // namespace lk
