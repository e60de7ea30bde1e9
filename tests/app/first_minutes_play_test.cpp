// A fresh player's first two minutes, played on the game binary with every 60th frame written to
// a folder, and the pictures looked at: the faults of this kind (a full-screen flash, a page
// buried under giant pictures, a hint hand drawn under the window it points at, a hand left on
// the map) are invisible to the logic tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSampleEvery = 60;  // frames; one sample a second at the fixed 60 frames a second
constexpr const char* kOptions = "--skip-intro --start-time 2026-03-02T10:00:00";

// A frame sample, read in design points (x right, y up).
struct Frame {
  engine::TextureData image;
  bool Load(const fs::path& file) { return engine::LoadImageFile(file.string(), image) && image.width > 0; }
  std::tuple<int, int, int> At(float x, float y) const {
    const int px = std::clamp(static_cast<int>(x * image.width / 1080), 0, image.width - 1);
    const int py = std::clamp(static_cast<int>((2400 - y) * image.height / 2400), 0, image.height - 1);
    const uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
    return {p[0], p[1], p[2]};
  }
  // Shares of the area's colours, a colour being its channels cut to eight levels each.
  std::map<std::tuple<int, int, int>, float> Colours(float x0, float x1, float y0, float y1) const {
    std::map<std::tuple<int, int, int>, float> shares;
    int n = 0;
    for (float y = y0; y < y1; y += 12)
      for (float x = x0; x < x1; x += 12) {
        const auto [r, g, b] = At(x, y);
        shares[{r / 32, g / 32, b / 32}] += 1;
        ++n;
      }
    for (auto& [c, s] : shares) s /= static_cast<float>(n);
    return shares;
  }
  // Near-white points in the area, one test every four design points.
  int White(float x0, float x1, float y0, float y1) const {
    int n = 0;
    for (float y = y0; y < y1; y += 4)
      for (float x = x0; x < x1; x += 4) {
        const auto [r, g, b] = At(x, y);
        if (r > 235 && g > 235 && b > 235) ++n;
      }
    return n;
  }
};

// The board's area on the design screen (its seven by nine cells) and the board's own backdrop.
constexpr float kBoardX0 = 40, kBoardX1 = 1040, kBoardY0 = 600, kBoardY1 = 1860;
const std::tuple<int, int, int> kBackdrop{0, 0, 0};
// The strip's build button (a star at the top left of the board screen).
constexpr float kBuildX0 = 20, kBuildX1 = 180, kBuildY0 = 1940, kBuildY1 = 2140;

// The share of the largest colour of the board area other than the board's backdrop.
float LargestNonBackdrop(const Frame& f) {
  float most = 0;
  for (const auto& [c, s] : f.Colours(kBoardX0, kBoardX1, kBoardY0, kBoardY1))
    if (c != kBackdrop) most = std::max(most, s);
  return most;
}

class FirstMinutesPlay : public testsupport::GameRunTest {
 protected:
  FirstMinutesPlay() : GameRunTest("first_minutes") { tutorials_ = true; }
  fs::path Samples() const { return dir_ / "samples"; }
  bool PlaySampled(const std::string& gestures, int frames, const std::string& extra = "") {
    fs::remove_all(Samples());
    return Play(gestures, frames,
                std::string(kOptions) + extra + " --sample-frames " + std::to_string(kSampleEvery) + " --sample-dir " +
                    Samples().string());
  }
  // The sample of second `t` of the run.
  Frame At(double t) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", static_cast<int>(t * 60 / kSampleEvery) * kSampleEvery);
    Frame f;
    EXPECT_TRUE(f.Load(Samples() / name)) << name;
    return f;
  }
};

TEST_F(FirstMinutesPlay, LoginCalendarBuildBoardTutorialHandInItemBarAndBackToTheMapLookRight) {
  // Login; the calendar's claim, its reward popup and its close; the HUD's build button, the
  // first-build tutorial's furniture and the style's OK; the start button; the first-merge
  // tutorial's merge; the finished task's hand-in and the toolbox's two taps, each where its
  // tutorial's hand points; the strip's build button, where the next tutorial's hand points, and
  // the build window's back button; an item for the item bar; the home button.
  std::string g = "tap 1.0 540 620\ntap 6.0 370 642\ntap 8.5 540 1200\ntap 11.0 988 1892\n";
  g += "tap 13.0 940 370\ntap 17.0 330 1056\ntap 22.0 540 130\ntap 30.0 540 350\n";
  g += Drag(37.0, CellOnScreen(6, 7), CellOnScreen(0, 2));
  g += "tap 41.0 686 1954\n" + Tap(43.0, CellOnScreen(3, 5)) + Tap(44.0, CellOnScreen(3, 5));
  g += "tap 47.0 94 2030\ntap 50.0 240 170\n";
  g += Tap(59.0, CellOnScreen(2, 4)) + "tap 62.0 80 140\n";
  ASSERT_TRUE(PlaySampled(g, 120 * 60));
  EXPECT_EQ(ErrorLines(), "");
  const std::string done = Saved("FtueFinishedList");
  EXPECT_NE(done.find('0'), std::string::npos) << "the first-merge tutorial ran: " << done;
  EXPECT_NE(done.find('1'), std::string::npos) << "the first-build tutorial ran: " << done;
  EXPECT_NE(done.find('6'), std::string::npos) << "the tutorial of the way to the build window ran: " << done;
  EXPECT_EQ(Saved("UserStar"), "5") << "the first build took the star, the hand-in paid five";

  // On the board no colour but its backdrop ever covers half its area: a glow sized for the
  // screen, played under items a hundred times larger, washed it every few seconds.
  // (The build window, opened from the board from 47 to 50, is not the board.)
  for (double t = 36; t <= 61; t += 1) {
    if (t >= 47 && t <= 51) continue;
    SCOPED_TRACE(t);
    EXPECT_LT(LargestNonBackdrop(At(t)), 0.5f);
  }

  // Back on the board from the build window, the build button's hint hand (the strip's only hint
  // at this point) is seen over the button until the tap on an item: the button's white glyph
  // alone is steady, the hand comes and goes over it.
  int least = 1 << 30, most = 0;
  for (double t = 53; t <= 60; t += 1) {
    const int white = At(t).White(kBuildX0, kBuildX1, kBuildY0, kBuildY1);
    least = std::min(least, white);
    most = std::max(most, white);
  }
  EXPECT_GE(most - least, 20) << "no hand over the build button: " << least << " to " << most;

  // Back on the map no hand is left over it: the map looks as it did before the board.
  const int before = At(28).White(0, 1080, 4, 2396);
  for (double t = 70; t <= 118; t += 8) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(At(t).White(0, 1080, 4, 2396), before, 40);
  }

  // At merge level 4 the bag opens: its page shows its slots at the board's size, not buried
  // under price pictures drawn a hundred times too large.
  SetSavedInt("MergeLevel", 4);
  ASSERT_TRUE(PlaySampled("tap 1.0 540 620\ntap 9.0 1000 140\n", 12 * 60, " --enter-board"));
  EXPECT_EQ(ErrorLines(), "");
  const Frame bag = At(11);
  const auto shares = bag.Colours(kBoardX0, kBoardX1, kBoardY0, kBoardY1);
  // The locked slots' crates: the cardboard's shadow, side and top browns.
  float crates = 0;
  for (const auto& brown : {std::tuple{4, 3, 1}, std::tuple{5, 4, 2}, std::tuple{6, 5, 3}})
    if (const auto it = shares.find(brown); it != shares.end()) crates += it->second;
  EXPECT_GT(crates, 0.3f) << "the bag's slots are on screen";
  EXPECT_LT(LargestNonBackdrop(bag), 0.5f);
}

}  // namespace
