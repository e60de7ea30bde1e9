// The frame-rate read-out on the virtual clock.
#include "framework/fps_logger.h"

#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/host.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui_text.h"

namespace {

class FPSLoggerTest : public ::testing::Test {
 protected:
  // Clock, task runner, host and ShowFPS are process-wide, so each is put into a known state
  // before the logger exists.
  void SetUp() override {
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    engine::TaskRunner::Main().Clear();
    engine::Host::Get().Reset();
    engine::Host::Get().targetFrameRate = 60;
    lk::FPSLogger::ShowFPS = false;
    root = scene.Create("Debug");
    textObject = scene.Create("FpsText", root->transform());
    text = textObject->AddComponent<engine::Text>();
    logger = root->AddComponent<lk::FPSLogger>();
    logger->m_text = text;
  }
  void TearDown() override {
    // Pending tasks go first, since the logger's task may still refer to objects that the scene is
    // about to destroy.
    engine::TaskRunner::Main().Clear();
    scene.Clear();
    lk::FPSLogger::ShowFPS = false;
    engine::Clock::Get().Reset();
  }
  // The clock moves before the step, so the logic of each frame sees dt as already elapsed.
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) {
      engine::Clock::Get().Advance(dt);
      engine::Host::Get().StepLogic();
    }
  }
  engine::Scene scene;
  engine::GameObject* root = nullptr;
  engine::GameObject* textObject = nullptr;
  engine::Text* text = nullptr;
  lk::FPSLogger* logger = nullptr;
};

TEST_F(FPSLoggerTest, SteadySixtyFramesReadSixtyOfSixty) {
  logger->m_showFPS = true;
  logger->Start();
  EXPECT_TRUE(lk::FPSLogger::ShowFPS);
  Frames(120, 1.0 / 60);
  // 1.0 / 60 has no exact binary value, so the measured rate may fall just under 60 and read 59.
  EXPECT_TRUE(text->text() == "60 / 60" || text->text() == "59 / 60") << text->text();
  EXPECT_TRUE(textObject->activeSelf());
}

TEST_F(FPSLoggerTest, SlowFramesAndAnotherTarget) {
  engine::Host::Get().targetFrameRate = 30;
  logger->m_showFPS = true;
  logger->Start();
  Frames(20, 0.05);
  // 20 frames of 0.05 s make one second, hence 20; the second number is the host's target.
  EXPECT_EQ(text->text(), "20 / 30");
  EXPECT_NEAR(logger->FPS(), 20.0f, 0.01f);
}

TEST_F(FPSLoggerTest, HiddenWhileTheSwitchIsOff) {
  logger->Start();  // not configured to show: the class-wide switch stays off
  Frames(3, 1.0 / 60);
  EXPECT_FALSE(textObject->activeSelf());
  EXPECT_EQ(text->text(), "");
  // The switch is read while running: the text appears without another Start.
  lk::FPSLogger::ShowFPS = true;
  Frames(10, 1.0 / 60);
  EXPECT_TRUE(textObject->activeSelf());
  EXPECT_FALSE(text->text().empty());
}

TEST_F(FPSLoggerTest, StopsWithItsObject) {
  logger->m_showFPS = true;
  logger->Start();
  Frames(2, 1.0 / 60);
  EXPECT_EQ(engine::TaskRunner::Main().Count(), 1u);
  scene.DestroyImmediate(root);
  Frames(2, 1.0 / 60);
  // The task ends by itself within two frames of its object being destroyed.
  EXPECT_EQ(engine::TaskRunner::Main().Count(), 0u);
}

}  // namespace
