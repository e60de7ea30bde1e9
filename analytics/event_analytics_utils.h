// First-sight trackers: the item chains, generator levels and items the player has seen, each
// sent to the analytics once. The three lists live in the save ("UnlockChainData",
// "UnlockContainer", "UnlockBook", each {m_unlock...List: [ids]}); each is read on first use,
// kept with a lookup set beside it, and written whole after each addition.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace lk {

class EventAnalyticsUtils {
 public:
  static constexpr const char* kChainKey = "UnlockChainData";
  static constexpr const char* kContainerKey = "UnlockContainer";
  static constexpr const char* kBookKey = "UnlockBook";

  // One stored list.
  struct UnlockList {
    const char* key;
    const char* field;
    std::vector<int32_t> ids;
    std::unordered_set<int32_t> seen;
    bool loaded = false;

    // Reads the save once; a text that does not read is copied aside under key + "_Corrupt",
    // logged with the key as tag, and the list starts empty.
    void Load();
    void Save() const;
    // Appends and saves; false when the id is listed already.
    bool Add(int32_t id);
  };

  static void CheckUnlockChain(int32_t groupId);
  static int32_t GetUnlockChainCount();
  static void CheckUnlockContainer(int32_t mergeId);
  static void CheckUnlockBook(int32_t mergeId);

  static UnlockList& UnlockChain();
  static UnlockList& UnlockContainer();
  static UnlockList& UnlockBook();
  // Forgets the loaded lists, so the next use reads the save again (a restored save, tests).
  static void DropLoaded();
};

}  // namespace lk
