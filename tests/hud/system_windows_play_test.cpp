// The game binary played headless on fixed frames: from the map the player turns to the settings
// page and opens the system windows its buttons lead to; at start-up the map shows the operators'
// notice of a remote flag.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace fs = std::filesystem;

namespace {

class SystemWindowsPlay : public testsupport::GameRunTest {
 protected:
  SystemWindowsPlay() : GameRunTest("sysw_play") {}
  static nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
  }
  int PrefInt(const std::string& key) {
    const auto prefs = ReadJson(dir_ / "data" / "prefs.json");
    if (prefs.is_discarded()) return -1;
    for (const auto* node : {&prefs, prefs.contains("values") ? &prefs["values"] : &prefs})
      if (node->contains(key)) {
        const auto& v = (*node)[key];
        if (v.is_number_integer()) return v.get<int>();
        if (v.is_object() && v.contains("v") && v["v"].is_number_integer()) return v["v"].get<int>();
        if (v.is_string()) return std::atoi(v.get<std::string>().c_str());
      }
    return -1;
  }
  static std::string Tap(double t, int x, int y) {
    return "tap " + std::to_string(t) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
};

// Design-screen points (y up): the login window's play button, two quick swipes from the main page
// to the settings page, and the settings page's buttons.
const std::string kLogin = testsupport::kLoginToMap;
std::string ToSettings(double t) {
  return "drag " + std::to_string(t) + " 800 1300 300 1300 0.12 10\ndrag " + std::to_string(t + 1.0) +
         " 800 1300 300 1300 0.12 10\n";
}
constexpr int kLanguageBtn = 1700;
// The picker's entries, English above French.
constexpr int kEnglishEntry = 1460, kFrenchEntry = 1290;

TEST_F(SystemWindowsPlay, TheSettingsPageOpensTheLanguagePickerWhichSwitchesToFrenchAndBack) {
  const std::string toFrench = kLogin + ToSettings(7.0) + Tap(9.5, 540, kLanguageBtn) + Tap(11.0, 540, kFrenchEntry);
  ASSERT_TRUE(Play(toFrench, 900));
  EXPECT_EQ(SavedInt("UserLanguage"), 4);
  EXPECT_EQ(PrefInt("UserLanguage"), 4);
  EXPECT_EQ(ErrorLines(), "");

  // The next start comes up in French; the picker takes it back to English.
  ASSERT_TRUE(Play(kLogin + ToSettings(7.0) + Tap(9.5, 540, kLanguageBtn) + Tap(11.0, 540, kEnglishEntry), 900));
  EXPECT_EQ(SavedInt("UserLanguage"), 0);
  EXPECT_EQ(PrefInt("UserLanguage"), 0);
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(SystemWindowsPlay, TheSupportButtonLeadsThroughTheContactWindowToTheSupportMail) {
  // Support, then the contact window's mail button, then the support window's "General" topic.
  ASSERT_TRUE(Play(kLogin + ToSettings(7.0) + Tap(9.5, 540, 1520) + Tap(11.0, 540, 1370) + Tap(12.5, 540, 1450), 900));
  const std::string log = Log();
  const size_t link = log.find("not opened: mailto:");
  ASSERT_NE(link, std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  const std::string line = log.substr(link, log.find('\n', link) - link);
  EXPECT_NE(line.find("?subject=%5BGeneral%5D%5B"), std::string::npos) << line;
  EXPECT_NE(line.find("&body="), std::string::npos) << line;
  EXPECT_NE(line.find("%0AID%3A"), std::string::npos) << "the device id line: " << line;
  EXPECT_EQ(line.find("Account%3A"), std::string::npos) << "no cloud login, no account line";
  // The version and build number are the ones the game was built with.
  EXPECT_NE(line.find("%0AVersion%3A" LK_GAME_VERSION "%0A"), std::string::npos) << line;
  EXPECT_NE(line.find("%5D%5B" + std::to_string(LK_GAME_BUILD) + "%5D%5B"), std::string::npos) << line;
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(SystemWindowsPlay, TheSaveProgressButtonOpensThePromptWhoseSignInFailsWithoutASocialLogin) {
  // The prompt's Google button stands wider than the failed panel's retry button: at its right end
  // the login panel shows green, the failed panel its plain background.
  constexpr int kSaveBtn = 1340, kGoogle = 960, kGoogleRightEnd = 800;
  ASSERT_TRUE(Play(kLogin + ToSettings(7.0) + Tap(9.5, 540, kSaveBtn), 700));
  const auto login = Pixel(kGoogleRightEnd, kGoogle);
  EXPECT_GT(login[1], login[0] + 60) << "the Google button";
  ASSERT_TRUE(Play(kLogin + ToSettings(7.0) + Tap(9.5, 540, kSaveBtn) + Tap(11.0, 540, kGoogle), 800));
  const auto failed = Pixel(kGoogleRightEnd, kGoogle);
  EXPECT_GT(failed[0], failed[1]) << "the failed panel";
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(SystemWindowsPlay, TheMapShowsTheNoticeOfTheRemoteFlagOnceForAPopOnceNotice) {
  nlohmann::json flags = {
      {"CloudNotice_English", R"({"id": "spring", "content": "The spring garden is open", "popOnce": true})"}};
  std::ofstream(dir_ / "data" / "remote_flags.json") << flags.dump();
  ASSERT_TRUE(Play(kLogin, 600));
  EXPECT_EQ(SavedInt("Notice_spring"), 1);
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(SystemWindowsPlay, APlayerFromBeforeThisVersionGetsTheLineChangeNoticeOnTheMapOnceWithItsDiamonds) {
  ASSERT_TRUE(Play(kLogin, 500));
  const int diamonds = SavedInt("UserDiamond");
  ASSERT_GT(diamonds, 0);
  EXPECT_EQ(SavedInt("WaittingLineChangeNotice"), 0) << "a new player never sees it";

  // The same save as an earlier version's player left it.
  EditSave([](nlohmann::json& values) {
    values["VersionNewUser"] = {{"t", "i32"}, {"v", 0}};
    values.erase("WaittingLineChangeNotice");
  });
  fs::remove(dir_ / "data" / "larkespire.save.bak");
  // The notice's button in the middle of the screen, then the back key.
  ASSERT_TRUE(Play(kLogin + Tap(8.0, 540, 1000) + "back 9.0\n", 700));
  EXPECT_EQ(SavedInt("WaittingLineChangeNotice"), 0);
  EXPECT_EQ(SavedInt("UserDiamond"), diamonds + 20);
  EXPECT_EQ(ErrorLines(), "");
  // The next start has nothing more to show or pay.
  ASSERT_TRUE(Play(kLogin + Tap(8.0, 540, 1000), 600));
  EXPECT_EQ(SavedInt("UserDiamond"), diamonds + 20);
}

}  // namespace
