// The records as the content build packs them: all twelve load through the settings road, with
// the values the rules depend on.
#include <gtest/gtest.h>

#include "economy/economy_settings.h"
#include "engine/bundle.h"
#include "framework/text_asset_source.h"

namespace {

// Reads the records from the packed bundle instead of from test data, so a value lost or changed
// in the content build fails here.
class EconomyContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    datas = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/datas/gamedatas.bundle");
    ASSERT_TRUE(datas) << "the content build did not pack datas/gamedatas";
    // The source keeps a pointer to this fixture and reads its bundle on each request. TearDown
    // replaces it with an empty one, so no later load reaches a destroyed fixture.
    lk::TextAssetSource::Install([this](std::string_view name) -> std::optional<lk::TextAsset> {
      auto text = datas->LoadText(std::string(name));
      // A missing text is reported as no asset, which keeps it apart from a record that exists but
      // is empty.
      if (!text) return std::nullopt;
      return lk::TextAsset{std::string(name), *text};
    });
  }
  void TearDown() override { lk::TextAssetSource::Install({}); }
  std::shared_ptr<engine::AssetBundle> datas;
};

TEST_F(EconomyContentTest, TheTwelveRecordsLoad) {
  using lk::KsSetting;
  auto heart = KsSetting::RuntimeLoad<lk::HeartConfig>();
  EXPECT_EQ(heart->maxHeart, 100);
  EXPECT_GT(heart->recoverSeconds, 0);
  EXPECT_GT(heart->freeUserBoard.buyCount, 0);
  EXPECT_GT(heart->paidUserBoard.buyPrice, 0);
  auto shop = KsSetting::RuntimeLoad<lk::ShopSettingData>();
  const auto* d100 = shop->Find("com.kestrova.larkespire.diamond1");
  ASSERT_NE(d100, nullptr);
  EXPECT_EQ(d100->source, "Shop_Diamond100");
  ASSERT_EQ(d100->goods.size(), 1u);
  EXPECT_EQ(d100->goods[0]->count, 100);
  // The shop refers to these two products by id. An id without a matching product would otherwise
  // show up only when the offer is used.
  EXPECT_NE(shop->Find(shop->noviceGiftId), nullptr);
  EXPECT_NE(shop->Find(shop->battlePassId), nullptr);
  auto pass = KsSetting::RuntimeLoad<lk::BattlePassSettingData>();
  EXPECT_EQ(pass->levels.size(), 20u);
  auto piggy = KsSetting::RuntimeLoad<lk::PiggyBankSettingData>();
  ASSERT_FALSE(piggy->levels.empty());
  // The bonus factor is a float, so it is compared with a small tolerance.
  EXPECT_FLOAT_EQ(piggy->levels[0].starToDiamondTime, 1.5f);
  auto flash = KsSetting::RuntimeLoad<lk::FlashSalesSettingData>();
  EXPECT_GE(flash->coinItems.size(), 3u);
  EXPECT_GE(flash->diamondItems.size(), 3u);
  EXPECT_FALSE(KsSetting::RuntimeLoad<lk::InfiniteRewardSettingData>()->steps.empty());
  EXPECT_GT(KsSetting::RuntimeLoad<lk::DiscountSettingData>()->noPurchaseDay, 0);
  // The bound is 1 and not 0, so a booster that leaves the amount at one fails too.
  EXPECT_GT(KsSetting::RuntimeLoad<lk::EnergyBoosterSettingData>()->energy, 1);
  EXPECT_GT(KsSetting::RuntimeLoad<lk::EnergyGiftSettingData>()->dayLimit, 0);
  EXPECT_GT(KsSetting::RuntimeLoad<lk::StartGiftSettingData>()->durationSeconds, 0);
  // The week needs exactly seven gifts, so a lower bound would not do here.
  EXPECT_EQ(KsSetting::RuntimeLoad<lk::WeeklyGiftSettingData>()->gifts.size(), 7u);
  // No value of this record is checked, only that it loads without throwing.
  EXPECT_NO_THROW(KsSetting::RuntimeLoad<lk::SubscriptionConfig>());
  // Every paid product of the shop is one the store sells.
  for (const auto& p : shop->products) EXPECT_EQ(p.id.rfind("com.kestrova.larkespire.", 0), 0u) << p.id;
}

}  // namespace
