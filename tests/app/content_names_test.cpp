// Every picture, text, sound, animation, effect and template that the game's code or its templates
// name must be in the built content: a name that is not there is a silent sound, a raw key, an
// empty picture or an animation that never plays, and no unit test sees it. The check reads the
// built bundles and the game's sources (see content_names.h for the naming rule) and takes a few
// seconds. A name the game plays only when it is there is listed, with its reason, in
// content/optional_names.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/content_names.h"

namespace {

namespace fs = std::filesystem;
using contentcheck::Content;
using contentcheck::Kind;
using contentcheck::Reference;

std::string Describe(const Reference& r) {
  return std::string(contentcheck::KindName(r.kind)) + " \"" + r.name + "\"" + (r.prefix ? " (as a prefix)" : "") +
         " named at " + r.where;
}

class ContentNames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    content_ = new Content(Content::Load(fs::path(LK_BUILD_DIR) / "content"));
    optional_ = new contentcheck::OptionalNames(
        contentcheck::OptionalNames::Load(fs::path(LK_SOURCE_DIR) / "content" / "optional_names.txt"));
    refs_ = new std::vector<Reference>(contentcheck::SourceReferences(fs::path(LK_SOURCE_DIR)));
    auto fromTemplates = content_->TemplateReferences();
    refs_->insert(refs_->end(), fromTemplates.begin(), fromTemplates.end());
  }
  static void TearDownTestSuite() {
    delete content_;
    delete optional_;
    delete refs_;
  }
  static Content* content_;
  static contentcheck::OptionalNames* optional_;
  static std::vector<Reference>* refs_;
};
Content* ContentNames::content_ = nullptr;
contentcheck::OptionalNames* ContentNames::optional_ = nullptr;
std::vector<Reference>* ContentNames::refs_ = nullptr;

TEST_F(ContentNames, TheBuiltContentAndTheSourcesAreRead) {
  ASSERT_TRUE(content_->Loaded()) << "the content is not built under " << LK_BUILD_DIR;
  EXPECT_GT(content_->Count(Kind::Sprite), 100u);
  EXPECT_GT(content_->Count(Kind::Template), 100u);
  EXPECT_GT(content_->Count(Kind::Text), 100u);
  EXPECT_GT(content_->Count(Kind::Sound), 30u);
  EXPECT_GT(content_->Count(Kind::Agile), 20u);
  // The scan finds the game's names by every rule, so a rule that stops matching shows here.
  std::map<Kind, int> byKind;
  for (const auto& r : *refs_) ++byKind[r.kind];
  for (Kind k : {Kind::Sprite, Kind::Text, Kind::Sound, Kind::Agile, Kind::Clip, Kind::Effect, Kind::Template})
    EXPECT_GT(byKind[k], 10) << contentcheck::KindName(k);
}

TEST_F(ContentNames, EveryNamedAssetResolvesOrIsListedAsOptional) {
  ASSERT_TRUE(content_->Loaded());
  std::set<std::string> missing;
  for (const auto& r : *refs_) {
    if (content_->Resolves(r)) continue;
    if (optional_->Lists(r.kind, r.name)) continue;
    missing.insert(Describe(r));
  }
  std::ostringstream all;
  for (const auto& m : missing) all << "  " << m << "\n";
  EXPECT_TRUE(missing.empty()) << missing.size() << " names do not resolve in the built content:\n" << all.str();
}

TEST_F(ContentNames, EveryOptionalNameHasAReasonAndIsStillNamedAndAbsent) {
  ASSERT_TRUE(content_->Loaded());
  EXPECT_TRUE(optional_->Errors().empty()) << optional_->Errors();
  for (const auto& entry : optional_->Entries()) {
    const bool named = std::any_of(refs_->begin(), refs_->end(),
                                   [&](const Reference& r) { return r.kind == entry.kind && r.name == entry.name; });
    EXPECT_TRUE(named) << contentcheck::KindName(entry.kind) << " " << entry.name
                       << " is listed as optional but nothing names it any more";
    // A listed start of a built name is probed as one.
    const bool prefix = !entry.name.empty() && entry.name.back() == '_';
    Reference probe{entry.kind, entry.name, prefix, "", ""};
    EXPECT_FALSE(content_->Resolves(probe)) << contentcheck::KindName(entry.kind) << " " << entry.name
                                            << " is in the content now: it is no longer optional";
  }
}

TEST_F(ContentNames, EveryTextHasItsFrenchText) {
  ASSERT_TRUE(content_->Loaded());
  EXPECT_EQ(content_->TextsMissingIn("French"), std::vector<std::string>{});
}

// A caption with a word that is no key shows English whatever the player's language.
TEST_F(ContentNames, EveryTemplateCaptionWithAWordIsATextKey) {
  ASSERT_TRUE(content_->Loaded());
  std::ostringstream all;
  const auto found = content_->CaptionsNotKeys();
  for (const auto& c : found) all << "  " << c << "\n";
  EXPECT_TRUE(found.empty()) << found.size() << " template captions are not text keys:\n" << all.str();
}

// A button, toggle or input field that no code binds takes taps and does nothing.
TEST_F(ContentNames, EveryTemplateControlIsBoundOrMarkedAsDecoration) {
  ASSERT_TRUE(content_->Loaded());
  const auto names = contentcheck::SourceNames(fs::path(LK_SOURCE_DIR));
  std::ostringstream all;
  const auto found = content_->UnboundControls(names);
  for (const auto& c : found) all << "  " << c << "\n";
  EXPECT_TRUE(found.empty()) << found.size() << " template controls are bound by no code:\n" << all.str();
}

// A French text that is still the English one is an untranslated string, unless the word is French
// as it is (content/same_in_french.txt says which and why).
TEST_F(ContentNames, EveryFrenchTextIsTranslatedOrTheSameWordInBoth) {
  ASSERT_TRUE(content_->Loaded());
  const auto same = contentcheck::SameTexts::Load(fs::path(LK_SOURCE_DIR) / "content" / "same_in_french.txt");
  EXPECT_EQ(same.errors, "");
  EXPECT_EQ(content_->TextsLeftInEnglish("English", "French", same.texts), std::vector<std::string>{});
  EXPECT_EQ(content_->TextsLeftInEnglish("Local_English", "Local_French", same.texts), std::vector<std::string>{});
  // Every entry still excuses a text: a translated word leaves the list.
  const auto left = content_->TextsLeftInEnglish("English", "French", {});
  for (const auto& text : same.texts) {
    const std::string tail = " \"" + text + "\"";
    const bool used = std::any_of(left.begin(), left.end(), [&](const std::string& l) {
      return l.size() > tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    });
    EXPECT_TRUE(used) << "\"" << text << "\" is listed as the same in French, but no French text is it any more";
  }
}

TEST(ContentNameRule, ACaptionWithTwoLettersInARowWantsAKey) {
  const std::pair<const char*, bool> cases[] = {{"", false},    {"0", false},   {"X0", false},      {"+", false},
                                                {"...", false}, {"?", false},   {"||", false},      {"0%", false},
                                                {"x", false},   {"OK", true},   {"Play", true},     {"5h 24m", false},
                                                {"Go!", true},  {"Élan", true}, {"UI_Btn_OK", true}};
  for (const auto& [text, wants] : cases) EXPECT_EQ(contentcheck::CaptionWantsKey(text), wants) << "\"" << text << "\"";
  EXPECT_TRUE(contentcheck::ExemptFromCaptionKeys("UIDevelop"));
  EXPECT_FALSE(contentcheck::ExemptFromCaptionKeys("UILogin"));
}

// The rule itself, on a small source: what counts as a name and what does not.
TEST(ContentNameRule, FindsNamesByTheirSitesPrefixesAndDeclaredNames) {
  // The delimiter is not one clang-format reads as C++: the sample keeps its own layout.
  const std::string source = R"src(
// GameAudioManager::PlaySound("sound_in_a_comment");
void Foo::Refresh() {
  GameAudioManager::PlaySound("sound_ping");
  AppExtensions::SetSprite(image, "c_coin_1");
  Write(text, L(up ? "UI_Up" : "UI_Down"));
  AgileManager::Mode2("TargetGoTo1", copy).Play();
  const char* kLockSprite = "lock_1";
  PlayEffect("Effect_" + name);
  engine::Transform* child = Child(root, "Effect_Glow");
  DB::SetInt("UI_NotAKey", 1);
  const char* json = R"({"sprite": "raw_string"})";
}
std::string Bar::TitleSprite(int i) { return i ? "title_a" : "title_b"; }
struct W : UIWindow { std::string GetUIName() override { return "UIBar"; } };
)src";
  std::vector<std::string> found;
  for (const auto& r : contentcheck::ScanSource(source, "x.cpp"))
    found.push_back(std::string(contentcheck::KindName(r.kind)) + ":" + r.name + (r.prefix ? "*" : ""));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"agile:TargetGoTo1", "effect:Effect_*", "sound:sound_ping",
                                             "sprite:c_coin_1", "sprite:lock_1", "sprite:title_a", "sprite:title_b",
                                             "template:UIBar", "text:UI_Down", "text:UI_Up"}));
}

}  // namespace

namespace {

TEST(ContentNameRule, AControlIsBoundWhenCodeNamesItOrItIsMarkedAsDecoration) {
  const std::string source = R"cpp(
    // "Ghost" in a comment binds nothing
    AddClickEvent("BtnClose", [] {});
    Find<engine::Button>("Star" + std::to_string(i));
    Child(board, std::string("Button") + kViewNames[i]);
    const char* kViewNames[] = {"Room", "Item"};
    Find("Panel/BtnOk");
  )cpp";
  const auto names = contentcheck::SourceNamesOf(source);
  const std::string tmpl = R"json({"name": "UIWin", "components": [], "children": [
    {"name": "BtnClose", "components": [{"type": "Button"}]},
    {"name": "Star3", "components": [{"type": "Button"}]},
    {"name": "ButtonRoom", "components": [{"type": "Button"}]},
    {"name": "Panel", "components": [], "children": [{"name": "BtnOk", "components": [{"type": "Button"}]}]},
    {"name": "Ghost", "components": [{"type": "Button"}]},
    {"name": "NameInput", "components": [{"type": "InputField"}]},
    {"name": "Sound", "components": [{"type": "Toggle"}]},
    {"name": "Frame", "components": [{"type": "Button", "decoration": true}]},
    {"name": "Label", "components": [{"type": "Text", "text": "x"}]}
  ]})json";
  auto unbound = contentcheck::UnboundControlsOf(tmpl, "t: ", names);
  std::sort(unbound.begin(), unbound.end());
  EXPECT_EQ(unbound, (std::vector<std::string>{"t: /UIWin/Ghost (Button)", "t: /UIWin/NameInput (InputField)",
                                               "t: /UIWin/Sound (Toggle)"}));
}

}  // namespace
