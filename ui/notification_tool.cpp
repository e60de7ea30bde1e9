/*
 * Schedules local notifications and, when the game starts or regains focus, reports which one it
 * was opened from. SetHeartMaxMinutes only stores a due time; OnApplicationFocus schedules the
 * heart reminder from it when focus is lost and clears it when focus returns. Start has to run
 * first, because it subscribes to focus changes and sets m_init, without which they are ignored.
 * The arming is static and shared between instances, while the subscription belongs to one
 * instance.
 */
#include "ui/notification_tool.h"

#include <cmath>

#include "engine/clock.h"
#include "engine/component_registry.h"
#include "engine/host.h"
#include "engine/local_notifications.h"
#include "framework/app.h"
#include "framework/cloud_flag.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"

namespace lk {

namespace {
void Schedule(const char* titleKey, const char* textKey, engine::TimeSpan delay, const char* largeIcon,
              const char* tag) {
  engine::LocalNotifications::Get().Schedule(LocalizationManager::GetLocalizationStr(titleKey),
                                             LocalizationManager::GetLocalizationStr(textKey), delay, "", largeIcon,
                                             tag);
}
}  // namespace

engine::DateTime NotificationTool::Now() { return TimeNow ? TimeNow() : engine::Clock::Get().Now(); }

std::unique_ptr<engine::Component> NotificationTool::Clone() const {
  auto c = std::make_unique<NotificationTool>();
  c->enabled = enabled;
  return c;
}

void NotificationTool::Start() {
  engine::LocalNotifications::Get().Initialize();
  OnAnalysis(engine::LocalNotifications::Get().OpenedFromTag());
  // An arming made before Start is discarded here.
  heartMaxMinutes = 0;
  heartFullTime.reset();
  // Only one handle is stored, so a second Start must not subscribe again: OnDestroy could not
  // remove the first subscription.
  if (!m_listening) {
    m_focus = engine::Host::Get().onFocusChanged.Add([this](bool hasFocus) { OnApplicationFocus(hasFocus); });
    m_listening = true;
  }
  m_init = true;
}

void NotificationTool::OnDestroy() {
  // The handler captures this, so it has to be removed before the component goes away.
  if (m_listening) engine::Host::Get().onFocusChanged.Remove(m_focus);
  m_listening = false;
}

void NotificationTool::OnApplicationFocus(bool hasFocus) {
  if (!m_init) return;
  if (!hasFocus) {
    if (heartMaxMinutes == 0 || !heartFullTime) return;
    const double left = (*heartFullTime - Now()).TotalMinutes();
    // The hearts are full already: a reminder now would tell the player nothing.
    if (left <= 0) return;
    // Rounds up so that the reminder does not come before the hearts are full: 59.2 minutes left
    // become 60. The tiny subtraction keeps rounding noise just above a whole 60 from becoming 61.
    const int32_t minutes = static_cast<int32_t>(std::ceil(left - 1e-9));
    GameDebug::Log(kTag, "Send notification" + std::to_string(minutes));
    SendHeartNotification(minutes);
    return;
  }
  engine::LocalNotifications::Get().Initialize();
  OnAnalysis(engine::LocalNotifications::Get().OpenedFromTag());
  // The arming ends with the return to the game; SetHeartMaxMinutes has to be called again before
  // the next focus loss can schedule a reminder.
  heartMaxMinutes = 0;
  heartFullTime.reset();
}

void NotificationTool::SetHeartMaxMinutes(int32_t minutes) {
  if (CloudFlag::GetInt("ForceCloseNotification", 0) == 1) return;
  // The one-hour floor also moves the stored due time: 20 minutes arm a reminder 60 minutes ahead.
  const int32_t m = minutes <= 60 ? 60 : minutes;
  const engine::DateTime due = Now().AddMinutes(m);
  // The hour is compared whole, so due times from 10:00 to 21:59 are accepted. At 20:30, 60
  // minutes give 21:30 and arm; 90 give 22:00 and disarm.
  if (due.Hour() >= 10 && due.Hour() <= 21) {
    heartMaxMinutes = m;
    heartFullTime = due;
    return;
  }
  // The hearts now fill at night: an earlier arming would remind the player of a stale time.
  heartMaxMinutes = 0;
  heartFullTime.reset();
}

void NotificationTool::SendHeartNotification(int32_t delayMinutes) {
  Schedule("HeartNotification_Title", "HeartNotification_Content", engine::TimeSpan::FromMinutes(delayMinutes),
           "iconheart", OPEN_FROM_HEART);
}

void NotificationTool::SendRewardNotification(int32_t delayMinutes) {
  Schedule("RewardNotification_Title", "RewardNotification_Content", engine::TimeSpan::FromMinutes(delayMinutes),
           "iconreward", OPEN_FROM_REWARD);
}

void NotificationTool::SendTestNotification() {
  GameDebug::Log(kTag, "Send test notification success!");
  Schedule("RewardNotification_Title", "RewardNotification_Content", engine::TimeSpan::FromSeconds(30), "iconheart",
           OPEN_FROM_TEST);
}

void NotificationTool::SendRepeatNotification(int32_t delayMinutes) {
  engine::LocalNotifications::Get().ScheduleRepeating("Game Title", "Repeat Notification",
                                                      engine::TimeSpan::FromMinutes(delayMinutes),
                                                      engine::TimeSpan::FromSeconds(30), "", "", OPEN_FROM_REPEAT);
}

void NotificationTool::OnAnalysis(std::string_view str) {
  if (str.empty()) {
    GameDebug::Log(kTag, "Null Str.");
    return;
  }
  GameDebug::Log(kTag, str);
  auto report = [](const char* dailyFlag, const char* gaEvent, const char* appEvent) {
    // The daily check comes before both services, so a refusal silences them together. A service
    // that is not wired is skipped without affecting the other.
    if (!App::StartPerDayLogic(dailyFlag)) return;
    if (GALogEvent) GALogEvent(gaEvent);
    if (AppAnalyticsLogEvent) AppAnalyticsLogEvent(appEvent);
  };
  // The test and repeat tags match neither branch and are only logged.
  if (str == OPEN_FROM_HEART)
    report("SentHeartNotificationEvent", "Notification:OpenFromHeart", "Notification_OpenFromHeart");
  else if (str == OPEN_FROM_REWARD)
    report("SentRewardNotificationEvent", "Notification:OpenFromReward", "Notification_OpenFromReward");
}

void NotificationTool::Register() {
  engine::ComponentRegistry::Get().Register(
      "NotificationTool", [](const nlohmann::json&, engine::PrefabContext&) -> std::unique_ptr<engine::Component> {
        return std::make_unique<NotificationTool>();
      });
}

void NotificationTool::ResetStatics() {
  heartMaxMinutes = 0;
  heartFullTime.reset();
  TimeNow = nullptr;
  GALogEvent = nullptr;
  AppAnalyticsLogEvent = nullptr;
}

}  // namespace lk
