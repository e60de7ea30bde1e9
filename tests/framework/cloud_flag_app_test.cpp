// The application's frame drives the remote-flag provider once per frame.
#include "app_harness.h"
#include "framework/cloud_flag.h"

namespace {

class TickCounter : public lk::CloudFlagInterface {
 public:
  static inline int ticks = 0;
  void LoadServerFlag(std::string_view) override {}
  void SetLoadCondition(std::function<bool()>) override {}
  int32_t GetIntFlag(std::string_view) override { return 0; }
  int32_t GetIntFlag(std::string_view, int32_t d) override { return d; }
  std::string GetStringFlag(std::string_view) override { return {}; }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return false; }
  void Update() override {
    ++ticks;
    lktest::Note("CloudFlag.Update");
  }
  void ClearCache() override {}
  void OnComplete(std::function<void()>) override {}
};

class CloudFlagApp : public lktest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    TickCounter::ticks = 0;
    Boot();
  }
  void TearDown() override {
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    AppFixture::TearDown();
  }
};

TEST_F(CloudFlagApp, FrameTicksTheProviderLastAndThePluginTickIsIgnored) {
  lk::CloudFlag::Load<TickCounter>();
  Frame();
  EXPECT_EQ(TickCounter::ticks, 1);
  // At the end of the frame, before the late phase.
  EXPECT_LT(journal.IndexOf("App.OnUpdate"), journal.IndexOf("CloudFlag.Update"));
  EXPECT_LT(journal.IndexOf("CloudFlag.Update"), journal.IndexOf("App.OnLateUpdate"));
  // The plugin layer's own tick from the game's hook, once the application drives the provider.
  app->onUpdate = [] { lk::CloudFlag::Update(999); };
  Frames(3);
  EXPECT_EQ(TickCounter::ticks, 4);
}

}  // namespace
