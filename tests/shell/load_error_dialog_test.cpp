// The error dialog of a loading that cannot go on: it tells the player, in their language, which
// part of the game is damaged and what they can do; the developer's detail stays in the log; the
// back key quits as its button does.
#include <string>

#include "engine/behaviour.h"
#include "engine/input.h"
#include "engine/launch.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/ui_text.h"
#include "framework/localization_manager.h"
#include "shell/windows/ui_main_loading.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

using lk::GameLanguage;
using lk::LocalizationManager;
using lk::UIMainLoading;
using D = UIMainLoading::Damaged;

// Turns failure reports into what the player sees. DamagedPart maps a report to a kind of damage,
// while ShowError builds a dialog whose texts the tests read back by transform path. Language
// tables, content directory, log sink and quit request are shared by the whole process, so SetUp
// saves or clears what TearDown later restores. A test that checks translated text calls
// BuiltinTables before ShowError.
class LoadErrorDialogTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    contentDir_ = engine::Paths::ContentDir();
    // A request left pending by an earlier test would make the back-key test see a quit before any
    // key is sent.
    engine::CancelQuitRequest();
    // The sink captures this fixture, so it must be replaced before the fixture is destroyed;
    // TearDown puts the previous one back.
    previousSink_ =
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log_ += std::string(line) + "\n"; });
  }
  void TearDown() override {
    // The dialog sits in the main scene and would outlive the test. The next ShowError would then
    // log only, and its test would read the old texts.
    if (engine::GameObject* d = UIMainLoading::ErrorDialog()) engine::Scene::Main().DestroyImmediate(d);
    engine::CancelQuitRequest();
    engine::Log::SetSink(previousSink_);
    engine::Paths::SetContentDir(contentDir_);
    SystemWindowTest::TearDown();
  }
  // The start-up's own tables of `language`, as the game reads them before any bundle.
  void BuiltinTables(GameLanguage language) {
    // Directory and language are both set before LoadLocal, so that it reads the source tree's
    // tables for that language.
    engine::Paths::SetContentDir(std::string(LK_SOURCE_DIR) + "/content");
    LocalizationManager::SetCurLanguage(language);
    LocalizationManager::LoadLocal();
  }
  static std::string TextOf(const char* path) {
    engine::Transform* t = UIMainLoading::ErrorDialog()->transform()->Find(path);
    engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // Names the one bundle that counts as downloaded. Without it, ui/ui_rewardcalender would be
  // judged by its ui/ prefix like ui/ui_login.
  static bool Remote(const std::string& bundle) { return bundle == "ui/ui_rewardcalender"; }

  std::string contentDir_;
  std::string log_;
  engine::Log::Sink previousSink_;
};

TEST_F(LoadErrorDialogTest, TheReportNamesThePartThePlayerKnows) {
  struct Case {
    const char* report;
    D part;
  };
  // Two damaged bundles of different kinds give the general Files: ui/ui_login alone is Screens,
  // but together with room/room1 it is Files. Unread records are told apart by name, so
  // MergeAreaData is Data and RoomSetting is Rooms.
  const Case cases[] = {
      {"OnFirstLoadStart: Window:UILogin不存在!请检查资源文件!; the bundle ui/ui_login did not load", D::Screens},
      {"Window:UIHud不存在!请检查资源文件!", D::Screens},
      {"OnLoadComplete: no room; the bundle room/room1_initial did not load", D::Rooms},
      {"x; the bundle language/lang_fr did not load", D::Texts},
      {"x; the bundle audio/game_music did not load", D::Sounds},
      {"x; the bundle datas/gamedatas did not load", D::Data},
      {"OnFirstLoadStart: the starting board MergeAreaData does not read", D::Data},
      {"OnLoadComplete: the record RoomSetting does not read", D::Rooms},
      {"x; the bundle catalogue BundleStructure does not read", D::Files},
      {"x; the Manifest bundle Android does not read", D::Files},
      {"x; the bundle ui/ui_login did not load; the bundle room/room1 did not load", D::Files},
      {"OnFirstLoadStart: [json.exception.parse_error.101] parse error at line 1", D::Files},
      {"x; the bundle ui/ui_rewardcalender did not load", D::Download},
  };
  for (const Case& c : cases) EXPECT_EQ(UIMainLoading::DamagedPart(c.report, &Remote), c.part) << c.report;
}

TEST_F(LoadErrorDialogTest, ThePlayerReadsWhatIsDamagedAndWhatToDoTheLogKeepsTheDetail) {
  BuiltinTables(GameLanguage::English);
  const std::string report =
      "OnFirstLoadStart: Window:UILogin不存在!请检查资源文件!; the bundle ui/ui_login did not load";
  UIMainLoading::ShowError(report);
  ASSERT_NE(UIMainLoading::ErrorDialog(), nullptr);
  EXPECT_EQ(TextOf("Panel/Title"), "The game cannot go on");
  EXPECT_EQ(TextOf("Panel/Message"), "The game's screens are damaged.\n\nQuit, then reinstall the game to repair it.");
  EXPECT_EQ(TextOf("Panel/QuitBtn/Text"), "Quit");
  EXPECT_NE(log_.find(report), std::string::npos) << log_;

  // A second failure only logs.
  UIMainLoading::ShowError("later");
  EXPECT_NE(log_.find("the error dialog is already up; also: later"), std::string::npos);
}

TEST_F(LoadErrorDialogTest, AFrenchPlayerReadsItInFrenchAndWithoutTablesItIsEnglish) {
  BuiltinTables(GameLanguage::French);
  UIMainLoading::ShowError("x; the bundle room/room1 did not load");
  EXPECT_EQ(TextOf("Panel/Title"), "Le jeu ne peut pas continuer");
  EXPECT_EQ(TextOf("Panel/Message"),
            "Les pièces du jeu sont endommagées.\n\nQuittez, puis réinstallez le jeu pour le réparer.");
  EXPECT_EQ(TextOf("Panel/QuitBtn/Text"), "Quitter");
  // With the first dialog still up, the next ShowError would only log and the French text would
  // remain.
  engine::Scene::Main().DestroyImmediate(UIMainLoading::ErrorDialog());

  // The tables are what is damaged: no key shows, the English text does.
  LocalizationManager::Reset();
  UIMainLoading::ShowError("x; the bundle language/lang_fr did not load");
  EXPECT_EQ(TextOf("Panel/Message"), "The game's texts are damaged.\n\nQuit, then reinstall the game to repair it.");
  EXPECT_EQ(TextOf("Panel/QuitBtn/Text"), "Quit");
}

TEST_F(LoadErrorDialogTest, ADownloadThatDidNotComeSaysToCheckTheConnection) {
  BuiltinTables(GameLanguage::English);
  // This is the window's own TextOf, which gives the two sentences for a kind of damage without
  // opening a dialog.
  const auto text = UIMainLoading::TextOf(D::Download);
  EXPECT_EQ(text.what, "Part of the game could not be downloaded.");
  EXPECT_EQ(text.todo, "Quit, check your connection, then start the game again.");
}

TEST_F(LoadErrorDialogTest, TheBackKeyQuitsAsTheButtonDoes) {
  UIMainLoading::ShowError("x");
  // A frame without a key shows that the dialog does not ask to quit by itself.
  engine::BehaviourSystem::Update();
  EXPECT_FALSE(engine::QuitRequested());
  // The queued key reaches the dialog in two steps: the input update takes it from the queue, then
  // the behaviour update lets the dialog react. Both must run in this order.
  engine::Input::Get().QueueBackKey();
  engine::Input::Get().Update(0);
  engine::BehaviourSystem::Update();
  EXPECT_TRUE(engine::QuitRequested());
}

}  // namespace
}  // namespace shelltest
