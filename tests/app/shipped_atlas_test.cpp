// The atlases the content build ships: the game decodes one atlas image per frame while a bundle
// loads, so no image may be bigger than a page (unless one sprite alone needs it), and an atlas
// cut into pages must still hold each of its sprites once, inside its own page.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr long kMaxPagePixels = 1024L * 512;

// Width and height from a PNG's header chunk; {0, 0} when the file is not a PNG.
std::pair<int, int> PngSize(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  uint8_t h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

TEST(ShippedAtlas, EveryPageDecodesWithinItsBudgetAndHoldsItsSpritesOnce) {
  const fs::path gen = fs::path(LK_BUILD_DIR) / "gen_content";
  ASSERT_TRUE(fs::is_directory(gen)) << gen;
  // Sprites of one atlas, over all its pages, per bundle folder.
  std::map<std::string, std::multiset<std::string>> spritesOf;
  const std::regex page("(.*)_p[0-9]+(_low)?");
  int atlases = 0, pages = 0;
  for (const auto& e : fs::recursive_directory_iterator(gen)) {
    if (e.path().extension() != ".atlas") continue;
    ++atlases;
    std::ifstream in(e.path());
    const json desc = json::parse(in, nullptr, false);
    ASSERT_TRUE(desc.is_object()) << e.path();
    const auto [w, h] = PngSize(e.path().parent_path() / desc.value("texture", std::string()));
    ASSERT_GT(w * h, 0) << e.path();
    const auto& sprites = desc["sprites"];
    if (sprites.size() > 1) EXPECT_LE(long(w) * h, kMaxPagePixels) << e.path() << " is " << w << "x" << h;
    std::smatch m;
    const std::string stem = e.path().stem().string();
    const bool isPage = std::regex_match(stem, m, page);
    if (isPage) ++pages;
    const std::string owner = e.path().parent_path().string() + "/" + (isPage ? m[1].str() : stem);
    for (const auto& s : sprites) {
      const auto r = s["rect"];
      EXPECT_GE(r[0].get<int>(), 0);
      EXPECT_GE(r[1].get<int>(), 0);
      EXPECT_LE(r[0].get<int>() + r[2].get<int>(), w) << s["name"] << " in " << e.path();
      EXPECT_LE(r[1].get<int>() + r[3].get<int>(), h) << s["name"] << " in " << e.path();
      spritesOf[owner].insert(s["name"].get<std::string>());
    }
  }
  EXPECT_GT(atlases, 0);
  // The item atlas is big enough to be cut: the check above has pages to look at.
  EXPECT_GT(pages, 0);
  for (const auto& [owner, names] : spritesOf)
    for (const auto& n : names) EXPECT_EQ(names.count(n), 1u) << n << " twice in " << owner;
}

}  // namespace
