// The game binary played headless in developer mode: the developer panel opens and closes with
// Tab on the map and opens from the setting page's version line; a coin amount typed into it is
// kept in the save; its content-server drop-down opens a list and takes the option tapped. Without
// developer mode Tab opens nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/game_run.h"

namespace fs = std::filesystem;

namespace {

class DevelopPanelPlay : public testsupport::GameRunTest {
 protected:
  DevelopPanelPlay() : GameRunTest("develop_panel_play") {}
  void DeveloperMode() { std::ofstream(dir_ / "data" / "prefs.json") << R"({"DevelopMode": 1})"; }
  void Fresh() {
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
  }
  // The panel's close button shows as a light blue cell of its grid.
  bool PanelShown() const {
    const auto button = Pixel(784, 1834);  // beside its label
    return button[2] > 200 && button[0] > 110 && button[0] < 170;
  }
};

const std::string kLogin = testsupport::kLoginToMap;
const std::pair<float, float> kInputCoins{674, 2082}, kAddCoins{942, 2082};
const std::pair<float, float> kVersionLine{540, 780};

TEST_F(DevelopPanelPlay, TabOpensAndClosesThePanelOnlyInDeveloperMode) {
  ASSERT_TRUE(Play(kLogin + "tab 6.0\n", 480));
  EXPECT_FALSE(PanelShown()) << "no panel outside developer mode";
  EXPECT_EQ(ErrorLines(), "");

  Fresh();
  DeveloperMode();
  ASSERT_TRUE(Play(kLogin + "tab 6.0\n", 480));
  EXPECT_TRUE(PanelShown());
  EXPECT_NE(Log().find(" controls, 0 missing"), std::string::npos) << "every control of the panel is bound";
  EXPECT_EQ(ErrorLines(), "");

  Fresh();
  DeveloperMode();
  ASSERT_TRUE(Play(kLogin + "tab 6.0\ntab 7.0\n", 540));
  EXPECT_FALSE(PanelShown()) << "the second Tab closes it";
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(DevelopPanelPlay, CoinsTypedIntoThePanelAreKeptAndTheVersionLineOpensIt) {
  DeveloperMode();
  ASSERT_TRUE(Play(kLogin, 420));
  const int before = std::stoi(Saved("UserCoin").empty() ? "0" : Saved("UserCoin"));

  const std::string addCoins = "tab 6.0\n" + Tap(6.5, kInputCoins) + "text 7.0 500\n" + Tap(7.5, kAddCoins);
  const std::string toSettings = Drag(9.0, {800, 1300}, {300, 1300}, 0.12) + Drag(10.0, {800, 1300}, {300, 1300}, 0.12);
  ASSERT_TRUE(Play(kLogin + addCoins, 540));
  EXPECT_EQ(Saved("UserCoin"), std::to_string(before + 500));
  EXPECT_FALSE(PanelShown()) << "adding coins closes the panel";

  ASSERT_TRUE(Play(kLogin + toSettings + Tap(11.5, kVersionLine), 780));
  EXPECT_TRUE(PanelShown()) << "the version line opens the panel in developer mode";
  EXPECT_EQ(Saved("UserCoin"), std::to_string(before + 500)) << "kept across a restart";
  EXPECT_EQ(ErrorLines(), "");
}

// The server drop-down (the build's server, Release, chosen): a press opens its list; a tap beside
// it (where the close button is) only closes the list; a tap on Test stores Test and quits.
TEST_F(DevelopPanelPlay, TheServerDropDownOpensItsListAndTakesTheTappedOption) {
  DeveloperMode();
  const std::pair<float, float> drop{138, 1524}, test{138, 1410}, closeButton{672, 1836};
  const std::string script =
      kLogin + "tab 6.0\n" + Tap(6.5, drop) + Tap(7.0, closeButton) + Tap(7.5, drop) + Tap(8.0, test);
  ASSERT_TRUE(Play(script, 60 * 12));
  EXPECT_EQ(Saved("BundleServerType"), "1") << Log();
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
