// The game binary played headless on fixed frames: from the map the player turns to the settings
// page and opens the system windows its buttons lead to; at start-up the map shows the operators'
// notice of a remote flag.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

// A language table of the sources: key to text.
std::map<std::string, std::string> Table(const char* file) {
  std::ifstream in(fs::path(LK_SOURCE_DIR) / "content" / "language" / file);
  const auto j = nlohmann::json::parse(in, nullptr, false);
  std::map<std::string, std::string> table;
  if (j.is_object())
    for (const auto& item : j.value("LocalizationItems", nlohmann::json::array()))
      table[item.value("Key", "")] = item.value("Value", "");
  return table;
}

// After a switch to French on the settings page, with no restart, every window and page on the way
// to the board speaks French: the settings page, the contact, support, cloud-save and account windows
// it opens, the side-game, main, rooms and shop pages, the sign-in calendar shown again, and on the
// board the item bar with its tabs and the side menu. No English text of the table (nor a text made from one) and no
// raw key shows, and no text runs out of its box.
TEST_F(SystemWindowsPlay, TheSettingsPageOpensTheLanguagePickerWhichSwitchesToFrenchAndBack) {
  constexpr double kSwitched = 13.0;  // the French table is in and the picker closed
  const std::string toFrench = kLogin + ToSettings(7.0) + Tap(9.5, 540, kLanguageBtn) + Tap(11.0, 540, kFrenchEntry);
  // Support, the contact window's mail button, the support window's close, the contact window's
  // close; the cloud-save prompt and its close; delete account and its cancel.
  const std::string windows = Tap(14.0, 540, 1526) + Tap(16.0, 540, 1370) + Tap(18.0, 930, 1700) +
                              Tap(20.0, 862, 1618) + Tap(22.0, 540, 1340) + Tap(24.0, 930, 1700) +
                              Tap(26.0, 540, 1160) + Tap(28.0, 740, 872);
  // Page by page to the shop, back to the main page; the sign-in calendar (made in English when
  // the map opened it) again from the main page's daily button, closed with the back key; the start
  // button, then each of the item bar's locked tabs.
  std::string pages;
  for (double t : {30.0, 32.0, 34.0, 36.0}) pages += "drag " + std::to_string(t) + " 300 1300 800 1300 0.12 10\n";
  pages += "drag 38.0 800 1300 300 1300 0.12 10\ndrag 39.0 800 1300 300 1300 0.12 10\n";
  pages += Tap(40.0, 958, 880) + "back 42.0\n";
  const std::string board =
      Tap(44.0, 540, 345) + Tap(47.0, 351, 570) + Tap(49.0, 477, 570) + Tap(51.0, 603, 570) + Tap(53.0, 729, 570);
  const fs::path samples = dir_ / "samples";
  ASSERT_TRUE(Play(toFrench + windows + pages + board, 3360,
                   "--skip-intro --sample-frames 60 --sample-dir " + samples.string()));
  EXPECT_EQ(SavedInt("UserLanguage"), 4);
  EXPECT_EQ(PrefInt("UserLanguage"), 4);
  EXPECT_EQ(ErrorLines(), "");

  // What would be English: a text of the English table that is not French too, the shape of one
  // made from a text with "{0}", and a key.
  const auto en = Table("lang_en/English.txt"), fr = Table("lang_fr/French.txt");
  std::set<std::string> french, english;
  for (const auto& [key, text] : fr) french.insert(text);
  std::vector<std::regex> made;
  for (const auto& [key, text] : en) {
    if (fr.count(key) && fr.at(key) == text) continue;
    if (!french.count(text)) english.insert(text);
    if (text.find('{') == std::string::npos) continue;
    // A text made mostly of its values ("x{0}") could be anything.
    int letters = 0;
    for (size_t i = 0; i < text.size(); ++i)
      letters += std::isalpha(static_cast<unsigned char>(text[i])) && (i == 0 || text[i - 1] != '{');
    if (letters < 3) continue;
    std::string pattern;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
        pattern += ".*";
        i += 2;
      } else {
        if (std::string("\\^$.|?*+()[]{}").find(text[i]) != std::string::npos) pattern += '\\';
        pattern += text[i];
      }
    }
    made.emplace_back(pattern);
  }
  std::set<std::string> shown;
  std::ostringstream wrong;
  for (const auto& t : SampledTexts(samples)) {
    if (t.frame < kSwitched * 60) continue;
    shown.insert(t.text);
    const bool fromEnglish =
        std::any_of(made.begin(), made.end(), [&](const std::regex& r) { return std::regex_match(t.text, r); });
    if (english.count(t.text) || en.count(t.text) || fromEnglish)
      wrong << "  frame " << t.frame << ": \"" << t.text << "\" is English\n";
    if (t.RunsOut())
      wrong << "  frame " << t.frame << ": \"" << t.text << "\" lays out " << t.laidWidth << " x " << t.laidHeight
            << " in a " << t.width << " x " << t.height << " box\n";
  }
  EXPECT_EQ(wrong.str(), "");
  // Each stop was reached and shown in French.
  for (const char* text : {"Réglages",
                           "Nous contacter",
                           "Écrire à l'assistance",
                           "Général",
                           "Sauvegarder la partie",
                           "Votre compte et toutes les données du jeu seront supprimés.",
                           "Mini-jeux",
                           "Débloqué au niveau 12",
                           "Jouer",
                           "Ici",
                           "Boutique",
                           "Objet",
                           "Passe",
                           "Semaine",
                           "Course",
                           "Danse",
                           "Accueil",
                           "Jeux",
                           "Verrouillé",
                           "Récompenses",
                           "Touchez un objet pour voir ce que c'est."})
    EXPECT_TRUE(shown.count(text)) << "\"" << text << "\" was not shown";

  // The next start comes up in French; the picker takes it back to English.
  ASSERT_TRUE(Play(kLogin + ToSettings(7.0) + Tap(9.5, 540, kLanguageBtn) + Tap(11.0, 540, kEnglishEntry), 900));
  EXPECT_EQ(SavedInt("UserLanguage"), 0);
  EXPECT_EQ(PrefInt("UserLanguage"), 0);
  EXPECT_EQ(ErrorLines(), "");
}

// The command line's language: a run started with `--language fr` is French from its login window
// to the map, and the save keeps the player's own choice (none yet), so the next plain start is
// the device's language again.
TEST_F(SystemWindowsPlay, TheLanguageOptionStartsARunInFrenchWithoutStoringIt) {
  const fs::path samples = dir_ / "samples";
  ASSERT_TRUE(Play(kLogin, 480, "--skip-intro --language fr --sample-frames 60 --sample-dir " + samples.string()));
  std::set<std::string> shown;
  for (const auto& t : SampledTexts(samples)) shown.insert(t.text);
  for (const char* text : {"Jouer", "Décorer", "Accueil"})
    EXPECT_TRUE(shown.count(text)) << "\"" << text << "\" was not shown";
  for (const char* text : {"Play", "Decorate", "Home"})
    EXPECT_FALSE(shown.count(text)) << "\"" << text << "\" is English";
  EXPECT_EQ(SavedInt("UserLanguage"), -1);
  EXPECT_EQ(PrefInt("UserLanguage"), 4);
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

// The settings page's delete button opens the account deletion, which the back key closes as its
// cancel button does: the page is back as it was and nothing is deleted.
TEST_F(SystemWindowsPlay, TheBackKeyClosesTheAccountDeletion) {
  constexpr int kDeleteBtn = 1160;
  const std::pair<float, float> probe{540, 600};
  ASSERT_TRUE(Play(kLogin + ToSettings(7.0), 750));
  const int page = Brightness(probe);
  ASSERT_TRUE(Play(kLogin + ToSettings(7.0) + Tap(9.5, 540, kDeleteBtn), 750));
  const int open = Brightness(probe);
  EXPECT_GT(std::abs(open - page), 40) << "the deletion window is up";
  ASSERT_TRUE(Play(kLogin + ToSettings(7.0) + Tap(9.5, 540, kDeleteBtn) + "back 11.0\n", 750));
  EXPECT_LE(std::abs(Brightness(probe) - page), 6) << "closed: the settings page as before";
  EXPECT_NE(Saved("UserCoin"), "") << "nothing deleted";
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
