// Game-wide values that belong to no one feature: the game clocks (which the developer time
// offset moves together in developer mode), the scene roots and cameras, play-time bookkeeping
// with its milestone events, the rate-us decision, the purchase-user check, one-way player flags
// in the save store and a throttled release of unused assets on resume.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/camera.h"
#include "engine/datetime.h"
#include "engine/object.h"

namespace lk {

class GlobalVars {
 public:
  GlobalVars() = delete;

  // Where the clocks read the device's time; the engine clock unless replaced.
  struct ClockSource {
    std::function<engine::DateTime()> Now;
    std::function<engine::DateTime()> UtcNow;
    std::function<double()> RealtimeSinceStartup;
  };
  static void SetClockSource(ClockSource source);

  // Scene roots and cameras, set by the start state.
  static inline engine::Ref<engine::GameObject> sceneRoot, mergeRoot;
  static inline engine::Camera* cameraGame = nullptr;
  static inline engine::Camera* cameraMap = nullptr;
  static inline engine::Camera* cameraUI = nullptr;

  static inline std::string PurchaseSource;
  // Set only while a wipe of the save goes ahead; saving is refused meanwhile.
  static inline bool IsClearingData = false;
  static inline int32_t PlayTime = 0;
  static inline std::array<int32_t, 5> m_logTime = {15, 20, 40, 60, 90};
  static inline bool m_needPopRateUsFirst = false;
  static inline bool m_needPopRateUsSecond = false;
  static inline bool m_IDFAState = false;
  static inline std::string m_IDFA_ID;
  static inline bool WaittingPopUpgradeRewardWindow = false;
  static inline float m_unloadInterval = 600;
  static inline float m_unloadTime = 0;
  static inline bool isDiscountUser = false;
  static inline bool popedDiscount = true;

  // What a release of unused assets does; by default the objects destroyed meanwhile are freed.
  static inline std::function<void()> ReleaseUnusedAssets;

  // Clocks.
  static engine::DateTime TimeNow();
  static engine::DateTime TimeUtcNow();
  static engine::DateTime ServerTime();
  static engine::TimeSpan ServerTimeSpan();
  static int32_t TimeStamp();

  // Identity.
  static std::string GetDeviceId();
  static bool GetIDFAState() { return m_IDFAState; }
  static const std::string& GetIDFA() { return m_IDFA_ID; }
  static void RefreshIDFAState() {}
  static void LogIDFAEvent() {}

  // Store-backed flags.
  static bool IsPurchaseUser();
  static void SetIsPurchaseUser(bool value);
  static int32_t TotalGotStar();
  static void SetTotalGotStar(int32_t value);
  static int32_t StartCheckDay();
  static void SetStartCheckDay(int32_t value);
  static bool CanGetUpgrade30200Reward();
  static void SetCanGetUpgrade30200Reward(bool value);
  static bool IsLowerPriceBagUser();
  static void SetIsLowerPriceBagUser(bool value);
  static bool GotBasketUser();
  static void SetGotBasketUser(bool value);
  static bool WaittingLineChangeNotice();
  static void SetWaittingLineChangeNotice(bool value);
  static bool ResetContainerBagPerDay();
  static void SetResetContainerBagPerDay(bool value);

  // Play time.
  static void RefreshCheckPlayTime();
  static void RefreshPlayTime();
  static void TryLogPlayTimeEvent();

  // Rate us.
  static void DetectPopRateUs();
  static bool NeedPopRateUsFirst() { return m_needPopRateUsFirst; }
  static bool NeedPopRateUsSecond() { return m_needPopRateUsSecond; }

  static void PurchaseCheck();
  static void UnloadUnUseAssets();

  // Back to the values of a newly started process (statics and the clock source).
  static void ResetState();

 private:
  static engine::DateTime WithDeveloperOffset(engine::DateTime t);
  static inline ClockSource s_clock;
  static inline bool s_released = false;
};

}  // namespace lk
