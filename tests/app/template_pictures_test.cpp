// The shipped templates show pictures and words where a player looks for them: the images the map,
// the collection book, the board's side menu and task strip, the dialogs, the mails, the timed board
// and the reward windows show are drawn from the colour font (content/art.json
// gives them a picture, not a letter on a shape), the map's unnamed feature buttons carry their
// names clear of their icons, and a few windows keep their parts apart at the design size (the
// side boards' panel under the currency panel, the calendar's seventh day, the race's name panel).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/layout.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "engine/sprite.h"
#include "engine/ui_text.h"
#include "home/room_scene.h"
#include "hud/page_view.h"
#include "shell/larkespire_app.h"
#include "tests/app/content_names.h"
#include "tests/app/shipped_templates.h"

namespace {

namespace fs = std::filesystem;
using contentcheck::Content;
using json = nlohmann::json;

// A design-screen box: x to the right, y up.
struct Box {
  float x0, y0, x1, y1;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Inside(const Box& o) const {
    return x0 >= o.x0 - 0.5f && x1 <= o.x1 + 0.5f && y0 >= o.y0 - 0.5f && y1 <= o.y1 + 0.5f;
  }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}

// Templates laid out side by side under one design-sized rectangle, as the game's layers give them.
class Design {
 public:
  Design() {
    root_ = engine::Prefab::AssetScene().Create("Design");
    root_->SetActive(false);
    root_->transform()->SetIsRect(true);
    root_->transform()->SetSizeDelta({1080, 2400});
  }
  ~Design() {
    for (engine::GameObject* t : loaded_) engine::Prefab::Unload(t);
    engine::Prefab::AssetScene().DestroyImmediate(root_);
  }
  engine::Transform* Add(const std::string& name, const std::string& text) {
    std::string error;
    engine::GameObject* t = engine::Prefab::Load(name, text, &error);
    if (!t) {
      ADD_FAILURE() << name << ": " << error;
      return nullptr;
    }
    loaded_.push_back(t);
    t->transform()->SetParent(root_->transform(), false);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(t->transform());
    return t->transform();
  }
  // The box of `path` ("A/B/C", searched from `t`) on the design screen, whose origin is its middle.
  static Box BoxOf(engine::Transform* t, const std::string& path) {
    engine::Transform* at = Find(t, path);
    if (!at) {
      ADD_FAILURE() << "no " << path;
      return {};
    }
    engine::Vector3 c[4];
    at->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const auto& p : c) {
      b.x0 = std::min(b.x0, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x);
      b.y1 = std::max(b.y1, p.y);
    }
    return b;
  }
  static engine::Transform* Find(engine::Transform* t, const std::string& path) {
    std::istringstream parts(path);
    std::string part;
    while (t && std::getline(parts, part, '/')) t = Below(t, part);
    return t;
  }

 private:
  // The first object of that name under `t`, at any depth.
  static engine::Transform* Below(engine::Transform* t, const std::string& name) {
    for (engine::Transform* c : t->children()) {
      if (c->gameObject()->name() == name) return c;
      if (engine::Transform* deeper = Below(c, name)) return deeper;
    }
    return nullptr;
  }
  engine::GameObject* root_ = nullptr;
  std::vector<engine::GameObject*> loaded_;
};

class TemplatePictures : public contentcheck::ShippedTemplatesTest {
 protected:
  static void SetUpTestSuite() {
    ShippedTemplatesTest::SetUpTestSuite();
    std::ifstream in(fs::path(LK_SOURCE_DIR) / "content" / "art.json");
    const json art = json::parse(in, nullptr, false);
    art_ = new json(json::object());
    if (art.is_object())
      for (const auto& atlas : art.value("atlases", json::array()))
        for (const auto& icon : atlas.value("icons", json::array())) (*art_)[icon.value("name", "")] = icon;
  }
  static void TearDownTestSuite() {
    delete art_;
    art_ = nullptr;
    ShippedTemplatesTest::TearDownTestSuite();
  }
  static std::string Template(const std::string& name) {
    const auto& all = content_->TemplateTexts();
    const auto it = all.find(name);
    return it == all.end() ? std::string() : it->second;
  }
  // The node at `path` of a template's JSON, searched by name at any depth for each step.
  static json Node(const json& root, const std::string& path) {
    std::istringstream parts(path);
    std::string part;
    json at = root;
    while (std::getline(parts, part, '/')) {
      json found;
      std::vector<json> open{at};
      while (!open.empty() && found.is_null()) {
        const json n = open.front();
        open.erase(open.begin());
        for (const auto& c : n.value("children", json::array())) {
          if (c.value("name", "") == part) {
            found = c;
            break;
          }
          open.push_back(c);
        }
      }
      if (found.is_null()) return json();
      at = found;
    }
    return at;
  }
  static std::string SpriteOf(const json& node) {
    for (const auto& c : node.value("components", json::array()))
      if (c.value("type", "") == "Image") return c.value("sprite", "");
    return "";
  }
  static json* art_;
};
json* TemplatePictures::art_ = nullptr;

// Each image a player reads as a thing (a tab, a menu button, a prize, a hat, a person) names a
// sprite that the content build draws from the colour font, and carries no letter over it.
TEST_F(TemplatePictures, ThingsThePlayerReadsArePicturesNotLettersOnShapes) {
  ASSERT_TRUE(content_->Loaded()) << "the content is not built under " << LK_BUILD_DIR;
  const struct {
    const char* tmpl;
    const char* path;
  } cases[] = {
      {"UINewItem", "Title"},  // the reward popup's congratulations
      {"UIHud", "BottomGroup/Btn1/BtnImg"},
      {"UIHud", "BottomGroup/Btn2/BtnImg"},
      {"UIHud", "BottomGroup/Btn3/BtnImg"},
      {"UIHud", "BottomGroup/Btn4/BtnImg"},
      {"UIHud", "BottomGroup/Btn5/BtnImg"},
      {"UIMergeMenu", "ButtonMasterTask/MasterTaskIcon"},
      {"UIMergeMenu", "ButtonMenuBag/ImageBag"},
      {"UIMergeMenu", "ButtonShop/ShopIcon"},
      {"UIMergeMenu", "ButtonInfinite/InfiniteIcon"},
      {"UIMergeMenu", "ButtonContainerStore/ImageIcon"},
      {"UIHatLottery", "Hat_0/Hat"},
      {"UIHatLotteryEntry", "HatPicture"},
      {"UIMergeRace", "ButtonBox_1"},
      {"UIMergeRace", "ButtonBox_2"},
      {"UIMergeRace", "ButtonBox_3"},
      {"UITaskDailyReward", "Gift"},
      {"UIMasterBuilder", "Top/Npc"},
      {"UIJewelMiner", "Top/Npc"},
      // The collection book: a room's picture and its lock, a level not yet found and its unclaimed
      // reward; the board's task strip: the build and next-room buttons.
      {"UIHud", "RoomCell/RoomImg"},
      {"UIHud", "RoomCell/LockImg"},
      {"UIHud", "ManualCell/Item1/ImageIcon"},
      {"UIHud", "ManualCell/Item1/ButtonReward"},
      {"UIMergeTask", "BuildItem"},
      {"UIMergeTask", "RoomItem"},
      // The task strip's energy booster and the side task's next customer, a person talking in a
      // dialog, the mails' read and unread envelopes and their new mark, the timed board's customer.
      {"UIMergeTask", "ButtonEnergyBooster"},
      {"UIMergeTask", "SubTaskBoard/Next"},
      {"UIDialog", "DialogCellLeft/ImageHead"},
      {"UIDialog", "DialogCellRight/ImageHead"},
      {"UIMailList", "MailCell/IconMail"},
      {"UIMailList", "MailCell/IconMailOpen"},
      {"UIMailList", "MailCell/IconNew"},
      {"UIMailDetail", "Board/IconMail"},
      {"UITimeMerge", "Top/Npc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tmpl) + " " + c.path);
    const json root = json::parse(Template(c.tmpl), nullptr, false);
    ASSERT_TRUE(root.is_object()) << "the template is shipped";
    const json node = Node(root, c.path);
    ASSERT_TRUE(node.is_object()) << "the template has the object";
    const std::string sprite = SpriteOf(node);
    ASSERT_FALSE(sprite.empty()) << "an image with a sprite, not a flat colour";
    ASSERT_TRUE(art_->contains(sprite)) << sprite << " is drawn by the content build";
    EXPECT_TRUE((*art_)[sprite].contains("picture")) << sprite << " is a picture";
    for (const auto& child : node.value("children", json::array()))
      for (const auto& comp : child.value("components", json::array())) {
        const std::string text = comp.value("text", "");
        EXPECT_FALSE(text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])))
            << "a letter \"" << text << "\" over the picture";
      }
  }
  // The sprites the code puts in: the selected tabs, the rank badges, the ranking's boxes, the task
  // cards' customers, the rooms' pictures, the bag button's way back to the board and the energy
  // booster's button on and off.
  for (const char* sprite :
       {"m_btn_shop", "m_btn_book", "m_btn_home",     "m_btn_team",     "m_btn_setting", "paiming_1",
        "paiming_2",  "paiming_3",  "ranking_box_1",  "ranking_box_2",  "ranking_box_3", "npc_0",
        "npc_1",      "npc_2",      "npc_3",          "npc_4",          "m_room1",       "m_room2",
        "m_room3",    "c_back",     "btn_booster_on", "btn_booster_off"}) {
    ASSERT_TRUE(art_->contains(sprite)) << sprite;
    EXPECT_TRUE((*art_)[sprite].contains("picture")) << sprite << " is a picture";
  }
  // Past third a badge carries the rank written over it, so the badge itself has no digit.
  EXPECT_EQ((*art_)["paiming_4"].value("glyph", ""), "");
}

// The map's piggy bank, race and ranking buttons name themselves, in a label that no icon, count or
// timer of the button covers.
TEST_F(TemplatePictures, TheMapsFeatureButtonsShowTheirNamesClearOfTheirIcons) {
  ASSERT_TRUE(content_->Loaded());
  Design design;
  engine::Transform* hud = design.Add("UIHud", Template("UIHud"));
  ASSERT_NE(hud, nullptr);
  const struct {
    const char* button;
    const char* name;
    std::vector<const char*> parts;
  } cases[] = {
      {"PiggyBankBtn", "Piggy", {"PiggyIcon", "PiggyProgress", "PiggyTime"}},
      {"MergeRaceBtn", "Race", {"RaceRank", "RaceTime", "RaceOpen"}},
      {"RankingBtn", "Rank", {"Icon", "Text_time", "Text_finish"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    engine::Transform* button = Design::Find(hud, c.button);
    ASSERT_NE(button, nullptr);
    engine::Transform* label = Design::Find(button, "Label");
    ASSERT_NE(label, nullptr);
    const engine::Text* text = label->gameObject()->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(content_->TextOf("English", text->text()), c.name);
    EXPECT_NE(content_->TextOf("French", text->text()), "");
    const Box box = Design::BoxOf(button, "Label");
    EXPECT_TRUE(box.Inside(Design::BoxOf(hud, c.button))) << "the label is on its button";
    for (const char* part : c.parts) {
      const Box other = Design::BoxOf(button, part);
      EXPECT_FALSE(box.Overlaps(other)) << part << " " << other << " covers the label " << box;
    }
  }
}

// On the side boards the panel's "Closes in..." line and its close button stand under the currency
// panel that the board screen shows over the top of the screen.
TEST_F(TemplatePictures, TheSideBoardPanelsTimeAndCloseButtonAreNotUnderTheCurrencyPanel) {
  ASSERT_TRUE(content_->Loaded());
  Design design;
  engine::Transform* currencies = design.Add("UIResPanel", Template("UIResPanel"));
  ASSERT_NE(currencies, nullptr);
  std::vector<Box> counters;
  for (const char* b : {"ButtonLevel", "ButtonHeart", "ButtonCoin", "ButtonDiamond", "ButtonStar"})
    counters.push_back(Design::BoxOf(currencies, b));
  for (const char* panel : {"UIMasterBuilder", "UIJewelMiner"}) {
    SCOPED_TRACE(panel);
    engine::Transform* t = design.Add(panel, Template(panel));
    ASSERT_NE(t, nullptr);
    for (const char* part : {"Top/TimeText", "Top/QuitBtn"}) {
      const Box box = Design::BoxOf(t, part);
      for (const Box& counter : counters)
        EXPECT_FALSE(box.Overlaps(counter)) << part << " " << box << " under " << counter;
    }
  }
}

// The seventh day of the sign-in calendar holds three rewards: each count stays in the day's card
// and off its neighbours' pictures, so "x200" reads in full.
TEST_F(TemplatePictures, TheCalendarsSeventhDayKeepsEachCountClearOfTheOtherPictures) {
  ASSERT_TRUE(content_->Loaded());
  Design design;
  engine::Transform* calendar = design.Add("UIRewardCalender", Template("UIRewardCalender"));
  ASSERT_NE(calendar, nullptr);
  engine::Transform* day = Design::Find(calendar, "RewardItem_6");
  ASSERT_NE(day, nullptr);
  const Box card = Design::BoxOf(day, "Bg");
  for (int i = 0; i < 3; ++i) {
    const std::string mine = "Rewards_" + std::to_string(i);
    const Box count = Design::BoxOf(day, mine + "/Count");
    EXPECT_TRUE(count.Inside(card)) << mine << "'s count " << count << " leaves the card " << card;
    for (int j = 0; j < 3; ++j) {
      const std::string other = "Rewards_" + std::to_string(j);
      if (j != i) {
        EXPECT_FALSE(count.Overlaps(Design::BoxOf(day, other + "/Icon"))) << mine << "'s count under " << other;
        EXPECT_FALSE(count.Overlaps(Design::BoxOf(day, other + "/Count"))) << mine << " and " << other;
      }
    }
  }
}

// The race's name-and-head panel says what it asks, above the name field.
TEST_F(TemplatePictures, TheRacesNamePanelSaysChooseANameAndAHead) {
  ASSERT_TRUE(content_->Loaded());
  Design design;
  engine::Transform* race = design.Add("UIMergeRace", Template("UIMergeRace"));
  ASSERT_NE(race, nullptr);
  engine::Transform* panel = Design::Find(race, "UIChangeName/NamePanel");
  ASSERT_NE(panel, nullptr);
  const engine::Text* title = nullptr;
  for (engine::Text* t : panel->gameObject()->GetComponentsInChildren<engine::Text>(true))
    if (content_->TextOf("English", t->text()) == "Choose a name and a head") title = t;
  ASSERT_NE(title, nullptr) << "the panel has the instruction";
  const Box box = Design::BoxOf(title->transform(), "");
  EXPECT_TRUE(box.Inside(Design::BoxOf(race, "UIChangeName/NamePanel")));
  EXPECT_GT(box.y0, Design::BoxOf(panel, "InputName").y1) << "above the name field";
}

}  // namespace
