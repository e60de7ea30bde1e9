// What a new player sees of the first board, read from the frames the game's frame sampler writes:
// the items are pictures a player can tell apart, and the twin the first tutorial asks for shows
// through the cobweb over it.
//
// Each cell is cut from the frame around its centre; a pixel-wise median over the last frames
// takes out what moves over the board (the tutorial's hand). The colours of the empty cells are
// the board's own, the colours of a cell's rim its floor and cover: what remains is its item. Two
// items look alike when most pixels of one show in the same colour at about the same place in the
// other. Drawn as flat shapes, or under opaque covers, these checks fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCrop = 52;  // pixels of a frame around a cell's centre (a cell is about 70 wide, its item 46)
constexpr int kRim = 3;

struct Crop {
  std::vector<std::array<uint8_t, 3>> px;  // kCrop x kCrop, row by row
};

class BoardPicturesPlay : public testsupport::GameRunTest {
 protected:
  BoardPicturesPlay() : GameRunTest("board_pictures_play") { tutorials_ = true; }

  struct Cell {
    int id = -1;  // merge id, -1 for none
    int lock = 0;
  };

  // The frames the sampler wrote, oldest first.
  std::vector<engine::TextureData> Frames() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir_ / "samples"))
      if (e.path().extension() == ".png") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<engine::TextureData> frames;
    for (const auto& f : files) {
      engine::TextureData t;
      if (engine::LoadImageFile(f.string(), t)) frames.push_back(std::move(t));
    }
    return frames;
  }
  // The board the game saved when it quit, cells by [x][y].
  std::array<std::array<Cell, 9>, 7> SavedCells() const {
    std::array<std::array<Cell, 9>, 7> board{};
    const auto data = SavedRecord("UserMergeData");
    if (data.is_discarded()) return board;
    const auto& values = data["mergeItems"]["values"];
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        const auto& v = values[x * 9 + y];
        const int group = v.value("groupId", -1);
        board[x][y] = {group < 0 ? -1 : group * 100 + v.value("mergeLevel", 0), v.value("lockLevel", 0)};
      }
    return board;
  }
  // A cell as the frames show it: each pixel the median of the frames'.
  static Crop CellCrop(const std::vector<const engine::TextureData*>& frames, int x, int y) {
    const auto [dx, dy] = CellOnScreen(x, y);
    Crop c;
    c.px.resize(kCrop * kCrop);
    for (int j = 0; j < kCrop; ++j)
      for (int i = 0; i < kCrop; ++i)
        for (int ch = 0; ch < 3; ++ch) {
          std::vector<uint8_t> v;
          for (const auto* f : frames) {
            const int px = static_cast<int>(dx * f->width / 1080) - kCrop / 2 + i;
            const int py = static_cast<int>((2400 - dy) * f->height / 2400) - kCrop / 2 + j;
            v.push_back(f->rgba[(static_cast<size_t>(py) * f->width + px) * 4 + ch]);
          }
          std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
          c.px[j * kCrop + i][ch] = v[v.size() / 2];
        }
    return c;
  }
  static int Bin(const std::array<uint8_t, 3>& p) { return (p[0] >> 5) << 6 | (p[1] >> 5) << 3 | (p[2] >> 5); }
  // A cell's item: per pixel its colour, or -1 where the colour is the board's or the cell's own
  // floor (the colours of the crop's rim, which an item never reaches: its floor, its highlight
  // and a cover larger than the item).
  using Item = std::vector<int>;
  static Item ItemPixels(const Crop& c, const std::set<int>& board) {
    std::set<int> rim;
    for (int j = 0; j < kCrop; ++j)
      for (int i = 0; i < kCrop; ++i)
        if (std::min({i, j, kCrop - 1 - i, kCrop - 1 - j}) < kRim) rim.insert(Bin(c.px[j * kCrop + i]));
    Item item(c.px.size(), -1);
    for (int j = kRim; j < kCrop - kRim; ++j)
      for (int i = kRim; i < kCrop - kRim; ++i) {
        const int bin = Bin(c.px[j * kCrop + i]);
        if (!board.count(bin) && !rim.count(bin)) item[j * kCrop + i] = bin;
      }
    return item;
  }
  static int Size(const Item& a) {
    return static_cast<int>(std::count_if(a.begin(), a.end(), [](int b) { return b >= 0; }));
  }
  // The share of the smaller item's pixels that the other shows in the same colour at about the
  // same place (two pixels either way, for an item that bobs), 0 to 1.
  static double Alike(const Item& a, const Item& b) {
    const Item& small = Size(a) <= Size(b) ? a : b;
    const Item& large = &small == &a ? b : a;
    if (Size(small) == 0) return 0;
    int found = 0;
    for (int j = 0; j < kCrop; ++j)
      for (int i = 0; i < kCrop; ++i) {
        const int bin = small[j * kCrop + i];
        if (bin < 0) continue;
        bool near = false;
        for (int dj = -2; dj <= 2 && !near; ++dj)
          for (int di = -2; di <= 2 && !near; ++di) {
            const int x = i + di, y = j + dj;
            near = x >= 0 && y >= 0 && x < kCrop && y < kCrop && large[y * kCrop + x] == bin;
          }
        found += near;
      }
    return static_cast<double>(found) / Size(small);
  }
  // How many colours an item is drawn in (each on a few pixels at least).
  static int Colours(const Item& a) {
    std::map<int, int> n;
    for (int b : a)
      if (b >= 0) ++n[b];
    return static_cast<int>(std::count_if(n.begin(), n.end(), [](const auto& e) { return e.second >= 3; }));
  }
};

TEST_F(BoardPicturesPlay, AFreshBoardShowsTwelveDistinctPicturesAndTheTutorialTwinThroughItsCobweb) {
  ASSERT_TRUE(Play("tap 1.0 540 620\n", 900,
                   "--skip-intro --enter-board --sample-frames 30 --sample-dir " + (dir_ / "samples").string()));
  EXPECT_EQ(ErrorLines(), "");
  const auto frames = Frames();
  ASSERT_GE(frames.size(), 8u) << "the sampler wrote the run's frames";
  // The last seconds, with the board settled and the tutorial waiting for its merge.
  std::vector<const engine::TextureData*> last;
  for (size_t i = frames.size() - 7; i < frames.size(); ++i) last.push_back(&frames[i]);
  const auto board = SavedCells();

  std::set<int> boardColours;
  std::map<std::pair<int, int>, Item> items;  // cell -> its item
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      if (board[x][y].id < 0)
        for (const auto& p : CellCrop(last, x, y).px) boardColours.insert(Bin(p));
  ASSERT_FALSE(boardColours.empty()) << "a fresh board has empty cells";
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      if (board[x][y].id >= 0 && board[x][y].lock < 2) items[{x, y}] = ItemPixels(CellCrop(last, x, y), boardColours);

  // One cell per item shown (a free one where there is one), each drawn in colours of its own.
  std::map<int, std::pair<int, int>> shown;
  for (const auto& [cell, item] : items) {
    const Cell& c = board[cell.first][cell.second];
    EXPECT_GE(Colours(item), 12) << "item " << c.id << " at (" << cell.first << ", " << cell.second
                                 << ") is a picture, not a flat shape";
    auto it = shown.find(c.id);
    if (it == shown.end() || (c.lock == 0 && board[it->second.first][it->second.second].lock != 0)) shown[c.id] = cell;
  }
  int distinct = 0;
  std::ostringstream alike;
  for (const auto& [id, cell] : shown) {
    bool own = true;
    for (const auto& [other, otherCell] : shown)
      if (other != id && Alike(items[cell], items[otherCell]) >= 0.5) {
        own = false;
        alike << id << " looks like " << other << "; ";
      }
    distinct += own;
  }
  EXPECT_GE(distinct, 12) << alike.str();

  // The tutorial asks to drag an item onto its twin under a cobweb: every such twin looks like its
  // free double, and more so than like any cobweb over another item.
  int twins = 0;
  for (const auto& [cell, item] : items) {
    const Cell& c = board[cell.first][cell.second];
    if (c.lock != 1) continue;
    const auto free = std::find_if(items.begin(), items.end(), [&](const auto& e) {
      const Cell& o = board[e.first.first][e.first.second];
      return o.lock == 0 && o.id == c.id;
    });
    if (free == items.end()) continue;
    ++twins;
    const double twin = Alike(item, free->second);
    EXPECT_GE(twin, 0.5) << "the twin at (" << cell.first << ", " << cell.second << ") shows through its cobweb";
    for (const auto& [other, otherItem] : items) {
      const Cell& o = board[other.first][other.second];
      if (o.lock != 1 || o.id == c.id) continue;
      EXPECT_GT(twin, Alike(item, otherItem))
          << "the twin at (" << cell.first << ", " << cell.second << ") looks more like the cobweb at (" << other.first
          << ", " << other.second << ")";
    }
  }
  EXPECT_GT(twins, 0) << "the first board holds the tutorial's twin under a cobweb";
}

}  // namespace
