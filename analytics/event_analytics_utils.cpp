/*
 * Decides whether an id is new to the player and, if so, sends an analytics event for it. A check
 * may first filter by the kind of group; then Add loads the list if needed, appends the id and
 * writes the save, and only a true from Add leads to the event. The save is thus written before
 * the event goes out, so an id already in it is not reported again.
 */
#include "analytics/event_analytics_utils.h"

#include <nlohmann/json.hpp>

#include "analytics/merge_event_analytics.h"
#include "framework/db.h"
#include "framework/game_debug.h"

namespace lk {

void EventAnalyticsUtils::UnlockList::Load() {
  if (loaded) return;
  // Set before the text is read, so a text that fails is copied aside and logged once, not at each
  // later access.
  loaded = true;
  ids.clear();
  seen.clear();
  const std::string text = DB::GetString(key, "");
  if (text.empty()) return;
  try {
    const auto j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the stored list is not a record");
    std::vector<int32_t> read;
    if (j.contains(field)) read = j.at(field).get<std::vector<int32_t>>();
    // Repeated ids are dropped and the order is kept: 5, 7, 5 becomes 5, 7.
    for (int32_t id : read)
      if (seen.insert(id).second) ids.push_back(id);
  } catch (const std::exception& e) {
    ids.clear();
    seen.clear();
    // What the player had seen is kept aside before the list starts again.
    DB::SetString(std::string(key) + "_Corrupt", text);
    GameDebug::LogError(key, e.what());
  }
}

void EventAnalyticsUtils::UnlockList::Save() const {
  nlohmann::json j;
  j[field] = ids;
  DB::SetString(key, j.dump());
}

bool EventAnalyticsUtils::UnlockList::Add(int32_t id) {
  Load();
  if (!seen.insert(id).second) return false;
  ids.push_back(id);
  Save();
  return true;
}

EventAnalyticsUtils::UnlockList& EventAnalyticsUtils::UnlockChain() {
  static UnlockList list{kChainKey, "m_unlockChainList", {}, {}, false};
  list.Load();
  return list;
}

EventAnalyticsUtils::UnlockList& EventAnalyticsUtils::UnlockContainer() {
  static UnlockList list{kContainerKey, "m_unlockContainerList", {}, {}, false};
  list.Load();
  return list;
}

EventAnalyticsUtils::UnlockList& EventAnalyticsUtils::UnlockBook() {
  static UnlockList list{kBookKey, "m_unlockBookList", {}, {}, false};
  list.Load();
  return list;
}

void EventAnalyticsUtils::DropLoaded() {
  // Each accessor loads its list before handing it over, so the clearing has to follow. The lists
  // are static, so references held elsewhere stay valid.
  for (UnlockList* l : {&UnlockChain(), &UnlockContainer(), &UnlockBook()}) {
    l->loaded = false;
    l->ids.clear();
    l->seen.clear();
  }
}

void EventAnalyticsUtils::CheckUnlockChain(int32_t groupId) {
  MergeEventAnalytics::Facts& f = MergeEventAnalytics::GetFacts();
  if (!f.IsNormalGroup(groupId)) return;
  UnlockList& list = UnlockChain();
  if (!list.Add(groupId)) return;
  MergeEventAnalytics::Track_Unlock_chain(std::to_string(groupId));
  f.Trace("T0_CHAIN_UNLOCK", {{"U", f.TraceUID()},
                              {"CHAIN_ID", std::to_string(groupId)},
                              {"CN", std::to_string(list.ids.size())},
                              {"L", std::to_string(f.MergeLevel())}});
}

int32_t EventAnalyticsUtils::GetUnlockChainCount() { return static_cast<int32_t>(UnlockChain().ids.size()); }

void EventAnalyticsUtils::CheckUnlockContainer(int32_t mergeId) {
  // The last two digits are the level: 10203 gives group 102, level 3. The list stores the whole
  // mergeId, so each level of a group counts as a separate sight.
  const int32_t group = mergeId / 100, level = mergeId % 100;
  if (!MergeEventAnalytics::GetFacts().IsContainerGroup(group)) return;
  if (!UnlockContainer().Add(mergeId)) return;
  MergeEventAnalytics::Track_Unlock_container(group, level);
}

void EventAnalyticsUtils::CheckUnlockBook(int32_t mergeId) {
  if (!UnlockBook().Add(mergeId)) return;
  MergeEventAnalytics::Track_Unlock_book(mergeId);
}

}  // namespace lk
