// The device's local-notification service as the desktop build has it: scheduled notifications
// are kept in a list, written to <data dir>/notifications.json (durably, the whole list) and to
// the log, so a player or a test can see what a phone would show and when. The open tag of the
// notification that "opened" the game comes from the command line (--opened-from) or a test.
#pragma once
#include <string>
#include <vector>

#include "engine/datetime.h"

namespace engine {

struct LocalNotification {
  int id = 0;
  std::string title;
  std::string text;
  std::string smallIcon;  // empty: none
  std::string largeIcon;  // empty: none
  std::string openTag;
  DateTime fireTimeUtc;
  TimeSpan repeatInterval;  // zero: once
};

class LocalNotifications {
 public:
  static LocalNotifications& Get();

  // Starting the service again keeps what is scheduled.
  void Initialize();
  bool initialized() const { return initialized_; }
  // Returns the notification's id.
  int Schedule(std::string title, std::string text, TimeSpan delay, std::string smallIcon, std::string largeIcon,
               std::string openTag);
  int ScheduleRepeating(std::string title, std::string text, TimeSpan delay, TimeSpan interval, std::string smallIcon,
                        std::string largeIcon, std::string openTag);
  // The tag of the notification the game was opened from; "" when none.
  const std::string& OpenedFromTag() const { return openedFrom_; }
  void SetOpenedFromTag(std::string tag) { openedFrom_ = std::move(tag); }

  const std::vector<LocalNotification>& Scheduled() const { return scheduled_; }
  // <data dir>/notifications.json.
  static std::string FilePath();
  // Forgets everything, the file included (tests).
  void Reset();

 private:
  int Add(LocalNotification n);
  void Write() const;
  std::vector<LocalNotification> scheduled_;
  std::string openedFrom_;
  bool initialized_ = false;
  int nextId_ = 1;
};

}  // namespace engine
