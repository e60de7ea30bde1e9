// A fresh player's guided start, played on the game binary: after the login and the sign-in
// calendar every gesture goes where a tutorial hand points, and the hands lead from the first
// merge through the first hand-in, the first generator tap and the way from the board to the
// build window up to the first build. Each tutorial is saved finished and not shown again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSampleEvery = 10;  // frames
constexpr const char* kOptions = "--skip-intro --start-time 2026-03-02T10:00:00";

class FirstHourPlay : public testsupport::GameRunTest {
 protected:
  FirstHourPlay() : GameRunTest("first_hour") { tutorials_ = true; }
  fs::path Samples() const { return dir_ / "samples"; }
  bool PlaySampled(const std::string& gestures, int frames) {
    fs::remove_all(Samples());
    return Play(gestures, frames,
                std::string(kOptions) + " --sample-frames " + std::to_string(kSampleEvery) + " --sample-dir " +
                    Samples().string());
  }
  // Near-white points within `r` design points of (x, y) (y up) in the sample of frame `frame`;
  // -1 when the sample is missing.
  int WhiteNear(int frame, float x, float y, float r) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame / kSampleEvery * kSampleEvery);
    engine::TextureData image;
    if (!engine::LoadImageFile((Samples() / name).string(), image) || image.width == 0) return -1;
    int n = 0;
    for (float py = y - r; py <= y + r; py += 4)
      for (float px = x - r; px <= x + r; px += 4) {
        const int ix = std::clamp(static_cast<int>(px * image.width / 1080), 0, image.width - 1);
        const int iy = std::clamp(static_cast<int>((2400 - py) * image.height / 2400), 0, image.height - 1);
        const uint8_t* p = &image.rgba[(static_cast<size_t>(iy) * image.width + ix) * 4];
        if (p[0] > 235 && p[1] > 235 && p[2] > 235) ++n;
      }
    return n;
  }
  // Whether a hand was over (x, y) in the two seconds before `t`: the hand pulses or moves, so
  // the white there comes and goes, where a white glyph of the screen stays as it is.
  bool HandOver(double t, std::pair<float, float> at) const {
    int least = 1 << 30, most = -1;
    for (int frame = static_cast<int>((t - 2.0) * 60); frame < static_cast<int>(t * 60); frame += kSampleEvery) {
      const int white = WhiteNear(frame, at.first, at.second, 70);
      if (white < 0) return false;
      least = std::min(least, white);
      most = std::max(most, white);
    }
    return most - least >= 12;
  }
};

TEST_F(FirstHourPlay, TheHandsAloneLeadAFreshPlayerFromTheBoardToTheFirstBuild) {
  // Login, the calendar's claim with its reward popup and its close, the map's start button.
  std::string g = "tap 1.0 540 620\ntap 6.0 370 642\ntap 8.5 540 1200\ntap 11.0 988 1892\ntap 14.0 540 350\n";
  // Where the hands point, in the order they show: the first merge's drag, the finished order's
  // OK on its card, the toolbox (twice: select, then make), the strip's build button, the
  // furniture's slot in the build window.
  const auto mergeFrom = CellOnScreen(6, 7), mergeTo = CellOnScreen(0, 2), toolbox = CellOnScreen(3, 5);
  const std::pair<float, float> handIn{686, 1954}, buildButton{94, 2030}, slot{330, 1056};
  struct Step {
    double t;
    std::pair<float, float> at;
    const char* what;
  };
  const std::vector<Step> steps = {{20.0, mergeFrom, "the first merge"},
                                   {23.0, handIn, "the first hand-in"},
                                   {27.0, toolbox, "the first generator tap"},
                                   {36.0, buildButton, "the way to the build window"},
                                   {41.0, slot, "the first build"}};
  g += Drag(20.0, mergeFrom, mergeTo) + Tap(23.0, handIn) + Tap(27.0, toolbox) + Tap(28.0, toolbox) +
       Tap(36.0, buildButton) + Tap(41.0, slot);
  ASSERT_TRUE(PlaySampled(g, 50 * 60));
  EXPECT_EQ(ErrorLines(), "");
  for (const Step& s : steps) EXPECT_TRUE(HandOver(s.t, s.at)) << "no hand showed " << s.what;
  EXPECT_FALSE(HandOver(23.0, toolbox)) << "while the order waits, no hand stands on the toolbox";

  // Every guided step ran once, in order, and is saved finished; the first build is made.
  EXPECT_EQ(Saved("FtueFinishedList"), "[0,6,1]")
      << "the board's first tutorial (merge, hand-in, toolbox), the way to the build window, the first build";
  EXPECT_NE(Saved("UserRoomData0").find("\"furnitureId\":1,"), std::string::npos) << Saved("UserRoomData0");
  EXPECT_EQ(Saved("UserStar"), "5") << "the hand-in paid five stars on top of the first one, the build took one";

  // The next start shows none of them again: the board takes any move at once.
  const auto free = CellOnScreen(4, 4), away = CellOnScreen(4, 6);
  ASSERT_TRUE(Play("tap 1.0 540 620\ntap 14.0 540 350\n" + Drag(20.0, free, away), 25 * 60, kOptions));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("FtueFinishedList").rfind("[0,6,1", 0), 0u) << Saved("FtueFinishedList");
  const auto board = SavedRecord("UserMergeData");
  ASSERT_FALSE(board.is_discarded());
  EXPECT_EQ(board["mergeItems"]["values"][4 * 9 + 6].value("groupId", -1), 7) << "the moved item";
}

}  // namespace
