// Which seams this build provides, which it leaves to their neutral answer on purpose, and which
// stand for a feature that is not built yet. Checked once the start state has made its managers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct SeamPlanEntry {
  enum class Kind {
    Provided,  // provided from start-up on; missing at the check is an error
    Later,     // provided once its owner exists (the board, a window); not checked at start-up
    Neutral,   // nobody provides it in this build on purpose: its neutral answer is the behaviour
    Absent,    // stands for a feature not built yet; `owner` names the class that will provide it
  };
  std::string_view seam;
  Kind kind;
  std::string_view owner;  // who provides it (Provided, Later), why neutral, or the missing class
};

// The plan of this build.
const std::vector<SeamPlanEntry>& SeamPlan();

struct SeamReport {
  std::vector<std::string> errors;    // a seam nobody provides that the plan does not excuse
  std::vector<std::string> warnings;  // the plan is out of date (an absent seam is provided)
  std::vector<std::string> absent;    // one line per declared-absent seam
};
// Compares the registry's seams, as they are provided now, with `plan`.
SeamReport CheckSeams(const std::vector<SeamPlanEntry>& plan);
// The step-table slots the shell runs and the questions it asks that nothing in this build fills
// or answers on purpose; `table` is the step table's name, or "Conditions" for a question.
struct ConnectionPlanEntry {
  std::string_view table;
  std::string_view name;
  std::string_view why;
};
const std::vector<ConnectionPlanEntry>& ConnectionPlan();
// Compares every step table's slots and every question the shell asks with what is registered
// now: an empty slot or an unanswered question the plan does not excuse is an error.
SeamReport CheckConnections(const std::vector<ConnectionPlanEntry>& plan);
// Runs both checks against this build's plans and writes the report to the log.
void ReportSeams();

}  // namespace app
