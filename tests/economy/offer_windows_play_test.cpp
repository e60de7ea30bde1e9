// The map's selling and switching windows as a player reads them on sampled frames: the endless
// rewards' ladder, the battle pass's levels and the energy booster say what they hold and what
// their buttons do, from their records, and a tap changes what they show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/common/game_run.h"

namespace {

class OfferWindowsPlay : public testsupport::GameRunTest {
 protected:
  OfferWindowsPlay() : GameRunTest("offer_windows_play") {}
  // The map's popups of a level-10 player on this day, each closed with the back key: the sign-in
  // calendar, the weekly challenge, the starter gift and the energy booster.
  static constexpr const char* kDay = "2026-12-27T10:00:00";
  static constexpr const char* kLogin = "tap 1.0 540 620\n";
  static constexpr const char* kPopupsClosed = "back 4.5\nback 6.5\nback 8.5\nback 10.5\n";
  // The map's side buttons "Ladder" and "Pass", and the buy button of the window that opens.
  static constexpr std::pair<float, float> kLadder{120, 1843}, kPass{120, 1708}, kLadderBuy{540, 920},
      kPassBuy{540, 900}, kBoosterSwitch{540, 920};

  void AtLevelTen() {
    ASSERT_TRUE(Run(kLogin, 300));
    SetSavedInt("MergeLevel", 10);
  }
  bool Run(const std::string& gestures, int frames) {
    return Play(gestures, frames,
                std::string("--skip-intro --start-time ") + kDay + " --sample-frames 30 --sample-dir " +
                    (dir_ / "samples").string());
  }
  // The texts shown from `from` to `to` seconds.
  std::vector<ShownText> Shown(double from, double to) const {
    std::vector<ShownText> out;
    for (auto& t : SampledTexts(dir_ / "samples"))
      if (t.frame >= from * 60 && t.frame <= to * 60) out.push_back(t);
    return out;
  }
  static bool Has(const std::vector<ShownText>& shown, const std::string& text) {
    for (const auto& t : shown)
      if (t.text == text) return true;
    return false;
  }
  // Whether `text` shows with its box's middle within `slack` of a design point.
  static bool At(const std::vector<ShownText>& shown, const std::string& text, std::pair<float, float> at,
                 float slack = 40) {
    for (const auto& t : shown)
      if (t.text == text && std::fabs(t.x + t.width / 2 - at.first) < slack &&
          std::fabs(t.y + t.height / 2 - at.second) < slack)
        return true;
    return false;
  }
};

// The booster the map opens says it is off, what it does with its record's figures (twice the
// energy, one level higher) and that its button switches it on; after the tap it says the other.
TEST_F(OfferWindowsPlay, TheEnergyBoosterSaysItsStateWhatItDoesAndWhichWayItsButtonSwitches) {
  AtLevelTen();
  ASSERT_TRUE(Run(std::string(kLogin) + "back 4.5\nback 6.5\nback 8.5\n" + Tap(9.5, kBoosterSwitch), 660));
  EXPECT_EQ(ErrorLines(), "");
  const auto before = Shown(8.6, 9.4), after = Shown(10.0, 10.4);
  ASSERT_TRUE(Has(before, "Energy booster")) << "the map opened the booster third";
  EXPECT_TRUE(Has(before, "The booster is off"));
  EXPECT_TRUE(
      Has(before, "While it is on, a generator tap costs 2 times the energy and its item comes 1 level higher."));
  EXPECT_TRUE(At(before, "Switch on", kBoosterSwitch));
  EXPECT_TRUE(Has(after, "The booster is on"));
  EXPECT_TRUE(At(after, "Switch off", kBoosterSwitch));
  EXPECT_EQ(Saved("EnergyBoosterOn"), "1");
}

// The ladder shows its five steps with what each holds and asks (free, an advert, the paid step's
// price), the step to take with its rewards large, and on the button what taking it asks; taking
// the free first step moves the window on to the advert step.
TEST_F(OfferWindowsPlay, TheEndlessRewardsShowTheirStepsAndTheButtonSaysWhatTheNextStepAsks) {
  AtLevelTen();
  const int coins = std::stoi(Saved("UserCoin").empty() ? "1000" : Saved("UserCoin"));
  ASSERT_TRUE(Run(std::string(kLogin) + kPopupsClosed + Tap(11.5, kLadder) + Tap(13.5, kLadderBuy), 900));
  EXPECT_EQ(ErrorLines(), "");
  const auto first = Shown(12.5, 13.4), second = Shown(14.5, 15.0);
  ASSERT_TRUE(Has(first, "Endless rewards")) << "the map's ladder button opened the window";
  EXPECT_TRUE(Has(first, "Step 1 of 5"));
  for (const char* held : {"x200", "x20", "x100", "x1", "x500", "Free", "$4.99"})
    EXPECT_TRUE(Has(first, held)) << "a step shows " << held;
  EXPECT_TRUE(At(first, "Collect", kLadderBuy));
  EXPECT_TRUE(Has(second, "Step 2 of 5"));
  EXPECT_TRUE(At(second, "Free", kLadderBuy)) << "the advert step's button";
  EXPECT_EQ(Saved("InfiniteRewardGot"), "1");
  EXPECT_GE(std::stoi(Saved("UserCoin")), coins + 200) << "the free step paid its coins";
}

// The pass shows the level climbed with its experience, three levels with their free and paid
// rewards from its record, and the ticket's price on its buy button.
TEST_F(OfferWindowsPlay, TheBattlePassShowsItsLevelsRewardsAndTheTicketsPriceOnBuy) {
  AtLevelTen();
  ASSERT_TRUE(Run(std::string(kLogin) + kPopupsClosed + Tap(11.5, kPass), 840));
  EXPECT_EQ(ErrorLines(), "");
  const auto shown = Shown(12.5, 14.0);
  ASSERT_TRUE(Has(shown, "Battle pass")) << "the map's pass button opened the window";
  EXPECT_TRUE(Has(shown, "Level 1 / 20"));
  EXPECT_TRUE(Has(shown, "0/40")) << "the first level's experience";
  for (const char* held : {"Free", "Pass", "1", "2", "3", "x100", "x10", "x25", "x140", "x30"})
    EXPECT_TRUE(Has(shown, held)) << "a level shows " << held;
  EXPECT_TRUE(At(shown, "$9.99", kPassBuy)) << "the ticket's price on the buy button";
}

}  // namespace
