// The game binary played headless on a day of the dance party: the HUD's dance button opens the
// dance-party board of a player of its level, whose layout is saved when the game quits, and a
// cycle of generator taps on the main board drops one dance item into the party's store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class DancePartyPlay : public testsupport::GameRunTest {
 protected:
  DancePartyPlay() : GameRunTest("dance_party_play") {}
  // A day of the party's calendar window.
  static constexpr const char* kOptions = "--skip-intro --start-time 2026-12-18T10:00:00";
  // The HUD's dance button: the left column's fourth place on the main page.
  static constexpr std::pair<float, float> kDanceButton{120, 1015};
  // A player of the party's opening level who is past the starter offer and has seen today's
  // offers (an offer's popup could otherwise open over the map).
  void PlayerOfLevel5() {
    SetSavedInt("MergeLevel", 5);
    SetSavedInt("StartGiftClosed", 1);
    SetSavedInt("WeeklyGift_PopTip", 1);
    SetSavedInt("WeekChallenge_PopTip", 1);
    SetSavedInt("EnergyBooster_PopTip", 1);
  }
  std::vector<int> Store() const {
    const auto run = SavedRecord("DPGameData");
    if (run.is_discarded() || !run.contains("levelAndCount")) return {};
    return run["levelAndCount"].get<std::vector<int>>();
  }
};

TEST_F(DancePartyPlay, TheHudsDanceButtonOpensTheBoardWhoseLayoutIsSavedAtTheQuit) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, kOptions));
  EXPECT_EQ(Saved("DancePartyUserData"), "") << "below its level the party does not run";
  PlayerOfLevel5();
  ASSERT_TRUE(Play(testsupport::kLoginToMap + "back 6.0\nback 7.5\n" + Tap(9.0, kDanceButton), 900, kOptions));
  const std::string log = Log();
  EXPECT_NE(log.find("Dance party: the board opens"), std::string::npos) << log;
  EXPECT_EQ(Store(), (std::vector<int>{1, 1, 1, 2})) << "a new run with the basic items";
  const auto board = SavedRecord("DancePartyUserData");
  ASSERT_FALSE(board.is_discarded()) << "the open board was saved when the game quit";
  const auto& producer = board["mergeItems"]["values"][3 * 9 + 5];
  EXPECT_EQ(producer.value("groupId", -1), 66) << "the layout's automatic producer";
  const auto counts = SavedRecord("DanceParty_DicMergeItem");
  ASSERT_TRUE(counts.is_object());
  EXPECT_TRUE(counts.contains("6600")) << counts.dump();
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(DancePartyPlay, ACycleOfGeneratorTapsDropsOneDanceItemIntoTheStore) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, kOptions));
  PlayerOfLevel5();
  // On the board: the middle generator selected and tapped ten times, then the left one five
  // times, fifteen products in all.
  std::string g = "tap 1.0 540 620\n";
  double t = 6.0;
  auto taps = [&](std::pair<float, float> at, int n) {
    for (int i = 0; i < n; ++i, t += 0.6) g += Tap(t, at);
  };
  taps(CellOnScreen(3, 5), 11);
  taps(CellOnScreen(1, 5), 6);
  ASSERT_TRUE(Play(g, static_cast<int>((t + 2) * 60), std::string(kOptions) + " --enter-board"));
  EXPECT_EQ(Store().size(), 5u) << "the four basic items and one drop: " << Saved("DPGameData");
  EXPECT_EQ(Store().back(), 1) << "the first drop of a process is of the list's first level";
}

}  // namespace
