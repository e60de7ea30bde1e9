// Named steps run in a fixed order. The shell decides when and in which order the game's managers
// are created, ticked and reset, but most of those managers belong to features built above the
// shell; each feature puts its own function into the slot named after it when the binary starts.
// A slot left empty stands for a feature this build does not have and is skipped.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lk {

class StepTable {
 public:
  StepTable(std::string name, std::initializer_list<std::string_view> order);
  ~StepTable();
  StepTable(const StepTable&) = delete;
  StepTable& operator=(const StepTable&) = delete;

  // Fills (or, with an empty function, empties) one slot; false for a name the table lacks.
  bool Register(std::string_view step, std::function<void()> fn);
  bool IsRegistered(std::string_view step) const;
  // Runs every filled slot in the table's order. Allocates nothing.
  void Run() const;
  // Runs one slot when it is filled; false when it is empty or unknown.
  bool RunOne(std::string_view step) const;
  void Clear();

  const std::string& Name() const { return m_name; }
  std::vector<std::string_view> Order() const;
  // Every table that exists in the process now.
  static std::vector<const StepTable*> All();

 private:
  std::string m_name;
  std::vector<std::pair<std::string_view, std::function<void()>>> m_steps;
};

// Named yes/no questions the shell asks of features above it (is a feature open, is a tutorial
// running...). An unanswered question is `fallback`.
class ConditionTable {
 public:
  void Register(std::string_view name, std::function<bool()> fn);
  bool Ask(std::string_view name, bool fallback) const;
  bool Has(std::string_view name) const;
  void Clear() { m_entries.clear(); }

 private:
  std::vector<std::pair<std::string, std::function<bool()>>> m_entries;
};

// The tables of the shell's fixed orders.
struct ShellTables {
  // The third completion step of the start state: the player's data and every feature manager.
  static StepTable& StartManagers();
  // The per-frame service ticks of the application.
  static StepTable& FrameTicks();
  // The daily resets of a login on a new day.
  static StepTable& DailyResets();
  // The map state's board ticks, then its live-feature ticks.
  static StepTable& MapBoardTicks();
  static StepTable& MapFeatureTicks();
  // Questions of the map state (bundle conditions, tutorial state...).
  static ConditionTable& Conditions();
  // Every question the shell asks by name: its own questions and the conditions of the map's
  // bundle tables. The start-up check compares it with what is registered.
  static std::vector<std::string> AskedConditions();
  // Makes every table of the shell and its states, so that the start-up check sees them all.
  static void MakeAll();
  // Empties every slot of every table of the process, these and the states' own (tests).
  static void ClearAll();
};

}  // namespace lk
