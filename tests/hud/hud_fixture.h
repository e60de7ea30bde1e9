// Shared fixture of the reward road's tests: the window test canvas, a private save store, an
// application whose current state is a plain test state, the virtual clock, a captured log and
// recording doubles of the neighbours the pipeline, the panel and the popup reach through seams.
#pragma once
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/state.h"
#include "framework/timer.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_seams.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "tests/framework/db_test_support.h"
#include "tests/ui/window_test_support.h"

namespace hudtest {

struct PlainState : lk::State {};

// The application with a settable current state.
struct TestApp : lk::App {
  TestApp() : lk::App(MainUpdate::Update) {}
  void SetState(lk::State* s) { m_state = s; }
};

// Every neighbour of the reward road, writing into one journal.
class Neighbours : public lk::IHudHearts,
                   public lk::IHudBoard,
                   public lk::IHudScreen,
                   public lk::IHudTaskStrip,
                   public lk::IHudOffers {
 public:
  std::vector<std::string> journal;
  int32_t hearts = 10;
  bool full = false, infinite = false, playing = false, hudActive = false, extraStar = false;
  std::string heartTime = "05:00", infiniteTime = "10:00";
  engine::Transform* start = nullptr;
  void Rec(const std::string& s) { journal.push_back(s); }

  void AddHeart(int32_t count, std::string_view source, bool refresh) override {
    if (count >= 1) hearts += count;
    Rec("AddHeart " + std::to_string(count) + " " + std::string(source) + (refresh ? " refresh" : ""));
  }
  int32_t HeartCount() override { return hearts; }
  bool IsFullHeart() override { return full; }
  std::string GetHeartTimeStr() override { return heartTime; }
  bool HasInfiniteEnergy() override { return infinite; }
  std::string GetInfiniteEnergyStr() override { return infiniteTime; }

  void AddRewardItem(const lk::MergeReward& r, bool refresh, std::string_view source) override {
    Rec("AddRewardItem " + std::to_string(r.mergeId) + "x" + std::to_string(r.count) + " " + std::string(source) +
        (refresh ? " refresh" : ""));
  }
  void AddMergeExp(int32_t exp, std::string_view source, bool refresh) override {
    Rec("AddMergeExp " + std::to_string(exp) + " " + std::string(source) + (refresh ? " refresh" : ""));
  }
  bool IsPlaying() override { return playing; }
  int32_t GetLevelExp(int32_t level) override { return level * 10; }

  void Show(std::function<void()> cb) override {
    Rec("Hud.Show");
    hudActive = true;
    if (cb) cb();
  }
  bool IsAcitve() override { return hudActive; }
  engine::Vector3 itemPos() override { return {300, -800, 0}; }
  engine::Transform* startBtn() override { return start; }
  void TraceClick(TraceBtnType t) override { Rec("TraceClick " + std::to_string(static_cast<int>(t))); }
  void PageTo(int32_t index) override { Rec("PageTo " + std::to_string(index)); }

  engine::Vector3 GetGiftBtnPos() override { return {-200, -600, 0}; }
  void RefreshGiftBtn(bool hideImg) override { Rec(std::string("RefreshGiftBtn ") + (hideImg ? "true" : "false")); }
  void ShowLevelUp(std::function<void()>) override { Rec("ShowLevelUp"); }

  bool ExtraStarActive() override { return extraStar; }
  void PopExtraStar() override { Rec("Pop UIExtraStar"); }
  void PopShop() override { Rec("Pop UIShop"); }
  void PopGetMoreHeart() override { Rec("Pop UIGetMoreHeart"); }
};

class HudTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    store.Begin();
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) {
      (l == engine::LogLevel::Error ? errors : infos).emplace_back(t);
    });
    lk::MessageCenter::ClearMessage();
    lk::ShellSeams::Reset();
    lk::HudSeams::Reset();
    lk::LocalUser::Current->ResetState();
    lk::GlobalVars::ResetState();
    lk::Timer::ClearDelayTask();
    lk::HudSeams::Hearts = &n;
    lk::HudSeams::Board = &n;
    lk::HudSeams::Hud = &n;
    lk::HudSeams::TaskStrip = &n;
    lk::HudSeams::Offers = &n;
    app = std::make_unique<TestApp>();
    lk::App::Instance = app.get();
    app->SetState(&state);
    rewards = std::make_unique<lk::GameRewardManager>();
    for (auto m : {lk::MessageName::ON_COIN_ADD, lk::MessageName::ON_DIAMOND_ADD, lk::MessageName::ON_STAR_ADD,
                   lk::MessageName::ON_STAR_USE, lk::MessageName::ON_HEART_CHANGE, lk::MessageName::ON_EXP_CHANGE,
                   lk::MessageName::ON_LEVEL_CHANGE}) {
      std::string name(m);
      lk::MessageCenter::AddListener(m, lk::MessageCenter::Message(this, [this, name](const lk::MessageCenter::Values&) {
        n.Rec("Msg " + name);
      }));
    }
  }
  void TearDown() override {
    rewards.reset();
    app->SetState(nullptr);
    app.reset();
    lk::App::Instance = nullptr;
    lk::Timer::ClearDelayTask();
    lk::MessageCenter::ClearMessage();
    lk::HudSeams::Reset();
    lk::ShellSeams::Reset();
    lk::LocalUser::Current->ResetState();
    lk::GlobalVars::ResetState();
    store.End();
    WindowTest::TearDown();
  }

  // The save store's own fixture, driven from here.
  struct Store : lk_test::StoreTest {
    void TestBody() override {}
    void Begin() { SetUp(); }
    void End() { TearDown(); }
  } store;

  bool Journaled(const std::string& part) const { return HasLine(n.journal, part); }
  int Count(const std::string& part) const { return CountLines(n.journal, part); }
  bool Error(const std::string& part) const { return HasLine(errors, part); }

  Neighbours n;
  PlainState state;
  std::unique_ptr<TestApp> app;
  std::unique_ptr<lk::GameRewardManager> rewards;
  lk::LocalUser& User() { return *lk::LocalUser::Current; }
};

}  // namespace hudtest
