// The event analytics over a recording SDK facade: the start gates, the sticky sampling draw, the
// batched player properties, the super properties, the purchase, advert and login hooks, the
// once-only events and the names sent exactly as the collector expects them.
#include <gtest/gtest.h>

#include "analytics_fixture.h"
#include "framework/db.h"

namespace {

using lk::MergeEventAnalytics;
using lk_test::AnalyticsTest;

// Configure sets the project id and the collector address and starts nothing, so a test can still
// change the settings and the facts before it calls InitSDK.
class EventAnalytics : public AnalyticsTest {
 protected:
  void Configure(std::string appId = "project-7") {
    Settings().APPID_Android = std::move(appId);
    Settings().SERVER = "http://collector.invalid/sync";
  }
};

// One launch to try, with `starts` as the expected outcome. The name goes into the trace, so a
// failure tells which row it came from.
struct GateCase {
  const char* name;
  std::string appId;
  bool switchOn;
  bool developMode;
  int64_t project;
  int32_t language;
  bool starts;
};

// Each of the first three rows closes one gate: an id made of spaces, the switch, developer mode.
// The last three show that project and language are judged together: language 2 starts project 351
// but not project 305, while project 305 does start with language 0.
TEST_F(EventAnalytics, StartGates) {
  const GateCase cases[] = {
      {"blank project id", "  ", true, false, 319, 0, false},
      {"switch off", "p", false, false, 319, 0, false},
      {"developer mode", "p", true, true, 319, 0, false},
      {"project 351 in French", "p", true, false, 351, 2, true},
      {"project 305 in French", "p", true, false, 305, 2, false},
      {"project 305 in English", "p", true, false, 305, 0, true},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The developer mode row leaves its mark in the database and ResetAnalytics does not remove
    // it. Without this deletion, rows after it would be refused because of the mark and not
    // because of their own values.
    lk::DB::DeleteKey(MergeEventAnalytics::kDevKey);
    ResetAnalytics();
    Configure(c.appId);
    facts->analyticsOn = c.switchOn;
    facts->developMode = c.developMode;
    facts->project = c.project;
    facts->language = c.language;
    MergeEventAnalytics::InitSDK();
    EXPECT_EQ(sdk->started, c.starts);
    // The hooks follow the start: one registration when the SDK starts, none when a gate refuses
    // it.
    EXPECT_EQ(facts->hooks, c.starts ? 1 : 0);
    if (c.starts) {
      EXPECT_EQ(sdk->appId, "p");
      EXPECT_EQ(sdk->server, "http://collector.invalid/sync");
      EXPECT_EQ(sdk->zone, 120);
      EXPECT_EQ(sdk->autoFlags, 35);
      EXPECT_TRUE(sdk->super);
    }
  }
}

TEST_F(EventAnalytics, ADeveloperLaunchMarksTheDeviceAndLaterNormalLaunchesNeverStart) {
  Configure();
  facts->developMode = true;
  MergeEventAnalytics::InitSDK();
  EXPECT_EQ(lk::DB::GetInt(MergeEventAnalytics::kDevKey, 0), 1);
  // The size is asserted before the elements are read, because indexing a shorter list would be
  // undefined. It also shows that the IsDev property is not sent by InitSDK itself.
  ASSERT_EQ(sdk->calls.size(), 2u);
  EXPECT_EQ(sdk->calls[0].kind, "flush");
  EXPECT_EQ(sdk->calls[1].kind, "stop");
  // Player properties wait for the next Update, so the mark reaches the collector only after this
  // call.
  MergeEventAnalytics::Update();
  ASSERT_EQ(sdk->Of("user_set").size(), 1u);
  EXPECT_EQ(sdk->Of("user_set")[0].properties, (nlohmann::ordered_json{{"IsDev", true}}));

  // The stored mark survives the reset, and nothing sets developMode again, so the mark alone has
  // to refuse this launch. The empty call list shows that flush, stop and IsDev are not repeated
  // either.
  ResetAnalytics();
  Configure();
  MergeEventAnalytics::InitSDK();
  EXPECT_FALSE(sdk->started);
  EXPECT_TRUE(sdk->calls.empty()) << "the device is marked once";
}

TEST_F(EventAnalytics, TheLogSwitchFollowsTheDeveloperSwitch) {
  Configure();
  facts->showLog = true;
  MergeEventAnalytics::InitSDK();
  EXPECT_TRUE(sdk->log);
}

// A draw passes when it is below the percentage, so 99 would fail for every percentage up to 99.
// It passes here with the settings untouched, and the answer is stored as 1.
TEST_F(EventAnalytics, WithTheDefaultsEveryPlayerIsTracked) {
  Configure();
  facts->draws = {99};
  EXPECT_TRUE(MergeEventAnalytics::CheckSampling());
  EXPECT_EQ(lk::DB::GetInt(MergeEventAnalytics::kSamplingKey, -1), 1);
}

TEST_F(EventAnalytics, TheSamplingDrawIsStoredOnceAndNeverRedrawn) {
  Configure();
  Settings().samplingVersion = 10000;
  Settings().percent = 30;
  facts->firstVersion = 10203;
  // Two draws are prepared but one may be used. The 30 is compared with a percentage of 30 and
  // fails; the 0 would pass, so drawing again would turn the stored answer around.
  facts->draws = {30, 0};
  EXPECT_FALSE(MergeEventAnalytics::CheckSampling()) << "30 is not below 30";
  EXPECT_EQ(lk::DB::GetInt(MergeEventAnalytics::kSamplingKey, -1), 0);
  // With a percentage of 100 a fresh draw of 0 would be accepted, so the refusal below can come
  // only from the stored 0.
  Settings().percent = 100;
  Settings().samplingVersion = 99999999;
  MergeEventAnalytics::InitSDK();
  EXPECT_FALSE(sdk->started) << "a stored draw outlives a change of the settings";
  EXPECT_EQ(facts->draws.size(), 1u) << "nothing was drawn again";

  // The opposite direction: a stored 1 keeps the player in although no draw is below a percentage
  // of 0.
  lk::DB::SetInt(MergeEventAnalytics::kSamplingKey, 1);
  Settings().percent = 0;
  EXPECT_TRUE(MergeEventAnalytics::CheckSampling());
}

// The level is set to 5 and then to 6, with the room count in between. The second write replaces
// the value but keeps the place of the first, and this matters because ordered_json compares the
// order of its keys too.
TEST_F(EventAnalytics, PropertiesOfAFrameGoOutInOneCallWithTheLastValue) {
  MergeEventAnalytics::SetUser_curr_level(5);
  MergeEventAnalytics::SetUser_total_room(2);
  MergeEventAnalytics::SetUser_curr_level(6);
  MergeEventAnalytics::Update();
  ASSERT_EQ(sdk->Of("user_set").size(), 1u);
  EXPECT_EQ(sdk->Of("user_set")[0].properties, (nlohmann::ordered_json{{"curr_level", 6}, {"total_room", 2}}));
  MergeEventAnalytics::Update();
  EXPECT_EQ(sdk->calls.size(), 1u) << "a frame with nothing pending makes no call";
}

// No Update is called here: unlike the other player properties, this one does not wait for the end
// of the frame.
TEST_F(EventAnalytics, TheFirstPayTimeGoesThroughSetOnceAtOnce) {
  MergeEventAnalytics::SetUser_first_pay_time("2026-03-01 12:00:00.000");
  ASSERT_EQ(sdk->calls.size(), 1u);
  EXPECT_EQ(sdk->calls[0].kind, "user_set_once");
  EXPECT_EQ(sdk->calls[0].properties["first_pay_time"], "2026-03-01 12:00:00.000");
}

// The number holds two decimal digits for each of the last two parts: 10203 is 1 * 10000 + 2 * 100
// + 3. Leading zeros are dropped, so 40000 gives "4.0.0", and the first part may have two digits
// as in 123456.
TEST_F(EventAnalytics, VersionTexts) {
  const std::pair<int32_t, const char*> cases[] = {
      {10203, "1.2.3"}, {40000, "4.0.0"}, {123456, "12.34.56"}, {0, "0.0.0"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(MergeEventAnalytics::ConvertToVersionString(number), text);
}

TEST_F(EventAnalytics, SuperPropertiesInTheirOrderWithTheEnergyStateOnlyWhenItsSourceExists) {
  MergeEventAnalytics analytics;
  facts->totalPay = 4.99f;
  facts->purchaseCount = 1;
  facts->room = 3;
  // The keys are read back by iteration, since the expected list fixes their order as well as
  // their presence. The energy state must come last, which back() checks further down.
  auto props = analytics.GetDynamicSuperProperties();
  std::vector<std::string> keys;
  for (auto it = props.begin(); it != props.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"curr_pay", "pay_times", "curr_level", "curr_energy", "curr_coin",
                                            "curr_stars", "curr_diamond", "curr_roomIndex"}));
  EXPECT_EQ(props["curr_roomIndex"], 3);
  facts->energyState = true;
  props = analytics.GetDynamicSuperProperties();
  EXPECT_EQ(props.back(), true);
  EXPECT_TRUE(props.contains("curr_energy_state"));
}

TEST_F(EventAnalytics, APurchaseIsSentOnlyForACompletedOrder) {
  using S = lk::PurchaseManager::OrderState;
  for (S state : {S::None, S::Waiting, S::Cancel, S::Error, S::ServerValidateFaile}) {
    lk::PurchaseManager::PurchaseOrder order;
    order.state = state;
    MergeEventAnalytics::OnBuyAnalytics(order, "");
  }
  // Player properties would still be pending at this point. Without this Update the empty call
  // list would not prove that an unfinished order queued none.
  MergeEventAnalytics::Update();
  EXPECT_TRUE(sdk->calls.empty());

  struct Case {
    int32_t countAfter;
    bool first;
  };
  // The purchase count already includes the order being reported, so a count of 1 means the first
  // purchase and 2 a repeated one.
  for (const Case c : {Case{1, true}, Case{2, false}}) {
    sdk->calls.clear();
    facts->purchaseCount = c.countAfter;
    facts->totalPay = 9.98f;
    lk::PurchaseManager::PurchaseOrder order;
    order.state = S::Complete;
    order.title = "diamond_pack_1";
    order.price = 4.99f;
    MergeEventAnalytics::OnBuyAnalytics(order, "receipt");
    MergeEventAnalytics::Update();
    const auto purchase = sdk->Events("Purchase");
    ASSERT_EQ(purchase.size(), 1u);
    EXPECT_EQ(purchase[0].properties["goods_id"], "diamond_pack_1");
    EXPECT_EQ(purchase[0].properties["if_first"], c.first);
    EXPECT_FLOAT_EQ(purchase[0].properties["pay_amount"].get<float>(), 4.99f);
    EXPECT_EQ(purchase[0].properties["pay_currency"], "USD");
    // The first pay time is sent for the second purchase too. Keeping the earliest value is left
    // to the set-once call, not decided by the hook.
    ASSERT_EQ(sdk->Of("user_set_once").size(), 1u);
    EXPECT_TRUE(sdk->Of("user_set_once")[0].properties.contains("first_pay_time"));
    const auto set = sdk->Of("user_set");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_TRUE(set[0].properties.contains("last_pay_time"));
    // The total comes from the player's running sum of 9.98, not from the order's own price of
    // 4.99.
    EXPECT_FLOAT_EQ(set[0].properties["total_pay"].get<float>(), 9.98f);
  }
}

// The other three advert types must neither raise the counter nor send an event. For the video,
// the network name is passed in but is not among the event's parameters, and 0.25 is exact in
// binary, so plain equality works.
TEST_F(EventAnalytics, OnlyARewardedVideoCountsAndSendsTheAdvertReward) {
  for (lk::AdType t : {lk::AdType::Insert, lk::AdType::Banner, lk::AdType::Native})
    MergeEventAnalytics::OnCompleteShowAds(t, "OpenGift", 0.5, "net");
  EXPECT_EQ(facts->adsCount, 0);
  EXPECT_TRUE(sdk->calls.empty());
  MergeEventAnalytics::OnCompleteShowAds(lk::AdType::Video, "OpenGift", 0.25, "net");
  EXPECT_EQ(facts->adsCount, 1);
  ASSERT_EQ(sdk->Events("ads_reward").size(), 1u);
  EXPECT_EQ(sdk->Events("ads_reward")[0].properties,
            (nlohmann::ordered_json{{"ads_type", "OpenGift"}, {"revenue", 0.25}}));
}

TEST_F(EventAnalytics, TheLoginSendsRegisterOnAFreshInstallThenLoginAndTheProperties) {
  for (bool fresh : {true, false}) {
    SCOPED_TRACE(fresh);
    sdk->calls.clear();
    facts->freshInstall = fresh;
    // The registration day is stored as ticks and comes out as text with milliseconds, which is
    // why the expected value ends in ".000".
    lk::DB::SetLong("RegDay", engine::DateTime(2026, 2, 1, 8, 30, 0, 0).Ticks());
    lk::DB::SetInt("TotalFinishTask", 12);
    MergeEventAnalytics::OnLogin();
    MergeEventAnalytics::Update();
    std::vector<std::string> names;
    for (const auto& e : sdk->Events()) names.push_back(e.name);
    EXPECT_EQ(names, (fresh ? std::vector<std::string>{"register", "login"} : std::vector<std::string>{"login"}));
    const auto login = sdk->Events("login")[0].properties;
    EXPECT_EQ(login["is_first"], fresh);
    EXPECT_EQ(login["last_login_time"], MergeEventAnalytics::NowText());
    const auto set = sdk->Of("user_set");
    ASSERT_EQ(set.size(), 1u);
    const auto& p = set[0].properties;
    EXPECT_EQ(p["register_time"], "2026-02-01 08:30:00.000");
    EXPECT_EQ(p["register_version"], "1.2.3");
    EXPECT_EQ(p["device_id"], "device-1");
    EXPECT_EQ(p["total_complete_tasks"], 12);
    EXPECT_EQ(p["total_room"], 1);
    // The count catches a property that was added or lost without a check of its own; the dump in
    // the message shows which one.
    EXPECT_EQ(p.size(), 26u) << p.dump();
  }
}

// The second round of the outer loop must add nothing. For merges, six calls give four events
// numbered 1 to 4, and the stored counter stops at 4 instead of growing to 6.
TEST_F(EventAnalytics, OnceOnlyEventsAndTheFirstFourMerges) {
  for (int i = 0; i < 2; ++i) {
    MergeEventAnalytics::Track_first_build();
    MergeEventAnalytics::Track_first_enter_map();
    MergeEventAnalytics::Track_first_click_enter();
    MergeEventAnalytics::Track_first_click_deco();
  }
  for (const char* name : {"first_build", "first_enter_map", "first_click_enter", "first_click_deco"})
    EXPECT_EQ(sdk->Events(name).size(), 1u) << name;
  for (int i = 0; i < 6; ++i) MergeEventAnalytics::Track_first_merge();
  const auto merges = sdk->Events("first_merge");
  ASSERT_EQ(merges.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(merges[i].properties["times"], i + 1);
  EXPECT_EQ(lk::DB::GetInt("Track_first_merge", 0), 4);
}

TEST_F(EventAnalytics, EventNamesAndParametersAreSentAsTheCollectorKnowsThem) {
  // Every fact has a different value, so two parameters that were swapped would show up in the
  // comparison.
  facts->heartTotals = {10, 20, 30, 40};
  facts->freeDiamond = 5;
  facts->spendDiamond = 6;
  facts->adsCount = 7;
  MergeEventAnalytics::Track_LevelUp(4);
  MergeEventAnalytics::Track_app_start();
  MergeEventAnalytics::Track_app_end(33);
  MergeEventAnalytics::Track_task_finish(101);
  MergeEventAnalytics::Track_logout(90);
  MergeEventAnalytics::Track_Unlock_storage_space(3, "(1,2)");
  const auto level = sdk->Events("level_up")[0].properties;
  // The keys are compared letter for letter, "total_spend_enery" included. Correcting a spelling
  // on the sending side breaks this test and starts a different parameter at the collector.
  EXPECT_EQ(level, (nlohmann::ordered_json{{"level", 4},
                                           {"total_get_energy", 10},
                                           {"total_spend_enery", 20},
                                           {"total_buy_energy", 30},
                                           {"total_get_ads_energy", 40},
                                           {"total_get_free_diamond", 5},
                                           {"total_spend_diamond", 6},
                                           {"total_ads_count", 7}}));
  EXPECT_TRUE(sdk->Events("ta_app_start")[0].properties.empty());
  EXPECT_TRUE(sdk->Events("ta_app_end")[0].properties.empty()) << "the duration is not sent";
  EXPECT_EQ(sdk->Events("task_finish")[0].properties["task_id"], 101);
  EXPECT_EQ(sdk->Events("logout")[0].properties["#duration"], 90);
  EXPECT_EQ(sdk->Events("Unlock_storage_space")[0].properties,
            (nlohmann::ordered_json{{"storage_space_num", 3}, {"storage_space_id", "(1,2)"}}));
}

// The separator also follows the last parameter, and a string value appears without quotes. Null
// parameters give an empty text.
TEST_F(EventAnalytics, TheLogLineListsTheParametersEachFollowedByTheSeparator) {
  EXPECT_EQ(MergeEventAnalytics::ParseStr(nullptr), "");
  EXPECT_EQ(MergeEventAnalytics::ParseStr({{"a", 1}, {"b", "x"}}), "a: 1, b: x, ");
}

}  // namespace
