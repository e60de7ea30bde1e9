// The game binary played headless: a player of the opening level swipes to the HUD's side-game
// page and opens the free timed run from its entry. The run waits for its start window, plays on
// the timed board by touch, runs its 90 s, offers an extension, and once given up settles and
// brings the HUD back; the next free play waits for the next window.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class TimedPlay : public testsupport::GameRunTest {
 protected:
  // Mid-morning: every run stays inside one free-play window (a window ends at midnight at the
  // latest, and with it the play it counted).
  TimedPlay() : GameRunTest("timed_play") { startTime_ = "2026-12-27T10:00:00"; }
  // A played save at the opening level whose weekly challenge and energy booster were introduced
  // and offered today: of the queue's windows only the offer the scripts close opens.
  // Points of the time text's yellow in a band of the screen's middle, one test every four points.
  int TimeTextPoints(float y0, float y1) const {
    engine::TextureData shot;
    if (!Screenshot(shot)) return -1;
    int n = 0;
    for (float y = y0; y < y1; y += 4)
      for (float x = 300; x < 780; x += 4) {
        const auto c = PixelOf(shot, x, y);
        n += std::abs(c[0] - 253) < 25 && std::abs(c[1] - 214) < 25 && std::abs(c[2] - 52) < 40;
      }
    return n;
  }
  void PrepareOpeningLevel() {
    ASSERT_TRUE(Play(testsupport::kLoginToMap, 200));
    SetSavedInt("MergeLevel", 12);
    SetSavedInt("WeekChallenge_PopTip", 1);
    SetSavedInt("EnergyBoosterOpened", 1);
    SetSavedInt("EnergyBooster_PopTip", 1);
  }
};

// After the login the map's queue opens an offer for a player of this level, which the player
// closes; the side-game page is one swipe left of the main page, and the timed merge's play
// button sits at the right of its entry, the first on the page. The run opens at 13 s.
const std::string kToTimedRun = testsupport::kLoginToMap +
                                "tap 9.5 800 1560\n"
                                "drag 12.0 800 1300 300 1300 0.12 10\n"
                                "tap 13.0 840 1720\n";
// The start window's button: its clock starts when the window has closed, about 15 s in.
const std::string kStart = "tap 14.5 540 900\n";
// The extension offer's give-up button, once the 90 s are over and the time-up banner has gone.
const std::string kGiveUp = "tap 110.0 540 780\n";

// Where timed-board cell (x, y) shows: the timed area sits 330 units below the board camera's
// centre, its cells 135 units apart.
std::pair<float, float> TimedCell(float x, float y) {
  const float ppu = 2400.0f / 2311.111f;
  return {540 + (-337.5f + 135.0f * x) * ppu, 1200 + (142.5f - 135.0f * y) * ppu};
}

// Nine generator taps fill the cells nearest the generator, nearest first; then the item at (1, 3)
// is dragged onto each of the others in turn: an unequal one swaps, an equal one merges.
std::string PlayTheBoard() {
  auto step = [](const char* kind, double t, std::pair<float, float> a, std::pair<float, float> b) {
    std::ostringstream o;
    o << kind << ' ' << t << ' ' << a.first << ' ' << a.second;
    if (kind[0] == 'd') o << ' ' << b.first << ' ' << b.second << " 0.3 10";
    o << '\n';
    return o.str();
  };
  std::string s;
  double t = 16.0;
  for (int i = 0; i < 9; ++i, t += 0.6) s += step("tap", t, TimedCell(2.5f, 3.5f), {});
  const std::pair<int, int> cells[] = {{2, 2}, {1, 2}, {1, 4}, {3, 2}, {0, 3}, {2, 1}, {2, 5}, {4, 3}};
  t += 1.0;
  for (auto [x, y] : cells) {
    s += step("drag", t, TimedCell(1, 3), TimedCell(static_cast<float>(x), static_cast<float>(y)));
    t += 0.8;
  }
  return s;
}

TEST_F(TimedPlay, TheSideGamePageStartsAFreeTimedRunThatRunsItsNinetySecondsAndSettles) {
  PrepareOpeningLevel();
  // The start window holds the run: without its button nothing is timed, yet the play is counted.
  ASSERT_TRUE(Play(kToTimedRun, 60 * 40));
  EXPECT_EQ(Saved("TimeMergePlayTime"), "1");
  EXPECT_EQ(Count(Events(), "JoinTimeMergeNormal"), 1);
  EXPECT_EQ(Count(Events(), "TimeMergeScore"), 0);
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(TimeTextPoints(1450, 1780), 0) << "the time stays under the start window's title";
  // 85 s into a started run it is still going, its board on screen in the place of the HUD.
  SetSavedInt("TimeMergePlayTime", 0);
  ASSERT_TRUE(Play(kToTimedRun + kStart, 60 * 100));
  EXPECT_EQ(Count(Events(), "JoinTimeMergeNormal"), 2);
  EXPECT_EQ(Count(Events(), "TimeMergeScore"), 0);
  // Between the generator and the panel the timed board's violet background shows.
  const auto board = Pixel(540, 1200 + 40);
  EXPECT_TRUE(board[2] > board[0] + 30 && board[0] > board[1]) << board[0] << " " << board[1] << " " << board[2];
  // The time stands in the band between the panel and the board's top row, not over the rows.
  EXPECT_GT(TimeTextPoints(1450, 1780), 30);
  EXPECT_EQ(TimeTextPoints(1130, 1280), 0);
  // With nothing scored the first star mark still shows on the bar, dimmed.
  const auto star = Pixel(420, 2160), panel = Pixel(900, 2000);
  EXPECT_LT(star[0] + star[1] + star[2] + 150, panel[0] + panel[1] + panel[2])
      << star[0] << " " << star[1] << " " << star[2] << " against " << panel[0] << " " << panel[1] << " " << panel[2];
  EXPECT_EQ(ErrorLines(), "");
  // A run left alone runs its 90 s; the offer waits until given up, then the run settles with
  // nothing scored, the lowest bucket and no best score, and the HUD is back.
  SetSavedInt("TimeMergePlayTime", 0);
  ASSERT_TRUE(Play(kToTimedRun + kStart + kGiveUp, 60 * 116));
  EXPECT_EQ(Count(Events(), "JoinTimeMergeNormal"), 3);
  EXPECT_EQ(Count(Events(), "TimeMergeScore0"), 1);
  EXPECT_EQ(Saved("TimeMergeScore"), "");
  EXPECT_EQ(Saved("TimeMergePlayTime"), "1");
  EXPECT_NE(Pixel(540, 1200 + 40), board);
  EXPECT_EQ(ErrorLines(), "");
  // The free play is spent for this window: the entry's play button is gone and nothing opens.
  ASSERT_TRUE(Play(kToTimedRun, 60 * 16));
  EXPECT_EQ(Count(Events(), "JoinTimeMergeNormal"), 3);
  EXPECT_EQ(ErrorLines(), "");
}

// Twelve generator taps fill most of the board; then pairs of neighbours are dragged together less
// than a second apart. With the run's draws seeded, enough of them are equal to bring the fever on.
std::string MergeIntoFever() {
  auto cell = [](int x, int y) { return TimedCell(static_cast<float>(x), static_cast<float>(y)); };
  std::ostringstream s;
  double t = 16.0;
  for (int i = 0; i < 12; ++i, t += 0.6)
    s << "tap " << t << ' ' << TimedCell(2.5f, 3.5f).first << ' ' << TimedCell(2.5f, 3.5f).second << '\n';
  const std::pair<std::pair<int, int>, std::pair<int, int>> merges[] = {
      {{1, 0}, {2, 0}}, {{3, 0}, {3, 1}}, {{0, 1}, {0, 2}}, {{2, 1}, {2, 2}}, {{4, 1}, {4, 2}}, {{1, 5}, {2, 5}},
      {{1, 1}, {1, 2}}, {{0, 3}, {1, 3}}, {{3, 2}, {4, 2}}, {{5, 2}, {5, 3}}, {{2, 5}, {3, 5}}};
  t = 24.0;
  for (const auto& [a, b] : merges) {
    const auto from = cell(a.first, a.second), to = cell(b.first, b.second);
    s << "drag " << t << ' ' << from.first << ' ' << from.second << ' ' << to.first << ' ' << to.second << " 0.3 10\n";
    t += 0.8;
  }
  return s.str();
}

// The board as its template lays it out, sampled before the first tap and in the fever: the area's
// background around the floor, the floor's two kinds of cells, the two fever gauges at the board's
// sides, the cool-down bar under it and, once the fever comes, the banner over the board, the
// gauges filled and the bar counting the fever down.
TEST_F(TimedPlay, TheTimedBoardDrawsItsBackgroundFloorGaugesCoolDownBarAndFeverBanner) {
  PrepareOpeningLevel();
  const std::filesystem::path samples = dir_ / "samples";
  ASSERT_TRUE(Play(kToTimedRun + kStart + MergeIntoFever(), 60 * 32,
                   "--skip-intro --random-seed 7 --sample-frames 15 --sample-dir " + samples.string()));
  EXPECT_EQ(ErrorLines(), "");
  auto frame = [&](int n, engine::TextureData& out) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", n);
    return engine::LoadImageFile((samples / name).string(), out);
  };
  auto apart = [](std::array<int, 3> a, std::array<int, 3> b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
  };
  // Where the parts stand on the design screen: the gauges 470 units either side of the board's
  // centre line, the cool-down bar 630 units under the area's centre, the banner 300 above it.
  const float ppu = 2400.0f / 2311.111f;
  const float areaY = 1200 - 330 * ppu;
  const std::pair<float, float> leftGauge{540 - 470 * ppu, areaY - 300 * ppu},
      rightGauge{540 + 470 * ppu, leftGauge.second}, bar{540 - 130 * ppu, areaY - 631 * ppu},
      banner{540 + 80 * ppu, areaY + 300 * ppu}, around{540, areaY - 720 * ppu};

  // Before the first tap: the board is empty but for its generator.
  engine::TextureData before;
  ASSERT_TRUE(frame(945, before));
  const auto background = PixelOf(before, around.first, around.second);
  const auto lit = PixelOf(before, TimedCell(1, 0).first, TimedCell(1, 0).second);
  const auto unlit = PixelOf(before, TimedCell(0, 0).first, TimedCell(0, 0).second);
  EXPECT_GT(apart(lit, unlit), 60) << "the floor's two kinds of cells are told apart";
  EXPECT_GT(apart(unlit, background), 60) << "the floor stands out of the area around it";
  EXPECT_GT(apart(lit, background), 60);
  EXPECT_EQ(PixelOf(before, TimedCell(4, 1).first, TimedCell(4, 1).second), lit) << "every other cell is lit";
  EXPECT_EQ(PixelOf(before, TimedCell(3, 1).first, TimedCell(3, 1).second), unlit);
  for (auto gauge : {leftGauge, rightGauge})
    EXPECT_GT(apart(PixelOf(before, gauge.first, gauge.second), background), 60) << "a fever gauge at the side";
  const auto barBefore = PixelOf(before, bar.first, bar.second);
  EXPECT_GT(apart(barBefore, background), 60) << "the cool-down bar under the board";
  EXPECT_LT(apart(PixelOf(before, banner.first, banner.second), unlit), 30) << "no banner before the fever";

  // In the fever: its banner, orange over the board, shows for two seconds.
  auto orange = [](std::array<int, 3> c) { return c[0] > 220 && c[1] > 100 && c[1] < 180 && c[2] < 90; };
  int fever = -1;
  engine::TextureData during;
  for (int n = 60 * 24; n < 60 * 32 && fever < 0; n += 15)
    if (frame(n, during) && orange(PixelOf(during, banner.first, banner.second))) fever = n;
  ASSERT_GE(fever, 0) << "the merges brought the fever and its banner";
  for (auto gauge : {leftGauge, rightGauge}) {
    const auto filled = PixelOf(during, gauge.first, gauge.second);
    EXPECT_GT(filled[0], filled[2] + 80) << "a gauge filled to the fever";
    EXPECT_GT(apart(filled, PixelOf(before, gauge.first, gauge.second)), 120);
  }
  const auto barDuring = PixelOf(during, bar.first, bar.second);
  EXPECT_GT(apart(barDuring, barBefore), 120) << "the bar counts the fever down from full";
  EXPECT_GT(barDuring[1], barDuring[2] + 80) << "in its yellow";
}

// The pause window and the give-up window it leads to cover the time as they cover the board.
TEST_F(TimedPlay, TheTimeStaysUnderThePauseAndGiveUpWindows) {
  PrepareOpeningLevel();
  const std::string pause = kToTimedRun + kStart + "tap 20.0 980 2180\n";
  ASSERT_TRUE(Play(pause, 60 * 21));
  // Where the time shows (the give-up window's golden coin lies just below).
  EXPECT_EQ(TimeTextPoints(1560, 1720), 0) << "the pause window's title is not overwritten";
  SetSavedInt("TimeMergePlayTime", 0);
  ASSERT_TRUE(Play(pause + "tap 21.0 540 902\n", 60 * 22));
  EXPECT_EQ(TimeTextPoints(1560, 1720), 0) << "nor the give-up window's";
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(TimedPlay, ARunPlayedByTouchScoresItsGoalsAndKeepsItsBestScore) {
  PrepareOpeningLevel();
  // Start, tap the generator, drag merges, let the time run out, give up: the goals collected by
  // the merges and the products score, and the score is the new best.
  ASSERT_TRUE(Play(kToTimedRun + kStart + PlayTheBoard() + kGiveUp, 60 * 116));
  EXPECT_EQ(Count(Events(), "TimeMergeScore0"), 1);
  const std::string best = Saved("TimeMergeScore");
  ASSERT_NE(best, "");
  EXPECT_GT(std::stoi(best), 0);
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(TimedPlay, TheLevelUpInvitesToTheTimedMergeUntilItIsPlayedAndThePlayButtonLeadsToTheSideGamePage) {
  // A day without a sub-game, whose only daily guide is the timed merge's.
  const std::string options = "--skip-intro --start-time 2026-12-27T10:00:00";
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, options));
  // One build short of the next level, with the rating asked and today's hat lottery and
  // infinite-reward offers already seen (they would come first).
  auto prepare = [this](int playTime) {
    EditSave([playTime](nlohmann::json& values) {
      for (const auto& [key, value] : std::vector<std::pair<std::string, int>>{{"MergeLevel", 12},
                                                                               {"MergeExp", 107},
                                                                               {"UserStar", 100},
                                                                               {"RatedUser", 1},
                                                                               {"StartGiftClosed", 1},
                                                                               {"WeeklyGift_PopTip", 1},
                                                                               {"WeekChallenge_PopTip", 1},
                                                                               {"EnergyBooster_PopTip", 1},
                                                                               {"UIHatLottery_Poped", 1},
                                                                               {"InfiniteRewardPoped", 1},
                                                                               {"TimeMergePlayTime", playTime},
                                                                               {"TimeMergeWindowPoped", 0}})
        values[key] = {{"t", "i32"}, {"v", value}};
    });
  };
  // A build completes the level; a tap on the level-up window hands over to the guide, whose play
  // button (540, 900) turns the HUD to the side-game page; the back key closes the offer the map's
  // queue opens over it.
  const std::string levelUp = testsupport::kLoginToMap + "tap 7.0 940 345\ntap 9.0 540 1180\ntap 14.0 540 300\n";
  prepare(0);
  ASSERT_TRUE(Play(levelUp + "tap 16.0 540 900\nback 18.5\n", 1230, options));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("MergeLevel"), "13");
  EXPECT_EQ(Saved("TimeMergeWindowPoped"), "1") << "the guide was shown";
  const auto page = Pixel(320, 2104);  // the side-game page's lilac background
  EXPECT_TRUE(page[2] > 235 && page[0] > 215 && page[1] < page[0]) << page[0] << " " << page[1] << " " << page[2];
  // Once the timed merge has been played the level-up invites no more.
  prepare(1);
  ASSERT_TRUE(Play(levelUp, 900, options));
  EXPECT_EQ(Saved("TimeMergeWindowPoped"), "0");
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
