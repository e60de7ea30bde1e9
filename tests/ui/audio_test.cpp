// The audio facade's switches and the game's controller: music per state, no restarts, pauses,
// and the queued repeats of a sound.
#include "engine/audio.h"
#include "engine/audio_items.h"
#include "engine/prefab.h"
#include "framework/scene_object_pool.h"
#include "tests/framework/app_harness.h"
#include "ui/game_audio_manager.h"
#include "ui/larkespire_audio_controller.h"

using namespace lktest;
using lk::App;
using lk::GameAudioManager;
using lk::LarkespireAudioController;
using Kind = engine::AudioRecord::Kind;

namespace {

// Writes down which calls get through the facade, with the sound or music name where there is one.
// Fade times, counts and delays are not recorded, so tests using it say nothing about them. The
// vector belongs to the test and must be alive whenever a call can arrive.
struct RecordingController : GameAudioManager::IAudioController {
  std::vector<std::string>* calls;
  explicit RecordingController(std::vector<std::string>* c) : calls(c) {}
  void PlaySound(const std::string& s) override { calls->push_back("PlaySound:" + s); }
  void PlayMusic(const std::string& m) override { calls->push_back("PlayMusic:" + m); }
  void OpenMusic() override { calls->push_back("OpenMusic"); }
  void CloseMusic() override { calls->push_back("CloseMusic"); }
  void Pause(float) override { calls->push_back("Pause"); }
  void StopMusic(float) override { calls->push_back("StopMusic"); }
  void StopSound(const std::string& s, float) override { calls->push_back("StopSound:" + s); }
  void UnPause(float) override { calls->push_back("UnPause"); }
  void AutoPlayMusic() override { calls->push_back("AutoPlayMusic"); }
  void OpenSound() override { calls->push_back("OpenSound"); }
  void CloseSound() override { calls->push_back("CloseSound"); }
  void PlayMultipleSound(const std::string& s, int32_t, float, float) override {
    calls->push_back("PlayMultipleSound:" + s);
  }
  void Update() override { calls->push_back("Update"); }
};

class AudioTest : public AppFixture {
 protected:
  // Recording is switched on after the audio reset and before the boot, so `History` also covers
  // whatever the boot plays. Tests that expect an empty history rely on the boot being silent.
  void SetUp() override {
    AppFixture::SetUp();
    engine::Scene::Main().Clear();
    engine::Audio::Get().Reset();
    engine::Audio::Get().SetRecording(true);
    for (const char* n : {"sound_inmap", "sound_room2", "sound_button1", "sound_collect"})
      engine::Audio::Get().AddClip(n, {1, 2, 3});
    bundles.completeAtOnce = true;
    Boot();
  }
  void TearDown() override {
    // The controller goes first, while the app still exists, because its queries read `app` and
    // the fixture's members.
    GameAudioManager::Init(nullptr);
    lk::SceneObjectPool::ResetInstance();
    // Replaces sources that may hold references to a test's local variables, as those in the
    // package test do.
    lk::BundleAssets::SetSource({}, {}, {});
    lk::BundleAssets::SetAudioSource({});
    engine::Audio::Get().Reset();
    AppFixture::TearDown();
    engine::Scene::Main().Clear();
  }
  // Changing state takes frames, so this runs them until the current state is exactly T and
  // complete. A failed assertion only leaves this function; the calling test carries on.
  template <typename T>
  void Enter() {
    app->ChangeState(std::make_unique<T>());
    ASSERT_TRUE(RunUntil([&] {
      return app->CurentState() && typeid(*app->CurentState()) == typeid(T) && app->CurentState()->IsComplete();
    }));
  }
  // The facade owns the controller, so the returned pointer is valid only until the next `Init`.
  LarkespireAudioController* InstallController() {
    LarkespireAudioController::Queries q;
    q.currentState = [this] {
      // May be null while no state is current; the casts then yield null as well and the answer is
      // Other.
      State* s = app->CurentState();
      if (dynamic_cast<StartState*>(s)) return LarkespireAudioController::StateKind::Start;
      if (dynamic_cast<MapState*>(s)) return LarkespireAudioController::StateKind::Map;
      return LarkespireAudioController::StateKind::Other;
    };
    // Read at the time of the query, so a test can change `mapMusic` after installing the
    // controller.
    q.mapMusic = [this] { return mapMusic; };
    auto c = std::make_unique<LarkespireAudioController>(q);
    auto* raw = c.get();
    GameAudioManager::Init(std::move(c));
    return raw;
  }
  // An empty name counts all records of the kind. The comparison yields 0 or 1, which is added to
  // the total.
  int Count(Kind kind, const std::string& name = "") const {
    int n = 0;
    for (auto& r : engine::Audio::Get().History()) n += r.kind == kind && (name.empty() || r.name == name);
    return n;
  }
  using State = lk::State;
  std::string mapMusic = "sound_room2";
};

// With both switches off, the ten calls below must leave the controller untouched; only `Update`
// gets through.
TEST_F(AudioTest, FacadeGatesEveryCallOnItsSwitch) {
  std::vector<std::string> calls;
  GameAudioManager::Init(std::make_unique<RecordingController>(&calls));
  App::SetOpenMusic(false);
  App::SetOpenSFX(false);
  GameAudioManager::PlayMusic("m");
  GameAudioManager::Pause(0.5f);
  GameAudioManager::UnPause(0.5f);
  GameAudioManager::StopMusic(0.5f);
  GameAudioManager::AutoPlayMusic();
  GameAudioManager::CloseMusic();
  GameAudioManager::PlaySound("s");
  GameAudioManager::StopSound("s", 0);
  GameAudioManager::PlayMultipleSound("s", 2, 0.1f, 0);
  GameAudioManager::CloseSound();
  EXPECT_TRUE(calls.empty());
  GameAudioManager::Update();  // not gated
  EXPECT_EQ(calls, (std::vector<std::string>{"Update"}));
  calls.clear();

  App::SetOpenMusic(true);
  App::SetOpenSFX(true);
  // The switches are already on, so neither Open call is forwarded, and the expected list has no
  // entry for them.
  GameAudioManager::OpenMusic();
  GameAudioManager::OpenSound();
  GameAudioManager::PlayMusic("m");
  GameAudioManager::Pause(0);
  GameAudioManager::UnPause(0);
  GameAudioManager::StopMusic(0);
  GameAudioManager::AutoPlayMusic();
  GameAudioManager::PlaySound("s");
  GameAudioManager::StopSound("s", 0);
  GameAudioManager::PlayMultipleSound("s", 2, 0.1f, 0);
  GameAudioManager::CloseMusic();
  GameAudioManager::CloseSound();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"PlayMusic:m", "Pause", "UnPause", "StopMusic", "AutoPlayMusic", "PlaySound:s",
                                      "StopSound:s", "PlayMultipleSound:s", "CloseMusic", "CloseSound"}));
  // Still open after `CloseMusic`, because the recording controller only notes the call; the
  // facade leaves changing the switch to the controller.
  EXPECT_TRUE(GameAudioManager::IsMusicOpen());
}

TEST_F(AudioTest, NoControllerMeansNoOp) {
  GameAudioManager::Init(nullptr);
  GameAudioManager::PlaySound("sound_collect");
  GameAudioManager::OpenMusic();
  GameAudioManager::CloseMusic();
  GameAudioManager::Update();
  EXPECT_TRUE(engine::Audio::Get().History().empty());
}

// The start state maps to "sound_inmap" and the map state to whatever the map query returns, here
// "sound_room2".
TEST_F(AudioTest, OpenMusicStoresEnablesAndPlaysTheStatesMusic) {
  Enter<StartState>();
  InstallController();
  GameAudioManager::CloseMusic();
  // The default of -1 tells a stored 0 from a value that was never written.
  EXPECT_EQ(lk::DB::GetInt("MusicOpen", -1), 0);
  EXPECT_FALSE(engine::Audio::Get().IsMusicEnabled());
  // Drops earlier records so that the count below covers only the two `OpenMusic` calls, of which
  // the second must not start the music again.
  engine::Audio::Get().ClearHistory();
  GameAudioManager::OpenMusic();
  EXPECT_EQ(lk::DB::GetInt("MusicOpen", -1), 1);
  EXPECT_TRUE(engine::Audio::Get().IsMusicEnabled());
  EXPECT_EQ(engine::Audio::Get().CurrentMusic(), "sound_inmap");
  GameAudioManager::OpenMusic();
  EXPECT_EQ(Count(Kind::PlayMusic), 1);

  Enter<MapState>();
  GameAudioManager::AutoPlayMusic();
  EXPECT_EQ(engine::Audio::Get().CurrentMusic(), "sound_room2");
}

TEST_F(AudioTest, AutoPlayDuringAStateChangePlaysNothing) {
  InstallController();
  // Does not use `Enter`, which would wait for the change to finish; after a single frame it is
  // still under way, and no music may be chosen yet.
  app->ChangeState(std::make_unique<StartState>());
  Frame();
  GameAudioManager::AutoPlayMusic();
  EXPECT_EQ(Count(Kind::PlayMusic), 0);
}

// Repeating a call has no further effect: the same music twice gives one start, and two pauses or
// two resumes give one record each. Music requested during a pause does not start while the pause
// lasts.
TEST_F(AudioTest, PlayMusicDoesNotRestartAndWaitsOutAPause) {
  InstallController();
  GameAudioManager::PlayMusic("sound_inmap");
  GameAudioManager::PlayMusic("sound_inmap");
  EXPECT_EQ(Count(Kind::PlayMusic, "sound_inmap"), 1);
  GameAudioManager::Pause(0.2f);
  GameAudioManager::Pause(0.2f);
  EXPECT_EQ(Count(Kind::PauseAll), 1);
  GameAudioManager::PlayMusic("sound_room2");
  EXPECT_EQ(Count(Kind::PlayMusic, "sound_room2"), 0);
  GameAudioManager::UnPause(0.2f);
  GameAudioManager::UnPause(0.2f);
  EXPECT_EQ(Count(Kind::ResumeAll), 1);
  GameAudioManager::PlayMusic("sound_room2");
  EXPECT_EQ(Count(Kind::PlayMusic, "sound_room2"), 1);
}

TEST_F(AudioTest, SoundSwitchGatesSoundsAndOpenSoundOnlyStores) {
  InstallController();
  GameAudioManager::CloseSound();
  EXPECT_EQ(lk::DB::GetInt("SoundOpen", -1), 0);
  GameAudioManager::PlaySound("sound_collect");
  GameAudioManager::StopSound("sound_collect", 0.3f);
  EXPECT_EQ(Count(Kind::PlaySound) + Count(Kind::StopSound), 0);
  GameAudioManager::OpenSound();
  EXPECT_EQ(lk::DB::GetInt("SoundOpen", -1), 1);
  // The history was not cleared, so this also shows that closing the switch and the two gated
  // calls recorded nothing.
  EXPECT_TRUE(engine::Audio::Get().History().empty());
  GameAudioManager::PlaySound(LarkespireAudioController::DefaultClickSound);
  EXPECT_EQ(Count(Kind::PlaySound, "sound_button1"), 1);
}

// Three repeats with a delay of 0.5 and an interval of 0.1 are due at 0.5, 0.6 and 0.7. The second
// request has a count of 0 and must add nothing to the three.
TEST_F(AudioTest, RepeatedSoundPlaysInTheFirstFramePastEachDueTime) {
  InstallController();
  // Due times count from the request, and the clock may already have moved during the boot.
  const double t0 = engine::Clock::Get().Time();
  GameAudioManager::PlayMultipleSound("sound_collect", 3, 0.1f, 0.5f);
  GameAudioManager::PlayMultipleSound("sound_collect", 0, 0.1f, 0.5f);
  std::vector<double> playedAt;
  for (int i = 0; i < 60; ++i) {
    // Only the clock and the facade's `Update` are driven here, so the repeats must come from that
    // `Update`. Sixty frames make one second, well past the last due time.
    engine::Clock::Get().Advance(1.0 / 60);
    size_t before = Count(Kind::PlaySound);
    GameAudioManager::Update();
    for (size_t n = before; n < static_cast<size_t>(Count(Kind::PlaySound)); ++n)
      playedAt.push_back(engine::Clock::Get().Time() - t0);
  }
  ASSERT_EQ(playedAt.size(), 3u);
  const double due[] = {0.5, 0.6, 0.7};
  for (int i = 0; i < 3; ++i) {
    // A due time such as 0.5 falls right on a frame, the 30th, and rounding may put the sound
    // there or one frame later; the window accepts both.
    EXPECT_GT(playedAt[i], due[i] - 1e-6);
    EXPECT_LE(playedAt[i], due[i] + 1.0 / 60 + 1e-6);
  }
}

TEST_F(AudioTest, PackageTemplateNamesTheItems) {
  // Removes the clips added in `SetUp`, so "sound_collect" can be found later only if the package
  // supplied it.
  engine::Audio::Get().Reset();
  engine::Audio::Get().SetRecording(true);
  engine::GameObject* tmpl = engine::Prefab::LoadJson(
      "AudioController",
      {{"name", "AudioController"},
       {"components",
        {{{"type", "AudioItems"},
          {"items",
           {{{"name", "sound_levelup"}, {"clip", "tone_levelup"}}, {{"name", "sound_collect"}, {"volume", 0.5}}}}}}}});
  ASSERT_NE(tmpl, nullptr);
  // The sources must be in place before the controller is installed, since the package and its
  // clips are checked straight afterwards.
  lk::BundleAssets::SetSource([&](const std::string& n) { return n == "AudioController" ? tmpl : nullptr; }, {}, {});
  // One item names a clip that differs from its own name and the other names none, so the latter
  // is looked up as "sound_collect" itself. Both are then registered under the item's name.
  lk::BundleAssets::SetAudioSource([](const std::string& n) {
    return n == "tone_levelup" || n == "sound_collect" ? std::vector<uint8_t>{1, 2} : std::vector<uint8_t>{};
  });
  auto* c = InstallController();
  ASSERT_NE(c->Package(), nullptr);
  EXPECT_TRUE(engine::Audio::Get().HasClip("sound_levelup"));
  EXPECT_TRUE(engine::Audio::Get().HasClip("sound_collect"));
  engine::Prefab::Unload(tmpl);
}

}  // namespace
