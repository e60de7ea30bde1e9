// A window template's text that is a text key shows the key's text from the window's creation
// and follows a language change; a plain text, and a text the window's own code wrote, stay.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ui_text.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/text_asset_source.h"
#include "framework/ui_localization.h"
#include "tests/ui/window_test_support.h"

namespace wintest {
namespace {

// Its code writes its own title when it is made.
class WinTexts : public lk::UIWindow {
 public:
  std::string GetUIName() override { return "UIWinTexts"; }
  void OnCreate() override { Text("Coded")->SetText("12 / 20"); }
  engine::Text* Text(const char* child) const {
    return gameObject()->transform()->Find(child)->gameObject()->GetComponent<engine::Text>();
  }
};

class WindowTemplateTextTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    auto text = [](const char* name, const char* value, bool active = true) {
      return nlohmann::json{{"name", name},
                            {"active", active},
                            {"rect", nlohmann::json::object()},
                            {"components", {{{"type", "Text"}, {"text", value}}}}};
    };
    AddTemplateJson("UIWinTexts",
                    {{"name", "UIWinTexts"},
                     {"rect", nlohmann::json::object()},
                     {"components", {{{"type", "FakeWindowAnimation"}}}},
                     {"children",
                      {text("Title", "UIWin_Title"), text("Plain", "Play"), text("Hidden", "UIWin_Hidden", false),
                       text("Coded", "UIWin_Coded"), text("Unknown", "UIWin_NotAKey")}}});
    Use(R"({"Key": "UIWin_Title", "Value": "Battle pass"}, {"Key": "UIWin_Hidden", "Value": "Open"},
           {"Key": "UIWin_Coded", "Value": "Progress"})");
  }
  void TearDown() override {
    lk::TextAssetSource::Install(nullptr);
    lk::LocalizationManager::Reset();
    WindowTest::TearDown();
  }
  // The loaded table becomes these items.
  void Use(const std::string& items) {
    const std::string table = R"({"LocalizationItems": [)" + items + "]}";
    lk::TextAssetSource::Install([table](std::string_view name) -> std::optional<lk::TextAsset> {
      if (name != "English") return std::nullopt;
      return lk::TextAsset{"English", table};
    });
    lk::LocalizationManager::Load();
  }
};

TEST_F(WindowTemplateTextTest, KeysAreLocalisedAtCreationAndAgainOnALanguageChange) {
  WinTexts* w = mgr->Create<WinTexts>(std::string());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Text("Title")->text(), "Battle pass");
  EXPECT_EQ(w->Text("Hidden")->text(), "Open") << "an inactive part is localised too";
  EXPECT_EQ(w->Text("Plain")->text(), "Play");
  EXPECT_EQ(w->Text("Unknown")->text(), "UIWin_NotAKey") << "a text no table knows stays as written";
  EXPECT_EQ(w->Text("Coded")->text(), "12 / 20") << "the window's own code writes after the template";

  Use(R"({"Key": "UIWin_Title", "Value": "Passe de combat"}, {"Key": "UIWin_Hidden", "Value": "Ouvrir"},
         {"Key": "UIWin_Coded", "Value": "Progression"}, {"Key": "Play", "Value": "Jouer"})");
  lk::MessageCenter::SendMessage(lk::MessageName::ON_LANGUAGE_CHANGE);
  EXPECT_EQ(w->Text("Title")->text(), "Passe de combat");
  EXPECT_EQ(w->Text("Hidden")->text(), "Ouvrir");
  EXPECT_EQ(w->Text("Coded")->text(), "12 / 20") << "a text the code wrote stays the code's";
  EXPECT_EQ(w->Text("Plain")->text(), "Play") << "only texts that were keys when the window was made follow";

  // Code writing over a followed text takes it over from then on.
  w->Text("Title")->SetText("Level 3");
  lk::MessageCenter::SendMessage(lk::MessageName::ON_LANGUAGE_CHANGE);
  EXPECT_EQ(w->Text("Title")->text(), "Level 3");
}

// A list's rows are copies of a template row made after the window was: a copy follows the
// language as its original does, inactive ones too, and a copy the code wrote over stays the code's.
TEST_F(WindowTemplateTextTest, ACopyOfALocalisedTextFollowsTheLanguage) {
  WinTexts* w = mgr->Create<WinTexts>(std::string());
  ASSERT_NE(w, nullptr);
  engine::Transform* parent = w->gameObject()->transform();
  auto copy = [&](const char* child) {
    engine::GameObject* made = engine::Scene::Main().Instantiate(parent->Find(child)->gameObject(), parent, false);
    return made->GetComponent<engine::Text>();
  };
  engine::Text* row = copy("Title");
  engine::Text* hiddenRow = copy("Hidden");
  engine::Text* codedRow = copy("Title");
  codedRow->SetText("Level 3");
  EXPECT_EQ(row->text(), "Battle pass");

  Use(R"({"Key": "UIWin_Title", "Value": "Passe de combat"}, {"Key": "UIWin_Hidden", "Value": "Ouvrir"},
         {"Key": "UIWin_Coded", "Value": "Progression"})");
  lk::MessageCenter::SendMessage(lk::MessageName::ON_LANGUAGE_CHANGE);
  EXPECT_EQ(row->text(), "Passe de combat");
  EXPECT_EQ(hiddenRow->text(), "Ouvrir") << "an inactive copy follows too";
  EXPECT_EQ(codedRow->text(), "Level 3");
  EXPECT_EQ(w->Text("Title")->text(), "Passe de combat") << "the original still follows";

  // A copy goes with its object: a later change reaches only the live ones.
  engine::Scene::Main().DestroyImmediate(row->gameObject());
  Use(R"({"Key": "UIWin_Title", "Value": "Pase de batalla"}, {"Key": "UIWin_Hidden", "Value": "Abrir"})");
  lk::MessageCenter::SendMessage(lk::MessageName::ON_LANGUAGE_CHANGE);
  EXPECT_EQ(hiddenRow->text(), "Abrir");
}

}  // namespace
}  // namespace wintest
