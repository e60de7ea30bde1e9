// The binary's seam plan: what a start-up without a provider reports, that the plan excuses no
// built feature, and that the shell's service calls reach the real dialogs.
#include "app/seam_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/game_managers.h"
#include "engine/url_opener.h"
#include "framework/seams.h"
#include "shell/game_services.h"
#include "shell/step_table.h"
#include "shell/windows/shared_dialogs.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_message_box.h"
#include "tests/ui/window_test_support.h"
#include "ui/discount_group.h"

namespace lk {
// A seam of the test's own, to see the check's rules apart from this build's plan.
class ITestProbe {
 public:
  virtual ~ITestProbe() = default;
  virtual int Answer() = 0;
};
// Declaring the seam puts it in the registry with no provider and no entry in the real plan, so
// the tests that use that plan must step over it by name.
LK_SEAM(ITestProbe, "the test");
}  // namespace lk

namespace {

namespace fs = std::filesystem;
using app::SeamPlanEntry;
using K = SeamPlanEntry::Kind;

struct Probe : lk::ITestProbe {
  int Answer() override { return 42; }
};

// The spaces around the name make this a whole-word test: "IDiscountUser" is not found inside a
// longer name, nor at the very start or end of a line.
bool Mentions(const std::vector<std::string>& lines, const std::string& seam) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(" " + seam + " ") != std::string::npos; });
}

class SeamPlanTest : public ::testing::Test {
 protected:
  // As a fixture member it is built before a test's body and destroyed after every GameManagers
  // and Override local to that body.
  lk::SeamScope scope;
};

// Each row checks a plan of at most one entry against a registry that holds the game's seams too.
// Those may add lines of their own, so a row looks for its own seam and does not expect an
// otherwise empty report.
TEST_F(SeamPlanTest, EachKindIsCheckedByItsRule) {
  Probe probe;
  struct Case {
    const char* what;
    std::vector<SeamPlanEntry> plan;
    bool provided;
    bool error, warning, absent;
  } cases[] = {
      {"unlisted and unprovided", {}, false, true, false, false},
      {"unlisted but provided", {}, true, false, false, false},
      {"provided as planned", {{"ITestProbe", K::Provided, "t"}}, true, false, false, false},
      {"planned provider missing", {{"ITestProbe", K::Provided, "t"}}, false, true, false, false},
      {"provided later", {{"ITestProbe", K::Later, "t"}}, false, false, false, false},
      {"neutral on purpose", {{"ITestProbe", K::Neutral, "t"}}, false, false, false, false},
      {"absent feature", {{"ITestProbe", K::Absent, "Nobody"}}, false, false, false, true},
      {"absent but provided", {{"ITestProbe", K::Absent, "Nobody"}}, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A null override stands for a missing provider. It must live through CheckSeams and ends with
    // the iteration, so no row inherits the provider of the row before.
    lk::Seam<lk::ITestProbe>::Override provided(c.provided ? &probe : nullptr);
    app::SeamReport report = app::CheckSeams(c.plan);
    EXPECT_EQ(Mentions(report.errors, "ITestProbe"), c.error);
    EXPECT_EQ(Mentions(report.warnings, "ITestProbe"), c.warning);
    EXPECT_EQ(Mentions(report.absent, "ITestProbe"), c.absent);
  }
}

TEST_F(SeamPlanTest, TheGamesWiringProvidesItsPlanAndAMissingProviderIsAnError) {
  app::GameManagers managers{app::GameOptions{}};
  // Two planned providers are managers the start state makes; no other seam may be missing.
  app::SeamReport report = app::CheckSeams(app::SeamPlan());
  // The probe's line is expected here, being unplanned and unprovided; any other error must name
  // one of the two managers.
  for (const std::string& line : report.errors)
    if (line.find("ITestProbe") == std::string::npos)
      EXPECT_TRUE(line.find("IGameRewardManager") != std::string::npos ||
                  line.find("IItemValueManager") != std::string::npos)
          << line;
  // The streamed front() is evaluated only when the expectation fails, so it is not called on an
  // empty list.
  EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
  EXPECT_FALSE(Mentions(report.errors, "IDiscountUser"));

  // The line above showed the provider in place. Hiding it while the managers still live ties the
  // new error to its absence alone.
  lk::Seam<lk::IDiscountUser>::Override removed(nullptr);
  report = app::CheckSeams(app::SeamPlan());
  EXPECT_TRUE(Mentions(report.errors, "IDiscountUser"));
  // The tables are reached through static calls and outlast this test, so what the wiring
  // registered is dropped before the managers go.
  lk::ShellTables::ClearAll();
}

TEST_F(SeamPlanTest, EverySeamIsPlannedAndNoAbsentOneBelongsToABuiltClass) {
  for (const lk::SeamInfo* seam : lk::SeamRegistry::All()) {
    if (seam->name == "ITestProbe") continue;
    bool planned = false;
    for (const SeamPlanEntry& e : app::SeamPlan()) planned = planned || e.seam == seam->name;
    EXPECT_TRUE(planned) << seam->name << " is missing from the plan";
  }
  // The owner classes of absent seams must not exist anywhere in the product's sources.
  std::vector<std::string> sources;
  for (const auto& entry : fs::recursive_directory_iterator(LK_SOURCE_DIR)) {
    const std::string path = entry.path().string();
    if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
    const std::string rel = fs::relative(entry.path(), LK_SOURCE_DIR).string();
    // rfind at position 0 is a prefix test on the relative path: "tests/ui/window_test_support.h"
    // is skipped, "shell/step_table.h" is kept.
    if (rel.rfind("tests/", 0) == 0 || rel.rfind("build", 0) == 0 || rel.rfind(".", 0) == 0) continue;
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    sources.push_back(ss.str());
  }
  // The search below expects no match, so it would pass on an empty list; a wrong source folder
  // has to stop the test here.
  ASSERT_GT(sources.size(), 100u);
  for (const SeamPlanEntry& e : app::SeamPlan()) {
    if (e.kind != K::Absent) continue;
    // For owner "Nobody" this matches "class Nobody : Base {" at a line start, even when the brace
    // is on a later line. The semicolon of "class Nobody;" stops it, so forward declarations are
    // allowed. The owner goes in unescaped and must be a plain identifier.
    const std::regex declared("(^|\\n)(class|struct) " + std::string(e.owner) + "\\b[^;]*\\{");
    for (const std::string& text : sources)
      EXPECT_FALSE(std::regex_search(text, declared)) << e.seam << " is declared absent but " << e.owner << " is built";
  }
}

TEST_F(SeamPlanTest, AnEmptySlotOrAnUnansweredQuestionIsAnErrorUnlessThePlanExcusesIt) {
  lk::StepTable probe("ProbeTable", {"Probe.Step"});
  // Clearing leaves the probe table known but its step empty, and drops any answer registered
  // earlier, so both gaps are certain to be open for the first check.
  lk::ShellTables::ClearAll();
  // Unlike Mentions this takes any substring, because table and step are joined by a dot within
  // the reported line.
  auto has = [](const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  app::SeamReport report = app::CheckConnections({});
  EXPECT_TRUE(has(report.errors, "ProbeTable.Probe.Step"));
  EXPECT_TRUE(has(report.errors, "condition Tutorial.InProgress"));
  report =
      app::CheckConnections({{"ProbeTable", "Probe.Step", "the test"}, {"Conditions", "Tutorial.InProgress", "t"}});
  EXPECT_FALSE(has(report.errors, "ProbeTable.Probe.Step"));
  EXPECT_FALSE(has(report.errors, "Tutorial.InProgress"));
  // Being registered is what counts: a step that does nothing fills its slot, and a question
  // answered with false is still answered. The same plan that excused both gaps now draws
  // warnings.
  probe.Register("Probe.Step", [] {});
  lk::ShellTables::Conditions().Register("Tutorial.InProgress", [] { return false; });
  report =
      app::CheckConnections({{"ProbeTable", "Probe.Step", "the test"}, {"Conditions", "Tutorial.InProgress", "t"}});
  EXPECT_TRUE(has(report.warnings, "ProbeTable.Probe.Step is declared empty but is filled"));
  EXPECT_TRUE(has(report.warnings, "Tutorial.InProgress is declared unanswered but is answered"));
  lk::ShellTables::ClearAll();
}

TEST_F(SeamPlanTest, TheGamesWiringFillsEverySlotAndAnswersEveryQuestionItsPlanDoesNotExcuse) {
  app::GameManagers managers{app::GameOptions{}};
  // No error is tolerated here, so a slot or question still open after the managers are built must
  // be excused in ConnectionPlan.
  const app::SeamReport report = app::CheckConnections(app::ConnectionPlan());
  EXPECT_TRUE(report.errors.empty()) << report.errors.front();
  EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
  lk::ShellTables::ClearAll();
}

TEST_F(SeamPlanTest, TheAskedQuestionsListEveryQuestionTheShellAsksByName) {
  const std::vector<std::string> asked = lk::ShellTables::AskedConditions();
  // The backslash before each quote also keeps the raw string from ending early at a bracket
  // followed by a quote. Ask("Tutorial.InProgress") yields Tutorial.InProgress; a name passed in a
  // variable is not matched.
  const std::regex literal(R"(Ask\(\"([A-Za-z0-9_.:]+)\")");
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(LK_SOURCE_DIR) / "shell")) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream ss;
    ss << in.rdbuf();
    // The regex iterator keeps positions into this string, so it needs a named one that outlives
    // the loop, not a temporary.
    const std::string text = ss.str();
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it, ++seen)
      EXPECT_NE(std::find(asked.begin(), asked.end(), (*it)[1].str()), asked.end())
          << (*it)[1] << " (" << entry.path().filename() << ") is asked but not listed";
  }
  // Guards against a pattern that no longer matches the calls, which would leave the loop with
  // nothing to check.
  EXPECT_GT(seen, 5);
}

// The shell's service calls over the real dialogs of the current state.
class GameServicesTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* n : {"UIMessageBox", "UIGameTips"}) {
      std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/ui_common/" + n + ".prefab");
      std::stringstream ss;
      ss << in.rdbuf();
      // An unreadable prefab gives empty text, on which parse throws, so the test fails here and
      // not later at a missing window.
      nlohmann::json j = nlohmann::json::parse(ss.str());
      // The loop holds references, so the swap changes j itself. Only layerType is carried over, 0
      // when the prefab has none; the animation's other fields are dropped.
      for (auto& c : j["components"])
        if (c["type"] == "UIWindowAnimation")
          c = {{"type", "FakeWindowAnimation"}, {"layerType", c.value("layerType", 0)}};
      AddTemplateJson(n, j);
    }
    managers = std::make_unique<app::GameManagers>(app::GameOptions{});
  }
  void TearDown() override {
    // Reverses SetUp: the managers go while the window environment still stands. Left to the
    // member's destructor, they would outlive it.
    managers.reset();
    WindowTest::TearDown();
  }
  lk::SeamScope scope;
  std::unique_ptr<app::GameManagers> managers;
};

TEST_F(GameServicesTest, ToastMessageBoxAndLinksReachTheirWindows) {
  lk::ShowLocalizationTips("UILoading_DownloadRoomIssue", 20.0f);
  auto* tips = lk::CurrentStateUI().Get<lk::UIGameTips>();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(tips->gameObject()->activeSelf());

  bool confirmed = false;
  lk::ShowMessageBox("UI_Btn_SkipDownload", "SkipDownload_Tip", "UIBuild_Back", "UI_Btn_Confirm",
                     [&] { confirmed = true; });
  auto* box = lk::CurrentStateUI().Get<lk::UIMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->gameObject()->activeSelf());
  EXPECT_TRUE(static_cast<bool>(box->onRightClick));
  // Calling the handler directly takes the place of a click and shows that the callback passed
  // last is bound to the right button.
  box->onRightClick();
  EXPECT_TRUE(confirmed);

  std::vector<std::string> opened;
  // The recorder refers to the local list, so the previous one is put back before the list goes
  // out of scope. Of the three addresses sent, just the https one may arrive.
  auto previous = engine::Url::SetRecorder([&](const std::string& url) { opened.push_back(url); });
  lk::GameServices::Get<lk::IPluginHub>().OpenURL("https://example.org/help");
  lk::GameServices::Get<lk::IPluginHub>().OpenURL("javascript:alert(1)");
  lk::GameServices::Get<lk::IPluginHub>().OpenURL("file:///etc/passwd");
  engine::Url::SetRecorder(previous);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/help"});
}

}  // namespace
