// The task strip's side parts in the running game: a hand-in while the piggy bank is open drops
// its diamonds into the piggy-bank card once, and the build button, shown while the player's stars
// pay for a furniture piece, opens the decoration window, which brings the player back to the
// board when it closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class TaskStripSidePlay : public testsupport::GameRunTest {
 protected:
  TaskStripSidePlay() : GameRunTest("task_strip_side_play") {}
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(gestures, frames, "--skip-intro --enter-board");
  }
  nlohmann::json Piggy() const {
    const std::string v = Saved("UserPiggyBankData");
    return v.empty() ? nlohmann::json() : nlohmann::json::parse(v, nullptr, false);
  }
  static std::string Show(std::array<int, 3> c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
  }
  static bool Yellow(std::array<int, 3> c) { return c[0] > 200 && c[1] > 160 && c[2] < 100; }
  static bool Green(std::array<int, 3> c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; }
  static bool Pink(std::array<int, 3> c) { return c[0] > 220 && c[2] > 150 && c[0] > c[1] + 20; }

  static constexpr const char* kLogin = "tap 1.0 540 620\n";
  // The build button stands first in the strip's row (a point of its star below its letter); the
  // first card's hand-in button follows it.
  const std::pair<float, float> kBuildButton{94, 2020}, kBuildStar{94, 1990}, kFirstCardButton{524, 1956};
  // The decoration window's back button.
  const std::pair<float, float> kBuildBack{240, 172};
};

TEST_F(TaskStripSidePlay, AHandInWithThePiggyBankOpenDropsItsDiamondsIntoTheCardOnce) {
  ASSERT_TRUE(Play(kLogin, 300));
  SetSavedInt("MergeLevel", 7);  // the piggy bank opens at level 7
  ASSERT_TRUE(Play(kLogin, 300));
  nlohmann::json bank = Piggy();
  ASSERT_TRUE(bank.is_object()) << "the open bank is saved";
  EXPECT_EQ(bank["diamonds"], 0);

  // Task 1 pays 5 stars; the first bank turns each star into 1.5 diamonds, rounded down.
  ASSERT_TRUE(Play(kLogin + Tap(6.0, kFirstCardButton), 700));
  bank = Piggy();
  EXPECT_EQ(bank["diamonds"], 7);
  EXPECT_EQ(Saved("UserStar"), "6");
  // After the hand-in the card stands right of the one card left, in view.
  EXPECT_TRUE(Pink(Pixel(740, 2120))) << Show(Pixel(740, 2120));
  EXPECT_EQ(ErrorLines(), "");

  // The next run neither adds nor loses diamonds.
  ASSERT_TRUE(Play(kLogin, 300));
  EXPECT_EQ(Piggy()["diamonds"], 7);
}

TEST_F(TaskStripSidePlay, TheBuildButtonOpensTheDecorationWindowAndClosingItReturnsToTheBoard) {
  // A fresh player's star pays for the first room's cheapest piece.
  ASSERT_TRUE(Play(kLogin, 400));
  EXPECT_TRUE(Yellow(Pixel(kBuildStar.first, kBuildStar.second))) << Show(Pixel(kBuildStar.first, kBuildStar.second));
  const std::filesystem::path data = dir_ / "data", kept = dir_ / "kept";
  std::filesystem::copy(data, kept, std::filesystem::copy_options::recursive);

  ASSERT_TRUE(Play(kLogin + Tap(6.0, kBuildButton), 600));
  EXPECT_TRUE(Green(Pixel(900, 600))) << "the room under the decoration window: " << Show(Pixel(900, 600));
  EXPECT_FALSE(Yellow(Pixel(kBuildStar.first, kBuildStar.second))) << "the board has left";

  std::filesystem::remove_all(data);
  std::filesystem::copy(kept, data, std::filesystem::copy_options::recursive);
  ASSERT_TRUE(Play(kLogin + Tap(6.0, kBuildButton) + Tap(9.0, kBuildBack), 800));
  EXPECT_TRUE(Yellow(Pixel(kBuildStar.first, kBuildStar.second)))
      << "back on the board: " << Show(Pixel(kBuildStar.first, kBuildStar.second));
  EXPECT_TRUE(Green(Pixel(kFirstCardButton.first, kFirstCardButton.second)))
      << Show(Pixel(kFirstCardButton.first, kFirstCardButton.second));
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
