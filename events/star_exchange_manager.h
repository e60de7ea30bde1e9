// The star exchange: once every room of the home is finished, two hours a day to turn stars into
// diamonds at a fixed rate. The end of the day's two hours is stored, so a restart keeps it; the
// first launch of a new calendar day forgets it and the day's popup flag.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace lk {

class StarExchangeManager {
 public:
  static constexpr const char* kTag = "StarExchangeManager";
  static constexpr const char* kEndKey = "StarExchangeStartTime";
  static constexpr const char* kPopedKey = "UIStarExchangePopedToday";
  static constexpr const char* kRateFlag = "StarExchangeTime";
  static constexpr const char* kSource = "StarExchange";
  static constexpr int32_t kDefaultRate = 10;
  static constexpr std::array<int32_t, 7> kEventThresholds{500, 400, 300, 200, 100, 20, 0};

  static int64_t EndTick();
  static bool IsActive();
  static std::string GetTimeString();
  static bool PopedToday();
  static void OnPopWindow();
  // Buys `count` diamonds; false, changing nothing, when the stars do not reach.
  static bool Exchange(int32_t count);
  static void PerDayLogic();
  // Stars for one diamond; a flag below 1 would pay diamonds for nothing, so it is logged and the
  // default used.
  static int32_t StarToDiamond();

  // Forgets what the process read from the store.
  static void ResetCache() {
    s_endTick = 0;
    s_popedToday = -1;
  }

 private:
  static inline int64_t s_endTick = 0;
  static inline int32_t s_popedToday = -1;
};

}  // namespace lk
