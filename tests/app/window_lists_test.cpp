// No window piles its entries. Over the shipped window and cell templates, laid out at the design
// size (1080 x 2400):
// - every layout group that holds a list is filled with one to five copies of its entry (its
//   first child of a size, or a plain 100 x 100 entry when code brings the entries), the tip,
//   board or cell that holds it shown and the group's other children hidden, and no two entries'
//   rectangles may overlap and each must lie inside its window (the template's rectangle; the
//   design screen for a window that stretches over it). The groups are named in kGroupLists (the
//   test fails when a shipped group is missing from it, so a new list is added there);
// - every row of fixed slots (siblings named alike with a number: Item_0, Item_1, RewardItem1...)
//   that shows items, rewards, goods, cells, days or lanes must have its slots apart (two slots
//   may share a sliver of their corners, under a tenth of the smaller, as a day's three rewards
//   in a triangle do) and on the screen. The windows whose rows it checks are kSlotWindows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board_screen/widgets/ui_reward_item_module.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "engine/sprite.h"
#include "home/room_scene.h"
#include "hud/page_view.h"
#include "shell/larkespire_app.h"
#include "tests/app/content_names.h"
#include "tests/app/shipped_templates.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Transform;

// Template : path of every layout group of the shipped UI templates, and whether it holds a list
// of entries (false: a box around one thing, filled by nothing).
const std::map<std::string, bool> kGroupLists = {
    {"UIGameTips:/ImageBG", false},                                        // a tip's box around its text
    {"UIMail:/Board/RewardBoard/Rewards", true},                           // mail reward claim
    {"UIMailDetail:/Board/RewardRoot", true},                              // mail detail rewards
    {"UIMailDetail:/Board/BoxTip", true},                                  // five-reward box tip
    {"UIMailList:/Bg/MailListView/MailCell/RewardRoot", true},             // mail cell rewards
    {"UIDancingParty:/TipsRoot/RT/Root/ItemsRoot_OneLine/LineOne", true},  // dance party reward tip
    {"UIDancingParty:/TipsRoot/RT/Root/ItemsRoot_TwoLine/LineOne", true},
    {"UIDancingParty:/TipsRoot/RT/Root/ItemsRoot_TwoLine/LineTwo", true},
    {"UIMergeItemBar:/MergeItemBoard/BasketBg/BasketEntries", true},  // board basket entries
    {"UIMergeTask:/Scroll/Viewport/Content", true},                   // board task strip
    {"UIHatLottery:/MidImg/LotBoard", true},                          // hat lottery won so far
    {"UIHatLottery:/MidImg/DoubleLineBoard/GetBoard", true},          // hat lottery kept
    {"UIHatLottery:/MidImg/DoubleLineBoard/LoseBoard", true},         // hat lottery lost
    {"UIChangeLanguage:/Board/ButtonGroup", true},                    // language buttons
    {"UINewItem:/Rows", true},                                        // new item window rows
    {"UINewItem:/Rows/HorLayOut_0", true},
    {"UINewItem:/Rows/HorLayOut_1", true},
    {"UINewItem:/Rows/HorLayOut_2", true},
    {"UINewItem:/Rows/HorLayOut_3", true},
    {"UINewItem:/Rows/HorLayOut_4", true},
    {"UIRanking:/Bg/ProgressRoot/WeeklyGrid", true},                              // ranking weekly cells
    {"UIRanking:/ProgressRewardRoot/RewardDetailRoot/TipsRewardGrid", true},      // ranking reward tip
    {"UIRewardCalender:/Panel/TipsRoot/T/Root/ItemsRoot_OneLine/LineOne", true},  // calendar day tip
    {"UIRewardCalender:/Panel/TipsRoot/T/Root/ItemsRoot_TwoLine/LineOne", true},
    {"UIRewardCalender:/Panel/TipsRoot/T/Root/ItemsRoot_TwoLine/LineTwo", true},
    {"UITimeMerge:/RewardBoard/Rewards", true},  // timed board rewards
    // a story line's speech bubble around its text
    {"UIDialog:/Panel/ListRoot/ItemListView/DialogCell/DialogCellLeft/ImageContentBG", false},
    {"UIDialog:/Panel/ListRoot/ItemListView/DialogCell/DialogCellRight/ImageContentBG", false},
};

constexpr float kSlack = 0.5f;

struct Box {
  float x0, y0, x1, y1;
  bool Empty() const { return x1 - x0 < 1 || y1 - y0 < 1; }
  bool Overlaps(const Box& o) const {
    return x0 + kSlack < o.x1 && o.x0 + kSlack < x1 && y0 + kSlack < o.y1 && o.y0 + kSlack < y1;
  }
  bool Inside(const Box& o) const {
    return x0 >= o.x0 - kSlack && x1 <= o.x1 + kSlack && y0 >= o.y0 - kSlack && y1 <= o.y1 + kSlack;
  }
};

Box BoxOf(const Transform* t) {
  engine::Vector3 c[4];
  t->GetWorldCorners(c);
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const auto& p : c) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

std::string Describe(const Box& b) {
  std::ostringstream s;
  s << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << "]";
  return s.str();
}

std::string PathOf(const Transform* t, const Transform* root) {
  std::string path;
  for (; t && t != root; t = t->parent()) path = "/" + t->gameObject()->name() + path;
  return path;
}

// A template laid out under a design-sized rectangle in the template scene (nothing in it wakes).
class Laid {
 public:
  Laid(const std::string& name, const std::string& text) {
    std::string error;
    tmpl_ = engine::Prefab::Load(name, text, &error);
    if (!tmpl_) return;
    design_ = engine::Prefab::AssetScene().Create("Design");
    design_->SetActive(false);
    design_->transform()->SetIsRect(true);
    design_->transform()->SetSizeDelta({1080, 2400});
    tmpl_->transform()->SetParent(design_->transform(), false);
    Relayout();
  }
  ~Laid() {
    if (tmpl_) engine::Prefab::Unload(tmpl_);
    if (design_) engine::Prefab::AssetScene().DestroyImmediate(design_);
  }
  void Relayout() { engine::LayoutRebuilder::ForceRebuildLayoutImmediate(tmpl_->transform()); }
  GameObject* root() const { return tmpl_; }
  // The window's rectangle: its own, or the design screen for one that has none of its own size.
  Box Window() const {
    Box b = BoxOf(tmpl_->transform());
    return b.Empty() ? BoxOf(design_->transform()) : b;
  }
  Box Screen() const { return BoxOf(design_->transform()); }

 private:
  GameObject* tmpl_ = nullptr;
  GameObject* design_ = nullptr;
};

class WindowLists : public contentcheck::ShippedTemplatesTest {};

// Fills `group` with `n` copies of its entry and returns the copies (the caller destroys them).
std::vector<Transform*> FillWith(Transform* group, GameObject* entry, int n) {
  std::vector<Transform*> made;
  for (int i = 0; i < n; ++i) {
    GameObject* copy = engine::Prefab::AssetScene().Instantiate(entry, group);
    copy->SetActive(true);
    made.push_back(copy->transform());
  }
  return made;
}

TEST_F(WindowLists, EveryListGroupHoldsOneToFiveEntriesApartAndInsideItsWindow) {
  ASSERT_TRUE(content_->Loaded()) << "the content is not built under " << LK_BUILD_DIR;
  std::ostringstream faults;
  std::set<std::string> seen;
  for (const std::string& name : UiTemplates()) {
    Laid laid(name, content_->TemplateTexts().at(name));
    if (!laid.root()) continue;
    std::vector<engine::LayoutGroup*> groups;
    laid.root()->GetComponentsInChildren<engine::LayoutGroup>(groups, true);
    for (engine::LayoutGroup* g : groups) {
      Transform* t = g->transform();
      const std::string key = name + ":" + PathOf(t, laid.root()->transform());
      seen.insert(key);
      if (auto it = kGroupLists.find(key); it != kGroupLists.end() && !it->second) continue;
      // The entry: the group's first child of a size, as the windows copy it (a 1 x 1 marker the
      // code keeps is no entry); a plain one when code brings them.
      GameObject* plain = nullptr;
      GameObject* entry = nullptr;
      for (Transform* c : t->children())
        if (!entry && c->isRect() && c->rectSize().x >= 2 && c->rectSize().y >= 2) entry = c->gameObject();
      if (!entry) {
        plain = engine::Prefab::AssetScene().Create("Entry");
        plain->transform()->SetIsRect(true);
        plain->transform()->SetSizeDelta({100, 100});
        entry = plain;
      }
      // The window shows the list: the tip or board that holds it is open.
      std::vector<GameObject*> shown;
      for (Transform* p = t; p; p = p->parent())
        if (!p->gameObject()->activeSelf() && p != laid.root()->transform()->parent()) {
          p->gameObject()->SetActive(true);
          shown.push_back(p->gameObject());
        }
      std::vector<std::pair<GameObject*, bool>> hidden;
      for (Transform* c : t->children()) {
        hidden.emplace_back(c->gameObject(), c->gameObject()->activeSelf());
        c->gameObject()->SetActive(false);
      }
      for (int n = 1; n <= 5; ++n) {
        std::vector<Transform*> made = FillWith(t, entry, n);
        laid.Relayout();
        const Box window = laid.Window();
        for (size_t i = 0; i < made.size(); ++i) {
          const Box a = BoxOf(made[i]);
          if (!a.Inside(window))
            faults << key << " with " << n << ": entry " << i << " " << Describe(a) << " outside its window "
                   << Describe(window) << "\n";
          for (size_t k = i + 1; k < made.size(); ++k)
            if (a.Overlaps(BoxOf(made[k])))
              faults << key << " with " << n << ": entries " << i << " and " << k << " overlap at " << Describe(a)
                     << "\n";
        }
        for (Transform* m : made) engine::Prefab::AssetScene().DestroyImmediate(m->gameObject());
      }
      for (auto& [obj, active] : hidden) obj->SetActive(active);
      for (GameObject* g : shown) g->SetActive(false);
      if (plain) engine::Prefab::AssetScene().DestroyImmediate(plain);
    }
  }
  EXPECT_EQ(faults.str(), "");
  for (const auto& [k, list] : kGroupLists) EXPECT_TRUE(seen.count(k)) << k << " is no longer shipped";
  for (const std::string& k : seen) EXPECT_TRUE(kGroupLists.count(k)) << k << " is a list this test does not name";
}

// "RewardItem2" -> "RewardItem", "Item_0" -> "Item_"; names without a trailing number give "".
std::string Stem(const std::string& name) {
  size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  return end == name.size() ? "" : name.substr(0, end);
}

bool ShowsEntries(std::string stem) {
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
  // An effect named after what it plays over is no slot.
  if (stem.find("effect") != std::string::npos) return false;
  for (const char* w : {"item", "reward", "good", "cell", "day", "lane", "slot", "gift"})
    if (stem.find(w) != std::string::npos) return true;
  return false;
}

// Rows laid out so on purpose, and why.
const std::map<std::string, std::string> kSlotRowsAsDesigned = {
    {"UIMergeTask:/TaskDistanceKeeper/TaskItem_BlockItem_*",
     "the strip's spacers, one per task card, moved by its scroll: they run on past the screen's edge"},
    {"UIHotAirBalloon:/Panel/Item*", "the middle offer stands in front of the two beside it, as a fan"},
};

// The windows and cells whose rows of fixed slots are checked.
const std::set<std::string> kSlotWindows = {
    "BalloonPrefab",       "UIBuild",
    "UIDancingParty",      "UIDancingPartyEnd",
    "UIHatLottery",        "UIHud",
    "UIJewelMiner",        "UIJewelMinerSettlement",
    "UIJewelMinerWin",     "UILevelUp",
    "UIMasterBuilder",     "UIMasterBuilderSettlement",
    "UIMasterBuilderWin",  "UIMergeItemInfo",
    "UIMergeLevel",        "UIMergeRace",
    "UIMergeTask",         "UINewContainer",
    "UINewContainerFirst", "UIRewardCalender",
    "UITimeMerge",         "UITimeMergeAddTime",
    "UITimeMergeQuit",     "UITimeMergeWin",
};

float Area(const Box& b) { return std::max(0.0f, b.x1 - b.x0) * std::max(0.0f, b.y1 - b.y0); }
float Shared(const Box& a, const Box& b) {
  return Area({std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)});
}

TEST_F(WindowLists, EveryRowOfFixedSlotsHasItsSlotsApartAndOnTheScreen) {
  ASSERT_TRUE(content_->Loaded()) << "the content is not built under " << LK_BUILD_DIR;
  std::ostringstream faults;
  std::set<std::string> windows;
  for (const std::string& name : UiTemplates()) {
    Laid laid(name, content_->TemplateTexts().at(name));
    if (!laid.root()) continue;
    const Box screen = laid.Screen();
    std::vector<Transform*> stack{laid.root()->transform()};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      for (Transform* c : t->children()) stack.push_back(c);
      // Slots a layout group places are the other test's.
      if (auto* g = t->gameObject()->GetComponent<engine::LayoutGroup>(); g && g->enabled) continue;
      std::map<std::string, std::vector<Transform*>> slots;
      for (Transform* c : t->children())
        if (std::string s = Stem(c->gameObject()->name()); !s.empty() && ShowsEntries(s) && c->isRect())
          slots[s].push_back(c);
      for (auto& [stem, row] : slots) {
        if (row.size() < 2) continue;
        const std::string where = name + ":" + PathOf(t, laid.root()->transform()) + "/" + stem + "*";
        if (kSlotRowsAsDesigned.count(where)) continue;
        windows.insert(name);
        for (size_t i = 0; i < row.size(); ++i) {
          const Box a = BoxOf(row[i]);
          if (a.Empty()) continue;
          if (!a.Inside(screen))
            faults << where << ": " << row[i]->gameObject()->name() << " " << Describe(a) << " off the screen\n";
          for (size_t k = i + 1; k < row.size(); ++k) {
            const Box b = BoxOf(row[k]);
            if (Shared(a, b) > 0.1f * std::min(Area(a), Area(b)))
              faults << where << ": " << row[i]->gameObject()->name() << " and " << row[k]->gameObject()->name()
                     << " overlap\n";
          }
        }
      }
    }
  }
  EXPECT_EQ(faults.str(), "");
  std::ostringstream listed;
  for (const std::string& w : windows) listed << "\"" << w << "\", ";
  for (const std::string& w : kSlotWindows) EXPECT_TRUE(windows.count(w)) << w << " has no row of slots any more";
  for (const std::string& w : windows)
    EXPECT_TRUE(kSlotWindows.count(w)) << w << " is a window this test does not name";
  if (windows != kSlotWindows) ADD_FAILURE() << "the windows with rows now: " << listed.str();
}

}  // namespace
