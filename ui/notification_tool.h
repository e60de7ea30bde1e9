// The game's local notifications: the reminder that the hearts are full again, armed by the
// energy economy each time a heart is used and sent when the application loses focus, a reward
// reminder and a developer test; and the once-a-day report that the game was opened from one.
//
// The arming remembers when the hearts will be full, not just how far ahead that was: a focus
// loss later in the run schedules the reminder for the minutes still left, and sends nothing
// once that moment has passed.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/datetime.h"
#include "engine/event.h"

namespace lk {

class NotificationTool : public engine::Behaviour {
 public:
  static constexpr std::string_view kTag = "NotifacationTool";
  static constexpr const char* OPEN_FROM_HEART = "OpenFromHeart";
  static constexpr const char* OPEN_FROM_REWARD = "OpenFromReward";
  static constexpr const char* OPEN_FROM_TEST = "OpenFromTest";
  // The repeating notification's own tag; OnAnalysis has nothing to report for it.
  static constexpr const char* OPEN_FROM_REPEAT = "OpenFromRepeat";

  // Minutes ahead of the armed heart reminder; 0 when not armed.
  static inline int32_t heartMaxMinutes = 0;
  // When the hearts are full, for the armed reminder (local time of the game clock).
  static inline std::optional<engine::DateTime> heartFullTime;

  // The game clock's local time now; the shell points it at GlobalVars.TimeNow.
  static inline std::function<engine::DateTime()> TimeNow;
  // The analytics services, wired by the shell to the plugin hub: a game-analytics design event
  // and an app-analytics event without parameters.
  static inline std::function<void(std::string_view)> GALogEvent;
  static inline std::function<void(std::string_view)> AppAnalyticsLogEvent;

  bool m_init = false;

  const char* TypeName() const override { return "NotificationTool"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus);

  static void SetHeartMaxMinutes(int32_t minutes);
  void SendHeartNotification(int32_t delayMinutes);
  void SendRewardNotification(int32_t delayMinutes);
  static void SendTestNotification();
  void SendRepeatNotification(int32_t delayMinutes);
  void OnAnalysis(std::string_view str);

  static void Register();
  // Disarmed, with the default clock and no analytics (tests).
  static void ResetStatics();

 private:
  static engine::DateTime Now();
  engine::Event<void(bool)>::Handle m_focus = 0;
  bool m_listening = false;
};

}  // namespace lk
