// Named accumulators of integer counts per text key with a commit window, kept in the engine's
// preference store under "TA" + name as {commitTimes, lastCommitTime, commitData{keys, values}}.
// A record is read from the store once per process and then kept; every change is written through
// to the store at once, so the stored form is always the current one.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lk {

class TAAccumulate {
 public:
  static constexpr std::string_view kPrefix = "TA";
  static constexpr std::string_view kCorruptSuffix = "_Corrupt";

  // The accumulator of that name. An empty stored text gives a fresh record; one that does not
  // read is copied aside under its key + "_Corrupt", logged, and a fresh record starts.
  static TAAccumulate& Load(std::string_view name);
  // Forgets the loaded records (a new process, for tests).
  static void DropLoaded();

  int32_t commitTimes = 0;
  int64_t lastCommitTime = 0;  // ticks of the local game clock; 0 until the first count

  // Adds to the key (a missing key starts at 0) and starts the window when none runs.
  void AddCount(std::string_view type, int32_t count);
  // Sets the key, starting the window like AddCount.
  void SetCount(std::string_view type, int32_t count);
  // Whether the current window has passed: its length is oldUserDuration once more than
  // changeDurationTimes commits were made, else newUserDuration (seconds).
  bool IsNeedToCommit() const;
  bool TryGetData(std::string_view key, int32_t& value) const;
  // Raises the commit count, restarts the window now and empties the counts.
  void Commit();
  std::string GetName() const { return std::string(kPrefix) + m_name; }
  void Save() const;
  // The counts in the order their keys were added since the last commit.
  const std::vector<std::string>& Keys() const { return m_keys; }
  const std::vector<int32_t>& Values() const { return m_values; }
  std::map<std::string, int32_t> GetAllData() const;
  // Deletes the stored record (the loaded one stays as it is).
  void Clear() const;
  void Log(std::string_view text) const;

  // The stored text of this record.
  std::string ToText() const;

 private:
  explicit TAAccumulate(std::string name) : m_name(std::move(name)) {}
  void StartWindow();
  size_t Slot(std::string_view key);

  std::string m_name;
  std::vector<std::string> m_keys;
  std::vector<int32_t> m_values;
  std::unordered_map<std::string, size_t> m_index;
};

}  // namespace lk
