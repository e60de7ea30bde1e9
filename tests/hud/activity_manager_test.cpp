// The activity calendar: windows of repeating, one-window and always-open rows on the local and
// the server clock, rotation groups, the answers for identifiers it does not list, the re-check
// of a window whose end has passed, and what bad rows and bad text do.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "framework/app.h"
#include "framework/ks_project.h"
#include "framework/text_asset_source.h"
#include "hud/activity_manager.h"
#include "shell/global_vars.h"

namespace {

using engine::DateTime;
using engine::DayOfWeek;
using lk::ActivityManager;

// Builds a complete calendar row that belongs to no group and runs on the local clock. Duration
// and interval are in days, openTime and endTime in hours. Tests change single fields of the
// result for the cases they need.
nlohmann::json Row(const std::string& identifier, const std::string& openDate, int duration, int interval,
                   int openTime = 0, int endTime = 0) {
  // Each inner list is a pair that starts with a string, so the JSON library makes an object of
  // the whole. The id gets an "r" in front to tell it apart from the identifier in log messages.
  return {{"id", "r" + identifier}, {"identifier", identifier}, {"name", identifier},
          {"resBundle", ""},        {"popPriority", 0},         {"openDate", openDate},
          {"duration", duration},   {"interval", interval},     {"group", 0},
          {"group_order", 0},       {"byServerDate", false},    {"openTime", openTime},
          {"endTime", endTime}};
}

class ActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lk::GlobalVars::ResetState();
    // The functions read the fixture's fields at each call, so a test can move time after the
    // calendar is loaded.
    lk::GlobalVars::SetClockSource({[this] { return local; }, [this] { return utc; }, [] { return 0.0; }});
    // Keeps error lines only; messages of other levels are dropped and cannot upset the checks for
    // an empty list.
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) {
      if (l == engine::LogLevel::Error) errors.emplace_back(t);
    });
    // Serves texts from the map. A name that is not in it gives nullopt, which is how a test plays
    // a missing calendar asset.
    lk::TextAssetSource::Install([this](std::string_view name) -> std::optional<lk::TextAsset> {
      auto it = assets.find(std::string(name));
      if (it == assets.end()) return std::nullopt;
      return lk::TextAsset{it->first, it->second};
    });
    // The code becomes the end of the asset name, so the calendar is looked up as
    // ActivityConfig319.
    project.code = 319;
  }
  void TearDown() override {
    // The calendar goes first, while the clocks, text source and log sink it was made with are
    // still installed. Those capture this fixture and must be removed before it is destroyed.
    calendar.reset();
    lk::TextAssetSource::Install(nullptr);
    engine::Log::SetSink({});
    lk::GlobalVars::ResetState();
  }
  // Both clocks at one moment (a device in UTC).
  void At(DateTime t) { local = utc = t; }
  // Stores the rows under "values" and builds a new calendar from them. Windows are worked out for
  // the current clocks, so set the time before calling this.
  ActivityManager& Load(const nlohmann::json& rows) {
    assets["ActivityConfig319"] = nlohmann::json{{"values", rows}}.dump();
    return Make();
  }
  // The old calendar must be gone before the new one is constructed: a plain assignment would
  // build the second while the first still lives, and the constructor throws then. The returned
  // reference is valid until the next Make or Load.
  ActivityManager& Make() {
    calendar.reset();
    calendar = std::make_unique<ActivityManager>(&project, [] {});
    return *calendar;
  }
  bool ErrorHas(const std::string& part) const {
    for (const auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  // Both clocks start at noon on 10 January 2023, a Tuesday; tests that set no time rely on it.
  DateTime local{2023, 1, 10, 12, 0, 0}, utc{2023, 1, 10, 12, 0, 0};
  std::map<std::string, std::string> assets;
  lk::KsProject project;
  std::unique_ptr<ActivityManager> calendar;
  std::vector<std::string> errors;
};

TEST_F(ActivityTest, RepeatingWindowFollowsItsCycleFromTheOpeningDay) {
  struct Case {
    DateTime now;
    bool active;
    DateTime start, end;
  };
  // The row opens on 2 January for 3 days in every 7. On 10 January 8 days have passed, so cycle 1
  // runs, from the 9th up to but not including the 12th. The 13th still belongs to cycle 1 but
  // lies after its window. Before the opening day, start and end both equal the loading moment.
  const Case cases[] = {
      {{2023, 1, 10, 12, 0, 0}, true, {2023, 1, 9}, {2023, 1, 12}},
      {{2023, 1, 13, 0, 0, 0}, false, {2023, 1, 9}, {2023, 1, 12}},
      {{2023, 1, 2, 0, 0, 0}, true, {2023, 1, 2}, {2023, 1, 5}},
      {{2023, 1, 1, 23, 0, 0}, false, {2023, 1, 1, 23, 0, 0}, {2023, 1, 1, 23, 0, 0}},  // not open yet
  };
  for (const Case& c : cases) {
    At(c.now);
    ActivityManager& m = Load(nlohmann::json::array({Row("B001", "2023.1.2", 3, 7)}));
    SCOPED_TRACE(c.now.Day());
    EXPECT_EQ(m.IsActive("B001"), c.active);
    ASSERT_NE(m.GetConfig("B001"), nullptr);
    EXPECT_EQ(m.GetConfig("B001")->GetStartDate(), c.start);
    EXPECT_EQ(m.GetConfig("B001")->m_endDate, c.end);
  }
  At({2023, 1, 10, 12, 0, 0});
  // From noon on the 10th to midnight at the start of the 12th is 36 hours, shown as one day and
  // twelve hours.
  EXPECT_EQ(Load(nlohmann::json::array({Row("B001", "2023.1.2", 3, 7)})).GetCountdownStr("B001"), "1d 12h");
}

TEST_F(ActivityTest, RowsOfOneGroupTakeTurnsCycleByCycle) {
  for (int cycle = 0; cycle < 6; ++cycle) {
    // The extra day puts the clock on the second day of each cycle's window, so a closed row is
    // closed by the rotation and not by its dates.
    At(DateTime(2023, 1, 2).AddDays(cycle * 7 + 1));
    nlohmann::json a = Row("A010", "2023.1.2", 3, 7), b = Row("A011", "2023.1.2", 3, 7);
    a["group"] = b["group"] = 5;
    // The orders run against the order of the rows in the list, which shows that group_order
    // decides the turn: order 0 has the even cycles and order 1 the odd ones.
    a["group_order"] = 1;
    b["group_order"] = 0;
    ActivityManager& m = Load(nlohmann::json::array({a, b}));
    SCOPED_TRACE(cycle);
    EXPECT_EQ(m.IsActive("A010"), cycle % 2 == 1);
    EXPECT_EQ(m.IsActive("A011"), cycle % 2 == 0);
  }
}

TEST_F(ActivityTest, OneWindowRunsFromItsOpeningHourToTheClosingHourOfItsLastDay) {
  // Opened on 2023-03-15 (a Wednesday) at 10:00 for two days, closing at 22:00.
  struct Case {
    DateTime now;
    bool active;
    DayOfWeek weekday;
  };
  // An interval of 0 means one window without repeats. Two days from 15 March make the 17th the
  // last day, and the closing hour itself is already outside. Once open, the weekday is that of
  // the opening day: the 17th is a Friday, yet Wednesday is returned.
  const Case cases[] = {
      {{2023, 3, 15, 9, 0, 0}, false, DayOfWeek::Wednesday},  // before it opens: the loading moment's weekday
      {{2023, 3, 14, 9, 0, 0}, false, DayOfWeek::Tuesday},    {{2023, 3, 15, 10, 0, 0}, true, DayOfWeek::Wednesday},
      {{2023, 3, 17, 21, 59, 0}, true, DayOfWeek::Wednesday}, {{2023, 3, 17, 22, 0, 0}, false, DayOfWeek::Wednesday},
  };
  for (const Case& c : cases) {
    At(c.now);
    ActivityManager& m = Load(nlohmann::json::array({Row("D001", "2023.3.15", 2, 0, 10, 22)}));
    SCOPED_TRACE(c.now.Hour());
    EXPECT_EQ(m.IsActive("D001"), c.active);
    EXPECT_EQ(m.GetOpenDayOfWeek("D001"), c.weekday);
    // End ticks are compared only while the window is open, as the other cases have no running
    // window to measure.
    if (c.active) EXPECT_EQ(m.GetEndTicks("D001"), DateTime(2023, 3, 17, 22, 0, 0).Ticks());
  }
}

TEST_F(ActivityTest, AlwaysOpenRowStartsAndEndsAtTheLoadingMoment) {
  // A date of "0", a blank one and one without exactly three parts all mean always open. The
  // duration of 3 and the interval of 7 have no effect on such a row.
  for (const char* date : {"0", "", "  ", "2023.1", "2023.1.2.3"}) {
    At({2023, 1, 10, 12, 0, 0});
    ActivityManager& m = Load(nlohmann::json::array({Row("F005", date, 3, 7)}));
    SCOPED_TRACE(date);
    EXPECT_TRUE(m.IsActive("F005"));
    EXPECT_EQ(m.GetConfig("F005")->GetStartDate(), local);
    EXPECT_EQ(m.GetConfig("F005")->m_endDate, local);
  }
  // One second later the stored end is in the past, and the countdown stays at zero instead of
  // going negative.
  local = utc = local.AddSeconds(1);
  EXPECT_EQ(calendar->GetCountdownStr("F005"), "00:00:00");
}

TEST_F(ActivityTest, IdentifiersTheCalendarLacksAreOpenWithNeutralAnswers) {
  // An identifier gets the same answers whether the calendar was loaded without it or there is no
  // calendar asset at all.
  for (bool withAsset : {false, true}) {
    if (withAsset)
      Load(nlohmann::json::array({Row("B001", "2023.1.2", 3, 7)}));
    else {
      assets.clear();
      Make();
    }
    EXPECT_TRUE(calendar->IsActive("E001"));
    EXPECT_EQ(calendar->GetConfig("E001"), nullptr);
    EXPECT_EQ(calendar->GetTimeSpan("E001"), engine::TimeSpan::Zero());
    EXPECT_EQ(calendar->GetCountdownStr("E001"), "");
    // The clock stands on a Tuesday, so Saturday is a fixed answer and not taken from the current
    // date.
    EXPECT_EQ(calendar->GetOpenDayOfWeek("E001"), DayOfWeek::Saturday);
    EXPECT_EQ(calendar->GetEndTicks("E001"), local.Ticks());
  }
  // Text of white space alone counts as no calendar: B001 is open and nothing is logged, unlike
  // text that cannot be parsed.
  assets["ActivityConfig319"] = " \n ";
  EXPECT_TRUE(Make().IsActive("B001"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(ActivityTest, LongerWindowThanPeriodCountsAsOpenAndSaysWhichRow) {
  // Eight days in a period of seven would overlap the next window. The row stays open, and the
  // error names it by its id, rE003, rather than its identifier.
  ActivityManager& m = Load(nlohmann::json::array({Row("E003", "2023.1.2", 8, 7)}));
  EXPECT_TRUE(m.IsActive("E003"));
  EXPECT_TRUE(ErrorHas("活动持续时长大于重复周期，请修正配置文件，活动ID：rE003"));
}

TEST_F(ActivityTest, OneCalendarPerProcessAndTheInitActionIsExpected) {
  Load(nlohmann::json::array());
  EXPECT_EQ(ActivityManager::Instance, calendar.get());
  try {
    // The constructor throws while another calendar lives, and the failed attempt must leave
    // Instance pointing at the first.
    ActivityManager second(&project, [] {});
    FAIL() << "a second calendar was made";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "重复的单例：ActivityManager");
  }
  EXPECT_EQ(ActivityManager::Instance, calendar.get());
  calendar.reset();
  bool ran = false;
  calendar = std::make_unique<ActivityManager>(&project, [&ran] { ran = true; });
  // The action has run by the time the constructor returns.
  EXPECT_TRUE(ran);
  calendar.reset();
  // A null action is reported as an error but does not stop the calendar from being made.
  calendar = std::make_unique<ActivityManager>(&project, nullptr);
  EXPECT_TRUE(ErrorHas("请在ActivityManager的构造函数中创建各个活动模块的管理器实例"));
}

TEST_F(ActivityTest, EndTicksRecheckAWindowThatHasEndedButIsActiveDoesNot) {
  At({2023, 1, 3, 12, 0, 0});  // cycle 0: 2023-01-02 to 01-05
  ActivityManager& m = Load(nlohmann::json::array({Row("B001", "2023.1.2", 3, 7)}));
  At({2023, 1, 10, 12, 0, 0});  // the window of cycle 1 runs
  // IsActive returns the stored answer without looking at the clock, so the end date is still that
  // of cycle 0. This check has to come before GetEndTicks, which updates the row.
  EXPECT_TRUE(m.IsActive("B001"));
  EXPECT_EQ(m.GetConfig("B001")->m_endDate, DateTime(2023, 1, 5));
  EXPECT_EQ(m.GetEndTicks("B001"), DateTime(2023, 1, 12).Ticks());
  At({2023, 1, 13, 12, 0, 0});  // between windows
  // The window ended on the 12th, but the stored answer stays true until the next line asks for
  // the end ticks. That call finds no running window, keeps the old end and marks the row
  // inactive.
  EXPECT_TRUE(m.IsActive("B001"));
  EXPECT_EQ(m.GetEndTicks("B001"), DateTime(2023, 1, 12).Ticks());
  EXPECT_FALSE(m.IsActive("B001"));
  At({2023, 1, 17, 12, 0, 0});  // an inactive row waits for the next start
  // Cycle 2 runs from the 16th to the 19th, but GetEndTicks checks again only for active rows, so
  // this one keeps its old end and stays closed.
  EXPECT_EQ(m.GetEndTicks("B001"), DateTime(2023, 1, 12).Ticks());
  EXPECT_FALSE(m.IsActive("B001"));
}

TEST_F(ActivityTest, ServerClockRowsCompareInServerTime) {
  // A device ten hours ahead of UTC: locally the window has opened, by the server it has not.
  local = {2023, 1, 9, 12, 0, 0};
  utc = {2023, 1, 9, 2, 0, 0};
  // Both rows open at 05:00 on the 9th. The local clock says 12:00, which is past it, and UTC says
  // 02:00, which is not.
  nlohmann::json server = Row("A010", "2023.1.9", 3, 7, 5, 5), device = Row("A011", "2023.1.9", 3, 7, 5, 5);
  server["byServerDate"] = true;
  ActivityManager& m = Load(nlohmann::json::array({server, device}));
  EXPECT_FALSE(m.IsActive("A010"));
  EXPECT_TRUE(m.IsActive("A011"));
  // Each row keeps the clock it was given and compares its own dates by that one.
  EXPECT_EQ(m.GetConfig("A010")->m_timeNow(), utc);
}

TEST_F(ActivityTest, BadRowsAreSkippedAndTheRestLoads) {
  nlohmann::json badType = Row("A008", "2023.1.2", 3, 7);
  badType["duration"] = "three";
  // Hour 25 lies outside the day, which is what makes this row unreadable.
  nlohmann::json zeroHour = Row("E002", "2023.1.2", 3, 7, 25, 0);
  nlohmann::json noPeriod = Row("E004", "2023.1.2", -1, 0);
  // Its duration of 1 differs from the first row's 3, so the check below can tell which of the two
  // was kept.
  nlohmann::json duplicate = Row("B001", "2023.1.2", 1, 7);
  duplicate["id"] = "second";
  nlohmann::json grouped = Row("A010", "2023.1.2", 3, 7);
  grouped["group"] = 5;
  nlohmann::json groupedDuplicate = grouped;
  groupedDuplicate["group_order"] = 1;
  At({2023, 1, 10, 12, 0, 0});  // cycle 1
  // Eight of the eleven rows must be reported: the plain string, the five that cannot be read and
  // the two duplicates. Good rows stand before, between and after them, so one bad row must not
  // end the loading.
  ActivityManager& m = Load(nlohmann::json::array(
      {Row("B001", "2023.1.2", 3, 7), "not a row", badType, Row("D001", "2023.2.30", 3, 7), Row("E001", "x.1.2", 3, 7),
       zeroHour, noPeriod, duplicate, grouped, groupedDuplicate, Row("F006", "2023.1.2", 3, 7)}));
  // A row that cannot be read leaves its feature closed, not ungated.
  for (const char* id : {"A008", "D001", "E001", "E002", "E004"}) {
    EXPECT_EQ(m.GetConfig(id), nullptr) << id;
    EXPECT_FALSE(m.IsActive(id)) << id;
  }
  // The first of two rows holds; the later one took no turn in the rotation.
  EXPECT_EQ(m.GetConfig("B001")->m_config.duration, 3);
  EXPECT_EQ(m.m_groups.at(5), 1);
  // The clock is in cycle 1. Alone in its group, the row has every turn; had the duplicate
  // counted, order 0 would be closed in this odd cycle.
  EXPECT_TRUE(m.IsActive("A010"));
  EXPECT_TRUE(m.IsActive("F006"));
  EXPECT_GE(
      std::count_if(errors.begin(), errors.end(),
                    [](const std::string& e) { return e.find("ActivityConfig配置加载错误：") != std::string::npos; }),
      8);
}

TEST_F(ActivityTest, UnreadableCalendarClosesEveryDatedFeature) {
  // The texts fail at different depths: broken JSON, a top level that is not an object, and a
  // "values" that is not a list.
  for (const char* text : {"{not json", "[]", "{\"values\": 3}", "{\"values\": {}}"}) {
    assets["ActivityConfig319"] = text;
    ActivityManager& m = Make();
    SCOPED_TRACE(text);
    for (const char* id : {"A002", "A007", "B001", "D001", "F005", "F006"}) EXPECT_FALSE(m.IsActive(id)) << id;
    // The closing covers known features only. An identifier outside them is still open, as with a
    // calendar that was read.
    EXPECT_TRUE(m.IsActive("Z999"));
    EXPECT_TRUE(ErrorHas("ActivityConfig配置加载错误：ActivityConfig319"));
  }
  // An object without the list is an empty calendar.
  errors.clear();
  // A missing "values" is accepted quietly, while one of the wrong type is an error.
  assets["ActivityConfig319"] = "{}";
  EXPECT_TRUE(Make().IsActive("B001"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(ActivityTest, ShippedCalendarListsEveryFeatureAndLoadsWithoutError) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/ActivityConfig319.json");
  ASSERT_TRUE(in);
  std::stringstream ss;
  ss << in.rdbuf();
  assets["ActivityConfig319"] = ss.str();
  At({2026, 12, 29, 12, 0, 0});  // the second day of a race week
  ActivityManager& m = Make();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  for (const char* id :
       {"A007", "A008", "A010", "A011", "B001", "D001", "E001", "E002", "E003", "E004", "F002", "F005", "F006"})
    EXPECT_NE(m.GetConfig(id), nullptr) << id;
  // The two race rows take turns: one of them runs in any race window.
  EXPECT_NE(m.IsActive("A010"), m.IsActive("A011"));
  EXPECT_TRUE(m.IsActive("F005"));
}

}  // namespace
