// The operators' notice and the upgrade request: the notice record's rules, when each shows, what
// is remembered, the three-second hold and what the button does.
#include "engine/launch.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "shell/game_services.h"
#include "shell/global_vars.h"
#include "shell/windows/ui_notice.h"
#include "shell/windows/ui_upgrade_windows.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

using lk::UINoticeData;
using Install = lk::App::InstallState;

// Builds a local time on the exact hour. The table below takes noon on 2024-05-01 as now, so an
// endTime of 11:59:59 has passed by one second.
engine::DateTime At(int y, int mo, int d, int h) {
  return engine::DateTime(y, mo, d, h, 0, 0, 0, engine::DateTimeKind::Local);
}

// The smallest record that may show: with build 7 and a normal launch it is available as it
// stands. A case that expects false therefore fails because of its own edit and nothing else.
UINoticeData Notice() {
  UINoticeData n;
  n.id = "n1";
  n.content = "Maintenance tonight";
  return n;
}

TEST(NoticeRecord, EveryRuleOfTheRecord) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything; one with a
    // capture would not compile here.
    void (*edit)(UINoticeData&);
    int build;
    Install launch;
    bool available;
  };
  // IsAvailable takes the time as an argument, so the table gives the same results whatever the
  // clock says.
  const engine::DateTime now = At(2024, 5, 1, 12);
  // Both version bounds are inclusive: build 7 passes with minVersion 7 or maxVersion 7, and fails
  // with minVersion 8 or maxVersion 6. A bound of 0 does not limit anything. An empty date leaves
  // that side open, but a date that can't be read makes the whole notice unavailable.
  const Case cases[] = {
      {"versions 0 fit every build", [](UINoticeData&) {}, 7, Install::Normal, true},
      {"no id", [](UINoticeData& n) { n.id.clear(); }, 7, Install::Normal, false},
      {"blank content", [](UINoticeData& n) { n.content = "  "; }, 7, Install::Normal, false},
      {"minVersion equal to the build", [](UINoticeData& n) { n.minVersion = 7; }, 7, Install::Normal, true},
      {"minVersion above the build", [](UINoticeData& n) { n.minVersion = 8; }, 7, Install::Normal, false},
      {"maxVersion below the build", [](UINoticeData& n) { n.maxVersion = 6; }, 7, Install::Normal, false},
      {"maxVersion equal to the build", [](UINoticeData& n) { n.maxVersion = 7; }, 7, Install::Normal, true},
      {"empty startTime shows from the start", [](UINoticeData& n) { n.endTime = "2024-05-02 00:00:00"; }, 7,
       Install::Normal, true},
      {"startTime reached", [](UINoticeData& n) { n.startTime = "2024-05-01 10:00:00"; }, 7, Install::Normal, true},
      {"startTime ahead", [](UINoticeData& n) { n.startTime = "2024-05-01 13:00:00"; }, 7, Install::Normal, false},
      {"endTime passed", [](UINoticeData& n) { n.endTime = "2024-05-01 11:59:59"; }, 7, Install::Normal, false},
      {"unreadable date", [](UINoticeData& n) { n.endTime = "soon"; }, 7, Install::Normal, false},
      {"install notice on an install launch", [](UINoticeData& n) { n.userType = Install::Install; }, 7,
       Install::Install, true},
      {"upgrade notice on a plain launch", [](UINoticeData& n) { n.userType = Install::Upgrade; }, 7, Install::Normal,
       false},
  };
  for (const Case& c : cases) {
    // Each case edits a fresh record, so no edit carries over into the next row.
    UINoticeData n = Notice();
    c.edit(n);
    EXPECT_EQ(n.IsAvailable(c.build, c.launch, now), c.available) << c.what;
  }
}

// Drives the notices from the outside: a test puts JSON under the language's flag, calls the
// static ShowNotice, and then looks at the window through the manager and at what was left in the
// save. Game time moves only as a test asks for it, which makes the three-second hold testable.
class NoticeTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    AddShipped("ui_common", "UINotice");
    AddShipped("ui_common", "UIUpgradeNotice");
  }
  // The flag's name ends in the language. English is the one these tests expect to be current.
  void SetNotice(const std::string& json) { flags_->texts["CloudNotice_English"] = json; }
  // Gives null both when there is no window and when the window exists but is not active, so one
  // comparison covers both ways of not being shown.
  lk::UINotice* Shown() {
    auto* w = mgr->Get<lk::UINotice>();
    return w && w->Activite() ? w : nullptr;
  }
  // Frames of `seconds` of game time in steps of 0.1 s.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest count before the cast cuts off the fraction: Run(2.5) makes
    // 25 steps, and Run(3.2) makes 32 even if the product came out slightly under 32. The clock
    // moves before the frame, so each frame sees the new time.
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
      Advance(0.1);
      Frame();
    }
  }
};

TEST_F(NoticeTest, TheFlagOfTheCurrentLanguageShowsAnAvailableNoticeAndRemembersItsId) {
  // Text for another language, which must not be picked. The empty title in the English notice
  // makes the window fall back to UINotice_Title.
  flags_->texts["CloudNotice_French"] = R"({"id": "fr", "content": "Bonjour"})";
  SetNotice(R"({"id": "n1", "content": "Maintenance tonight", "title": ""})");
  EXPECT_TRUE(lk::UINotice::ShowNotice());
  auto* w = Shown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Find<engine::Text>("TextTips")->text(), "Maintenance tonight");
  EXPECT_EQ(w->Find<engine::Text>("TextTitle")->text(), "UINotice_Title");
  // A notice without popOnce is remembered too, and still shows at the next start.
  EXPECT_EQ(lk::DB::GetInt("Notice_n1", 0), 1);
  FinishShow(w);
  EXPECT_TRUE(lk::UINotice::ShowNotice());
}

TEST_F(NoticeTest, WhatShowsNothingAndStoresNothing) {
  // The inputs fail at different points: no text, text that isn't JSON, a record with blank
  // content, an end time long gone, and a popOnce of the wrong type, which rejects the whole
  // record instead of counting as false.
  for (const char* json : {"", "not json", R"({"id": "n1", "content": ""})",
                           R"({"id": "n1", "content": "x", "endTime": "2020-01-01 00:00:00"})",
                           R"({"id": "n1", "content": "x", "popOnce": "yes"})"}) {
    SetNotice(json);
    EXPECT_FALSE(lk::UINotice::ShowNotice()) << json;
    // The id may be stored only for a notice that really shows; otherwise a refused popOnce notice
    // would be used up before the player had seen it.
    EXPECT_FALSE(lk::DB::HasKey("Notice_n1")) << json;
    EXPECT_EQ(Shown(), nullptr) << json;
  }
}

// The memory of a shown notice lives in the save alone: the second call is refused, and after
// DeleteAll the same notice shows again without a restart.
TEST_F(NoticeTest, APopOnceNoticeShowsOnceUntilTheSaveIsWiped) {
  SetNotice(R"({"id": "once", "content": "x", "popOnce": true})");
  EXPECT_TRUE(lk::UINotice::ShowNotice());
  FinishShow(Shown());
  EXPECT_FALSE(lk::UINotice::ShowNotice());
  lk::DB::DeleteAll();
  EXPECT_TRUE(lk::UINotice::ShowNotice());
}

TEST_F(NoticeTest, ForThreeSecondsTheButtonAndBackKeyDoNothingThenTheButtonOpensTheLinkAndCloses) {
  SetNotice(R"({"id": "n1", "content": "x", "url": "https://example.org/news", "buttonContent": "Read"})");
  ASSERT_TRUE(lk::UINotice::ShowNotice());
  auto* w = Shown();
  auto* caption = lk::AppExtensions::FindComponent<engine::Text>(w->Find<engine::Transform>("ImageBG"), "Text");
  EXPECT_EQ(caption->text(), "Read");
  EXPECT_TRUE(Active(w, "CountDown"));
  // The full 3 is there as soon as the window shows, before a frame has run, and the caption is
  // dimmed to 0.5 for the length of the hold.
  EXPECT_EQ(w->Find<engine::Text>("CountDownText")->text(), "3");
  EXPECT_FLOAT_EQ(caption->color.r, 0.5f);
  FinishShow(w);
  // 2.5 s is still inside the hold, so neither the back key nor the button may act. Another 1.0 s
  // makes 3.5 s, past its end, and the same press then works.
  Run(2.5);
  w->TriggerBackKey();
  Press(w, "ImageBG");
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(w->State, wintest::WState::Show);
  Run(1.0);
  EXPECT_FALSE(Active(w, "CountDown"));
  EXPECT_FLOAT_EQ(caption->color.r, 1.0f);
  // One press does both jobs: it opens the link and starts hiding the window.
  Press(w, "ImageBG");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/news"});
  EXPECT_EQ(w->State, wintest::WState::Hiding);
}

// A link that is not http or https is reported as an error and not opened, yet the window still
// closes, so a bad link can't trap the player. The 3.2 s wait gets past the hold first.
TEST_F(NoticeTest, OnlyWebLinksOpen) {
  SetNotice(R"({"id": "n1", "content": "x", "url": "mailto:someone@example.org"})");
  ASSERT_TRUE(lk::UINotice::ShowNotice());
  auto* w = Shown();
  FinishShow(w);
  Run(3.2);
  Press(w, "ImageBG");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(HasLine(errors, "not http or https"));
  EXPECT_EQ(w->State, wintest::WState::Hiding);
}

TEST_F(NoticeTest, AnUpgradeRequestShowsOnceADayWhileTheBuildIsOlderAndThenTheNoticeMayShow) {
  SetNotice(R"({"id": "n1", "content": "x"})");
  // One above the running build, the smallest difference that counts as older.
  flags_->ints["NewestVersion"] = lk::App::BuildVersionNum() + 1;
  lk::App::LastLoginDay = engine::Clock::Get().Now().DayOfYear();
  std::vector<std::string> journal;
  Neighbours analytics;
  analytics.journal = &journal;
  // The override keeps a pointer to analytics, which points to journal. Locals are destroyed in
  // reverse order, so declaring them in this order keeps both alive for as long as the override
  // is.
  lk::Seam<lk::IShellAnalytics>::Override o(&analytics);
  lk::ShowStartNotices();
  auto* upgrade = mgr->Get<lk::UIUpgradeNotice>();
  EXPECT_TRUE(upgrade->Activite());
  EXPECT_EQ(journal, std::vector<std::string>{"GA PopUpgradeNotice"});
  EXPECT_EQ(Shown(), nullptr) << "the server notice waits for another start";
  FinishShow(upgrade);
  Run(3.2);
  Press(upgrade, "ImageBG");
  // The request has to be fully hidden before the second start; only then does an inactive window
  // prove that it was not popped again.
  FinishHide(upgrade);
  // A second start that day: the notice instead.
  lk::ShowStartNotices();
  EXPECT_FALSE(upgrade->Activite());
  EXPECT_NE(Shown(), nullptr);
}

// The request needs a strictly newer version: 0 asks for nothing, and neither does a number equal
// to the running build.
TEST_F(NoticeTest, NoUpgradeRequestForTheNewestBuild) {
  for (int newest : {0, lk::App::BuildVersionNum()}) {
    flags_->ints["NewestVersion"] = newest;
    EXPECT_FALSE(lk::UIUpgradeNotice::ShowNotice()) << newest;
  }
}

// Records each payment as its own line, such as "20 UpgradeReward", so a double payment shows up
// as two entries.
class Diamonds : public lk::IGameRewards {
 public:
  std::vector<std::string> paid;
  void AcceptDiamondsWithPopup(int32_t count, std::string_view source) override {
    paid.push_back(std::to_string(count) + " " + std::string(source));
  }
};

TEST_F(NoticeTest, TheLineChangeNoticeIsDoneOnceShownAndPaysTwentyDiamondsOnceByButtonOrBackKey) {
  AddShipped("ui_linechangenotice", "UILineChangeNotice");
  // The first round uses the button and then the back key on the same window, and the second of
  // them must pay nothing. The other rounds show that either way pays by itself.
  for (const std::vector<std::string>& ways : {std::vector<std::string>{"GetBtn", "back"}, {"back"}, {"GetBtn"}}) {
    Diamonds services;
    lk::Seam<lk::IGameRewards>::Override o(&services);
    // Showing the window clears this flag, so each round has to set it again.
    lk::GlobalVars::SetWaittingLineChangeNotice(true);
    auto* w = lk::CurrentStateUI().Pop<lk::UILineChangeNotice>();
    EXPECT_FALSE(lk::GlobalVars::WaittingLineChangeNotice()) << "stored as soon as it shows";
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(lk::DB::GetInt("WaittingLineChangeNotice", -1), 0);
    FinishShow(w);
    for (const std::string& way : ways) {
      if (way == "back")
        w->TriggerBackKey();
      else
        Press(w, way.c_str());
    }
    EXPECT_EQ(services.paid, std::vector<std::string>{"20 UpgradeReward"}) << ways.size();
    // The next round pops the same window type, so this one is closed and hidden completely first.
    lk::CurrentStateUI().ClosePop();
    FinishHide(w);
  }
}

TEST_F(NoticeTest, TheUpgradeGiftClosesByButtonAndBackKey) {
  AddShipped("ui_upgradegift", "UIUpgradeGift");
  for (bool back : {false, true}) {
    auto* w = Popped<lk::UIUpgradeGift>();
    if (back)
      w->TriggerBackKey();
    else
      Press(w, "GetBtn");
    EXPECT_EQ(w->State, wintest::WState::Hiding) << back;
    FinishHide(w);
  }
}

}  // namespace
}  // namespace shelltest
