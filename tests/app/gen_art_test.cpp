// The content build's picture drawing: the shipped description gives the same atlases byte for byte
// on every run, and without its picture font the build still succeeds, says so once and draws the
// placeholder shapes it drew before pictures existed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* kPictureFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every file below `dir`, by its path inside it.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = ReadAll(e.path());
  return out;
}

class GenArt : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = fs::path(LK_BUILD_DIR) / "tools" / "gen_art";
    if (!fs::exists(tool_)) GTEST_SKIP() << "gen_art is not built";
    dir_ = fs::temp_directory_path() / ("lk_gen_art_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Runs the tool on `desc` into `out`; its exit code, with what it printed in `log`.
  int Run(const fs::path& desc, const fs::path& out, std::string* log = nullptr) {
    const fs::path logFile = dir_ / "log.txt";
    const std::string cmd =
        tool_.string() + " " + desc.string() + " " + out.string() + " > " + logFile.string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    if (log) *log = ReadAll(logFile);
    return rc;
  }
  fs::path Write(const std::string& name, const json& desc) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << desc.dump(1);
    return p;
  }
  // A one-atlas description: a chain of two levels and an icon, with the given picture font and,
  // when `pictures`, a picture for each.
  static json Small(const std::string& font, bool pictures, const std::string& secondLevel = "🔨") {
    json chain = {{"name", "c_tools"}, {"shape", "hexagon"}, {"color", "#9aa4b0"}, {"first", 0}, {"levels", 2}};
    json icon = {{"name", "s_showcoin"}, {"size", 96}, {"shape", "circle"}, {"color", "#f0a800"}, {"glyph", "$"}};
    if (pictures) {
      chain["pictures"] = {"🔧", secondLevel};
      icon["picture"] = json::array({{{"glyph", "🪙"}, {"size", 0.8}}});
    }
    json desc = {{"font", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
                 {"atlases",
                  {{{"bundle", "ui/ui_test"},
                    {"name", "TestAtlas"},
                    {"items", {{"size", 96}, {"chains", {chain}}}},
                    {"icons", {icon}}}}}};
    if (!font.empty()) desc["pictureFont"] = font;
    return desc;
  }
  // The pixels of one sprite of a built atlas, row by row.
  static std::string SpritePixels(const fs::path& out, const std::string& sprite) {
    const fs::path dir = out / "ui" / "ui_test";
    std::ifstream in(dir / "TestAtlas.atlas");
    const json atlas = json::parse(in, nullptr, false);
    engine::TextureData image;
    if (atlas.is_discarded() || !engine::LoadImageFile((dir / "TestAtlas.png").string(), image)) return {};
    for (const auto& s : atlas["sprites"]) {
      if (s["name"] != sprite) continue;
      const int x = s["rect"][0], y = s["rect"][1], w = s["rect"][2], h = s["rect"][3];
      std::string px;
      for (int row = y; row < y + h; ++row)
        px.append(reinterpret_cast<const char*>(&image.rgba[(static_cast<size_t>(row) * image.width + x) * 4]), w * 4);
      return px;
    }
    return {};
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  fs::path tool_, dir_;
};

TEST_F(GenArt, TheShippedDescriptionGivesByteIdenticalAtlasesOnEveryRun) {
  const fs::path desc = fs::path(LK_SOURCE_DIR) / "content" / "art.json";
  ASSERT_EQ(Run(desc, dir_ / "a"), 0);
  ASSERT_EQ(Run(desc, dir_ / "b"), 0);
  const auto a = Files(dir_ / "a"), b = Files(dir_ / "b");
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    ASSERT_TRUE(b.count(name)) << name;
    EXPECT_TRUE(bytes == b.at(name)) << name << " differs between two runs";
  }
  // The build output is what the tool writes: the build did not draw with other inputs.
  const fs::path built = fs::path(LK_BUILD_DIR) / "gen_content" / "ui" / "ui_gameelement" / "MergeItemAtlas.png";
  if (fs::exists(built)) {
    EXPECT_TRUE(ReadAll(built) == a.at("ui/ui_gameelement/MergeItemAtlas.png"));
  }
}

TEST_F(GenArt, WithoutItsPictureFontTheBuildDrawsThePlaceholderShapesAndWarnsOnce) {
  std::string log;
  ASSERT_EQ(Run(Write("shapes.json", Small("", false)), dir_ / "shapes", &log), 0);
  EXPECT_EQ(log, "");
  ASSERT_EQ(Run(Write("missing.json", Small((dir_ / "no_such_font.ttf").string(), true)), dir_ / "missing", &log), 0);
  EXPECT_EQ(Count(log, "warning"), 1) << log;
  EXPECT_NE(log.find("no_such_font.ttf"), std::string::npos) << log;
  EXPECT_TRUE(Files(dir_ / "missing") == Files(dir_ / "shapes"));
}

TEST_F(GenArt, PicturesReplaceTheShapesAndAGlyphTheFontLacksKeepsItsShape) {
  if (!fs::exists(kPictureFont)) GTEST_SKIP() << "the picture font is not installed";
  ASSERT_EQ(Run(Write("shapes.json", Small("", false)), dir_ / "shapes"), 0);
  std::string log;
  // U+E000 is a private-use code point: no picture font draws it.
  ASSERT_EQ(Run(Write("pictures.json", Small(kPictureFont, true, "\xEE\x80\x80")), dir_ / "pictures", &log), 0);
  EXPECT_EQ(Count(log, "warning"), 1) << log;
  EXPECT_NE(log.find("U+E000"), std::string::npos) << log;
  for (const char* sprite : {"c_tools_0", "s_showcoin"}) {
    const std::string shape = SpritePixels(dir_ / "shapes", sprite), picture = SpritePixels(dir_ / "pictures", sprite);
    ASSERT_FALSE(shape.empty()) << sprite;
    EXPECT_EQ(picture.size(), shape.size()) << sprite;
    EXPECT_NE(picture, shape) << sprite << " is still its shape";
  }
  EXPECT_EQ(SpritePixels(dir_ / "pictures", "c_tools_1"), SpritePixels(dir_ / "shapes", "c_tools_1"));
}

}  // namespace
