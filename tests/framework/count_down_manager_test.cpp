/*
 * Runs CountDownManager on a virtual clock, with its list saved as JSON text in a temporary prefs
 * file for each test. Tests move time themselves, and the manager acts on ended countdowns,
 * removals and pending saves in Update, so Tick advances the clock and then updates. Relaunch
 * swaps the manager for a new one on the same file, which shows what survives a restart. Logged
 * errors are collected so that tests can count them.
 */
#include "framework/count_down_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using lk::CountDownManager;
using Type = CountDownManager::CountDownType;

namespace {

// Stands in for the plugin layer: creates and loads the manager and ticks it once per frame.
class CountDownTest : public ::testing::Test {
 protected:
  // Local time is two hours ahead of UTC, so mixing up the two clocks would shift an end time by
  // 7200 seconds.
  static constexpr int kLocalOffsetMinutes = 120;

  void SetUp() override {
    prefsPath =
        (std::filesystem::temp_directory_path() /
         ("lk_countdown_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json"))
            .string();
    // Clears what an interrupted earlier run may have left, before the prefs are pointed at that
    // path.
    RemoveFiles();
    engine::Prefs::UseFile(prefsPath);
    StartClockAtLocal(DateTime(2026, 3, 1, 12, 0, 0));
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) {
      if (l == engine::LogLevel::Error) errors.emplace_back(t);
    });
  }
  void TearDown() override {
    // The manager goes first, while the log sink, prefs and clock it worked with are still in
    // place. The sink captures this fixture, so it must be replaced before the fixture is
    // destroyed.
    mgr.reset();
    engine::Log::SetSink({});
    engine::Prefs::UseFile("");
    RemoveFiles();
    engine::Clock::Get().Reset();
  }
  void RemoveFiles() {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
      const std::string name = entry.path().string();
      // Matches by prefix, so files whose names extend the prefs path are removed too.
      if (name.rfind(prefsPath, 0) == 0) std::filesystem::remove(entry.path());
    }
  }
  static void StartClockAtLocal(DateTime local) {
    auto& clock = engine::Clock::Get();
    clock.Reset();
    // The clock takes UTC, so the offset is subtracted: local 12:00 becomes 10:00 UTC.
    clock.UseVirtual(DateTime(local.Ticks() - kLocalOffsetMinutes * TimeSpan::kTicksPerMinute, DateTimeKind::Utc),
                     kLocalOffsetMinutes);
  }
  CountDownManager& Create(bool load = true) {
    // The new manager is constructed before the old pointer is released, and a second live
    // instance throws. A test that already has a manager must therefore reset mgr first, as
    // Relaunch does.
    mgr = std::make_unique<CountDownManager>();
    if (load) mgr->Load();
    return *mgr;
  }
  void Tick(double seconds) {
    engine::Clock::Get().Advance(seconds);
    mgr->Update();
  }
  // Drops the manager as at quit and makes a new one as at the next launch, on the same store.
  CountDownManager& Relaunch() {
    mgr.reset();
    engine::Prefs::UseFile(prefsPath);
    return Create();
  }
  // The fallback tells a list that was never saved from a saved empty one, which reads
  // {"values":[]}.
  std::string Stored() const { return engine::Prefs::Get().GetString(CountDownManager::COUNT_DOWN_KKEY, "<none>"); }

  std::string prefsPath;
  std::unique_ptr<CountDownManager> mgr;
  std::vector<std::string> errors;
};

TEST_F(CountDownTest, SingleInstance) {
  auto& first = Create();
  try {
    CountDownManager second;
    FAIL() << "second construction did not throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例：CountDownManager");
  }
  // The failed construction must leave Instance on the first manager; only destroying that one
  // clears it.
  EXPECT_EQ(CountDownManager::Instance, &first);
  mgr.reset();
  EXPECT_EQ(CountDownManager::Instance, nullptr);
}

TEST_F(CountDownTest, RefusesWorkBeforeLoad) {
  auto& m = Create(false);
  // The key is checked before the loaded state: a bad key throws even now, while a good key merely
  // gets false.
  EXPECT_THROW(m.StartCountDown("Bad_Key", 10), std::runtime_error);
  try {
    m.StartCountDown("Bad_Key", 10);
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "key can not use '_' !");
  }
  EXPECT_FALSE(m.StartCountDown("Heart", 10));
  EXPECT_FALSE(m.HasCountDown("Heart", Type::Local));
  EXPECT_EQ(m.GetCountDownStandardStr("Heart", Type::Local), "00:00:00");
  EXPECT_EQ(m.GetCountDownExtendStr("Heart", TimeSpan(0, 5, 0)), "00:00:00");
  // MinValue means no such countdown. Zero could not serve, since a running countdown can have
  // exactly zero left.
  EXPECT_EQ(m.GetCountDownTimeSpan("Heart", Type::Local), TimeSpan::MinValue());
  m.Update();
  EXPECT_EQ(Stored(), "<none>");

  m.Load();
  EXPECT_THROW(m.StartCountDown("Bad_Key", 1.5), std::runtime_error);
  // This overload may start a countdown, so it refuses the same keys as StartCountDown.
  EXPECT_THROW(m.GetCountDownExtendStr("Bad_Key", TimeSpan(0, 5, 0)), std::runtime_error);
  EXPECT_EQ(m.GetCountDownTimeSpan("Missing", Type::Local), TimeSpan::MinValue());
  EXPECT_EQ(m.GetCountDownStandardStr("Missing", Type::Local), "00:00:00");
}

TEST_F(CountDownTest, RunsOutCompletesOnceAndIsSaved) {
  auto& m = Create();
  int completions = 0;
  m.OnComplete("Heart", Type::Local, [&] { ++completions; });
  ASSERT_TRUE(m.StartCountDown("Heart", 10));
  EXPECT_EQ(m.GetCountDownTimeSpan("Heart", Type::Local), TimeSpan(0, 0, 10));

  Tick(10.0);  // 12:00:10 exactly: zero remaining still runs
  EXPECT_TRUE(m.HasCountDown("Heart", Type::Local));
  EXPECT_EQ(m.GetCountDownTimeSpan("Heart", Type::Local), TimeSpan::Zero());
  EXPECT_EQ(completions, 0);
  const auto running = nlohmann::json::parse(Stored());
  ASSERT_EQ(running["values"].size(), 1u);
  EXPECT_EQ(running["values"][0]["key"], "Heart");
  EXPECT_EQ(running["values"][0]["type"], 0);
  // The end is stored as ticks of local time for a Local countdown: 12:00:00 plus 10 seconds, with
  // no UTC conversion.
  EXPECT_EQ(running["values"][0]["endTime"].get<int64_t>(), DateTime(2026, 3, 1, 12, 0, 10).Ticks());

  // At 12:00:10.1 the remaining time is below zero, which is what completes it.
  Tick(0.1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(m.HasCountDown("Heart", Type::Local));
  // 70 frames of 1/60 s make about 1.17 s, enough to pass the one-second save interval so that the
  // emptied list is written, and to show that the callback does not repeat.
  for (int i = 0; i < 70; ++i) Tick(1.0 / 60);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(nlohmann::json::parse(Stored()), nlohmann::json::parse(R"({"values":[]})"));

  // Restarted after a launch: nothing is loaded.
  auto& again = Relaunch();
  EXPECT_EQ(again.Count(), 0u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(CountDownTest, SavesAtMostOncePerSecond) {
  auto& m = Create();
  Tick(5.0);
  m.StartCountDown("A", 100);
  Tick(0.1);  // first save
  const std::string first = Stored();
  m.StartCountDown("B", 100);
  // Only 0.5 s after the first save, so B waits; the next tick brings it to 1.1 s and B is
  // written.
  Tick(0.5);
  EXPECT_EQ(Stored(), first);  // carried over
  Tick(0.6);
  EXPECT_EQ(nlohmann::json::parse(Stored())["values"].size(), 2u);
}

TEST_F(CountDownTest, LocalAndUtcAreTwoCountdowns) {
  auto& m = Create();
  std::vector<std::string> done;
  m.OnComplete("Sale", Type::Local, [&] { done.push_back("local"); });
  m.OnComplete("Sale", Type::LocalUTC, [&] { done.push_back("utc"); });
  m.StartCountDown("Sale", 60, Type::Local);
  m.StartCountDown("Sale", 30, Type::LocalUTC);
  EXPECT_EQ(m.Count(), 2u);
  // Key and type together identify a countdown. At 31 s only the 30 s UTC one has ended; the next
  // tick reaches 61 s and ends the local one.
  Tick(31);
  EXPECT_EQ(done, (std::vector<std::string>{"utc"}));
  EXPECT_TRUE(m.HasCountDown("Sale", Type::Local));
  EXPECT_FALSE(m.HasCountDown("Sale", Type::LocalUTC));
  Tick(30);
  EXPECT_EQ(done, (std::vector<std::string>{"utc", "local"}));
}

TEST_F(CountDownTest, RemainingTimeTexts) {
  auto& m = Create();
  Tick(1.0);
  // The text shows the two largest units and drops the rest: 1 day 3:20 gives "1d 3h". Under an
  // hour it turns to minutes and seconds, and a zero second unit is still shown, as in "2d 0h".
  const std::pair<TimeSpan, const char*> cases[] = {
      {TimeSpan(1, 3, 20, 0), "1d 3h"}, {TimeSpan(0, 2, 5, 0), "2h 5m"}, {TimeSpan(0, 0, 4, 7), "04:07"},
      {TimeSpan(0, 0, 0, 9), "00:09"},  {TimeSpan(2, 0, 0, 0), "2d 0h"},
  };
  int n = 0;
  for (const auto& [span, text] : cases) {
    std::string key = "K";
    // The number is joined on directly because an underscore in a key throws.
    key += std::to_string(n++);
    m.StartCountDown(key, span.TotalSeconds());
    EXPECT_EQ(m.GetCountDownStandardStr(key, Type::Local), text);
    EXPECT_EQ(m.GetCountDownExtendStr(key, Type::Local), text);
  }

  // A minutes-and-seconds text is remade at most every half second.
  m.StartCountDown("Short", 247);
  EXPECT_EQ(m.GetCountDownStandardStr("Short", Type::Local), "04:07");
  Tick(0.3);
  // 246.7 s remain, but only 0.3 s have passed since the text was made, so the old one is
  // returned. At 0.6 s it is remade from 246.4 s and reads 04:06.
  EXPECT_EQ(m.GetCountDownStandardStr("Short", Type::Local), "04:07");
  Tick(0.3);
  EXPECT_EQ(m.GetCountDownStandardStr("Short", Type::Local), "04:06");

  // A restarted countdown shows its new time at once, not the old coarse text.
  EXPECT_EQ(m.GetCountDownStandardStr("K0", Type::Local), "1d 3h");
  m.StartCountDown("K0", 30);
  EXPECT_EQ(m.GetCountDownStandardStr("K0", Type::Local), "00:30");
}

TEST_F(CountDownTest, ExtendStrStartsALocalCountdownWhenMissing) {
  auto& m = Create();
  // The span is only the starting length for a missing key. Once Gift runs, the same call just
  // reads it: 180 - 60 = 120 s, or "02:00".
  EXPECT_EQ(m.GetCountDownExtendStr("Gift", TimeSpan(0, 3, 0)), "03:00");
  EXPECT_TRUE(m.HasCountDown("Gift", Type::Local));
  Tick(60);
  EXPECT_EQ(m.GetCountDownExtendStr("Gift", TimeSpan(0, 3, 0)), "02:00");  // not restarted
}

TEST_F(CountDownTest, TodayTimeRemaining) {
  StartClockAtLocal(DateTime(2026, 3, 1, 23, 59, 30));
  auto& m = Create();
  EXPECT_EQ(m.TodayTimeRemainingSecond(), 30);
  // Minus one minute puts the manager's time at 23:58:30, so midnight moves from 30 to 90 seconds
  // away.
  m.SetAdditionalMinutes(-1);
  EXPECT_EQ(m.TodayTimeRemainingSecond(), 90);
}

TEST_F(CountDownTest, AdditionalMinutesShiftBothClocks) {
  auto& m = Create();
  int done = 0;
  m.OnComplete("Lottery", Type::Local, [&] { ++done; });
  m.OnComplete("Race", Type::LocalUTC, [&] { ++done; });
  m.StartCountDown("Lottery", 90 * 60);
  m.StartCountDown("Race", 90 * 60, Type::LocalUTC);
  Tick(40 * 60);
  EXPECT_EQ(done, 0);
  // After 40 of 90 minutes, 50 remain. Shifting by 60 puts both ends 10 minutes in the past, and
  // the following short tick completes them.
  m.SetAdditionalMinutes(60);
  Tick(0.016);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(m.Count(), 0u);
}

TEST_F(CountDownTest, EndedWhileClosedCompletesAtFirstTickAfterLoad) {
  auto& m = Create();
  Tick(2.0);
  m.StartCountDown("Balloon", 60);
  m.StartCountDown("Long", 3600);
  Tick(0.1);                          // saved
  engine::Clock::Get().Advance(120);  // the game is closed for two minutes
  auto& next = Relaunch();
  int done = 0;
  // Callbacks are not part of the stored list, so they must be registered again before the first
  // Update, or this completion would pass unheard.
  next.OnComplete("Balloon", Type::Local, [&] { ++done; });
  // Its end passed about a minute ago, yet Load keeps it so that Update can still report the
  // completion.
  EXPECT_TRUE(next.HasCountDown("Balloon", Type::Local));
  next.Update();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(next.HasCountDown("Balloon", Type::Local));
  EXPECT_TRUE(next.HasCountDown("Long", Type::Local));
  EXPECT_NEAR(next.GetCountDownTimeSpan("Long", Type::Local).TotalSeconds(), 3600 - 120.1, 1e-3);
}

TEST_F(CountDownTest, RemovalWaitsForTheNextTick) {
  auto& m = Create();
  int done = 0;
  m.OnComplete("Task", Type::Local, [&] { ++done; });
  m.StartCountDown("Task", 100);
  m.RemoveCountDown("Task", Type::Local);
  m.RemoveCountDown("Never", Type::Local);  // harmless
  // RemoveCountDown only asks for removal; the entry stays visible until the next Update, which
  // drops it without calling the completion callback.
  EXPECT_TRUE(m.HasCountDown("Task", Type::Local));
  Tick(2.0);
  EXPECT_FALSE(m.HasCountDown("Task", Type::Local));
  EXPECT_EQ(done, 0);
  EXPECT_EQ(nlohmann::json::parse(Stored())["values"].size(), 0u);
}

TEST_F(CountDownTest, RestartInsideOwnCallbackStays) {
  auto& m = Create();
  int done = 0;
  m.OnComplete("Ad", Type::Local, [&] {
    ++done;
    // This runs inside Update, while the ended "Ad" is being handled. Clearing away the ended
    // entry must not take the new one under the same key with it.
    m.StartCountDown("Ad", 30);
  });
  m.StartCountDown("Ad", 1);
  Tick(1.5);
  EXPECT_EQ(done, 1);
  ASSERT_TRUE(m.HasCountDown("Ad", Type::Local));
  EXPECT_NEAR(m.GetCountDownTimeSpan("Ad", Type::Local).TotalSeconds(), 30, 1e-3);
  EXPECT_EQ(nlohmann::json::parse(Stored())["values"].size(), 1u);
  // The callback stays registered after firing, so one OnComplete serves each later run of the
  // key.
  Tick(31);  // the restarted countdown ends and calls back again
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(m.HasCountDown("Ad", Type::Local));
}

TEST_F(CountDownTest, CallbackThatRemovesAnotherEndedCountdownLeavesNoneBehind) {
  auto& m = Create();
  m.OnComplete("A", Type::Local, [&] { m.RemoveCountDown("B", Type::Local); });
  m.StartCountDown("A", 1);
  m.StartCountDown("B", 1);
  // Both ended at 1 s, so this one tick handles them together, and A's callback asks for B's
  // removal during that pass. An entry due to go for two reasons must still go without trouble.
  Tick(1.5);
  EXPECT_FALSE(m.HasCountDown("A", Type::Local));
  EXPECT_FALSE(m.HasCountDown("B", Type::Local));
}

// Decision: Load clears the stored text and its refresh mark, which belong to the engine clock of
// the run that wrote them.
TEST_F(CountDownTest, LoadDropsTextsOfTheEarlierRun) {
  const int64_t end = DateTime(2026, 3, 1, 12, 5, 0).Ticks();
  // The stored mark 99999.0 lies far ahead of a new run's clock, so if it were kept the text would
  // not look due for renewal and "9d 9h" would be shown. The real remainder is 12:05 minus 12:00,
  // or "05:00".
  engine::Prefs::Get().SetString("CountDownString",
                                 R"({"values":[{"key":"Old","endTime":)" + std::to_string(end) +
                                     R"(,"type":0,"cacheTimeString":"9d 9h","lastChangeTime":99999.0}]})");
  auto& m = Create();
  m.Update();
  EXPECT_EQ(m.GetCountDownStandardStr("Old", Type::Local), "05:00");
  EXPECT_TRUE(errors.empty());
}

TEST_F(CountDownTest, UnreadableStoredListIsKeptAsideAndRewritten) {
  // Cut off in mid-object, so the whole text fails to parse. Load logs one error, copies the text
  // to a second key before a save can overwrite it, and still counts as done, so countdowns can
  // start.
  const std::string bad = "{\"values\":[{\"key\":\"Heart\",";
  engine::Prefs::Get().SetString("CountDownString", bad);
  auto& m = Create();
  EXPECT_FALSE(m.NeedInit());
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(engine::Prefs::Get().GetString("CountDownString_Bad"), bad);
  EXPECT_TRUE(m.StartCountDown("Heart", 100));
  Tick(1.5);
  EXPECT_EQ(nlohmann::json::parse(Stored())["values"].size(), 1u);
}

TEST_F(CountDownTest, RepeatedOrBrokenItemsAreDroppedFirstKept) {
  const int64_t t1 = DateTime(2026, 3, 1, 13, 0, 0).Ticks();
  const int64_t t2 = DateTime(2026, 3, 1, 14, 0, 0).Ticks();
  // Six items, two kept. The second A of type 0 repeats a key and type already read, while the A
  // of type 1 is a separate countdown. B has no endTime, C's is not a number, and D's type 7 is
  // not accepted. Each of the four dropped items logs one error.
  const std::string text = R"({"values":[)"
                           R"({"key":"A","endTime":)" +
                           std::to_string(t1) +
                           R"(,"type":0},)"
                           R"({"key":"A","endTime":)" +
                           std::to_string(t2) +
                           R"(,"type":0},)"
                           R"({"key":"A","endTime":)" +
                           std::to_string(t2) +
                           R"(,"type":1},)"
                           R"({"key":"B","type":0},)"
                           R"({"key":"C","endTime":"soon","type":0},)"
                           R"({"key":"D","endTime":)" +
                           std::to_string(t1) + R"(,"type":7}]})";
  engine::Prefs::Get().SetString("CountDownString", text);
  auto& m = Create();
  EXPECT_FALSE(m.NeedInit());
  EXPECT_EQ(errors.size(), 4u);
  EXPECT_EQ(m.Count(), 2u);
  // One hour is left to 13:00, so the first A won; the repeated one would give two hours.
  EXPECT_EQ(m.GetCountDownTimeSpan("A", Type::Local), TimeSpan(1, 0, 0));
  EXPECT_TRUE(m.HasCountDown("A", Type::LocalUTC));
  EXPECT_FALSE(m.HasCountDown("B", Type::Local));
  // One bad item is enough to keep the whole original text aside, including the items that were
  // read.
  EXPECT_EQ(engine::Prefs::Get().GetString("CountDownString_Bad"), text);

  Tick(1.5);  // the next save rewrites the stored list from what was readable
  const auto stored = nlohmann::json::parse(Stored());
  ASSERT_EQ(stored["values"].size(), 2u);
  EXPECT_EQ(stored["values"][0]["endTime"].get<int64_t>(), t1);
  EXPECT_EQ(stored["values"][1]["type"], 1);
}

}  // namespace
