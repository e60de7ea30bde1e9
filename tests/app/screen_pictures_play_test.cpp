// Pictures as a new player sees them on sampled frames: the reward popup's congratulations is a
// picture above the window it comes over (on the sign-in calendar, "Daily sign-in" stays clear), and
// in the collection book locked rooms and levels show a padlock, a level's unclaimed reward a gift
// and the arrows point from a level to the next one, to the right.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace {

class ScreenPicturesPlay : public testsupport::GameRunTest {
 protected:
  ScreenPicturesPlay() : GameRunTest("screen_pictures_play") {}
  bool Run(const std::string& gestures, int frames) {
    return Play(gestures, frames, "--skip-intro --sample-frames 30 --sample-dir " + (dir_ / "samples").string());
  }
  // The sampled frame nearest to `seconds` into the run.
  engine::TextureData FrameAt(double seconds) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", static_cast<int>(seconds * 2) * 30);
    engine::TextureData t;
    engine::LoadImageFile((dir_ / "samples" / name).string(), t);
    return t;
  }
  // How many pixels of a design box (x0..x1, y0..y1, y up) pass `test`, sampled every 2 units.
  template <typename Test>
  static int Count(const engine::TextureData& f, float x0, float x1, float y0, float y1, Test test) {
    int n = 0;
    for (float y = y0; y < y1; y += 2)
      for (float x = x0; x < x1; x += 2)
        if (test(PixelOf(f, x, y))) ++n;
    return n;
  }
  // The colours (3 bits a channel) of a box shown on more than 2 % of it.
  static int Colours(const engine::TextureData& f, float x0, float x1, float y0, float y1) {
    std::map<int, int> bins;
    int all = 0;
    Count(f, x0, x1, y0, y1, [&](std::array<int, 3> p) {
      ++bins[(p[0] >> 5) << 6 | (p[1] >> 5) << 3 | (p[2] >> 5)];
      ++all;
      return true;
    });
    int n = 0;
    for (const auto& [bin, count] : bins)
      if (count > all / 50) ++n;
    return n;
  }
  static constexpr const char* kLogin = "tap 1.0 540 620\n";
};

// The calendar the map opens on arrival: its claim button hands the day's rewards to the reward
// popup, whose congratulations stands above the calendar's title instead of a pink square on it.
TEST_F(ScreenPicturesPlay, TheRewardPopupsCongratulationsIsAPictureThatLeavesTheCalendarsTitleClear) {
  ASSERT_TRUE(Run(std::string(kLogin) + Tap(4.0, {370, 642}), 330));
  EXPECT_EQ(ErrorLines(), "");
  const auto frame = FrameAt(5.0);
  ASSERT_GT(frame.width, 0) << "the sampler wrote the frame";
  bool titled = false;
  for (const auto& t : SampledTexts(dir_ / "samples"))
    if (t.frame == 300 && t.text == "Daily sign-in") titled = true;
  ASSERT_TRUE(titled) << "the calendar is under the popup";
  // The title's line (its box on the design screen) shows no pink of the old square.
  const auto pink = [](std::array<int, 3> p) {
    return std::abs(p[0] - 0xe8) < 30 && std::abs(p[1] - 0x78) < 30 && std::abs(p[2] - 0x9a) < 30;
  };
  EXPECT_EQ(Count(frame, 140, 940, 1820, 1900, pink), 0);
  // Above it the picture, in many colours over the dimmed screen.
  EXPECT_GE(Colours(frame, 460, 620, 1930, 2090), 5) << "the congratulations is a picture";
}

// The book opens on its rooms, the two not yet open behind a padlock. Its items page: the first two
// tools found and unclaimed show a gift, the tools not yet found a padlock, and between the levels
// of a chain an arrow points to the next level, on its right, so the triangle's broad side is on its
// left.
TEST_F(ScreenPicturesPlay, TheCollectionBookShowsPadlocksGiftsAndArrowsThatPointToTheNextLevel) {
  ASSERT_TRUE(Run(std::string(kLogin) + "back 4.5\n" + Tap(6.0, {290, 70}) + Tap(7.5, {330, 1984}), 600));
  EXPECT_EQ(ErrorLines(), "");
  // A padlock's gold body and a gift's red wrapping, where the placeholders had grey and orange.
  const auto gold = [](std::array<int, 3> p) { return p[0] > 200 && p[1] > 130 && p[1] < 220 && p[2] < 100; };
  const auto red = [](std::array<int, 3> p) { return p[0] > 180 && p[1] < 100 && p[2] < 110; };
  const auto rooms = FrameAt(7.0);
  ASSERT_GT(rooms.width, 0);
  EXPECT_GT(Count(rooms, 158, 258, 1642, 1742, gold), 300) << "the third room's lock is a padlock";
  const auto frame = FrameAt(9.5);
  ASSERT_GT(frame.width, 0);
  EXPECT_GT(Count(frame, 834, 934, 1532, 1632, gold), 300) << "the fourth tool's lock is a padlock";
  EXPECT_GT(Count(frame, 144, 244, 1532, 1632, red), 300) << "the first tool's reward is a gift";
  const auto arrow = [](std::array<int, 3> p) {
    return std::abs(p[0] - 0xc0) < 30 && std::abs(p[1] - 0x80) < 30 && std::abs(p[2] - 0x40) < 30;
  };
  // The first card's first arrow, between levels 1 and 2.
  const float x = 296, y = 1580;
  const int left = Count(frame, x - 24, x, y - 24, y + 24, arrow),
            right = Count(frame, x, x + 24, y - 24, y + 24, arrow);
  const int top = Count(frame, x - 24, x + 24, y, y + 24, arrow),
            bottom = Count(frame, x - 24, x + 24, y - 24, y, arrow);
  ASSERT_GT(left + right, 40) << "the arrow is on screen";
  EXPECT_GT(left, right * 2) << "broad on the left, pointing right: " << left << " / " << right;
  EXPECT_LT(std::abs(top - bottom), (top + bottom) / 4)
      << "as tall above its middle as below: " << top << " / " << bottom;
}

// The merge-level window the currency panel's level opens: the level's number is drawn dark on its
// bright star, and the experience "0/10" in white on its bar's dark backdrop, not on the cream panel.
TEST_F(ScreenPicturesPlay, TheMergeLevelWindowsNumberAndExperienceReadOnTheirBackgrounds) {
  ASSERT_TRUE(Run(std::string(kLogin) + "back 4.5\n" + Tap(6.0, {80, 2260}), 480));
  EXPECT_EQ(ErrorLines(), "");
  const auto frame = FrameAt(7.5);
  ASSERT_GT(frame.width, 0);
  bool shown = false;
  for (const auto& t : SampledTexts(dir_ / "samples"))
    if (t.frame == 450 && t.text == "0/10") shown = true;
  ASSERT_TRUE(shown) << "the window shows the first level's experience";
  const auto dark = [](std::array<int, 3> p) { return p[0] < 130 && p[1] < 110 && p[2] < 90; };
  // The number in the star's middle (the window's middle is the screen's, the star 200 above it).
  EXPECT_GT(Count(frame, 510, 570, 1370, 1430, dark), 15) << "a dark digit on the star";
  // The bar under it, 460 wide: dark behind the white count.
  const int bar = Count(frame, 320, 760, 1280, 1300, dark);
  EXPECT_GT(bar, 220 * 10 / 2) << "the bar's backdrop is dark: " << bar;
}

}  // namespace
