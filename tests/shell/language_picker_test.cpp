// The language picker over its shipped template: one entry per active language, the mark on the
// current one, and the whole switch of a pick.
#include "engine/prefs.h"
#include "shell/windows/ui_change_language.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

using lk::GameLanguage;
using lk::LocalizationManager;

class LanguagePickerTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    AddShipped("ui_hud", "UIChangeLanguage");
    Listen(lk::MessageName::ON_LANGUAGE_CHANGE);
  }
  lk::UIChangeLanguage* Open() { return Popped<lk::UIChangeLanguage>(); }
  std::vector<bool> Marks(lk::UIChangeLanguage* w) {
    std::vector<bool> marks;
    for (engine::GameObject* m : w->Selects()) marks.push_back(m && m->activeSelf());
    return marks;
  }
};

// Voice bundles per language, as the story dialogs would name them.
class VoiceBundles : public lk::IDialogAudio {
 public:
  std::map<GameLanguage, std::string> names;
  std::vector<GameLanguage> asked;
  std::string GetDialogAudiosBundle(GameLanguage l) override {
    asked.push_back(l);
    return names[l];
  }
};

TEST_F(LanguagePickerTest, OneEntryPerActiveLanguageInListOrderWithTheCurrentOneMarked) {
  // A list not in the order of the language values still marks exactly the current language.
  lk::LocalizationSettingData::Instance->activeLanguages = {GameLanguage::English, GameLanguage::French,
                                                            GameLanguage::ChineseSimplified};
  auto* w = Open();
  ASSERT_EQ(w->Entries().size(), 3u);
  EXPECT_EQ(w->Entries()[0]->gameObject()->name(), "English");
  EXPECT_EQ(w->Entries()[1]->gameObject()->name(), "French");
  EXPECT_EQ(w->Entries()[2]->gameObject()->name(), "ChineseSimplified");
  EXPECT_FALSE(Active(w, "ButtonLanguage")) << "the entry template is hidden";
  EXPECT_EQ(Marks(w), (std::vector<bool>{true, false, false}));
}

TEST_F(LanguagePickerTest, EnglishToFrenchStoresLoadsRedrawsClosesAndToastsThenBackInOneFrame) {
  auto* w = Open();
  Press(w->Entries()[1]);
  EXPECT_EQ(LocalizationManager::CurLanguage(), GameLanguage::French);
  EXPECT_EQ(LocalizationManager::LastLanguage, GameLanguage::English);
  EXPECT_EQ(lk::DB::GetInt("UserLanguage", -1), 4);
  EXPECT_EQ(engine::Prefs::Get().GetInt("UserLanguage", -1), 4);
  // This test has no French bundle: the request fails at once, and the switch completes all the same.
  EXPECT_EQ(CountMessages(lk::MessageName::ON_LANGUAGE_CHANGE), 1);
  EXPECT_EQ(w->State, wintest::WState::Hiding);
  EXPECT_EQ(Toast(), "Tip_LanguageChange");
  FinishHide(w);

  // Reopened, the new language is marked; English finishes in the same frame.
  w = Open();
  EXPECT_EQ(Marks(w), (std::vector<bool>{false, true}));
  Press(w->Entries()[0]);
  EXPECT_EQ(LocalizationManager::CurLanguage(), GameLanguage::English);
  EXPECT_EQ(lk::DB::GetInt("UserLanguage", -1), 0);
  EXPECT_EQ(CountMessages(lk::MessageName::ON_LANGUAGE_CHANGE), 2);
  EXPECT_EQ(w->State, wintest::WState::Hiding);
}

TEST_F(LanguagePickerTest, PickingTheCurrentLanguageDoesNothing) {
  auto* w = Open();
  Press(w->Entries()[0]);
  EXPECT_EQ(CountMessages(lk::MessageName::ON_LANGUAGE_CHANGE), 0);
  EXPECT_EQ(w->State, wintest::WState::Show);
  EXPECT_FALSE(lk::DB::HasKey("UserLanguage"));
  EXPECT_EQ(Toast(), "");
}

TEST_F(LanguagePickerTest, CloseUnderButtonAndBackKeyCloseWithoutASwitch) {
  for (const char* way : {"ButtonClose", "UnderBtn", "back"}) {
    auto* w = Open();
    if (std::string(way) == "back")
      w->TriggerBackKey();
    else
      Press(w, way);
    EXPECT_EQ(w->State, wintest::WState::Hiding) << way;
    FinishHide(w);
  }
  EXPECT_EQ(LocalizationManager::CurLanguage(), GameLanguage::English);
  EXPECT_EQ(CountMessages(lk::MessageName::ON_LANGUAGE_CHANGE), 0);
}

TEST_F(LanguagePickerTest, TheVoiceBundleIsRequestedOnlyWhenTheTwoLanguagesNamesDiffer) {
  struct Case {
    std::string english, french;
    bool requested;
  };
  for (const Case& c :
       {Case{"audio/voice_en", "audio/voice_en", false}, Case{"audio/voice_en", "audio/voice_fr", true}}) {
    VoiceBundles voices;
    voices.names = {{GameLanguage::English, c.english}, {GameLanguage::French, c.french}};
    lk::Seam<lk::IDialogAudio>::Override o(&voices);
    LocalizationManager::SetCurLanguage(GameLanguage::English);
    errors.clear();
    auto* w = Open();
    Press(w->Entries()[1]);
    // Both languages' names are asked for, the last one first.
    EXPECT_EQ(voices.asked, (std::vector<GameLanguage>{GameLanguage::English, GameLanguage::French}));
    // This test ships no voice bundle, so a request shows as the manager's refusal of that name.
    EXPECT_EQ(HasLine(errors, "audio/voice_fr"), c.requested) << c.french;
    FinishHide(w);
  }
}

}  // namespace
}  // namespace shelltest
