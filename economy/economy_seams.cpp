/*
 * Forwards the economy's events to the analytics services, looking each service up at the call and
 * dropping the event when it is absent.
 */
#include "economy/economy_seams.h"

#include "services/kestrova_plugin.h"

namespace lk::economy {

// The resource type is fixed to "Heart", so this helper suits energy alone; `after` is the count
// once the change is made.
void ResourceChange(std::string_view changeType, int32_t count, std::string_view reason, int32_t after) {
  if (Seam<IMergeEventAnalytics>::Find())
    Seam<IMergeEventAnalytics>::Find()->Track_resource_change("Heart", changeType, count, reason, after);
}

void Design(std::string_view name) {
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name);
}

void Design(std::string_view name, int32_t value) {
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name, value);
}

void App(std::string_view name) {
  if (KestrovaPlugin::AppAnalytics) KestrovaPlugin::AppAnalytics->LogEvent(name);
}

void Trace(std::string_view key, const std::map<std::string, std::string>& values) {
  if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceDictionary(key, values);
}

}  // namespace lk::economy
