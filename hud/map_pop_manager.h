// The one queue through which offers, events and notices open on the map. A feature registers a
// named entry with a priority, an order, a condition, the action that opens its window and
// optional limits (where the player must be, how long after start-up, which ad must be ready).
// The map state offers the queue a chance each frame; it opens at most one window a second and
// only when the screen is quiet. An entry opens once and is then forgotten.
//
// Beside it: ShopPopManager, the chain of offers opened when the player is short of diamonds, and
// GamePopManager, the table of windows waiting for the end of a board.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui_window_manager.h"

namespace lk {

class MapPopManager {
 public:
  static constexpr const char* kTag = "MapPopManager";

  enum class PopPriority : uint8_t { Normal = 0, High = 1 };
  enum class PopPlace : uint8_t { OnlyMap = 0, OnlyMerge = 1, AnyWhere = 2 };

  class PopItem {
   public:
    explicit PopItem(std::string name) : m_name(std::move(name)) {}
    PopItem& SetPriority(PopPriority p) {
      m_priority = p;
      return *this;
    }
    PopItem& SetOrder(int32_t order) {
      m_order = order;
      return *this;
    }
    PopItem& SetCondition(std::function<bool()> c) {
      m_condition = std::move(c);
      return *this;
    }
    PopItem& SetPop(std::function<void()> pop) {
      m_pop = std::move(pop);
      return *this;
    }
    PopItem& SetPlace(PopPlace place) {
      m_place = place;
      return *this;
    }
    PopItem& SetTimeUp(float minutes) {
      m_timeUp = minutes;
      return *this;
    }
    PopItem& SetAdsPoint(std::string point) {
      m_adsPoint = std::move(point);
      return *this;
    }
    const std::string& GetName() const { return m_name; }
    PopPriority GetPriority() const { return m_priority; }
    int32_t GetOrder() const { return m_order; }
    PopPlace GetPlace() const { return m_place; }

    bool Condition();
    bool TimeUp() const;
    bool AdsReady();
    void Pop();

    std::string m_name;
    PopPriority m_priority = PopPriority::Normal;
    int32_t m_order = 0;
    std::function<bool()> m_condition;
    float m_timeUp = 0;
    std::string m_adsPoint;
    std::function<void()> m_pop;
    PopPlace m_place = PopPlace::OnlyMap;
    double m_checkAdsTime = 0;
  };

  MapPopManager() = delete;

  // A new entry for an unregistered name; for a registered one the dummy "Null" entry, whose
  // setters change nothing queued. Registering does not make the entry pending: CheckPopWindow does.
  static PopItem& Add(std::string_view name);
  // Rebuilds the pending list from every registered entry, best first.
  static void CheckPopWindow();
  // The map state's per-frame chance; true when a window opened in this call.
  static bool NeedPopWindow();
  static bool PopWindow();
  // The map screen's own entries, registered on the map's first load.
  static void AddPopInMapState();
  // A once-a-day marker per window, stored under its name + "LogEventToday".
  static bool LogEventToday(UIWindow* window);

  static bool IsRegistered(std::string_view name);
  static const std::vector<PopItem*>& Pending() { return m_needPopItems; }
  static size_t RegisteredCount() { return m_allPopItems.size(); }
  // Back to a newly started process (tests).
  static void Reset();

 private:
  static std::vector<std::unique_ptr<PopItem>> m_allPopItems;  // in registration order
  static std::vector<PopItem*> m_needPopItems;
  static PopItem m_emptyItem;
  static double m_time;
};

class ShopPopManager {
 public:
  enum class PopPriority : int32_t {
    StarterGift = 0,
    NoviceGift,
    EnergyGift,
    BattlePass,
    WeeklyGift,
    PiggyBank,
    Shop,
    Max
  };

  ShopPopManager() = delete;
  // Opens the first offer the player can buy; else the shop (false) unless `skipShop`. True when
  // an offer opened.
  static bool PopWindow(bool popSub, bool skipShop);
  static bool CheckPop(PopPriority priority, bool popSub);
};

class GamePopManager {
 public:
  static constexpr size_t kSlots = 15;
  GamePopManager() = delete;
  static bool HasWindow(UIWindow* window);
  static bool RemoveWindow(UIWindow* window);
  static void ClearWindow();
  static inline std::array<UIWindow*, kSlots> m_onGameEndNeedPopWindow{};
};

}  // namespace lk
