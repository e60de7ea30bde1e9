/*
 * Builds bundles in memory with the writer, opens them again and checks what can be listed and
 * loaded, then damages the bytes to check that opening fails with a log line. Opening checks the
 * header, the index and the optional hash, while images and atlases are decoded only when asked
 * for, so a broken picture does not stop its bundle from opening. Look-ups ignore letter case but
 * the names handed back keep theirs. The tests search the fixture's collected log for the reason
 * of a failure and clear it first where earlier lines could be mistaken for the new one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/bundle.h"
#include "engine/md5.h"
#include "engine/web.h"
#include "tests/engine/bundle_test_util.h"

using engine::AssetBundle;
using engine::AssetKind;

namespace {

std::string Hex(const std::string& bytes) { return engine::Md5::ToHex(engine::Md5::Of(bytes)); }

class BundleTest : public lktest::BundleFixture {};

TEST_F(BundleTest, RoundTripListsAndLoadsEveryKind) {
  const std::string file = SampleBundle();
  auto b = AssetBundle::LoadFromMemory(file);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name(), "ui/ui_sample");
  EXPECT_EQ(b->hash(), Hex(file));
  // The names come back in the order they were added. The atlas is followed by one entry for each
  // of its sprites, in a folder named after it, with paths in lower case although the sprites are
  // called "Red_Dot" and "Bottom_Row".
  const std::vector<std::string> expected = {"ui/ui_sample/records/itemdata.json",
                                             "ui/ui_sample/uisample.prefab",
                                             "ui/ui_sample/icon.png",
                                             "ui/ui_sample/click.wav",
                                             "ui/ui_sample/sampleatlas.atlas",
                                             "ui/ui_sample/sampleatlas/red_dot.png",
                                             "ui/ui_sample/sampleatlas/bottom_row.png"};
  EXPECT_EQ(b->GetAllAssetNames(), expected);

  // Full path, file name and short name all find an asset, in any letter case.
  for (const char* name : {"ui/ui_sample/records/itemdata.json", "ItemData.json", "itemdata", "ITEMDATA"})
    EXPECT_EQ(b->LoadText(name).value_or("?"), R"({"id": 7})") << name;
  // A prefab's source is readable as text too; an image is not.
  EXPECT_EQ(b->LoadText("UISample").value_or("?"), R"({"name": "UISample"})");
  EXPECT_EQ(b->DisplayName("uisample").value_or("?"), "UISample");
  EXPECT_FALSE(b->Contains("nothing"));
  EXPECT_FALSE(b->LoadText("nothing"));
  EXPECT_FALSE(b->LoadText("icon")) << "an image is not text";
  EXPECT_EQ(b->KindOf("click"), AssetKind::Audio);
  ASSERT_TRUE(b->LoadAudioBytes("click"));
  EXPECT_EQ(b->LoadAudioBytes("click")->size(), 12u);
  EXPECT_FALSE(b->LoadAudioBytes("itemdata"));
  EXPECT_EQ(b->GetAtlasNames(), std::vector<std::string>{"SampleAtlas"});
}

// Panels and buttons carry nine-slice borders; a malformed one leaves the sprite drawn unsliced.
TEST_F(BundleTest, AtlasSpritesReadTheirNineSliceBorders) {
  engine::BundleWriter w("ui/ui_panels");
  // The four border numbers are read as left, bottom, right, top, so [1, 0.5, 1, 0] gives bottom
  // 0.5 and top 0.
  w.AddAtlas("ui/ui_panels/panels.atlas", "Panels",
             R"({"sprites": [{"name": "Panel", "rect": [0, 0, 2, 2], "border": [1, 0.5, 1, 0]},
                             {"name": "Odd", "rect": [0, 0, 1, 1], "border": [1, 1, -1, 1]},
                             {"name": "Short", "rect": [0, 1, 1, 1], "border": [1, 1]}]})",
             lktest::TinyPng());
  auto b = AssetBundle::LoadFromMemory(w.Build());
  ASSERT_TRUE(b);
  auto panel = b->LoadSprite("Panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->border.left, 1);
  EXPECT_EQ(panel->border.bottom, 0.5f);
  EXPECT_EQ(panel->border.right, 1);
  EXPECT_EQ(panel->border.top, 0);
  for (const char* name : {"Odd", "Short"}) {
    auto s = b->LoadSprite(name);
    ASSERT_TRUE(s) << name;
    // A bad border is dropped whole, not number by number: keeping the numbers of "Odd" would give
    // a sum of 1 + 1 - 1 + 1 = 2. The sprite itself still loads.
    EXPECT_EQ(s->border.left + s->border.right + s->border.top + s->border.bottom, 0) << name;
  }
  EXPECT_NE(log_.find("malformed border"), std::string::npos);
}

// Records read at start-up parse on workers; the reader takes each parse once, and a text that is
// not JSON is told apart from one nobody asked for, so the reader can name the damage itself.
TEST_F(BundleTest, TextsReadAheadAreParsedOnAWorkerAndHandedOverOnce) {
  // One entry for each outcome: valid JSON, cut JSON, a text that is never asked for, and a
  // template, which is not of the text kind.
  engine::BundleWriter w("data/records");
  w.Add("data/records/good.json", "Good", AssetKind::Text, R"({"id": 7, "list": [1, 2]})");
  w.Add("data/records/broken.json", "Broken", AssetKind::Text, R"({"id": )");
  w.Add("data/records/unasked.json", "Unasked", AssetKind::Text, R"({"id": 1})");
  w.Add("data/records/window.prefab", "Window", AssetKind::Prefab, R"({"name": "Window"})");
  auto b = AssetBundle::LoadFromMemory(w.Build());
  ASSERT_TRUE(b);
  // Unknown names and names of other kinds may be in the list and are passed over. "GOOD" is
  // prepared here and taken as "good" below, since look-ups ignore case.
  b->PrepareTexts({"GOOD", "broken", "missing", "Window"});

  // Starts as true so that the check below shows that the call itself sets the flag to false.
  bool malformed = true;
  auto good = b->TakeParsedText("good", &malformed);
  ASSERT_TRUE(good);
  EXPECT_FALSE(malformed);
  EXPECT_EQ(*good, nlohmann::json::parse(R"({"id": 7, "list": [1, 2]})"));
  EXPECT_FALSE(b->TakeParsedText("good")) << "handed over once";
  EXPECT_EQ(b->LoadText("good").value_or("?"), R"({"id": 7, "list": [1, 2]})") << "the text stays";

  // The return value is empty both for damaged and for absent texts; only the flag tells them
  // apart.
  EXPECT_FALSE(b->TakeParsedText("broken", &malformed));
  EXPECT_TRUE(malformed);
  for (const char* name : {"unasked", "missing", "window"}) {
    // The flag is still true from "broken" on the first pass, so this also shows that it is reset
    // for a name that was not prepared.
    EXPECT_FALSE(b->TakeParsedText(name, &malformed)) << name;
    EXPECT_FALSE(malformed) << name;
  }
  EXPECT_FALSE(b->TakeParsedTemplate("window")) << "a template named among the texts is not parsed as one";

  // A bundle unloaded while its texts parse: the workers read their own copies.
  auto gone = AssetBundle::LoadFromMemory(w.Build());
  ASSERT_TRUE(gone);
  gone->PrepareTexts({"good", "broken", "unasked"});
  // Unloads straight after the parse was requested, when the workers may still be busy. Afterwards
  // nothing is handed over, even for a text that parsed well.
  gone->Unload();
  EXPECT_FALSE(gone->TakeParsedText("good"));
}

TEST_F(BundleTest, LooseImageDecodesToRgbaSpriteAndIsCached) {
  auto b = AssetBundle::LoadFromMemory(SampleBundle());
  ASSERT_TRUE(b);
  auto s = b->LoadSprite("Icon");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "Icon");
  ASSERT_TRUE(s->texture);
  EXPECT_EQ(s->texture->width, 2);
  EXPECT_EQ(s->texture->height, 2);
  // Four bytes per pixel, row by row from the top: red, green, then blue and white with an alpha
  // of 128.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  EXPECT_EQ(s->texture->rgba, rgba);
  // A loose image has no rect of its own, so its sprite covers the whole texture.
  EXPECT_EQ(s->rect, (engine::Rect{0, 0, 2, 2}));
  // Compares pointers: a second load returns the same sprite object, here under another letter
  // case.
  EXPECT_EQ(b->LoadSprite("icon"), s);
  EXPECT_FALSE(b->LoadSprite("itemdata"));
}

TEST_F(BundleTest, AtlasSpritesShareOneTextureAndKeepTheirCase) {
  auto b = AssetBundle::LoadFromMemory(SampleBundle());
  ASSERT_TRUE(b);
  auto atlas = b->LoadAtlas("SampleAtlas");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->name(), "SampleAtlas");
  EXPECT_EQ(atlas->spriteCount(), 2);
  EXPECT_EQ(b->LoadAtlas("sampleatlas"), atlas) << "decoded once per bundle";
  auto row = atlas->GetSprite("Bottom_Row");
  ASSERT_TRUE(row);
  // x 0, y 1, width 2, height 1: the second row of the 2 x 2 image.
  EXPECT_EQ(row->rect, (engine::Rect{0, 1, 2, 1}));
  EXPECT_EQ(row->pivot, (engine::Vector2{0, 1}));
  EXPECT_NE(row, atlas->GetSprite("Bottom_Row")) << "the atlas hands out copies";
  EXPECT_EQ(atlas->GetSprite("bottom_row")->name, "Bottom_Row");
  EXPECT_FALSE(atlas->GetSprite("Missing"));
  // Atlas sprites are listed by name like loose images and load through their atlas.
  auto dot = b->LoadSprite("RED_DOT");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->name, "Red_Dot");
  // The sprite is a copy but its texture is the atlas's own, so the pixels are held once however
  // many sprites are handed out.
  EXPECT_EQ(dot->texture, atlas->texture());
}

TEST_F(BundleTest, AtlasSpriteOutsideItsTextureIsSkipped) {
  engine::BundleWriter w("ui/bad");
  // The writer accepts all three sprites; their rects are judged when the atlas is loaded. "Out"
  // starts at 1 and is 2 wide, so it ends at 3 in a texture of width 2, and the rect of "Odd" is
  // not a list. Each is skipped alone and "Ok" survives.
  ASSERT_TRUE(w.AddAtlas("ui/bad/a.atlas", "A",
                         R"({"sprites": [{"name": "Ok", "rect": [0, 0, 2, 2]}, {"name": "Out", "rect": [1, 1, 2, 2]},
                                         {"name": "Odd", "rect": "x"}]})",
                         lktest::TinyPng()));
  auto b = AssetBundle::LoadFromMemory(w.Build());
  ASSERT_TRUE(b);
  auto atlas = b->LoadAtlas("a");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->spriteCount(), 1);
  EXPECT_FALSE(b->LoadSprite("out"));
  EXPECT_NE(log_.find("outside its atlas"), std::string::npos);
}

TEST_F(BundleTest, UndecodableImageIsNoneWithLogLine) {
  engine::BundleWriter w("ui/bad");
  // The path and kind agree, so the bundle opens; the bytes are found to be no image only when the
  // sprite is asked for, and the log line then names the asset's path.
  w.Add("ui/bad/broken.png", "Broken", AssetKind::Texture, "not a png");
  auto b = AssetBundle::LoadFromMemory(w.Build());
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->LoadSprite("broken"));
  EXPECT_NE(log_.find("ui/bad/broken.png"), std::string::npos);
}

TEST_F(BundleTest, WriterRefusesBadPaths) {
  engine::BundleWriter w("ui/x");
  std::string error;
  // Paths have to be lower case, not empty and unique within the bundle; the display name may hold
  // capitals.
  EXPECT_FALSE(w.Add("ui/x/Upper.json", "Upper", AssetKind::Text, "{}", &error));
  EXPECT_FALSE(w.Add("", "E", AssetKind::Text, "{}", &error));
  EXPECT_TRUE(w.Add("ui/x/a.json", "a", AssetKind::Text, "{}", &error));
  EXPECT_FALSE(w.Add("ui/x/a.json", "a", AssetKind::Text, "{}", &error));
  EXPECT_NE(error.find("twice"), std::string::npos);
}

TEST_F(BundleTest, ExpectedHashMismatchIsALoadError) {
  const std::string file = SampleBundle();
  EXPECT_TRUE(AssetBundle::LoadFromMemory(file, Hex(file)));
  std::string upper = Hex(file);
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  EXPECT_TRUE(AssetBundle::LoadFromMemory(file, upper)) << "hash text compares without case";
  log_.clear();
  // The third argument is a label for the log, so a failure can be traced to its bundle even when
  // it was loaded from memory.
  EXPECT_FALSE(AssetBundle::LoadFromMemory(file, std::string(32, '0'), "sample"));
  EXPECT_NE(log_.find("sample"), std::string::npos);
  EXPECT_NE(log_.find("differs"), std::string::npos);
}

TEST_F(BundleTest, EveryTruncationIsALoadErrorNotACrash) {
  const std::string file = SampleBundle();
  // The data of the last asset ends the file, so every shorter prefix misses something.
  for (size_t n = 0; n < file.size(); ++n) {
    log_.clear();
    EXPECT_FALSE(AssetBundle::LoadFromMemory(file.substr(0, n), {}, "cut")) << n;
    EXPECT_NE(log_.find("AssetBundle cut"), std::string::npos) << n;
  }
}

TEST_F(BundleTest, DamagedHeadersAreLoadErrors) {
  const std::string good = SampleBundle();
  struct Case {
    const char* what;
    size_t at;
    std::string bytes;
  };
  // The fields stand at fixed places up to the name: version at 8, name length at 12, name from
  // 16. With a 12-byte name the asset count is at 12 + 4 + 12 = 28, so renaming the sample bundle
  // would move it. Strings holding zero bytes are given their length, since they would otherwise
  // end at the first zero.
  const Case cases[] = {
      {"magic", 0, "XXXX"},
      {"version", 8, std::string("\x02\x00\x00\x00", 4)},
      {"name length", 12, std::string("\xff\xff\xff\x7f", 4)},
      // asset count right after the 12-byte name "ui/ui_sample"
      {"asset count", 28, std::string("\xff\xff\xff\xff", 4)},
  };
  for (const auto& c : cases) {
    std::string bad = good;
    // Replaces as many bytes as it puts in, so everything after the field keeps its offset and
    // only that field is wrong.
    bad.replace(c.at, c.bytes.size(), c.bytes);
    EXPECT_FALSE(AssetBundle::LoadFromMemory(bad)) << c.what;
  }
  // An index entry whose data lies past the end of the file.
  engine::BundleWriter w("a/b");
  w.Add("a/b/x.json", "x", AssetKind::Text, "{}");
  std::string one = w.Build();
  EXPECT_TRUE(AssetBundle::LoadFromMemory(one));
  // With a single asset, the file ends in the 8-byte size field and then the 2 bytes of "{}". A
  // second asset or other content would make this offset wrong.
  const size_t sizeField = one.size() - 2 - 8;
  one.replace(sizeField, 8, std::string("\x00\x00\x00\x00\x00\x00\x00\x10", 8));
  EXPECT_FALSE(AssetBundle::LoadFromMemory(one));
}

// The sample bundle with each index entry's size changed by `change`; the file keeps its length.
std::string WithSizes(std::string bytes, const std::function<uint64_t(uint64_t)>& change) {
  // Copies the bytes instead of casting a pointer, because the fields follow strings of any length
  // and are not aligned. The value is read in the machine's own byte order.
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  // Walks the index by adding up field lengths. With a 12-byte bundle name the count is at 28 and
  // the first entry at 32; an entry there with a 34-byte path and an 8-byte name has its size at
  // 32 + 38 + 12 + 9 = 91.
  size_t at = 12;
  at += 4 + u32(at);  // the bundle's name
  const uint32_t count = u32(at);
  at += 4;
  for (uint32_t i = 0; i < count; ++i) {
    at += 4 + u32(at);  // path
    at += 4 + u32(at);  // name
    at += 1 + 8;        // kind, offset
    uint64_t size = 0;
    std::memcpy(&size, bytes.data() + at, 8);
    // Only the size is rewritten. The offsets stay, so a smaller size leaves bytes that no entry
    // accounts for.
    size = change(size);
    std::memcpy(bytes.data() + at, &size, 8);
    at += 8;
  }
  return bytes;
}

TEST_F(BundleTest, AnIndexThatNoLongerDescribesItsDataIsALoadError) {
  const std::string good = SampleBundle();
  ASSERT_TRUE(AssetBundle::LoadFromMemory(good));
  // Every asset claiming half of its bytes: each would read cut short.
  log_.clear();
  EXPECT_FALSE(AssetBundle::LoadFromMemory(WithSizes(good, [](uint64_t n) { return n / 2; }), {}, "halved"));
  EXPECT_NE(log_.find("AssetBundle halved: broken index"), std::string::npos) << log_;
  // One byte less for every asset: gaps open between them, and all of them still lie inside the file.
  log_.clear();
  // A one-byte asset keeps its size, so no entry drops to 0 and the only fault is the gaps. The
  // index has to account for all the data, not merely stay inside the file.
  EXPECT_FALSE(AssetBundle::LoadFromMemory(WithSizes(good, [](uint64_t n) { return n > 1 ? n - 1 : n; }), {}, "gaps"));
  EXPECT_NE(log_.find("broken index"), std::string::npos) << log_;
}

TEST_F(BundleTest, AnAssetListedAsAKindItsNameCannotHaveIsALoadError) {
  struct Case {
    const char* path;
    AssetKind kind;
    bool opens;
  };
  // The ending of the path decides which kinds are allowed. A ".png" may also be an atlas sprite,
  // since an atlas lists its sprites under such paths. The writer accepts every row, so the
  // refusal comes from the loader.
  const Case cases[] = {
      {"a/b/x.json", AssetKind::Texture, false},
      {"a/b/x.png", AssetKind::Text, false},
      {"a/b/x.prefab", AssetKind::Text, false},
      {"a/b/x.wav", AssetKind::Bytes, false},
      {"a/b/x.json", AssetKind::Text, true},
      {"a/b/x.png", AssetKind::AtlasSprite, true},
      {"assetbundlemanifest", AssetKind::Manifest, true},
      {"a/b/x.bytes", AssetKind::Bytes, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + engine::AssetKindName(c.kind));
    engine::BundleWriter w("a/b");
    // The content is "{}" for every kind, even for images: opening compares path and kind and does
    // not decode the data.
    ASSERT_TRUE(w.Add(c.path, "x", c.kind, "{}"));
    log_.clear();
    EXPECT_EQ(AssetBundle::LoadFromMemory(w.Build(), {}, "kinds") != nullptr, c.opens);
    if (!c.opens) EXPECT_NE(log_.find(std::string(c.path) + " is listed as"), std::string::npos) << log_;
  }
}

TEST_F(BundleTest, FileLoadsAndMissingFileIsAnError) {
  const std::string file = SampleBundle();
  WriteFile(dir_ / "s.bundle", file);
  auto b = AssetBundle::LoadFromFile((dir_ / "s.bundle").string(), Hex(file));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->fileSize(), file.size());
  EXPECT_FALSE(AssetBundle::LoadFromFile((dir_ / "none.bundle").string()));
  EXPECT_NE(log_.find("cannot open"), std::string::npos);
}

TEST_F(BundleTest, AsyncFileLoadFinishesOnPollAndRunsHandler) {
  WriteFile(dir_ / "s.bundle", SampleBundle());
  auto op = AssetBundle::LoadFromFileAsync((dir_ / "s.bundle").string());
  int runs = 0;
  op->SetCompleted([&](engine::BundleOperation& o) {
    ++runs;
    EXPECT_TRUE(o.bundle());
  });
  // The result is delivered only from Poll, so the operation cannot be done yet, however quickly
  // the file is read. This leaves time to set the handler after the call.
  EXPECT_FALSE(op->IsDone());
  engine::web::Poll();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(op->result(), engine::WebResult::Success);
  EXPECT_FALSE(op->isDownloading());
  EXPECT_EQ(runs, 1);

  auto missing = AssetBundle::LoadFromFileAsync((dir_ / "none.bundle").string());
  engine::web::Poll();
  EXPECT_TRUE(missing->IsDone());
  EXPECT_FALSE(missing->bundle());
  // A missing file still completes the operation, so callers have to check the result or the
  // bundle and not only IsDone.
  EXPECT_NE(missing->result(), engine::WebResult::Success);
}

TEST_F(BundleTest, UnloadDropsAssetsButHandedOutSpritesStayValid) {
  auto b = AssetBundle::LoadFromMemory(SampleBundle());
  auto s = b->LoadSprite("icon");
  b->Unload();
  EXPECT_FALSE(b->isLoaded());
  EXPECT_FALSE(b->Contains("icon"));
  EXPECT_FALSE(b->LoadSprite("icon"));
  EXPECT_TRUE(b->GetAllAssetNames().empty());
  // The sprite holds its own share of the texture, so the pixels outlive the bundle's release of
  // its assets.
  EXPECT_EQ(s->texture->width, 2);
}

TEST_F(BundleTest, ManifestJsonRoundTripKeepsOrderAndDependencies) {
  engine::BundleManifest m;
  m.buildNumber = 12;
  // Added in an order that is not alphabetical, so a manifest that sorted its names would fail the
  // order check below.
  m.Set("ui/ui_hud", "0123456789abcdef0123456789abcdef", {"ui/ui_common"});
  m.Set("ui/ui_common", "fedcba9876543210fedcba9876543210", {});
  auto back = engine::BundleManifest::Parse(m.ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->buildNumber, 12);
  EXPECT_EQ(back->GetAllAssetBundles(), (std::vector<std::string>{"ui/ui_hud", "ui/ui_common"}));
  EXPECT_EQ(back->GetAssetBundleHash("ui/ui_common"), "fedcba9876543210fedcba9876543210");
  EXPECT_EQ(back->GetDirectDependencies("ui/ui_hud"), std::vector<std::string>{"ui/ui_common"});
  // An unknown bundle gives an empty hash and an empty list, not an error.
  EXPECT_EQ(back->GetAssetBundleHash("ui/none"), "");
  EXPECT_TRUE(back->GetDirectDependencies("ui/none").empty());
  // "[]" is valid JSON but not an object, and "bundles" as a number has the wrong type, so being
  // parseable is not enough.
  for (const char* bad : {"", "[]", "{\"bundles\": 3}", "{"}) EXPECT_FALSE(engine::BundleManifest::Parse(bad)) << bad;
}

}  // namespace
