// The shipped audio package and effect templates, loaded from the built bundles.
#include "engine/audio.h"
#include "engine/audio_items.h"
#include "engine/legacy_animation.h"
#include "engine/particle.h"
#include "engine/scene_renderers.h"
#include "framework/scene_object_pool.h"
#include "tests/framework/bundle_test_support.h"
#include "ui/game_audio_manager.h"
#include "ui/larkespire_audio_controller.h"

namespace {

// Loads the sound, music and effect bundles from the build's content folder and checks that what
// they hold can be used at runtime. SetUp resets the audio and bundle state, starts the bundle
// manager and pumps until the three loads have completed, so a test body can fetch clips and
// prefabs directly. TearDown drops the audio manager and the object pool before it flushes
// destroyed objects and hands over to the base fixture.
class ShippedContent : public lktest::BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    engine::Audio::Get().Reset();
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    lk::BundleStructure::Reset();
    InitWith(lk::GameBundleManager::ReleaseFolder(lk::RemoteServerType::Release, "http://127.0.0.1:9"));
    int done = 0;
    // The callback ignores the request state, so done counts completions whatever their result; a
    // bundle that completes without its content shows up later, in the test that asks for it.
    for (const char* b : {"audio/game_sound", "audio/game_music", "effect/effects"})
      GBM::LoadBundle(b).OnComplete([&](lk::IBundleRequestState&) { ++done; }).Start();
    PumpUntil([&] { return done == 3; });
    ASSERT_EQ(done, 3);
  }
  void TearDown() override {
    lk::GameAudioManager::Init(nullptr);
    lk::SceneObjectPool::ResetInstance();
    engine::Scene::Main().FlushDestroyed();
    engine::Audio::Get().Reset();
    BundleTest::TearDown();
  }
};

TEST_F(ShippedContent, AudioPackageMakesItsItemsPlayable) {
  lk::LarkespireAudioController controller({});
  ASSERT_NE(controller.Package(), nullptr);
  auto* items = controller.Package()->GetComponent<engine::AudioItems>();
  ASSERT_NE(items, nullptr);
  for (const char* n : {"sound_button1", "sound_inmap", "sound_window_show", "sound_collect", "sound_levelup"}) {
    EXPECT_NE(items->Find(n), nullptr) << n;
    EXPECT_TRUE(engine::Audio::Get().HasClip(n)) << n;
  }
  auto clip = GBM::GetAudioClip("sound_levelup");
  ASSERT_TRUE(clip && clip->bytes);
  // A WAV file starts with the four bytes RIFF, so this proves that real file content came out of
  // the bundle, not just an entry with the right name.
  EXPECT_EQ(std::string(clip->bytes->begin(), clip->bytes->begin() + 4), "RIFF");
}

TEST_F(ShippedContent, EffectTemplates) {
  engine::GameObject* text = GBM::GetPrefab("Effect_BlockText");
  ASSERT_NE(text, nullptr);
  auto* anim = text->GetComponent<engine::LegacyAnimation>();
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(anim->clip(), nullptr);
  EXPECT_GT(anim->clip()->length, 0);
  EXPECT_NE(text->transform()->Find("Icon"), nullptr);

  engine::GameObject* burst = GBM::GetPrefab("Effect_TouchdownPar");
  ASSERT_NE(burst, nullptr);
  EXPECT_NE(burst->GetComponent<engine::ParticleSystem>(), nullptr);
  EXPECT_EQ(burst->GetComponentsInChildren<engine::TrailRenderer>(true).size(), 1u);
  EXPECT_EQ(burst->GetComponentsInChildren<engine::ParticleSystem>(true).size(), 2u);
}

}  // namespace
