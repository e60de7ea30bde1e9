// The notice popup from its shipped template: which notices queue, what each board shows, and a
// notice's rewards paid exactly once on close.
#include "account/ui_mail_windows.h"
#include "tests/hud/hud_fixture.h"

namespace hudtest {
namespace {

using RT = lk::MergeReward::RewardType;
using Data = lk::UIMail::UIMailData;

// Runs the window on the prefab from the built UI bundle, so the node paths used in the tests must
// match that template.
class MailNoticeTest : public HudWindowTest {
 protected:
  void SetUp() override {
    HudWindowTest::SetUp();
    common = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/ui/ui_common.bundle");
    ASSERT_TRUE(common);
    templates["UIMail"] = common->LoadPrefab("UIMail");
    ASSERT_TRUE(templates["UIMail"]);
    Panel();
  }
  void TearDown() override {
    // The base tears down first, while the bundle behind the "UIMail" template is still held;
    // releasing it comes last.
    HudWindowTest::TearDown();
    common.reset();
  }
  static Data Notice(const std::string& id, bool popOnce = false) {
    Data d;
    d.id = id;
    d.title = "Title " + id;
    d.content = "Text " + id;
    d.popOnce = popOnce;
    return d;
  }
  static Data WithRewards(const std::string& id) {
    // Made pop-once, so the shown flag can keep the same rewards from being queued again after
    // they are paid.
    Data d = Notice(id, true);
    d.rewards.emplace();
    for (auto [type, count] : {std::pair{RT::Diamond, 20}, std::pair{RT::Coin, 50}}) {
      auto r = std::make_shared<lk::MergeReward>();
      r->type = type;
      r->count = count;
      d.rewards->mergeRewards.push_back(r);
    }
    return d;
  }
  lk::UIMail* Window() { return mgr->Get<lk::UIMail>(); }
  lk::UIMail* Show() {
    auto* w = mgr->Pop(Window());
    Settle(w);
    return static_cast<lk::UIMail*>(w);
  }
  bool Active(const std::string& path) {
    engine::Transform* t = Window()->transform()->Find(path);
    // Asks for activity in the hierarchy, so a node under a hidden board counts as hidden even if
    // its own switch is on.
    return t && t->gameObject()->activeInHierarchy();
  }
  std::string TextAt(const std::string& path) {
    engine::Transform* t = Window()->transform()->Find(path);
    auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    // A missing node or text component gives a marker text, so a wrong path fails the comparison
    // instead of crashing the test.
    return text ? text->text() : "<none>";
  }
  std::shared_ptr<engine::AssetBundle> common;
};

TEST_F(MailNoticeTest, OnlyAvailableNoticesNotYetShownOnceAreQueued) {
  struct Case {
    const char* what;
    Data notice;
    int shownFlag;
    bool queued;
  };
  // A single space as content: not empty, yet still refused by the notice's own rules.
  Data blank = Notice("n3");
  blank.content = " ";
  const std::vector<Case> cases = {
      {"a notice", Notice("n1"), 0, true},
      {"a pop-once notice not shown yet", Notice("n2", true), 0, true},
      {"a pop-once notice already shown", Notice("n2", true), 1, false},
      {"a notice shown before but not pop-once", Notice("n1"), 1, true},
      {"a notice the record's rules refuse", blank, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new window for each case, so its queue holds nothing from the case before. The flag is
    // written each time too, because the ids n1 and n2 are used twice.
    lk::UIMail fresh;
    lk::DB::SetInt(lk::UIMail::ShownKey(c.notice.id), c.shownFlag);
    EXPECT_EQ(fresh.SetConfig(c.notice).WaitingPop(), c.queued);
    // The current notice is set even when the queue refuses it; PopImmediately depends on this.
    EXPECT_EQ(fresh.Current().id, c.notice.id);
  }
}

TEST_F(MailNoticeTest, APlainNoticeShowsOnTheNormalBoardAndCountsAsShownAtOnce) {
  // Notices leave the queue in the order given, so the show below takes n1 although n2 was set
  // last.
  Window()->SetConfig(Notice("n1", true)).SetConfig(Notice("n2"));
  Show();
  EXPECT_TRUE(Active("Board/NormalBoard"));
  EXPECT_FALSE(Active("Board/RewardBoard"));
  EXPECT_EQ(TextAt("Board/NormalBoard/NormalTitle"), "Title n1");
  EXPECT_EQ(TextAt("Board/NormalBoard/NormalTip"), "Text n1");
  // With no rewards to collect, the flag is written on showing and does not wait for the close.
  EXPECT_EQ(lk::DB::GetInt("Mail_n1"), 1);
  EXPECT_TRUE(Window()->WaitingPop());  // n2 waits for the next show
  Window()->OnBackKey();
  EXPECT_TRUE(Window()->Current().id.empty());
  // Closing clears the current notice but does not move on to n2, whose flag stays at 0.
  EXPECT_EQ(lk::DB::GetInt("Mail_n2"), 0);
}

TEST_F(MailNoticeTest, RewardsShowAsIconsAndArePaidOnceOnClose) {
  // Balances are compared with these starting values, so the test does not depend on what the
  // fixture's user owns.
  const int diamonds = User().Diamond, coins = User().Coins;
  Window()->SetConfig(WithRewards("r1"));
  Show();
  EXPECT_FALSE(Active("Board/NormalBoard"));
  EXPECT_TRUE(Active("Board/RewardBoard"));
  EXPECT_EQ(TextAt("Board/RewardBoard/RewardTitle"), "Title r1");
  const auto& icons = Window()->RewardIcons();
  ASSERT_EQ(icons.size(), 2u);
  auto* gem = icons[0]->GetComponent<engine::Image>();
  EXPECT_EQ(gem->sprite->name, "c_item_gems");
  // Icons follow the order of the reward list, diamonds then coins, and their widths differ by
  // type: 150 and 110.
  EXPECT_FLOAT_EQ(icons[0]->transform()->sizeDelta().x, 150);
  EXPECT_FLOAT_EQ(icons[1]->transform()->sizeDelta().x, 110);
  EXPECT_EQ(icons[1]->transform()->Find("Count")->gameObject()->GetComponent<engine::Text>()->text(), "x50");
  // Nothing is paid by looking at it.
  EXPECT_EQ(User().Diamond, diamonds);
  // A notice with rewards is not counted as shown until it closes, so quitting while it is open
  // leaves the rewards to be collected later.
  EXPECT_EQ(lk::DB::GetInt("Mail_r1"), 0);

  Window()->OnBackKey();
  EXPECT_EQ(User().Diamond, diamonds + 20);
  EXPECT_EQ(User().Coins, coins + 50);
  // Counted as shown before the reward popup ends: a quit during the popup cannot pay it again.
  EXPECT_EQ(lk::DB::GetInt("Mail_r1"), 1);
  auto* popup = mgr->Get<lk::UINewItem>();
  EXPECT_TRUE(popup && popup->Activite());
  // Giving the same notice again finds the flag at 1 and does not queue it, which is what stops a
  // second payment.
  EXPECT_FALSE(Window()->SetConfig(WithRewards("r1")).WaitingPop());
}

TEST_F(MailNoticeTest, PoppingImmediatelyShowsTheLastGivenNoticeQueuedOrNot) {
  // The flag together with pop-once keeps n9 out of the queue, so what appears below must come
  // from the current notice.
  lk::DB::SetInt("Mail_n9", 1);
  Window()->SetConfig(Notice("n9", true));
  ASSERT_FALSE(Window()->WaitingPop());
  Window()->PopImmediately();
  Settle(Window());
  EXPECT_TRUE(Window()->Activite());
  EXPECT_EQ(TextAt("Board/NormalBoard/NormalTitle"), "Title n9");
}

}  // namespace
}  // namespace hudtest
