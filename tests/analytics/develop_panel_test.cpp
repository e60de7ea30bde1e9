// The developer panel's rules: the currency rule, writing hearts, the reward-code refusals and the
// server operations' developer-mode check.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/ui_develop.h"
#include "economy/heart_manager.h"
#include "framework/app.h"
#include "framework/db.h"
#include "shell/local_user.h"
#include "tests/framework/db_test_support.h"

namespace {

using lk::UIDevelop;
using C = UIDevelop::Currency;

// The profile, the heart count and developer mode are static state, so they are reset around each
// test. Developer mode is on by default here, since the server operations refuse to run without
// it.
class DevelopPanelRules : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    lk::LocalUser::Current->ResetState();
    lk::App::SetDevelopMode(true);
  }
  void TearDown() override {
    lk::App::SetDevelopMode(false);
    lk::LocalUser::Current->ResetState();
    lk::HeartManager::heartCount = 0;
    StoreTest::TearDown();
  }
  // Returns a reference, so the tests can both set and read the balance. Setting it this way
  // changes the profile in memory only and goes past the rule under test.
  static int32_t& Held(C c) {
    lk::LocalUser* u = lk::LocalUser::Current;
    return c == C::Diamond ? u->Diamond : c == C::Coin ? u->Coins : u->Star;
  }
  bool Logged(const std::string& part) const {
    return std::any_of(errors_.begin(), errors_.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
};

TEST_F(DevelopPanelRules, CurrencyRuleSpendsAddsAndCapsForEveryCurrency) {
  struct Case {
    int32_t held, typed, after;
  };
  // The two uses of 100000 differ: it limits the amount added, so 1000 + 250000 becomes 101000,
  // and it is the balance above which an addition shrinks to 1, so 150000 + 10 becomes 150001.
  const Case cases[] = {
      {80, -50, 30},           // a negative number spends
      {40, -50, 40},           // a spend the profile refuses changes nothing
      {1000, 250000, 101000},  // at most 100000 at once
      {150000, 10, 150001},    // above 100000 held only 1 more
      {100000, 10, 100010},    // exactly 100000 held is not above it
      {5, 0, 5},               // 0 spends nothing
  };
  for (C currency : {C::Diamond, C::Coin, C::Star})
    for (const Case& c : cases) {
      // Set again for each row, because ApplyCurrency changes the balance it works on.
      Held(currency) = c.held;
      UIDevelop::ApplyCurrency(currency, c.typed);
      EXPECT_EQ(Held(currency), c.after) << static_cast<int>(currency) << ": " << c.held << " typed " << c.typed;
    }
  lk::LocalUser::Current->Coins = 1000;
  UIDevelop::ApplyCurrency(C::Coin, 300);
  EXPECT_EQ(lk::DB::GetInt("UserCoin"), 1300) << "kept in the save";
}

// The typed number is the wanted total, not a change as with the currencies. From 5 hearts, typing
// 3 spends 2, typing 8 adds 3 and typing 5 leaves the count alone.
TEST_F(DevelopPanelRules, WriteHeartSpendsOrAddsTheDifference) {
  for (const auto [typed, after] : {std::pair{3, 3}, std::pair{8, 8}, std::pair{5, 5}}) {
    lk::HeartManager::heartCount = 5;
    UIDevelop::WriteHeart(typed);
    EXPECT_EQ(lk::HeartManager::heartCount, after) << typed;
  }
}

// The whole text must be a number apart from surrounding spaces: "12a" gives 0, not 12. A value
// beyond the int32_t range, such as 99999999999, also gives 0 and is not clamped.
TEST_F(DevelopPanelRules, ParseNumberReadsDecimalsAndCountsTheRestAsZero) {
  const std::pair<const char*, std::pair<int32_t, bool>> cases[] = {
      {"240", {240, true}}, {" -50 ", {-50, true}}, {"+7", {7, true}},           {"", {0, false}},
      {"12a", {0, false}},  {"abc", {0, false}},    {"99999999999", {0, false}},
  };
  for (const auto& [text, want] : cases) {
    // Starts as true, so a false can only have been written by ParseNumber.
    bool ok = true;
    EXPECT_EQ(UIDevelop::ParseNumber(text, &ok), want.first) << text;
    EXPECT_EQ(ok, want.second) << text;
  }
}

TEST_F(DevelopPanelRules, RewardCodeTextsThatAreNotARecordAreRefusedAndLogged) {
  struct Case {
    const char* text;
    const char* logged;
  };
  // The refusals come in stages: a text without the outer shape, such as one lacking its closing
  // brace, gets kNotJson; one that has it but does not read as a record gets the second message; a
  // record without a code gets the third.
  const Case cases[] = {
      {"hello", UIDevelop::kNotJson},
      {"", UIDevelop::kNotJson},
      {"{\"code\": \"ABC\"", UIDevelop::kNotJson},
      // Passes the pattern, but is not a reward-code record.
      {"  {not json}  ", "not a reward-code record"},
      {"[1, 2]", "not a reward-code record"},
      {"{\"code\": 5}", "not a reward-code record"},
      {"{\"contents\": {}}", "has no code"},
  };
  for (const Case& c : cases) {
    // Several rows expect the same message, so the log is cleared to keep an earlier row from
    // satisfying a later one.
    errors_.clear();
    EXPECT_FALSE(UIDevelop::ReissueReward(c.text)) << c.text;
    EXPECT_TRUE(Logged(c.logged)) << c.text;
  }
}

TEST_F(DevelopPanelRules, ServerOperationsAskForDeveloperModeWhenPressed) {
  lk::App::SetDevelopMode(false);
  // This text is a well-formed record with a code, so the switched-off mode is what refuses it.
  // The mode is looked up at the call, and the log names the operation that was refused.
  EXPECT_FALSE(UIDevelop::ReissueReward(R"({"code": "ABC", "contents": {}})"));
  EXPECT_TRUE(Logged("ButtonReissueReward refused: developer mode is off"));
  EXPECT_FALSE(UIDevelop::LoadUserData("0123abcd"));
  EXPECT_TRUE(Logged("ButtonLoadUserData refused: developer mode is off"));
}

}  // namespace
