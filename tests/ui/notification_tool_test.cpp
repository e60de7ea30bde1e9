// Arming the heart reminder by the hour window, sending it on focus loss for the minutes still
// left, the daily opened-from reports and the desktop notification service's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/private_data_dir.h"
#include "engine/behaviour.h"
#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/host.h"
#include "engine/local_notifications.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/save_file.h"
#include "framework/app.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/localization_manager.h"
#include "framework/text_asset_source.h"
#include "ui/notification_tool.h"

using lk::NotificationTool;

namespace {

// Stands in for the remote flags with a map that belongs to the fixture, so a test can change a
// flag in the middle of a run and the next read sees it.
class FlagDouble : public lk::CloudFlagInterface {
 public:
  // Not owned, and it must be set before the first GetIntFlag. The fixture drops this object in
  // TearDown, before its map goes away.
  std::map<std::string, int32_t, std::less<>>* values;
  void LoadServerFlag(std::string_view) override {}
  void SetLoadCondition(std::function<bool()>) override {}
  int32_t GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
  int32_t GetIntFlag(std::string_view key, int32_t def) override {
    // A missing key gives the caller's default, which is 0 for the one-argument form, so an empty
    // map means every switch is off.
    auto it = values->find(key);
    return it == values->end() ? def : it->second;
  }
  std::string GetStringFlag(std::string_view) override { return ""; }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return true; }
  void Update() override {}
  void ClearCache() override {}
  void OnComplete(std::function<void()>) override {}
};

// Two clocks are in play. The tool's TimeNow reads now_, which the tests move with At, while the
// fire times of sent notifications are measured against the engine clock. A test can therefore
// move the tool's time of day without touching the clock used for scheduling.
class NotificationToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = data_.Open("lk_notify_", engine::DateTime(2026, 3, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    engine::Log::SetSink([this](engine::LogLevel, std::string_view t) { lines_.emplace_back(t); });
    engine::BehaviourSystem::Reset();
    engine::LocalNotifications::Get().Reset();
    lk::DB::Init();
    lk::App::LastLoginDay = engine::Clock::Get().Now().DayOfYear();
    // ResetStatics also puts TimeNow back, so the hooks below have to be assigned after it.
    NotificationTool::ResetStatics();
    NotificationTool::TimeNow = [this] { return now_; };
    NotificationTool::GALogEvent = [this](std::string_view e) { ga_.emplace_back(e); };
    NotificationTool::AppAnalyticsLogEvent = [this](std::string_view e) { app_.emplace_back(e); };
    auto flags = std::make_unique<FlagDouble>();
    flags->values = &flags_;
    lk::CloudFlag::m_instance = std::move(flags);
    lk::LocalizationManager::Reset();
    lk::TextAssetSource::Install([](std::string_view name) -> std::optional<lk::TextAsset> {
      if (name != "English") return std::nullopt;
      return lk::TextAsset{"English", R"({"LocalizationItems":[
        {"Key":"HeartNotification_Title","Value":"Hearts full"},
        {"Key":"HeartNotification_Content","Value":"Come back"},
        {"Key":"RewardNotification_Title","Value":"Reward"},
        {"Key":"RewardNotification_Content","Value":"Collect it"}]})"};
    });
    // Loading comes after the source is installed, because the table is read through it. The
    // notification titles and texts checked below come from this table.
    lk::LocalizationManager::Load();
  }
  void TearDown() override {
    engine::Scene::Main().Clear();
    engine::BehaviourSystem::Reset();
    // The hooks capture this fixture, so they are cleared here, before it is destroyed. The flag
    // object goes next for the same reason: it points at flags_.
    NotificationTool::ResetStatics();
    lk::CloudFlag::m_instance.reset();
    lk::TextAssetSource::Install(nullptr);
    lk::LocalizationManager::Reset();
    engine::LocalNotifications::Get().Reset();
    lk::DB::File().Clear();
    data_.Close();
    // The sink writes into lines_, so it has to go before the fixture does. Removing it last keeps
    // messages logged during the teardown itself.
    engine::Log::SetSink({});
  }
  void At(int hour, int minute = 0) { now_ = engine::DateTime(2026, 3, 1, hour, minute, 0); }
  // The tool in the scene, started by the first frame.
  NotificationTool* MakeTool() {
    engine::GameObject* g = engine::Scene::Main().Create("NotificationTool");
    auto* tool = g->AddComponent<NotificationTool>();
    // The first update runs the tool's start, which sets m_init, looks at the opened-from tag and
    // disarms any reminder. Tests therefore set the tag before this call and arm after it.
    engine::BehaviourSystem::Update();
    EXPECT_TRUE(tool->m_init);
    return tool;
  }
  const std::vector<engine::LocalNotification>& Sent() const { return engine::LocalNotifications::Get().Scheduled(); }
  int Count(const std::string& needle) const {
    int n = 0;
    // Counts the log lines that contain the text, not the occurrences: a line holding it twice
    // still adds one.
    for (auto& l : lines_) n += l.find(needle) != std::string::npos;
    return n;
  }
  double MinutesAhead(const engine::LocalNotification& n) const {
    return (n.fireTimeUtc - engine::Clock::Get().UtcNow()).TotalMinutes();
  }

  lk_test::PrivateDataDir data_;
  std::filesystem::path dir_;
  engine::DateTime now_ = engine::DateTime(2026, 3, 1, 9, 0, 0);
  std::vector<std::string> lines_, ga_, app_;
  std::map<std::string, int32_t, std::less<>> flags_;
};

TEST_F(NotificationToolTest, ArmingKeepsToTheDaytimeWindow) {
  struct Case {
    int hour, minute, minutes;
    int armed;  // 0: disarmed, whatever was armed before
  };
  // What decides is the time the reminder would fall due, not the time of the call. Waits under 60
  // minutes are raised to 60 first, so the last row is due at 10:00 and is accepted, while 09:30
  // and 22:00 are refused and 21:59 still passes.
  const Case cases[] = {
      {8, 0, 90, 0},     // 09:30
      {9, 0, 90, 90},    // 10:30
      {9, 30, 15, 60},   // at least an hour: 10:30
      {20, 59, 60, 60},  // 21:59
      {21, 0, 60, 0},    // 22:00
      {9, 0, 0, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + " +" + std::to_string(c.minutes));
    At(9);
    // Arming first makes a refusal visible: a refused call has to clear the 120 minutes, not
    // merely leave them alone.
    NotificationTool::SetHeartMaxMinutes(120);  // an earlier arming, due at 11:00
    ASSERT_EQ(NotificationTool::heartMaxMinutes, 120);
    At(c.hour, c.minute);
    NotificationTool::SetHeartMaxMinutes(c.minutes);
    EXPECT_EQ(NotificationTool::heartMaxMinutes, c.armed);
    EXPECT_EQ(NotificationTool::heartFullTime.has_value(), c.armed != 0);
  }
}

TEST_F(NotificationToolTest, AnArmingOutsideTheWindowLeavesNoStaleReminder) {
  NotificationTool* tool = MakeTool();
  At(19);
  NotificationTool::SetHeartMaxMinutes(120);  // full at 21:00
  At(19, 30);
  // If this call were only ignored, the 21:00 arming would survive and leaving at 19:40 would
  // announce full hearts 80 minutes ahead, an hour and a half too early.
  NotificationTool::SetHeartMaxMinutes(180);  // another heart used: now full at 22:30
  At(19, 40);
  tool->OnApplicationFocus(false);
  EXPECT_TRUE(Sent().empty()) << "not a reminder for 21:00";
}

TEST_F(NotificationToolTest, RemoteSwitchBlocksArmingButNotWhatIsArmed) {
  NotificationTool* tool = MakeTool();
  At(9);
  NotificationTool::SetHeartMaxMinutes(90);
  flags_["ForceCloseNotification"] = 1;
  // With the switch on, the call returns without touching anything, so the earlier 90 minutes stay
  // armed. This differs from a time outside the window, which disarms.
  NotificationTool::SetHeartMaxMinutes(120);
  EXPECT_EQ(NotificationTool::heartMaxMinutes, 90);
  // Sending does not look at the switch, so what was armed before it was turned on still goes out.
  tool->OnApplicationFocus(false);
  ASSERT_EQ(Sent().size(), 1u);
  // A fresh run with the switch on arms nothing.
  NotificationTool::ResetStatics();
  // ResetStatics dropped the hook, so it is set again; the time is still 09:00, when 90 minutes
  // would normally arm.
  NotificationTool::TimeNow = [this] { return now_; };
  NotificationTool::SetHeartMaxMinutes(90);
  EXPECT_EQ(NotificationTool::heartMaxMinutes, 0);
}

TEST_F(NotificationToolTest, FocusLossSendsTheHeartReminderForTheMinutesLeft) {
  NotificationTool* tool = MakeTool();
  At(9);
  NotificationTool::SetHeartMaxMinutes(90);
  At(9, 20);
  // Pausing the host reaches the tool as a loss of focus, so this covers the subscription as well
  // as the handler.
  engine::Host::Get().Pause(true);
  ASSERT_EQ(Sent().size(), 1u);
  const auto& n = Sent()[0];
  EXPECT_EQ(n.title, "Hearts full");
  EXPECT_EQ(n.text, "Come back");
  EXPECT_EQ(n.largeIcon, "iconheart");
  EXPECT_EQ(n.smallIcon, "");
  EXPECT_EQ(n.openTag, "OpenFromHeart");
  // Armed for 90 minutes at 09:00 and left at 09:20, so 70 remain.
  EXPECT_NEAR(MinutesAhead(n), 70, 1e-6);
  // The log text is matched literally, spelling included, so the message and this string have to
  // change together.
  EXPECT_EQ(Count("<NotifacationTool>---[0]---Send notification70"), 1);
  // Sending does not disarm; that happens when focus comes back.
  EXPECT_EQ(NotificationTool::heartMaxMinutes, 90);
  (void)tool;
}

TEST_F(NotificationToolTest, PartialMinutesRoundUpAndPastDueSendsNothing) {
  NotificationTool* tool = MakeTool();
  At(9);
  NotificationTool::SetHeartMaxMinutes(90);
  // 69.5 minutes are left at this point, and they are rounded up to 70 so that the reminder does
  // not arrive before the hearts are full.
  now_ = engine::DateTime(2026, 3, 1, 9, 20, 30);
  tool->OnApplicationFocus(false);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_NEAR(MinutesAhead(Sent()[0]), 70, 1e-6);
  // Left again after the hearts were full: nothing more.
  At(10, 30);
  // At 10:30 nothing is left and at 11:00 the count is 30 minutes overdue. Neither may send, so
  // the total stays at the one from 09:20.
  tool->OnApplicationFocus(false);
  At(11);
  tool->OnApplicationFocus(false);
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(NotificationToolTest, FocusGainDisarmsSoASecondLeaveSendsNothing) {
  NotificationTool* tool = MakeTool();
  At(9);
  NotificationTool::SetHeartMaxMinutes(90);
  engine::Host::Get().Pause(true);
  engine::Host::Get().Pause(false);
  EXPECT_EQ(NotificationTool::heartMaxMinutes, 0);
  engine::Host::Get().Pause(true);
  EXPECT_EQ(Sent().size(), 1u);
  // A destroyed tool no longer listens.
  engine::Scene::Main().DestroyImmediate(tool->gameObject());
  // Arming is static and works without a tool in the scene, so only the removed subscription keeps
  // the next pause from sending.
  NotificationTool::SetHeartMaxMinutes(90);
  engine::Host::Get().Pause(true);
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(NotificationToolTest, FocusBeforeStartIsIgnored) {
  engine::GameObject* g = engine::Scene::Main().Create("NotificationTool");
  auto* tool = g->AddComponent<NotificationTool>();
  At(9);
  NotificationTool::SetHeartMaxMinutes(90);
  // The object exists but no update has run, so m_init is still false and the loss of focus has to
  // be ignored even though a reminder is armed.
  tool->OnApplicationFocus(false);
  EXPECT_TRUE(Sent().empty());
  // Starting disarms.
  engine::BehaviourSystem::Update();
  EXPECT_EQ(NotificationTool::heartMaxMinutes, 0);
}

TEST_F(NotificationToolTest, OpenedFromANotificationIsReportedOncePerDay) {
  struct Case {
    const char* tag;
    std::vector<std::string> ga, app;
  };
  // The two services take different separators, a colon for one and an underscore for the other.
  // The test and repeat tags are logged but never reported to either.
  const Case cases[] = {
      {"OpenFromHeart", {"Notification:OpenFromHeart"}, {"Notification_OpenFromHeart"}},
      {"OpenFromReward", {"Notification:OpenFromReward"}, {"Notification_OpenFromReward"}},
      {"OpenFromTest", {}, {}},
      {"OpenFromRepeat", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    ga_.clear();
    app_.clear();
    // This key remembers what was already reported today. Removing it lets each case begin as on a
    // new day.
    lk::DB::DeleteKey("EveryDayFlag");
    engine::LocalNotifications::Get().SetOpenedFromTag(c.tag);
    NotificationTool* tool = MakeTool();
    engine::Host::Get().Pause(true);
    engine::Host::Get().Pause(false);
    EXPECT_EQ(ga_, c.ga);
    EXPECT_EQ(app_, c.app);
    // One line comes from the start and one from the return to focus. The second proves the tag
    // was looked at again, so the single event above is due to the daily mark.
    EXPECT_GE(Count(c.tag), 2);
    // Without this the tool would still be listening and would answer the next case's pause too.
    engine::Scene::Main().DestroyImmediate(tool->gameObject());
  }
}

TEST_F(NotificationToolTest, EmptyTagLogsNullStr) {
  NotificationTool* tool = MakeTool();
  // The start itself passes the empty tag on, which accounts for the first line; the direct call
  // below adds the second.
  EXPECT_EQ(Count("Null Str."), 1);
  tool->OnAnalysis("");
  EXPECT_EQ(Count("Null Str."), 2);
  EXPECT_TRUE(ga_.empty());
}

TEST_F(NotificationToolTest, TestRewardAndRepeatingNotifications) {
  NotificationTool* tool = MakeTool();
  NotificationTool::SendTestNotification();
  EXPECT_EQ(Count("Send test notification success!"), 1);
  tool->SendRewardNotification(45);
  tool->SendRepeatNotification(10);
  ASSERT_EQ(Sent().size(), 3u);
  EXPECT_NEAR((Sent()[0].fireTimeUtc - engine::Clock::Get().UtcNow()).TotalSeconds(), 30, 1e-6);
  EXPECT_EQ(Sent()[0].openTag, "OpenFromTest");
  EXPECT_EQ(Sent()[0].largeIcon, "iconheart");
  // The test notification borrows the reward title while using the heart icon.
  EXPECT_EQ(Sent()[0].title, "Reward");
  EXPECT_EQ(Sent()[1].largeIcon, "iconreward");
  EXPECT_EQ(Sent()[1].openTag, "OpenFromReward");
  EXPECT_NEAR(MinutesAhead(Sent()[1]), 45, 1e-6);
  // The repeating notification uses fixed text, not the localization table. With an argument of 10
  // its interval comes out as 30 seconds.
  EXPECT_EQ(Sent()[2].title, "Game Title");
  EXPECT_EQ(Sent()[2].text, "Repeat Notification");
  EXPECT_EQ(Sent()[2].largeIcon, "");
  EXPECT_NEAR(Sent()[2].repeatInterval.TotalSeconds(), 30, 1e-6);
  // Written to the data folder for anyone to read, by the writer thread.
  engine::DurableFile::FlushWrites();
  std::ifstream f(engine::LocalNotifications::FilePath());
  std::stringstream ss;
  ss << f.rdbuf();
  auto doc = nlohmann::json::parse(ss.str());
  ASSERT_EQ(doc["notifications"].size(), 3u);
  EXPECT_EQ(doc["notifications"][1]["openTag"], "OpenFromReward");
  // One such line is expected for each notification scheduled. The success message of the test
  // notification does not contain this phrase and is not counted.
  EXPECT_EQ(Count("local notification"), 3);
}

}  // namespace
