/*
 * Packs small content trees into bundles, loads the results back and checks names, hashes,
 * dependencies, sprites and error messages. The fixture writes the same two source roots, plain
 * content and generated art, before each test, and Opts points the packer at both and at an output
 * folder. The BuiltContent tests read bundles under LK_BUILD_DIR instead, so that content has to
 * be built before they run. The last test makes its bundle in memory to follow a template that
 * cannot be built.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/bundle.h"
#include "engine/bundle_build.h"
#include "engine/md5.h"
#include "engine/prefab.h"
#include "engine/ui_image.h"
#include "tests/engine/bundle_test_util.h"

namespace fs = std::filesystem;
using engine::AssetBundle;
namespace BundleBuild = engine::BundleBuild;

namespace {

std::string Hex(const std::string& bytes) { return engine::Md5::ToHex(engine::Md5::Of(bytes)); }

class BundleBuildTest : public lktest::BundleFixture {
 protected:
  void SetUp() override {
    // This override replaces the base SetUp, so the base one has to be called by hand.
    BundleFixture::SetUp();
    src_ = dir_ / "content";
    gen_ = dir_ / "gen";
    out_ = dir_ / "out";
    MakeContent();
  }
  // Also called between the cases of ContentMistakesFailTheBuildWithTheirCause, so it wipes all
  // three folders, output included, and writes everything anew.
  void MakeContent() {
    for (const auto& d : {src_, gen_, out_}) fs::remove_all(d);
    WriteFile(src_ / "ui/ui_common/Common.json", R"({"c": 1})");
    WriteFile(src_ / "ui/ui_hud/UIHud.prefab", R"({"name": "UIHud"})");
    WriteFile(src_ / "ui/ui_hud/sub/Notes.txt", "plain");
    WriteFile(src_ / "ui/ui_hud/.hidden", "x");
    WriteFile(src_ / "datas/gamedatas/ItemData.json", R"([1, 2])");
    WriteFile(src_ / "art.json", "{}");  // files above the bundle level are not content
    WriteFile(src_ / "bundles.json", R"({"ui/ui_hud": {"dependencies": ["ui/ui_common"]}})");
    // ui/ui_hud now exists under both roots, so the packer has to merge the two folders into one
    // bundle.
    WriteFile(gen_ / "ui/ui_hud/HudAtlas.png", lktest::TinyPng());
    WriteFile(gen_ / "ui/ui_hud/HudAtlas.atlas",
              R"({"texture": "HudAtlas.png", "sprites": [{"name": "Hud_Bg", "rect": [0, 0, 2, 2]}]})");
  }
  BundleBuild::Options Opts() const {
    BundleBuild::Options o;
    o.roots = {src_.string(), gen_.string()};
    o.outDir = out_.string();
    o.buildNumber = 7;
    return o;
  }
  fs::path src_, gen_, out_;
};

TEST_F(BundleBuildTest, PacksEveryBundleFolderWithManifestAndCatalogue) {
  auto r = BundleBuild::Pack(Opts());
  ASSERT_TRUE(r.ok) << r.error;
  // A bundle is named by its two-level folder path, so the sub folder of ui/ui_hud gives no bundle
  // of its own.
  EXPECT_EQ(r.manifest.GetAllAssetBundles(),
            (std::vector<std::string>{"datas/gamedatas", "ui/ui_common", "ui/ui_hud"}));

  auto hud = AssetBundle::LoadFromFile((out_ / "ui/ui_hud.bundle").string());
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->name(), "ui/ui_hud");
  // Asset names are full paths in lower case, while DisplayName keeps the file's own case. The
  // atlas's one sprite gets a name below the atlas: hudatlas/hud_bg.png.
  EXPECT_EQ(hud->GetAllAssetNames(),
            (std::vector<std::string>{"ui/ui_hud/hudatlas.atlas", "ui/ui_hud/hudatlas/hud_bg.png",
                                      "ui/ui_hud/sub/notes.txt", "ui/ui_hud/uihud.prefab"}))
      << "generated art merged in; the atlas image is not a loose asset; hidden files skipped";
  EXPECT_EQ(hud->DisplayName("uihud").value_or(""), "UIHud");
  EXPECT_EQ(hud->KindOf("uihud"), engine::AssetKind::Prefab);
  ASSERT_TRUE(hud->LoadSprite("Hud_Bg"));

  // The manifest bundle: hashes are the MD5 of each file, dependencies from bundles.json.
  auto manifestBundle = AssetBundle::LoadFromFile((out_ / "Android").string());
  ASSERT_TRUE(manifestBundle);
  auto m = manifestBundle->LoadManifest();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->buildNumber, 7);
  // The hash covers the bundle file as it lies on disk, so a single byte changed after hashing
  // would break the match.
  for (const auto& name : m->GetAllAssetBundles())
    EXPECT_EQ(m->GetAssetBundleHash(name), Hex(ReadFile(out_ / (name + ".bundle")))) << name;
  EXPECT_EQ(m->GetDirectDependencies("ui/ui_hud"), std::vector<std::string>{"ui/ui_common"});
  EXPECT_TRUE(m->GetDirectDependencies("ui/ui_common").empty());

  auto cat = nlohmann::json::parse(ReadFile(out_ / "BundleStructure.json"));
  EXPECT_EQ(cat["Version"], 7);
  EXPECT_EQ(cat["packageSuffix"], ".bundle");
  ASSERT_EQ(cat["Bunldes"].size(), 3u);
  // Entry 2 is ui/ui_hud, the last of the three names in sorted order.
  EXPECT_EQ(cat["Bunldes"][2]["name"], "ui/ui_hud");
  EXPECT_EQ(cat["Bunldes"][2]["fileSize"], fs::file_size(out_ / "ui/ui_hud.bundle"));
  EXPECT_EQ(cat["Bunldes"][2]["atlas"][0]["name"], "HudAtlas");
  EXPECT_EQ(cat["Bunldes"][2]["local"], true);
}

TEST_F(BundleBuildTest, AnAtlasKeepsItsPixelsPerUnitThroughPacking) {
  // Sprites for scaled-up world objects (board items at 100x) are denser than one pixel a unit.
  WriteFile(
      gen_ / "ui/ui_hud/HudAtlas.atlas",
      R"({"texture": "HudAtlas.png", "pixelsPerUnit": 100, "sprites": [{"name": "Hud_Bg", "rect": [0, 0, 2, 2]}]})");
  // This atlas leaves pixelsPerUnit out, which shows the default of 1 next to the 100 given above.
  WriteFile(gen_ / "ui/ui_common/PlainAtlas.png", lktest::TinyPng());
  WriteFile(gen_ / "ui/ui_common/PlainAtlas.atlas",
            R"({"texture": "PlainAtlas.png", "sprites": [{"name": "Plain", "rect": [0, 0, 2, 2]}]})");
  auto r = BundleBuild::Pack(Opts());
  ASSERT_TRUE(r.ok) << r.error;
  auto hud = AssetBundle::LoadFromFile((out_ / "ui/ui_hud.bundle").string());
  auto common = AssetBundle::LoadFromFile((out_ / "ui/ui_common.bundle").string());
  ASSERT_TRUE(hud && common);
  auto dense = hud->LoadSprite("Hud_Bg");
  auto plain = common->LoadSprite("Plain");
  ASSERT_TRUE(dense && plain);
  EXPECT_FLOAT_EQ(dense->pixelsPerUnit, 100);
  EXPECT_FLOAT_EQ(plain->pixelsPerUnit, 1);
}

TEST_F(BundleBuildTest, SameContentGivesSameHashAndRemovedBundlesDisappear) {
  auto first = BundleBuild::Pack(Opts());
  ASSERT_TRUE(first.ok) << first.error;
  auto second = BundleBuild::Pack(Opts());
  ASSERT_TRUE(second.ok);
  // The hash is taken over the whole file, so packing must give the same bytes each time; a build
  // time stored in a bundle would show up here.
  EXPECT_EQ(first.manifest.GetAssetBundleHash("ui/ui_hud"), second.manifest.GetAssetBundleHash("ui/ui_hud"));

  // One file is edited and one bundle folder removed. Only the hud's hash may change, ui_common
  // keeps its own, and the packer itself has to delete the stale gamedatas.bundle, as the test
  // does not clear out_.
  WriteFile(src_ / "ui/ui_hud/UIHud.prefab", R"({"name": "UIHud", "active": false})");
  fs::remove_all(src_ / "datas");
  auto third = BundleBuild::Pack(Opts());
  ASSERT_TRUE(third.ok) << third.error;
  EXPECT_NE(third.manifest.GetAssetBundleHash("ui/ui_hud"), first.manifest.GetAssetBundleHash("ui/ui_hud"));
  EXPECT_EQ(third.manifest.GetAssetBundleHash("ui/ui_common"), first.manifest.GetAssetBundleHash("ui/ui_common"));
  EXPECT_FALSE(fs::exists(out_ / "datas/gamedatas.bundle"));
  // A name the manifest does not know gives an empty hash.
  EXPECT_EQ(third.manifest.GetAssetBundleHash("datas/gamedatas"), "");
}

TEST_F(BundleBuildTest, ContentMistakesFailTheBuildWithTheirCause) {
  // Each setup breaks the good tree in one way; message is a piece of the error the build must
  // report, and what labels the case when a check fails.
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* message;
  };
  // The case collision arises because asset names are put in lower case: UIHud.prefab from one
  // root and uihud.PREFAB from the other would become the same asset.
  const Case cases[] = {
      {"unknown dependency",
       [&] { WriteFile(src_ / "bundles.json", R"({"ui/ui_hud": {"dependencies": ["ui/nope"]}})"); }, "unknown bundle"},
      {"settings for no folder", [&] { WriteFile(src_ / "bundles.json", R"({"ui/ghost": {}})"); }, "without a folder"},
      {"case collision", [&] { WriteFile(gen_ / "ui/ui_hud/uihud.PREFAB", "{}"); }, "two files"},
      {"broken record", [&] { WriteFile(src_ / "datas/gamedatas/Bad.json", "{oops"); }, "not valid JSON"},
      {"atlas without image", [&] { fs::remove(gen_ / "ui/ui_hud/HudAtlas.png"); }, "missing texture"},
  };
  for (const auto& c : cases) {
    // Starts from a good tree, so no mistake of an earlier case can cause this failure.
    MakeContent();
    c.setup();
    auto r = BundleBuild::Pack(Opts());
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
  }
}

// The real content build: what the first game state loads.
TEST(BuiltContent, DemoBundlesLoadWithTheirTemplateArtAndRecord) {
  const fs::path out = fs::path(LK_BUILD_DIR) / "content";
  auto demo = AssetBundle::LoadFromFile((out / "ui/ui_demo.bundle").string());
  ASSERT_TRUE(demo);
  auto prefab = demo->LoadText("UIDemo");
  ASSERT_TRUE(prefab);
  auto doc = nlohmann::json::parse(*prefab);
  EXPECT_EQ(doc["name"], "UIDemo");
  ASSERT_EQ(doc["children"].size(), 3u);
  for (const char* sprite : {"Demo_Window", "Demo_Button", "Demo_Flower_3", "Demo_Gem_1", "Demo_Icon_Star"}) {
    auto s = demo->LoadSprite(sprite);
    ASSERT_TRUE(s) << sprite;
    EXPECT_EQ(s->name, sprite);
  }
  EXPECT_EQ(demo->LoadSprite("Demo_Flower_1")->rect.width, 96);

  auto datas = AssetBundle::LoadFromFile((out / "datas/gamedatas.bundle").string());
  ASSERT_TRUE(datas);
  EXPECT_TRUE(datas->LoadText("DemoRecord"));

  auto manifest = AssetBundle::LoadFromFile((out / "Android").string());
  ASSERT_TRUE(manifest && manifest->LoadManifest());
  // Ties the two files together: the hash the manifest lists must be the one the loaded bundle
  // reports for itself.
  EXPECT_EQ(manifest->LoadManifest()->GetAssetBundleHash("ui/ui_demo"), demo->hash());
}

TEST(BuiltContent, DemoTemplateBuildsWithItsOwnSpritesAndIsReleasedOnUnload) {
  auto demo = AssetBundle::LoadFromFile((fs::path(LK_BUILD_DIR) / "content/ui/ui_demo.bundle").string());
  ASSERT_TRUE(demo);
  // Asked for in lower case here and in its own case below; both must give the same object.
  engine::GameObject* t = demo->LoadPrefab("uidemo");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name(), "UIDemo");
  EXPECT_EQ(demo->LoadPrefab("UIDemo"), t) << "built once per bundle";
  for (const char* child : {"Image", "Text", "Button"}) EXPECT_TRUE(t->transform()->Find(child)) << child;
  auto* image = t->transform()->Find("Image")->gameObject()->GetComponent<engine::Image>();
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->name, "Demo_Window");
  EXPECT_FALSE(demo->LoadPrefab("UIDemoAtlas")) << "not a template";
  // The Ref turns false when its object is destroyed, so it can still be tested after Unload, when
  // the raw pointer t must not be used.
  engine::Ref<engine::GameObject> ref(t);
  demo->Unload();
  EXPECT_FALSE(ref) << "templates go with their bundle";
}

TEST(BundlePrefab, BrokenTemplateIsNoneAndNotCached) {
  // The template is valid JSON but names a component type that does not exist, so the load fails
  // while building the object, not while parsing.
  engine::BundleWriter w("ui/bad");
  w.Add("ui/bad/broken.prefab", "Broken", engine::AssetKind::Prefab,
        R"({"name": "Broken", "components": [{"type": "NoSuchThing"}]})");
  auto b = AssetBundle::LoadFromMemory(w.Build());
  ASSERT_TRUE(b);
  std::string log;
  engine::Log::SetSink([&](engine::LogLevel, std::string_view t) { log += std::string(t) + "\n"; });
  // The sprite lookup is shared by the process, so it is kept here and put back at the end.
  const engine::SpriteLookup saved = engine::Prefab::GetSpriteLookup();
  int outerCalls = 0;
  // Finds nothing and counts its calls. LoadPrefab must leave it installed even after a failure,
  // so the one direct lookup below brings the count to 1.
  engine::Prefab::SetSpriteLookup([&](const std::string&) -> engine::SpritePtr {
    ++outerCalls;
    return nullptr;
  });
  EXPECT_FALSE(b->LoadPrefab("broken"));
  // The second try must fail like the first and not hand out a half-built object kept from it.
  EXPECT_FALSE(b->LoadPrefab("broken"));
  // The sink writes to the local string, so it is removed before that goes out of scope.
  engine::Log::SetSink({});
  EXPECT_NE(log.find("Broken"), std::string::npos);
  engine::Prefab::LookupSprite("x");
  EXPECT_EQ(outerCalls, 1) << "the installed sprite lookup is back in place";
  engine::Prefab::SetSpriteLookup(saved);
}

}  // namespace
