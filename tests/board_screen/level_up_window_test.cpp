// The level-up window over its shipped template: the level and the level-up's rewards (at most
// three slots), the container store's slot, the sound and the music's return, which window a tap
// hands over to, what it redraws when it goes and its callbacks.
#include "board/config/merge_data_manager.h"
#include "board/config/merge_level.h"
#include "board/merge_level_manager.h"
#include "board_screen/windows/ui_level_up.h"
#include "engine/tween.h"
#include "engine/ui_image.h"
#include "framework/text_asset_source.h"
#include "framework/timer.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/windows/ui_rate_us.h"
#include "tests/common/recording_audio.h"
#include "tests/common/shipped_records.h"
#include "tests/shell/system_windows_fixture.h"
#include "ui/agile_db.h"
#include "ui/ui_agile_object.h"

namespace shelltest {
namespace {

using RT = lk::MergeReward::RewardType;

// Only type and count are filled in; the other fields keep their defaults.
std::shared_ptr<lk::MergeReward> Reward(RT type, int32_t count) {
  auto r = std::make_shared<lk::MergeReward>();
  r->type = type;
  r->count = count;
  return r;
}

// Music and effects go into one list, the fixture's sounds, so a test can check their order as
// well as their presence. The fade is cut to a whole number, so a fade of 0.4 would also read
// "stop music 0".
struct Audio : testsupport::RecordingAudio {
  using RecordingAudio::RecordingAudio;
  void StopMusic(float fade) override { sounds->push_back("stop music " + std::to_string(static_cast<int>(fade))); }
  void AutoPlayMusic() override { sounds->push_back("music back"); }
};

// Stands in for the screens around the window. The Due answers come from flags a test sets, and
// each action adds a line to calls, so the order of actions can be compared.
class Neighbours : public lk::ILevelUpNeighbours {
 public:
  std::vector<std::string> calls;
  // With these false by default, a tap in a test that sets none of them has no window to hand over
  // to here.
  bool infinite = false, battlePass = false, piggy = false;
  void FinishRewards() override { calls.push_back("finish rewards"); }
  void RefreshBoardButtons() override { calls.push_back("board buttons"); }
  void ShowHud() override { calls.push_back("hud"); }
  void RefreshHeart() override { calls.push_back("heart"); }
  bool InfiniteRewardDue() override { return infinite; }
  void PopInfiniteReward() override { calls.push_back("pop infinite"); }
  bool BattlePassTipDue() override { return battlePass; }
  void PopBattlePass() override { calls.push_back("pop battle pass"); }
  bool PiggyBankTipDue() override { return piggy; }
  void PopPiggyBank() override { calls.push_back("pop piggy"); }
};

// One daily window of a seasonal feature, recording its pop into the shared list.
template <typename I>
struct DailyWindow : I {
  // Not owned, and it must point at a list before Pop runs; SetUp aims all four daily windows at
  // the neighbours' list.
  std::vector<std::string>* calls = nullptr;
  std::string name;
  bool due = false;
  bool Due() override { return due; }
  void Pop() override { calls->push_back("pop " + name); }
};

struct Store : lk::ILevelUpContainerStore {
  // -1 means that no generator is unlocked, which keeps the store slot hidden.
  int32_t group = -1;
  int added = 0;
  int32_t GetUnlockGroup() override { return group; }
  void TryAddNewGrid() override { ++added; }
};

// The window is shipped, but everything it talks to is a member of this fixture: the level table,
// the neighbours, the container store, the daily windows and the sound list. Tests set the fakes,
// call Open, then compare what was recorded.
class LevelUpTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    lk::UIAgileObject::RegisterComponent();
    // The shipped animation records: the slots' show animation must be among them.
    testsupport::InstallShippedRecords();
    lk::AgileDBRuntime::ResetForTests();
    lk::AgileDB::Load();
    AddShipped("ui_hud", "UILevelUp");
    AddShipped("ui_rateus", "UIRateUs");
    lk::MergeLevel table;
    // Rows are found by the level just reached, starting at 2: level 2 shows the first row (50
    // coins, 5 diamonds), level 3 the second and level 4 the empty third.
    auto row = [&](int32_t exp, lk::MergeRewardList rewards) {
      auto c = std::make_shared<lk::MergeLevel::LevelConfig>();
      c->exp = exp;
      c->rewards = std::move(rewards);
      table.levelConfigs.push_back(c);
    };
    row(10, {Reward(RT::Coin, 50), Reward(RT::Diamond, 5)});
    row(20, {Reward(RT::Coin, 80), Reward(RT::Diamond, 6), Reward(RT::Heart, 10), Reward(RT::Star, 1)});
    row(30, {});
    row(40, {Reward(RT::Coin, 90)});
    // The loader finds nothing because the table is handed over directly by SetTable.
    levels = std::make_unique<lk::MergeLevelManager>([](std::string_view) { return std::nullopt; });
    levels->SetTable(table);
    lk::MergeLevelManager::SetInstance(levels.get());
    lk::Seam<lk::ILevelUpNeighbours>::Replace(&neighbours);
    lk::Seam<lk::ILevelUpContainerStore>::Replace(&store);
    // One shared list means that a pop by a daily window and a pop by the neighbours can be looked
    // up in the same place.
    hat.calls = jewel.calls = builder.calls = timed.calls = &neighbours.calls;
    hat.name = "hat lottery";
    jewel.name = "jewel miner";
    builder.name = "master builder";
    timed.name = "timed merge";
    lk::Seam<lk::ILevelUpHatLottery>::Replace(&hat);
    lk::Seam<lk::ILevelUpJewelMiner>::Replace(&jewel);
    lk::Seam<lk::ILevelUpMasterBuilder>::Replace(&builder);
    lk::Seam<lk::ILevelUpTimedMerge>::Replace(&timed);
    lk::GameAudioManager::Init(std::make_unique<Audio>(&sounds));
    lk::Timer::ResetForTests();
    lk::GlobalVars::ResetState();
    // The state the game is in just after a level-up: the new level is stored and the window is
    // still owed to the player. Level 2 is the default for tests that don't choose one.
    lk::LocalUser::Current->MergeLevel = 2;
    lk::LocalUser::Current->WaittingShowLevelUp = true;
  }
  void TearDown() override {
    engine::TweenManager::Main().Reset();
    lk::UIAgileObject::m_playingAgiles.clear();
    lk::AgileDBRuntime::ResetForTests();
    lk::TextAssetSource::Install(nullptr);
    lk::GameAudioManager::Init(nullptr);
    lk::Timer::ResetForTests();
    lk::GlobalVars::ResetState();
    lk::LocalUser::Current->ResetState();
    // The static instance is a plain pointer to levels, so it is cleared before the manager is
    // destroyed.
    lk::MergeLevelManager::SetInstance(nullptr);
    levels.reset();
    SystemWindowTest::TearDown();
  }
  // Runs the show to its end, so callers read the window in its settled state. The callback is
  // held until the window goes.
  lk::UILevelUp* Open(std::function<void()> onHide = nullptr) {
    lk::UILevelUp::Open(std::move(onHide));
    auto* w = lk::CurrentStateUI().Get<lk::UILevelUp>();
    FinishShow(w);
    return w;
  }
  // Moves the clock in steps of 0.1 s with an update after each, as frames would, so a timer fires
  // close to its due time and not after one large jump.
  void RunTimers(float seconds) {
    for (float t = 0; t < seconds; t += 0.1f) {
      lk::Timer::AdvanceClocks(0.1f);
      lk::Timer::Update();
    }
  }
  static bool On(lk::UIWindow* w, const char* name) { return w->Find<engine::GameObject>(name)->activeSelf(); }
  // Each slot has a child named "Count", so the search starts at the slot; starting at the window
  // could not tell the slots apart.
  static std::string Count(lk::UIWindow* w, int slot) {
    engine::Transform* t = lk::UIWindow::Find("ItemObj_" + std::to_string(slot), w->transform());
    return lk::UIWindow::Find("Count", t)->gameObject()->GetComponent<engine::Text>()->text();
  }

  std::unique_ptr<lk::MergeLevelManager> levels;
  Neighbours neighbours;
  Store store;
  DailyWindow<lk::ILevelUpHatLottery> hat;
  DailyWindow<lk::ILevelUpJewelMiner> jewel;
  DailyWindow<lk::ILevelUpMasterBuilder> builder;
  DailyWindow<lk::ILevelUpTimedMerge> timed;
  std::vector<std::string> sounds;
};

TEST_F(LevelUpTest, ShowsTheLevelAndTheRewardsOfTheLevelJustReachedInAtMostThreeSlots) {
  struct Case {
    int32_t level;
    std::vector<std::string> counts;  // the slots that come in, with their count texts
  };
  const Case cases[] = {
      {2, {"x50", "x5"}},         // two rewards: the third slot stays hidden
      {3, {"x80", "x6", "x10"}},  // four rewards: three slots
      {4, {}},                    // none
  };
  for (const auto& c : cases) {
    lk::LocalUser::Current->MergeLevel = c.level;
    // Opening clears this flag, so it is raised again for each case.
    lk::LocalUser::Current->WaittingShowLevelUp = true;
    lk::UILevelUp* w = Open();
    EXPECT_FALSE(lk::LocalUser::Current->WaittingShowLevelUp);
    EXPECT_EQ(w->Find<engine::Text>("LevelText")->text(), std::to_string(c.level));
    for (int i = 0; i < 3; ++i) {
      const bool used = i < static_cast<int>(c.counts.size());
      EXPECT_EQ(On(w, ("ItemObj_" + std::to_string(i)).c_str()), used) << c.level << " slot " << i;
      if (used) EXPECT_EQ(Count(w, i), c.counts[i]) << c.level;
      // A glow only behind a slot that brings a reward: no empty circle where none comes.
      EXPECT_EQ(On(w, ("UIEffect_NewItem_Idle" + std::to_string(i + 1)).c_str()), used) << c.level << " glow " << i;
    }
    // The slots in use stand in the middle, side by side, each over its glow.
    const auto x = [&](const std::string& name) {
      return lk::UIWindow::Find(name, w->transform())->anchoredPosition().x;
    };
    // Kept as a float so that (n - 1) / 2 keeps its half. Two slots then stand at -83.5 and 83.5,
    // three at -167, 0 and 167.
    const float n = static_cast<float>(c.counts.size());
    for (int i = 0; i < static_cast<int>(c.counts.size()); ++i) {
      EXPECT_NEAR(x("ItemObj_" + std::to_string(i)), (static_cast<float>(i) - (n - 1) / 2) * 167, 0.5f) << c.level;
      EXPECT_EQ(x("ItemObj_" + std::to_string(i)), x("UIEffect_NewItem_Idle" + std::to_string(i + 1)));
    }
    EXPECT_TRUE(On(w, "ClaimText"));
    lk::CurrentStateUI().ClosePop();
    FinishHide(w);
  }
}

// Opens the same window twice, first with no unlocked group and then with group 3, so the slot is
// checked both hidden and shown.
TEST_F(LevelUpTest, TheStoreSlotShowsTheUnlockedGeneratorOnlyWhenThereIsOne) {
  lk::UILevelUp* w = Open();
  EXPECT_FALSE(On(w, "ItemObj_ContainerStore"));
  EXPECT_FALSE(On(w, "UIEffect_NewItem_Idle_ContainerStore"));
  EXPECT_FALSE(w->m_hasContainerStoreItem);
  lk::CurrentStateUI().ClosePop();
  FinishHide(w);
  // Counted after the hide has finished, and expected even though this show had no store slot to
  // offer.
  EXPECT_EQ(store.added, 1) << "the store adds its new entries as the window goes";

  // The shipped item tables, for the icon of the group's top level.
  const std::string dir = std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/";
  // Reads each table from the source tree by name; a name without a file gives no value instead of
  // an empty table.
  lk::MergeDataManager data([dir](std::string_view name) -> std::optional<std::string> {
    std::ifstream in(dir + std::string(name) + ".json");
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  });
  store.group = 3;
  lk::LocalUser::Current->WaittingShowLevelUp = true;
  w = Open();
  EXPECT_TRUE(w->m_hasContainerStoreItem);
  EXPECT_TRUE(On(w, "ItemObj_ContainerStore"));
  EXPECT_TRUE(On(w, "UIEffect_NewItem_Idle_ContainerStore"));
  engine::Transform* slot = lk::UIWindow::Find("ItemObj_ContainerStore", w->transform());
  EXPECT_EQ(lk::UIWindow::Find("Count", slot)->gameObject()->GetComponent<engine::Text>()->text(), "x1");
  lk::CurrentStateUI().ClosePop();
  FinishHide(w);
}

// The wait is split around the close: 1.0 s open and 1.9 s after it make 2.9 s, still short of
// three, and 0.3 s more passes it. The timer therefore has to outlive the window.
TEST_F(LevelUpTest, TheLevelUpSoundPlaysAndTheMusicComesBackAfterThreeSecondsOpenOrNot) {
  lk::UILevelUp* w = Open();
  EXPECT_EQ(neighbours.calls, std::vector<std::string>{"finish rewards"});
  // The music stops before the level-up sound starts, and nothing else has played by the time the
  // window is shown.
  EXPECT_EQ(sounds, (std::vector<std::string>{"stop music 0", "sound_levelup"}));
  RunTimers(1.0f);
  lk::CurrentStateUI().ClosePop();
  FinishHide(w);
  RunTimers(1.9f);
  EXPECT_EQ(sounds.size(), 2u) << "not yet";
  RunTimers(0.3f);
  EXPECT_EQ(sounds.back(), "music back");
}

TEST_F(LevelUpTest, ATapHandsOverToTheFirstDueWindowAndARatingRequestWinsOverAll) {
  struct Case {
    const char*
        due;  // which follow-ups are due: r(ating) i(nfinite) h(at) j(ewel) m(aster) t(imed) b(attle pass) p(iggy)
    const char* expected;  // the call the tap makes, or "" for a plain close
  };
  // Each row drops the winner of the row above and leaves the rest due, so the rows together fix
  // the whole order: with "tbp" timed merge wins, and with "bp" the battle pass does.
  const Case cases[] = {
      {"rihjmtbp", "rate us"},
      {"ihjmtbp", "pop infinite"},
      {"hjmtbp", "pop hat lottery"},
      {"jmtbp", "pop jewel miner"},
      {"mtbp", "pop master builder"},
      {"tbp", "pop timed merge"},
      {"bp", "pop battle pass"},
      {"p", "pop piggy"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string due = c.due;
    auto has = [&](char k) { return due.find(k) != std::string::npos; };
    // All eight flags are written in each round, so nothing stays due from the row before.
    lk::GlobalVars::m_needPopRateUsSecond = has('r');
    neighbours.infinite = has('i');
    hat.due = has('h');
    jewel.due = has('j');
    builder.due = has('m');
    timed.due = has('t');
    neighbours.battlePass = has('b');
    neighbours.piggy = has('p');
    lk::LocalUser::Current->WaittingShowLevelUp = true;
    lk::UILevelUp* w = Open();
    // Opening has already recorded "finish rewards"; clearing leaves only what the tap causes.
    neighbours.calls.clear();
    Press(w, "Board");
    auto* rate = lk::CurrentStateUI().Get<lk::UIRateUs>();
    const std::string expected = c.expected;
    if (expected == "rate us") {
      EXPECT_TRUE(rate->Activite()) << due;
    } else {
      EXPECT_FALSE(rate->Activite()) << due;
      // Looks for the call anywhere in the list, since other actions of the window may be recorded
      // beside it.
      const bool popped =
          std::find(neighbours.calls.begin(), neighbours.calls.end(), expected) != neighbours.calls.end();
      if (!expected.empty())
        EXPECT_TRUE(popped) << due;
      else
        EXPECT_EQ(w->State, wintest::WState::Hiding) << "nothing due: the tap closes";
    }
    // The rating window is closed first because it opened last, on top of the level-up window.
    if (rate->Activite()) {
      FinishShow(rate);
      lk::CurrentStateUI().ClosePop();
      FinishHide(rate);
    }
    // After the tap the window may be open still or already on its way out. Only an open one needs
    // ClosePop, but both need their hide finished before the next row opens it again.
    if (w->Activite() || w->State == wintest::WState::Hiding) {
      if (w->Activite()) lk::CurrentStateUI().ClosePop();
      FinishHide(w);
    }
  }
}

TEST_F(LevelUpTest, GoingRedrawsTheBoardsButtonsOnTheBoardAndTheHudOffItAndRunsItsCallbackOnce) {
  int called = 0;
  lk::UILevelUp* w = Open([&] { ++called; });
  neighbours.calls.clear();
  Press(w, "Board");
  FinishHide(w);
  // The comparison covers the full list in order, so a redraw of the board's buttons here would
  // fail it.
  EXPECT_EQ(neighbours.calls, (std::vector<std::string>{"hud", "heart"})) << "off the board";
  EXPECT_EQ(called, 1);
  // The default level 2 brings two rewards, so this glow was lit during the show and must be off
  // again once the window has gone.
  EXPECT_FALSE(On(w, "UIEffect_NewItem_Idle1"));
}

TEST_F(LevelUpTest, AskedAgainWhileItShowsItKeepsBothCallbacks) {
  // A build's level-up and a fly-in landing meanwhile both wait on the same window.
  std::vector<std::string> order;
  lk::UILevelUp* w = Open([&] { order.push_back("build flow"); });
  // The second request arrives while the window is up. It must neither replace the first callback
  // nor run its own at once; both wait for the hide and run in the order they were asked.
  lk::UILevelUp::Open([&] { order.push_back("fly-in"); });
  EXPECT_TRUE(order.empty());
  lk::CurrentStateUI().ClosePop();
  FinishHide(w);
  EXPECT_EQ(order, (std::vector<std::string>{"build flow", "fly-in"}));
}

// A build whose content lacks the window: whoever waits on it goes on at once.
class LevelUpWithoutTemplateTest : public SystemWindowTest {};

TEST_F(LevelUpWithoutTemplateTest, OpeningRunsTheCallbackAndClearsTheWaitingLevelUp) {
  lk::LocalUser::Current->WaittingShowLevelUp = true;
  int called = 0;
  lk::UILevelUp::Open([&] { ++called; });
  // Checked straight after the call, with no show or hide run, so the callback has to run inside
  // Open itself.
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(lk::LocalUser::Current->WaittingShowLevelUp);
  // This fixture has no clean-up of its own for the static user, so the test resets it.
  lk::LocalUser::Current->ResetState();
}

}  // namespace
}  // namespace shelltest
