// The game binary on content whose login window is gone: the loading error dialog the player sees,
// in English and in French, and the back key that quits from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/common/game_run.h"

namespace {

namespace fs = std::filesystem;

class LoadErrorDialogPlay : public testsupport::GameRunTest {
 protected:
  LoadErrorDialogPlay() : GameRunTest("load_error_dialog") {}

  // The shipped content without the login window's bundle (its template is what the start state
  // shows last, so everything else of the start is in).
  void WithoutLoginWindow() {
    const fs::path content = dir_ / "content";
    fs::copy(content_, content, fs::copy_options::recursive);
    fs::remove(content / "ui" / "ui_login.bundle");
    content_ = content;
  }
  // How many frames the last run ran (one line each in its frame-times file).
  int FramesRun() const {
    std::ifstream in(dir_ / "frames.txt");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) ++n;
    return n;
  }
};

struct Language {
  const char* option;
  const char* title;
  const char* message;
  const char* quit;
};

TEST_F(LoadErrorDialogPlay, ThePlayerReadsInTheirLanguageWhatIsDamagedAndTheBackKeyQuits) {
  WithoutLoginWindow();
  const Language languages[] = {
      {"en", "The game cannot go on", "The game's screens are damaged.\n\nQuit, then reinstall the game to repair it.",
       "Quit"},
      {"fr", "Le jeu ne peut pas continuer",
       "Les écrans du jeu sont endommagés.\n\nQuittez, puis réinstallez le jeu pour le réparer.", "Quitter"},
  };
  constexpr int kFrames = 900;
  for (const Language& l : languages) {
    SCOPED_TRACE(l.option);
    const fs::path samples = dir_ / (std::string("samples_") + l.option);
    ASSERT_TRUE(Play("back 9.0\n", kFrames,
                     std::string("--skip-intro --language ") + l.option + " --sample-frames 30 --sample-dir " +
                         samples.string() + " --frame-times " + (dir_ / "frames.txt").string()))
        << Log();
    // The report with its detail is the log's.
    EXPECT_NE(Log().find("error dialog: the game cannot go on"), std::string::npos) << Log();
    EXPECT_NE(Log().find("UILogin"), std::string::npos) << Log();

    // The frames that show the dialog show its three texts, whole, and nothing of the report.
    std::set<int> dialogFrames;
    const auto texts = SampledTexts(samples);
    for (const auto& t : texts)
      if (t.text == l.title) dialogFrames.insert(t.frame);
    ASSERT_FALSE(dialogFrames.empty()) << "no frame showed the dialog:\n" << Log();
    std::set<std::string> shown;
    for (const auto& t : texts) {
      if (!dialogFrames.count(t.frame)) continue;
      shown.insert(t.text);
      EXPECT_FALSE(t.RunsOut()) << "\"" << t.text << "\" does not fit its box";
    }
    // A sample writes a text's line breaks as "\n".
    std::string message = l.message;
    for (size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at + 2))
      message.replace(at, 1, "\\n");
    EXPECT_EQ(shown, (std::set<std::string>{l.title, message, l.quit}));
    for (const std::string& text : shown)
      // No Chinese (its characters start with the bytes E3 to E9 in UTF-8).
      for (unsigned char c : text) EXPECT_FALSE(c >= 0xE3 && c <= 0xE9) << text;

    // The back key ended the run about when it was pressed, as the quit button does.
    EXPECT_LT(FramesRun(), 9.5 * 60) << "the back key did not quit";
    EXPECT_GT(FramesRun(), 8.5 * 60);
  }
}

}  // namespace
