// Shared fixture of the reward road's tests: the window test canvas, a private save store, an
// application whose current state is a plain test state, the virtual clock, a captured log and
// recording doubles of the neighbours the pipeline, the panel and the popup reach through seams.
#pragma once
#include <gtest/gtest.h>

#include <any>
#include <map>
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
#include "hud/hud_feature_seams.h"
#include "hud/hud_seams.h"
#include "hud/res_fly_anim.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "tests/common/shipped_records.h"
#include "tests/framework/db_test_support.h"
#include "tests/ui/window_test_support.h"
#include "ui/widget_registry.h"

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
                   public lk::IHudOffers,
                   public lk::IHudExtraStar {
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
  std::map<int32_t, int32_t> levelExp;  // level → experience needed; else level × 10
  int32_t GetLevelExp(int32_t level) override {
    auto it = levelExp.find(level);
    return it == levelExp.end() ? level * 10 : it->second;
  }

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

  bool IsActive() override { return extraStar; }
  bool IsTimeActive() override { return extraStar; }
  std::string GetTimeStr() override { return "1d"; }
  void Pop() override { Rec("Pop UIExtraStar"); }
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
    lk::SeamRegistry::ResetAll();
    lk::SeamRegistry::ResetAll();
    lk::LocalUser::Current->ResetState();
    lk::GlobalVars::ResetState();
    lk::Timer::ClearDelayTask();
    lk::Seam<lk::IHudHearts>::Replace(&n);
    lk::Seam<lk::IHudBoard>::Replace(&n);
    lk::Seam<lk::IHudScreen>::Replace(&n);
    lk::Seam<lk::IHudTaskStrip>::Replace(&n);
    lk::Seam<lk::IHudOffers>::Replace(&n);
    lk::Seam<lk::IHudExtraStar>::Replace(&n);
    app = std::make_unique<TestApp>();
    lk::App::Instance = app.get();
    app->SetState(&state);
    rewards = std::make_unique<lk::GameRewardManager>();
    for (auto m : {lk::MessageName::ON_COIN_ADD, lk::MessageName::ON_DIAMOND_ADD, lk::MessageName::ON_STAR_ADD,
                   lk::MessageName::ON_STAR_USE, lk::MessageName::ON_HEART_CHANGE, lk::MessageName::ON_EXP_CHANGE,
                   lk::MessageName::ON_LEVEL_CHANGE}) {
      std::string name(m);
      lk::MessageCenter::AddListener(
          m,
          lk::MessageCenter::Message(this, [this, name](const lk::MessageCenter::Values&) { n.Rec("Msg " + name); }));
    }
  }
  void TearDown() override {
    rewards.reset();
    app->SetState(nullptr);
    app.reset();
    lk::App::Instance = nullptr;
    lk::Timer::ClearDelayTask();
    lk::MessageCenter::ClearMessage();
    lk::SeamRegistry::ResetAll();
    lk::SeamRegistry::ResetAll();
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

namespace hudtest {

// Flights recorded instead of played: a test lands them (runs their start and completion) when
// it wants, with the game time of each start derived from its delay.
class RecordingFlyPlayer : public lk::IResFlyPlayer {
 public:
  struct Flight {
    lk::FlySpec flySpec;
    double at = 0;  // game time at which the flight would start
    bool started = false, done = false;
  };
  std::vector<Flight> flights;
  void Play(lk::FlySpec flySpec) override {
    Flight f;
    f.at = engine::Clock::Get().Time() + flySpec.delay;
    f.flySpec = std::move(flySpec);
    flights.push_back(std::move(f));
  }
  // Starts every flight whose start time has come (in order of start time).
  void StartDue() {
    for (size_t k = 0; k < flights.size(); ++k) {
      size_t best = flights.size();
      for (size_t i = 0; i < flights.size(); ++i)
        if (!flights[i].started && flights[i].at <= engine::Clock::Get().Time() + 1e-6 &&
            (best == flights.size() || flights[i].at < flights[best].at))
          best = i;
      if (best == flights.size()) return;
      flights[best].started = true;
      Activate(flights[best]);
      if (flights[best].flySpec.onStart) flights[best].flySpec.onStart();
    }
  }
  void Land(size_t i) {
    Flight& f = flights.at(i);
    if (!f.started) {
      f.started = true;
      Activate(f);
      if (f.flySpec.onStart) f.flySpec.onStart();
    }
    f.done = true;
    auto cb = f.flySpec.onComplete;
    if (cb) cb();
  }
  // Lands every flight not yet landed, including ones the landings start.
  void LandAll() {
    for (size_t i = 0; i < flights.size(); ++i)
      if (!flights[i].done) Land(i);
  }
  // Playing on an object shows it, as the agile player does.
  static void Activate(Flight& f) {
    if (f.flySpec.kind == lk::FlySpec::Kind::OnObject && f.flySpec.object) f.flySpec.object->SetActive(true);
  }
  size_t Count(const std::string& agile) const {
    size_t n = 0;
    for (auto& f : flights) n += f.flySpec.agile == agile;
    return n;
  }
};

}  // namespace hudtest

#include <fstream>
#include <optional>
#include <sstream>
#include "engine/bundle.h"
#include "engine/legacy_animation.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "hud/ui_new_item.h"
#include "hud/ui_res_panel.h"

#include "engine/tween.h"
#include "framework/text_asset_source.h"
#include "ui/agile_db.h"
#include "ui/number_effect.h"
#include "ui/ui_agile_object.h"
#include "ui/ui_window_animation.h"

namespace hudtest {

// The shipped panel and popup templates, flights recorded, and frames that run the timers, the
// number animations and the window tick.
class HudWindowTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    lk::UIWindowAnimation::RegisterComponent();
    // The HUD's lists carry the page drag forwarder, one of the game's own widgets.
    lk::RegisterWidgetComponents();
    bundle = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/ui/ui_hud.bundle");
    ASSERT_TRUE(bundle);
    effects = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/effect/effects.bundle");
    ASSERT_TRUE(effects);
    lk::BundleAssets::SetSource(
        [this](const std::string& name) -> engine::GameObject* {
          if (auto* t = bundle->LoadPrefab(name)) return t;
          if (effects && withEffects)
            if (auto* t = effects->LoadPrefab(name)) return t;
          auto it = templates.find(name);
          return it == templates.end() ? nullptr : it->second;
        },
        // Every sprite exists and carries the name it was asked by.
        [](const std::string& name) -> engine::SpritePtr {
          auto sp = std::make_shared<engine::Sprite>();
          sp->name = name;
          return sp;
        },
        {});
    lk::ResFlyAnim::SetPlayer(&fly);
    lk::UIResPanel::RandomSeed = 7;
    // The shipped animation tables, with the start-up's default window animation.
    testsupport::InstallShippedRecords();
    lk::AgileDBRuntime::ResetForTests();
    lk::UIAgileObject::m_playingAgiles.clear();
    engine::TweenManager::Main().Reset();
    lk::AgileDB::Load();
    lk::UIWindowAnimation::DefaultAnimation = "20211130022507960UIStage";
  }
  // No animation database: nothing the reward road asks for can play.
  void DropAgiles() { lk::AgileDBRuntime::ResetForTests(); }
  void TearDown() override {
    lk::ResFlyAnim::SetPlayer(nullptr);
    lk::UIResPanel::RandomSeed = 0;
    engine::TweenManager::Main().Reset();
    lk::UIAgileObject::m_playingAgiles.clear();
    lk::AgileDBRuntime::ResetForTests();
    lk::TextAssetSource::Install(nullptr);
    lk::UIWindowAnimation::DefaultAnimation.clear();
    lk::NumberEffect::Reset();
    mgr.reset();
    lk::BundleAssets::SetSource({}, {}, {});
    bundle.reset();
    effects.reset();
    HudTest::TearDown();
  }
  // A show or hide under way is ended by hand: no animation database is loaded here.
  template <typename W>
  W* Settle(W* w) {
    using S = lk::UIWindowManager::UIWindowState;
    for (int i = 0; w && i < 2 && (w->State == S::Showing || w->State == S::Hiding); ++i) w->OnPlayOver();
    return w;
  }
  void SettleAll() {
    for (const auto& w : mgr->GetUIWindows()) Settle(w.get());
  }
  // Frames of 1/60 s for `seconds`.
  void Run(double seconds) {
    const double end = engine::Clock::Get().Time() + seconds - 1e-9;
    while (engine::Clock::Get().Time() < end) {
      const double dt = std::min(1.0 / 60, end - engine::Clock::Get().Time() + 1e-9);
      engine::Clock::Get().Advance(dt);
      lk::Timer::AdvanceClocks(static_cast<float>(dt));
      lk::Timer::Update();
      lk::NumberEffect::OnUpdate();
      engine::TweenManager::Main().Update(static_cast<float>(dt), static_cast<float>(dt));
      fly.StartDue();
      mgr->Update();
    }
  }
  lk::UIResPanel* Panel() {
    auto* p = mgr->Get<lk::UIResPanel>();
    if (!p->Activite()) {
      p->ShowPanel(mgr->LayerRoot(lk::IWindowAnimation::LayerType::PopUp), true, true, true, true);
      Settle(p);
    }
    return p;
  }
  void Tap(lk::UIWindowManager::UIWindow* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    auto* b = t->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path;
    engine::Clock::Get().Advance(1.0);  // past the fast-click guard
    b->onClick.Invoke();
  }
  bool Shown(lk::UIWindowManager::UIWindow* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    return t && t->gameObject()->activeSelf();
  }
  static std::string Text(engine::Text* t) { return t ? t->text() : "<none>"; }

  std::shared_ptr<engine::AssetBundle> bundle, effects;
  bool withEffects = true;
  RecordingFlyPlayer fly;
};

}  // namespace hudtest
