// The game binary played headless on fixed frames: a player arriving in the second room sees its
// story dialog once the loading screen has gone, taps its lines out and closes it; the progress is
// saved and the dialog does not come back.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class DialogPlay : public testsupport::GameRunTest {
 protected:
  DialogPlay() : GameRunTest("dialog_play") {}
  // The dialog's cream panel in the middle of the screen.
  bool PanelShown() const {
    const auto p = Pixel(540, 1600);
    return p[0] > 240 && p[1] > 230 && p[2] > 210;
  }
};

// The login and the back key that closes the sign-in calendar on arrival; while the story dialog
// is up the calendar waits, and the back key brings the dialog's second line instead.
const std::string kLogin = testsupport::kLoginToMap;
// The line list (a tap brings the next line) and the exit button under it.
const std::string kNextLines = "tap 9.0 540 1200\n";
const std::string kExit = "tap 10.0 540 350\n";

TEST_F(DialogPlay, TheSecondRoomsStoryShowsOnArrivalAndOnlyOnce) {
  ASSERT_TRUE(Play(kLogin, 300));
  EXPECT_FALSE(PanelShown()) << "the first room has no arrival dialog";
  EXPECT_EQ(Saved("Key_DialogGroup"), R"({"keys":[],"values":[]})");
  SetSavedInt("AvailableRoomIndex", 1);

  // Unanswered, the dialog stays open over the map.
  ASSERT_TRUE(Play(kLogin, 620));
  EXPECT_TRUE(PanelShown()) << "the second room's story did not open";
  EXPECT_EQ(Saved("Key_DialogGroup"), R"({"keys":[],"values":[]})") << "not seen until it closes";
  EXPECT_EQ(ErrorLines(), "");

  // The player taps out its three lines and closes it: seen, saved, and not shown again.
  ASSERT_TRUE(Play(kLogin + kNextLines + kExit, 660));
  EXPECT_EQ(Saved("Key_DialogGroup"), R"({"keys":[2],"values":[0]})");
  ASSERT_TRUE(Play(kLogin, 620));
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
