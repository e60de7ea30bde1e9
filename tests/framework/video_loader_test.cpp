// The intro: first launch marks the video as watched on disk before it plays, fades the skip
// button in after five seconds, and leaves for "Start" on a click or at the video's end; later
// launches go to "Start" at once.
#include <gtest/gtest.h>

#include "db_test_support.h"
#include "engine/behaviour.h"
#include "engine/host.h"
#include "engine/save_file.h"
#include "engine/scene_manager.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/video_player.h"
#include "framework/video_loader.h"

namespace {

class VideoLoaderTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    oldContent_ = engine::Paths::ContentDir();
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    engine::Host::Get().Reset();
    engine::BehaviourSystem::Reset();
    engine::SceneManager::Reset();
    engine::Scene::Main().Clear();
    lk::VideoLoader::Register();
    // Registered after SceneManager is reset, on a clean scene list. StartRoot lets a test see
    // that the scene's content was really made.
    engine::SceneManager::RegisterScene("Start", [this] {
      ++startLoads_;
      engine::Scene::Main().Create("StartRoot");
    });
  }
  void TearDown() override {
    engine::Scene::Main().Clear();
    engine::BehaviourSystem::Reset();
    engine::SceneManager::Reset();
    engine::Paths::SetContentDir(oldContent_);
    StoreTest::TearDown();
  }
  // Time moves before the logic step, so behaviours see the new time in the same frame.
  static void Frame(double dt = 0.1) {
    engine::Clock::Get().Advance(dt);
    engine::Host::Get().StepLogic();
  }
  // Loads a separate SaveFile from disk, so a value that was set but not yet saved reads as 0.
  static int WatchedOnDisk() {
    engine::SaveFile f(engine::SaveFile::DefaultPath());
    f.Load();
    return f.Get<int32_t>("WatchedStartVideo", 0);
  }
  // Null once the intro's objects are gone; the tests look it up while the intro is loaded.
  static engine::VideoPlayer* Player() {
    engine::GameObject* g = engine::Scene::Main().Find("VideoPlayer");
    return g ? g->GetComponent<engine::VideoPlayer>() : nullptr;
  }
  static engine::GameObject* Skip() { return engine::Scene::Main().Find("VideoPrefab/SkipBtn"); }
  std::string oldContent_;
  int startLoads_ = 0;
};

TEST_F(VideoLoaderTest, FirstLaunchMarksTheVideoWatchedOnDiskBeforePlayback) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Intro"));
  engine::VideoPlayer* player = Player();
  ASSERT_TRUE(player);
  // Stays -1 if playback never starts, which tells that case from a mark read as 0.
  int watchedWhenStarted = -1;
  player->started.Add([&](engine::VideoPlayer&) { watchedWhenStarted = WatchedOnDisk(); });
  Frame();  // the loader starts and asks for the video
  // The mark is on disk while the video is still being prepared, so a run that ends before
  // playback counts as watched too.
  EXPECT_EQ(WatchedOnDisk(), 1);
  EXPECT_EQ(player->prepareCount(), 1);
  EXPECT_FALSE(player->isPlaying());
  Frame();  // prepared: playback starts
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(watchedWhenStarted, 1);
  // A run killed now: the next launch goes to the game at once.
  lk::DB::Init();
  engine::Scene::Main().Clear();
  engine::BehaviourSystem::Reset();
  ASSERT_TRUE(engine::SceneManager::LoadScene("Intro"));
  int prepares = -1;
  // Added after the intro has loaded, so it answers to the load of "Start". The count has to be
  // read here, because the player can no longer be found when the frame is over; 0 means the
  // second launch never asked for the video.
  engine::SceneManager::sceneLoaded.Add([&](const std::string&) { prepares = Player()->prepareCount(); });
  Frame();
  EXPECT_EQ(startLoads_, 1);
  EXPECT_EQ(prepares, 0);
  EXPECT_FALSE(engine::Scene::Main().Find("VideoPlayer"));
  EXPECT_TRUE(engine::Scene::Main().Find("StartRoot"));
}

TEST_F(VideoLoaderTest, SkipButtonStaysInvisibleFiveSecondsThenFadesInOverOne) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Intro"));
  Frame();
  auto* img = Skip()->GetComponent<engine::Image>();
  EXPECT_EQ(img->color.a, 0);
  engine::VideoPlayer* player = Player();
  // -1 means not seen yet; the loop uses it to record the first moment only.
  double firstVisible = -1, fullyVisible = -1;
  float last = 0;
  // At 0.05 s a frame this gives up after 10 s, well past the expected 6.
  for (int i = 0; i < 200 && fullyVisible < 0; ++i) {
    Frame(0.05);
    // Measured on the video's own time, since playback starts later than the scene. The 0.1 s
    // tolerance below is two of these frames.
    const double played = player->time();
    EXPECT_GE(img->color.a, last);  // only ever fades in
    last = img->color.a;
    if (firstVisible < 0 && img->color.a > 0) firstVisible = played;
    if (img->color.a == 1) fullyVisible = played;
  }
  EXPECT_NEAR(firstVisible, 5.0, 0.1);
  EXPECT_NEAR(fullyVisible, 6.0, 0.1);
  EXPECT_EQ(startLoads_, 0);
}

TEST_F(VideoLoaderTest, ClickOnTheInvisibleSkipButtonLoadsStart) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Intro"));
  Frame();
  Frame();
  // Only 0.2 s have passed, so the button is still fully transparent and must react all the same.
  // The load happens inside the click, before another frame.
  Skip()->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(startLoads_, 1);
  Frame();
  EXPECT_FALSE(engine::Scene::Main().Find("VideoPrefab"));
  EXPECT_EQ(startLoads_, 1);
}

TEST_F(VideoLoaderTest, VideoEndLoadsStartOnce) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Intro"));
  const double length = Player()->clip.length;
  // A shorter clip would end before the skip button begins to show.
  ASSERT_GT(length, 5);
  Frame();
  Frame();
  // Ten frames of 0.1 s for each second of video, with two to spare; the loop stops at the first
  // load.
  for (int i = 0; i < int(length * 10) + 2 && startLoads_ == 0; ++i) Frame();
  EXPECT_EQ(startLoads_, 1);
  // Further frames must not load the scene again after the end was handled.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(startLoads_, 1);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Start");
}

TEST_F(VideoLoaderTest, MissingSceneIsRefusedAndLeavesTheCurrentOne) {
  // A refused load must leave this object in place, even after a frame has run.
  engine::Scene::Main().Create("Keep");
  EXPECT_FALSE(engine::SceneManager::LoadScene("NoSuchScene"));
  Frame();
  EXPECT_TRUE(engine::Scene::Main().Find("Keep"));
  EXPECT_TRUE(AnyErrorContains("NoSuchScene"));
}

}  // namespace
