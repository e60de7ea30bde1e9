// The agile player's manager: set-up of the agile panel, the builder pools, the per-frame tick
// (delay queue, destroy batch, timed actions) and the three sorting bands. Game code includes
// "ui/agile_manager.h", which brings the builders too.
#pragma once
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "ui/agile_db.h"
#include "ui/agile_manager_fields.h"

namespace lk {

class UIAgileObject;
class State;

class AgileManager : public AgileManagerFields {
 public:
  enum class AgileOrder { Low = 0, Middle = 1, Top = 2, Max = 3 };
  enum class OriginalType { None = 0, Open = 1, Close = 2 };
  enum class AgileMode { Mode1 = 0, Mode2 = 1, Mode3 = 2, Mode4 = 3 };
  enum class UIType { UI = 0, Game = 1 };

  class TimeAction;
  class BaseMode;
  class Mode1Agile;
  class Mode2Agile;
  class Mode3Agile;
  class Mode4Agile;
  class ModeGroup;
  class Mode1Group;
  class Mode2Group;

  static constexpr engine::Vector3 defaultPos{-999, -999, -999};
  static constexpr engine::Vector3 defaultScale{100, 100, 1};

  static std::array<int, 3> m_orderSplit;
  static std::array<int, 3> m_orders;
  static std::vector<TimeAction> m_agileTimeActions;
  static std::vector<BaseMode*> m_list;
  static std::vector<engine::Ref<engine::GameObject>> m_destoryObjs;
  static engine::Ref<engine::GameObject> m_agileGamePanel;
  static std::unordered_map<std::string, engine::Ref<engine::GameObject>> m_agilGameCacheMap;
  static bool m_init;
  static std::deque<Mode1Agile*> m_mode1Pool;
  static std::deque<Mode2Agile*> m_mode2Pool;
  static std::deque<Mode3Agile*> m_mode3Pool;
  static std::deque<Mode4Agile*> m_mode4Pool;
  static std::deque<Mode1Group*> m_mode1GroupPool;
  static std::deque<Mode2Group*> m_mode2GroupPool;
  static float m_lastOrderChangeTime;

  AgileManager() = default;

  static void Init();
  static void PreloadAgileObjects();
  static Mode1Agile& Mode1(const std::string& agileName);
  static Mode2Agile& Mode2(const std::string& agileName, engine::GameObject* target);
  static Mode3Agile& Mode3(const std::string& agileName, engine::GameObject* target);
  // Throws when the database holds no complex animation of that name.
  static Mode4Agile& Mode4(const std::string& mergeAgile);
  static Mode1Group& Mode1s(const std::string& agileName, int count);
  static Mode2Group& Mode2s(const std::string& agileName, std::vector<engine::GameObject*> objs);
  static void Update();
  static void AddTimeAction(TimeAction action);
  static int GetDefaultAgileOrder(AgileOrder order);
  static void StopAll();
  static bool IsPlaying();
  static float angle_360(engine::Vector3 from, engine::Vector3 to);

  // Makes "AgileWorkingCamera" known to templates.
  static void RegisterComponents();

  // The game time of the current frame, in seconds.
  static float Now();
  // The current state's object pool; null before the first state.
  static class SceneObjectPool* CurrentPool();
  static engine::Camera& AgileCamera();

  // Forgets the panel, the pools, the lists and every builder (tests only: the game sets the
  // player up once and never tears it down).
  static void ResetForTests();

  // Every builder and group ever made; the pools and lists hold plain pointers into these, so a
  // builder dropped by StopAll is not leaked.
  static std::vector<std::unique_ptr<BaseMode>> s_builders;
  static std::vector<std::unique_ptr<ModeGroup>> s_groups;

 private:
  template <typename T>
  static T& Take(std::deque<T*>& pool);
};

}  // namespace lk
