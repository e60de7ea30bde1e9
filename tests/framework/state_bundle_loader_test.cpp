// The engine-backed bundle loader under a real state: built bundle files in a content folder.
#include <fstream>

#include "app_harness.h"
#include "engine/bundle.h"
#include "engine/prefab.h"

using namespace lktest;
using lk::EngineStateBundleLoader;

namespace {

// Writes one real bundle file into a content folder under the test's data directory and points the
// engine's content path there before booting. The path is shared by the whole process, so TearDown
// puts back the one SetUp saved.
class EngineBundles : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    lk::IStateBundleLoader::SetCurrent(nullptr);  // the product loader
    oldContent = engine::Paths::ContentDir();
    contentDir = dataDir / "content";
    std::filesystem::create_directories(contentDir / "ui");
    engine::Paths::SetContentDir(contentDir.string());
    engine::BundleWriter w("ui/ui_test");
    ASSERT_TRUE(w.Add("ui/ui_test/hello.json", "Hello", engine::AssetKind::Text, "{\"a\":1}"));
    std::ofstream(contentDir / "ui" / "ui_test.bundle", std::ios::binary) << w.Build();
    Boot();
  }
  void TearDown() override {
    // The default loader is not owned by the fixture, so bundles left in it could reach the next
    // test.
    EngineStateBundleLoader::Default().Clear();
    engine::Paths::SetContentDir(oldContent);
    AppFixture::TearDown();
  }
  std::filesystem::path contentDir;
  std::string oldContent;
};

TEST_F(EngineBundles, StateLoadsABuiltBundleFile) {
  app->ChangeState(std::make_unique<StartState>(std::vector<std::string>{"ui/ui_test"}));
  ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }, 30));
  auto& loader = EngineStateBundleLoader::Default();
  EXPECT_TRUE(loader.HasLoaded("ui/ui_test"));
  ASSERT_NE(loader.GetBundle("ui/ui_test"), nullptr);
  EXPECT_EQ(loader.GetBundle("ui/ui_test")->LoadText("Hello").value_or(""), "{\"a\":1}");
  EXPECT_TRUE(log.Errors().empty());
  // The state is told to unload, but the loader is asked: both must be working on the same set of
  // bundles.
  app->CurentState()->UnLoadSubscribeBundle("ui/ui_test", false);
  EXPECT_FALSE(loader.HasLoaded("ui/ui_test"));
}

TEST_F(EngineBundles, MissingOrRefusedBundlesFailWithAnErrorAndTheStateGoesOn) {
  // One name has a file, one has none and one climbs out of the content folder. The state still
  // has to complete, so a failed bundle must not hold it open.
  app->ChangeState(std::make_unique<StartState>(std::vector<std::string>{"ui/ui_test", "ui/missing", "../etc/passwd"}));
  ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }, 30));
  auto errors = log.Errors();
  int missing = 0, refused = 0;
  for (auto& e : errors) {
    missing += e.find("ui/missing") != std::string::npos;
    refused += e.find("refused bundle name \"../etc/passwd\"") != std::string::npos;
  }
  EXPECT_GE(missing, 1);
  EXPECT_EQ(refused, 1);
  EXPECT_FALSE(EngineStateBundleLoader::Default().HasLoaded("ui/missing"));
}

TEST(EngineBundlePath, NamesStayInsideTheContentFolder) {
  const std::string base = engine::Paths::ContentDir();
  EXPECT_EQ(EngineStateBundleLoader::BundlePath("ui/ui_hud"), engine::Paths::Join(base, "ui/ui_hud.bundle"));
  // All of these give an empty path. "a/../b" is refused although it would resolve inside the
  // folder, so the check looks at the parts of the name and not at the resolved location.
  for (const char* bad : {"", "/abs", "a/../b", "..", "a//b", "a/", "./a", "a\\b"})
    EXPECT_EQ(EngineStateBundleLoader::BundlePath(bad), "") << bad;
}

}  // namespace
