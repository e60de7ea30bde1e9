// The sample item tables as the content build packs them: every id the board rules name exists
// with the kind the rules expect, and every item has its placeholder sprite.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board_test_util.h"
#include "engine/bundle.h"

namespace lk {
namespace {

// These tests read the packed bundles and not the source tables, so they check the output of the
// last content build.
const std::string kContent = std::string(LK_BUILD_DIR) + "/content/";

class MergeContentTest : public test::BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    datas = engine::AssetBundle::LoadFromFile(kContent + "datas/gamedatas.bundle");
    ASSERT_TRUE(datas) << "the content build did not pack datas/gamedatas";
    for (const char* name : {"MergeData", "MergeBagConfig"}) {
      auto text = datas->LoadText(name);
      ASSERT_TRUE(text) << name;
      // Each text is stored under the name the manager asks for, so Load without an argument
      // parses it just as it was packed.
      assets[name] = *text;
    }
    Load();
  }
  // Kept open after SetUp because the settings test reads further records from it.
  std::shared_ptr<engine::AssetBundle> datas;
};

TEST_F(MergeContentTest, TheTablesLoadWithoutComplaint) {
  // SetUp has already loaded the tables, so logs holds whatever that load reported. The item's own
  // text is printed on failure.
  for (const auto& l : logs) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
  for (const auto& l : logs) EXPECT_NE(l.level, engine::LogLevel::Warning) << l.text;
  EXPECT_GT(manager->GetMergeGroupCount(), 30);
}

TEST_F(MergeContentTest, TheIdsTheRulesNameExist) {
  auto& m = *manager;
  using CT = MergeData::CollectType;
  struct Collect {
    int id;
    CT type;
  } collects[] = {{1100, CT::Exp}, {2402, CT::Energy}, {2403, CT::Energy}, {4900, CT::BP}, {4901, CT::BP}};
  for (const auto& c : collects) {
    // An id is group * 100 + level, so 2402 is looked up as group 24, level 2.
    const auto* e = m.GetCollectConfig(c.id / 100, c.id % 100);
    // An assertion that ends the test, since the entry is dereferenced right after.
    ASSERT_NE(e, nullptr) << c.id;
    EXPECT_EQ(e->type, c.type) << c.id;
    EXPECT_GT(e->count, 0) << c.id;
  }
  using SG = MergeData::SpecialGameItem;
  struct Special {
    int id;
    SG item;
  } specials[] = {{3202, SG::Refill}, {5001, SG::InfiniteHeart}, {5102, SG::CopyCam}, {3100, SG::Scissor}};
  for (const auto& s : specials) {
    const auto* e = m.GetSpecialConfig(s.id / 100, s.id % 100);
    ASSERT_NE(e, nullptr) << s.id;
    EXPECT_EQ(e->item, s.item) << s.id;
  }
  EXPECT_GE(m.GetGroupMaxLevel(50), 3);  // level 3 has its own prefab
  for (int id : {2100, 2300, 3300, 3400, 3500, 3600}) EXPECT_NE(m.GetGiftConfig(id / 100, 0), nullptr) << id;
  for (int id : {3000, 5300, 5900, 5400, 2600, 1300, 1800, 2800, 1400, 1600}) EXPECT_TRUE(m.IsAvailableItem(id)) << id;
  EXPECT_GE(m.GetGroupMaxLevel(30), 1);
  // An unknown group also reports 0, so this alone does not show that group 54 exists; id 5400 in
  // the availability list above does.
  EXPECT_EQ(m.GetGroupMaxLevel(54), 0);
  for (int g : {1, 4, 7, 10, 26, 13, 18, 28, 30, 54}) EXPECT_FALSE(m.IsContainerItem(g)) << g;
}

TEST_F(MergeContentTest, BaseGeneratorsRechargeAndFeedTheMainChains) {
  auto& m = *manager;
  for (int g : {3, 0, 6, 9, 15, 17}) {
    ASSERT_TRUE(m.IsContainerItem(g)) << g;
    // The maximum is itself a level: a maximum of 5 means six levels, 0 to 5, and each needs its
    // own generator entry.
    for (int level = 0; level <= m.GetGroupMaxLevel(g); ++level) {
      const auto* gen = m.GetContainerConfig(g, level);
      ASSERT_NE(gen, nullptr) << g << "/" << level;
      EXPECT_EQ(gen->overType, MergeData::ContainerItem::OverType::CD);
      EXPECT_GT(gen->times, 0);
      EXPECT_GT(gen->cd, 0);
      for (const auto& p : gen->products) {
        ASSERT_TRUE(p);
        EXPECT_TRUE(m.IsAvailableItem(p->mergeId)) << p->mergeId;
        EXPECT_GT(p->value, 0);
      }
      // A full charge must give exactly as many items as the generator has uses.
      EXPECT_EQ(m.GetContainerProducts(gen, gen->times).size(), static_cast<size_t>(gen->times));
    }
  }
  for (int g : {1, 4, 7, 10}) {
    // The last argument leaves gifts out, so a generator has to supply the lowest level of each
    // main chain.
    EXPECT_FALSE(m.GetFromList(g, 0, true).empty()) << g;
    EXPECT_GE(m.GetGroupMaxLevel(g), 5) << g;
  }
  // Every product, gift content and leftover names an item of the tables.
  for (const auto& [id, gift] : m.mergeData.giftConfig)
    for (const auto& p : gift.products) EXPECT_TRUE(p && m.IsAvailableItem(p->mergeId)) << id;
  for (const auto& [id, f] : m.mergeData.factoryConfig) EXPECT_TRUE(m.IsAvailableItem(f.becomeItem->mergeId));
}

TEST_F(MergeContentTest, TheBagHasALockForEverySlot) {
  auto& m = *manager;
  // The bag is 7 wide and 9 high; even a slot that needs no unlocking must have an entry, of type
  // None.
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      const auto* lock = m.GetBagLockItem(x, y);
      ASSERT_NE(lock, nullptr);
      // The item id matters only for this type, so it is not checked for the others.
      if (lock->unlockType == MergeBagConfig::UnlockType::ByItem) {
        EXPECT_TRUE(m.IsAvailableItem(lock->mergeId));
      }
      // Covers every type other than None, so slots unlocked by an item or by ads need a positive
      // price too.
      if (lock->unlockType != MergeBagConfig::UnlockType::None) {
        EXPECT_GT(lock->price, 0);
      }
    }
}

TEST_F(MergeContentTest, TheSettingsRecordsLoadFromTheDataBundle) {
  TextAssetSource::Install([this](std::string_view name) -> std::optional<TextAsset> {
    auto text = datas->LoadText(name);
    if (!text) return std::nullopt;
    return TextAsset{std::string(name), *text};
  });
  auto base = KsSetting::RuntimeLoad<MergeBaseSettingData>();
  auto sort = KsSetting::RuntimeLoad<MergeItemSortSettingData>();
  // Removed before the assertions: a failed ASSERT leaves the test at once, and the source would
  // keep a lambda that captures this fixture.
  TextAssetSource::Install({});
  ASSERT_TRUE(base && sort);
  EXPECT_GE(base->maxRoomCount, 1);
  for (int g : sort->container) EXPECT_TRUE(manager->IsContainerItem(g)) << g;
}

TEST_F(MergeContentTest, EveryItemHasItsSprite) {
  auto art = engine::AssetBundle::LoadFromFile(kContent + "ui/ui_gameelement.bundle");
  ASSERT_TRUE(art);
  for (const auto& [groupId, group] : manager->mergeData.groupConfig)
    for (int level = 0; level <= group.maxLevel; ++level) {
      // The icon name is built from the group's prefix and the level, so each level needs a sprite
      // of its own.
      const std::string icon = manager->GetItemIcon(groupId, level);
      EXPECT_TRUE(art->LoadSprite(icon)) << icon;
    }
}

}  // namespace
}  // namespace lk
