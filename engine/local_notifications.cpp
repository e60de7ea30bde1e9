/*
 * Keeps the list of scheduled notifications in one process-wide object and mirrors it to a JSON
 * file. Schedule is ScheduleRepeating with a zero interval; that method turns the delay into an
 * absolute UTC time and passes the record to Add, which numbers, logs and stores it. Add ends by
 * calling Write, so the file follows each addition. The file is written and removed but not read
 * back, so the list starts empty in a new process.
 */
#include "engine/local_notifications.h"

#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace engine {

LocalNotifications& LocalNotifications::Get() {
  static LocalNotifications service;
  return service;
}

std::string LocalNotifications::FilePath() { return Paths::DataDir() + "/notifications.json"; }

void LocalNotifications::Initialize() { initialized_ = true; }

int LocalNotifications::Schedule(std::string title, std::string text, TimeSpan delay, std::string smallIcon,
                                 std::string largeIcon, std::string openTag) {
  return ScheduleRepeating(std::move(title), std::move(text), delay, TimeSpan{}, std::move(smallIcon),
                           std::move(largeIcon), std::move(openTag));
}

// A zero interval is a one-off notification.
int LocalNotifications::ScheduleRepeating(std::string title, std::string text, TimeSpan delay, TimeSpan interval,
                                          std::string smallIcon, std::string largeIcon, std::string openTag) {
  LocalNotification n;
  n.title = std::move(title);
  n.text = std::move(text);
  n.smallIcon = std::move(smallIcon);
  n.largeIcon = std::move(largeIcon);
  n.openTag = std::move(openTag);
  n.fireTimeUtc = Clock::Get().UtcNow() + delay;
  n.repeatInterval = interval;
  return Add(std::move(n));
}

int LocalNotifications::Add(LocalNotification n) {
  // Ids count up from 1 and are not reused when old entries are dropped; Reset alone starts them
  // over.
  n.id = nextId_++;
  // Shown ones are gone from a phone's list; only what is still due is kept.
  const DateTime now = Clock::Get().UtcNow();
  // A one-off due exactly now goes too, and the new entry is not in the list yet, so a zero delay
  // still gets recorded. Repeating entries stay however old their first time is.
  std::erase_if(scheduled_,
                [&](const LocalNotification& s) { return s.repeatInterval.ticks == 0 && s.fireTimeUtc <= now; });
  std::string line = "local notification " + std::to_string(n.id) + " at " + n.fireTimeUtc.ToString() + " UTC: \"" +
                     n.title + "\" / \"" + n.text + "\" tag " + n.openTag;
  if (n.repeatInterval.ticks != 0) line += " every " + std::to_string(n.repeatInterval.TotalSeconds()) + " s";
  Log::Info(line);
  scheduled_.push_back(std::move(n));
  Write();
  // n has been moved from, so the id is read from the stored copy, which is the last element.
  return scheduled_.back().id;
}

void LocalNotifications::Write() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& n : scheduled_) {
    nlohmann::ordered_json j;
    j["id"] = n.id;
    j["title"] = n.title;
    j["text"] = n.text;
    j["smallIcon"] = n.smallIcon;
    j["largeIcon"] = n.largeIcon;
    j["openTag"] = n.openTag;
    j["fireTimeUtc"] = n.fireTimeUtc.ToString("yyyy-MM-dd HH:mm:ss");
    // A one-off is written as 0 here, matching its zero interval.
    j["repeatSeconds"] = n.repeatInterval.TotalSeconds();
    list.push_back(std::move(j));
  }
  nlohmann::ordered_json doc;
  doc["notifications"] = std::move(list);
  // Through the writer: scheduling happens on the frame (often at a pause, which waits for it).
  DurableFile::WriteLater(FilePath(), doc.dump(2) + "\n");
}

void LocalNotifications::Reset() {
  scheduled_.clear();
  openedFrom_.clear();
  initialized_ = false;
  nextId_ = 1;
  DurableFile::Remove(FilePath());
}

}  // namespace engine
