// The pinata party's windows over their shipped templates: where the target arrows stand, what the
// event window shows opened from the HUD and after a reached target, what collecting a box
// presents and when the closing notice follows, the tips' three seconds, and a row whose targets do
// not fill the three boxes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_screen/windows/ui_pinata_party.h"
#include "engine/legacy_animation.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/text_asset_source.h"
#include "shell/setting_records.h"
#include "tests/common/shipped_records.h"
#include "tests/shell/system_windows_fixture.h"
#include "ui/agile_db.h"
#include "ui/ui_agile_object.h"

namespace shelltest {
namespace {

using Kind = lk::SpContainerSettingData::SpContainer;

struct Event : lk::IPinataEvent {
  bool pinata = true;
  float progress = 0;
  int32_t finished = 0;
  std::vector<int32_t> got;
  bool IsPinata() override { return pinata; }
  float GetCurrentProgress() override { return progress; }
  int32_t FinishedTaskCount() override { return finished; }
  bool HasGotReward(int32_t index) override { return std::find(got.begin(), got.end(), index) != got.end(); }
};

struct Rewards : lk::IPinataRewards {
  bool pending = false;
  std::vector<int32_t> boxes;
  std::function<void()> onComplete;
  bool HasReward() override { return pending; }
  void ShowBox(int32_t boxId, std::function<void()> done) override {
    boxes.push_back(boxId);
    onComplete = std::move(done);
  }
};

class PinataWindowsTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    // The shipped animation records: the rules page's prompt animation must be among them.
    lk::UIAgileObject::RegisterComponent();
    testsupport::InstallShippedRecords();
    lk::AgileDBRuntime::ResetForTests();
    lk::AgileDB::Load();
    for (const char* w : {"UIPinataParty", "UIPinataHelp", "UIPinataInfo", "UIPinataEventOver"})
      AddShipped("ui_spcontainer", w);
    lk::BundleAssets::SetSource(
        [this](const std::string& n) -> engine::GameObject* {
          auto it = templates.find(n);
          return it == templates.end() ? nullptr : it->second;
        },
        [](const std::string& n) {
          auto sp = std::make_shared<engine::Sprite>();
          sp->name = n;
          return sp;
        },
        {});
    SetTargets({{10, {{5, 200}, {1, 10}}, 1}, {20, {{5, 400}}, 2}, {40, {{5, 800}, {1, 30}, {0, 5}}, 3}});
    lk::Seam<lk::IPinataEvent>::Replace(&event);
    lk::Seam<lk::IPinataRewards>::Replace(&rewards);
  }
  void TearDown() override {
    lk::SpContainerSettingData::Instance.reset();
    engine::TweenManager::Main().Reset();
    lk::UIAgileObject::m_playingAgiles.clear();
    lk::AgileDBRuntime::ResetForTests();
    lk::TextAssetSource::Install(nullptr);
    SystemWindowTest::TearDown();
  }
  struct Target {
    int32_t finishCount;
    std::vector<std::pair<int32_t, int32_t>> rewards;  // type number, count
    int32_t iconId;
  };
  static void SetTargets(const std::vector<Target>& targets) {
    auto settings = std::make_shared<lk::SpContainerSettingData>();
    auto& row = settings->configs.emplace_back();
    row.spContainer = Kind::Pinata;
    for (const auto& t : targets) {
      auto& target = row.targets.emplace_back();
      target.finishCount = t.finishCount;
      target.rewards.iconId = t.iconId;
      for (auto [type, count] : t.rewards) target.rewards.mergeRewards.push_back({type, count, 0});
    }
    lk::SpContainerSettingData::Instance = settings;
  }
  lk::UIPinataParty* Open(int32_t index) {
    lk::UIPinataParty::PopGetReward(index);
    auto* w = lk::CurrentStateUI().Get<lk::UIPinataParty>();
    FinishShow(w);
    return w;
  }
  static engine::Transform* Part(lk::UIWindow* w, const std::string& name) {
    auto* o = w->Find<engine::GameObject>(name);
    return o ? o->transform() : nullptr;
  }
  static bool Shown(lk::UIWindow* w, const std::string& name) {
    return w->Find<engine::GameObject>(name)->activeSelf();
  }
  static bool Animating(lk::UIWindow* w, int i) {
    return w->Find<engine::LegacyAnimation>("Box_" + std::to_string(i))->IsPlaying(lk::UIPinataParty::kIdleClip);
  }
  template <typename T>
  static bool IsCurrent() {
    auto* pop = lk::CurrentStateUI().CurrentPop();
    return pop && pop == lk::CurrentStateUI().Get<T>();
  }

  Event event;
  Rewards rewards;
};

TEST_F(PinataWindowsTest, TheArrowsStandAlongTheBarByTheirTargetsShareOfTheLast) {
  auto* w = Open(-1);
  ASSERT_FLOAT_EQ(Part(w, "ProgressBg1")->rectSize().x, 400);
  const float expected[] = {100, 200, 400};
  for (int i = 0; i < 3; ++i) {
    const auto at = Part(w, "Arrow_" + std::to_string(i))->anchoredPosition();
    EXPECT_FLOAT_EQ(at.x, expected[i]) << i;
    EXPECT_FLOAT_EQ(at.y, -50) << i;
  }
  EXPECT_EQ(w->Find<engine::Text>("Text_2")->text(), "40");
  // Each tip holds one entry per reward of its target, the template itself staying hidden.
  auto entries = [&](int i) {
    int n = 0;
    for (engine::Transform* c : Part(w, "BoxTip_" + std::to_string(i))->children()) n += c->gameObject()->activeSelf();
    return n;
  };
  EXPECT_EQ(entries(0), 2);
  EXPECT_EQ(entries(2), 3);
}

TEST_F(PinataWindowsTest, OpenedFromTheHudNoBoxAnimatesAndPlayClosesTheWindow) {
  event.progress = 0.25f;
  event.finished = 10;
  event.got = {0};
  auto* w = Open(-1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Animating(w, i)) << i;
    EXPECT_FALSE(Shown(w, "Effect_PinataBox_Idle_" + std::to_string(i))) << i;
  }
  EXPECT_FALSE(Shown(w, "Box_0"));
  EXPECT_TRUE(Shown(w, "BoxOpen_0"));
  EXPECT_TRUE(Shown(w, "Box_1"));
  EXPECT_TRUE(Shown(w, "PlayBtn"));
  EXPECT_FALSE(Shown(w, "GetBtn"));
  EXPECT_FLOAT_EQ(w->Find<engine::Image>("Progress1")->fillAmount(), 0.25f);
  EXPECT_EQ(w->Find<engine::Text>("ScoreText")->text(), "10");
  EXPECT_FLOAT_EQ(Part(w, "ScoreBoard")->anchoredPosition().x, 100);

  Press(w, "PlayBtn");
  FinishHide(w);
  EXPECT_FALSE(IsCurrent<lk::UIPinataParty>());
  EXPECT_TRUE(rewards.boxes.empty());
}

// Collecting a reached box: the box's own button, the get button and the back key each present the
// target's rewards as its gift box; the closing notice follows once the event has ended, whether
// or not the pipeline had something to present.
TEST_F(PinataWindowsTest, CollectingABoxPresentsItsGiftBoxAndTheNoticeFollowsTheEnd) {
  struct Case {
    const char* press;  // a button, or "" for the back key
    int32_t index;
    bool pending, ended;
    int32_t box;  // the gift box presented, 0 for none
    bool notice;
  } cases[] = {
      {"GetBtn", 1, true, false, 2, false},
      {"Box_1", 1, true, false, 2, false},
      {"", 1, true, false, 2, false},
      {"GetBtn", 2, true, true, 3, true},
      // A last target paying stars alone leaves nothing to present: the window closes and the
      // notice still follows.
      {"GetBtn", 2, false, true, 0, true},
      {"GetBtn", 0, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.press) + " box " + std::to_string(c.index));
    rewards = Rewards{};
    rewards.pending = c.pending;
    event.got.clear();
    for (int32_t i = 0; i <= c.index; ++i) event.got.push_back(i);
    event.pinata = !c.ended;
    auto* w = Open(c.index);
    if (c.index == 1) {
      EXPECT_TRUE(Animating(w, 1));
      EXPECT_TRUE(Shown(w, "Effect_PinataBox_Idle_1"));
      EXPECT_TRUE(Shown(w, "Box_1"));
      EXPECT_FALSE(Shown(w, "BoxOpen_1"));
      EXPECT_TRUE(Shown(w, "BoxOpen_0"));
      EXPECT_FALSE(Animating(w, 0));
      EXPECT_TRUE(Shown(w, "Box_2"));
      EXPECT_FALSE(Shown(w, "BoxOpen_2"));
    }
    EXPECT_TRUE(Shown(w, "GetBtn"));
    EXPECT_FALSE(Shown(w, "PlayBtn"));
    if (*c.press)
      Press(w, c.press);
    else
      w->TriggerBackKey();
    if (c.box) {
      ASSERT_EQ(rewards.boxes, std::vector<int32_t>{c.box});
      // The reward popup takes the window's place; its end brings the notice when due.
      lk::CurrentStateUI().ClosePop();
      ASSERT_TRUE(rewards.onComplete);
      rewards.onComplete();
    } else {
      EXPECT_TRUE(rewards.boxes.empty());
    }
    FinishHide(w);
    EXPECT_EQ(IsCurrent<lk::UIPinataEventOver>(), c.notice);
    if (auto* over = lk::CurrentStateUI().Get<lk::UIPinataEventOver>(); c.notice) {
      FinishShow(over);
      Press(over, "GetBtn");
      FinishHide(over);
      EXPECT_FALSE(IsCurrent<lk::UIPinataEventOver>());
    }
    EXPECT_EQ(w->GettingIndex(), -1) << "the selection ends with the showing";
  }
}

TEST_F(PinataWindowsTest, ATipHidesThreeSecondsAfterItOpenedOrAtOnceOnASecondClick) {
  auto* w = Open(-1);
  Press(w, "Box_0");
  EXPECT_TRUE(Shown(w, "BoxTip_0"));
  Advance(2.9);
  Frame();
  EXPECT_TRUE(Shown(w, "BoxTip_0"));
  Advance(0.2);
  Frame();
  EXPECT_FALSE(Shown(w, "BoxTip_0"));

  Press(w, "Box_2");
  Press(w, "Box_2");
  EXPECT_FALSE(Shown(w, "BoxTip_2"));
}

TEST_F(PinataWindowsTest, ARowWithoutThreeTargetsShowsAtMostThreeBoxesWithAnErrorLine) {
  struct Case {
    std::vector<Target> targets;
    const char* error;
    bool third;         // box 2 and its arrow show
    float secondArrow;  // along the 400-unit bar
  } cases[] = {
      {{{10, {{5, 200}}, 1}, {30, {{5, 400}}, 2}}, "2 targets", false, 400},
      {{{10, {{5, 200}}, 1}, {20, {{5, 400}}, 2}, {30, {{5, 600}}, 3}, {40, {{5, 800}}, 4}}, "4 targets", true, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Each case builds a fresh window from its row.
    mgr.reset();
    mgr = std::make_unique<lk::UIWindowManager>();
    mgr->InitLayer(ui);
    errors.clear();
    SetTargets(c.targets);
    auto* w = Open(-1);
    EXPECT_TRUE(HasLine(errors, c.error));
    EXPECT_TRUE(Shown(w, "Box_1"));
    EXPECT_FLOAT_EQ(Part(w, "Arrow_1")->anchoredPosition().x, c.secondArrow);
    for (const char* part : {"Box_2", "Arrow_2"}) EXPECT_EQ(Shown(w, part), c.third) << part;
    EXPECT_FALSE(Shown(w, "BoxOpen_2"));
  }
}

TEST_F(PinataWindowsTest, TheRulesIntroductionAndNoticeCloseFromTheirButtons) {
  auto* party = Open(-1);
  Press(party, "InfoBtn");
  FinishHide(party);
  ASSERT_TRUE(IsCurrent<lk::UIPinataHelp>());
  auto* help = lk::CurrentStateUI().Get<lk::UIPinataHelp>();
  FinishShow(help);
  EXPECT_EQ(errors, std::vector<std::string>{}) << "the prompt's animation plays";
  Press(help, "UnderBtn");
  FinishHide(help);
  EXPECT_FALSE(IsCurrent<lk::UIPinataHelp>());

  lk::UIPinataInfo::ShowFTUEMode();
  ASSERT_TRUE(IsCurrent<lk::UIPinataInfo>());
  auto* info = lk::CurrentStateUI().Get<lk::UIPinataInfo>();
  FinishShow(info);
  Press(info, "UIPinataInfo_Mask");
  FinishHide(info);
  EXPECT_FALSE(IsCurrent<lk::UIPinataInfo>());
}

}  // namespace
}  // namespace shelltest
