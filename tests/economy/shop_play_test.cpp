// Buying in the shop with the game binary and the local store: the store hears that a paid order
// is granted only once the save holding its goods is on the disk, so a process killed the moment
// the store is told keeps the goods, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace {

class ShopPlay : public testsupport::GameRunTest {
 protected:
  ShopPlay() : GameRunTest("shop_play") {}
  static std::string At(const char* when) { return std::string("--skip-intro --start-time ") + when; }
  std::string Unconfirmed() const {
    std::ifstream in(dir_ / "data" / "local_store_unconfirmed.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// The HUD's shop page, and its first diamond offer (100 diamonds).
const char kShopAndBuy[] = "tap 6.0 94 80\ntap 8.0 540 1650\n";

// The shop page's rows say what they sell and for how much: the first diamond row's name starts
// beside its picture and its price stands at its right end (a row labelled with the product's id
// alone, centred, left both places blank).
TEST_F(ShopPlay, TheShopPageRowsShowTheirNameBesideThePictureAndThePriceAtTheRightEnd) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap + "tap 6.0 94 80\n", 600, At("2027-03-01T09:00:00")));
  EXPECT_EQ(ErrorLines(), "");
  engine::TextureData shot;
  ASSERT_TRUE(Screenshot(shot));
  // The white glyphs in a stretch of the row (design pixels, y up), and the row's green between them.
  auto glyphs = [&](float x0, float x1) {
    int n = 0;
    for (float y = 1600; y < 1660; y += 2)
      for (float x = x0; x < x1; x += 2) {
        const auto c = PixelOf(shot, x, y);
        n += c[0] > 230 && c[1] > 230 && c[2] > 230;  // not the page's cream, nor the green
      }
    return n;
  };
  const auto green = PixelOf(shot, 540, 1605);
  ASSERT_GT(green[1], green[0] + 40) << "the first diamond row is where it was";
  EXPECT_GT(glyphs(224, 400), 30) << "the name, beside the picture";
  EXPECT_GT(glyphs(840, 960), 30) << "the price, at the right end";
}

// At the most diamonds a balance holds, a diamond pack is refused before the store: nothing is
// charged or counted, the balance stays, and the player is told why in a tip over the shop.
TEST_F(ShopPlay, APackBoughtAtTheDiamondCapIsRefusedBeforeTheStoreCharges) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, At("2027-03-01T09:00:00")));
  SetSavedInt("UserDiamond", 2147483647);
  ASSERT_TRUE(Play(testsupport::kLoginToMap + kShopAndBuy, 560, At("2027-03-01T09:05:00"))) << Log();
  EXPECT_EQ(Count(Log(), "Purchase "), 0) << Log();
  EXPECT_EQ(Count(Log(), "refused before the store: the balance cannot hold its goods"), 1) << Log();
  EXPECT_EQ(Saved("UserDiamond"), "2147483647");
  EXPECT_EQ(Saved("TotalPurchase"), "");
  EXPECT_EQ(Unconfirmed(), "") << "the store never took the order";
  EXPECT_EQ(ErrorLines(), "");
  // The tip's light panel over the middle of the shop page, where a green row shows without it.
  engine::TextureData shot;
  ASSERT_TRUE(Screenshot(shot));
  int panel = 0, samples = 0;
  for (float y = 1350; y < 1410; y += 4)
    for (float x = 240; x < 840; x += 4, ++samples) {
      const auto c = PixelOf(shot, x, y);
      panel += c[0] > 230 && c[1] > 215 && c[2] > 180 && c[2] < 235;  // cream: neither the green nor white text
    }
  EXPECT_GT(panel, samples / 2) << "the tip is up";
}

// An order the player cancels at the store, or whose payment the store declines, is said so in the
// message box over the shop, in the run's language; nothing is credited and the store keeps nothing.
TEST_F(ShopPlay, ACancelledOrDeclinedOrderSaysSoInTheMessageBox) {
  struct Case {
    const char* answer;
    const char* language;
    std::string title, text;
  };
  const Case cases[] = {
      {"cancel", "en", "Purchase cancelled", "The purchase was cancelled. You have not been charged."},
      {"decline", "en", "Purchase failed", "The purchase could not be completed. Please try again later."},
      {"cancel", "fr", "Achat annulé", "L'achat a été annulé. Rien ne vous a été facturé."},
      {"decline", "fr", "Échec de l'achat", "L'achat n'a pas pu aboutir. Veuillez réessayer plus tard."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " " + c.language);
    const auto samples = dir_ / ("samples_" + std::string(c.answer) + "_" + c.language);
    std::filesystem::create_directories(samples);
    ASSERT_TRUE(Play(testsupport::kLoginToMap + kShopAndBuy, 600,
                     At("2027-03-01T09:00:00") + " --store-answer " + c.answer + " --language " + c.language +
                         " --sample-frames 60 --sample-dir " + samples.string()))
        << Log();
    std::set<std::string> last;  // the texts of the last sampled frame
    int lastFrame = -1;
    for (const auto& t : SampledTexts(samples)) {
      if (t.frame != lastFrame) last.clear(), lastFrame = t.frame;
      last.insert(t.text);
    }
    EXPECT_TRUE(last.count(c.title)) << Log();
    EXPECT_TRUE(last.count(c.text));
    EXPECT_TRUE(last.count("OK")) << "the box's one button";
    EXPECT_EQ(Count(Log(), std::string("ended ") + (c.answer == std::string("cancel") ? "Cancel" : "Error")), 1)
        << Log();
    EXPECT_EQ(Saved("UserDiamond"), "1000");
    EXPECT_EQ(Saved("TotalPurchase"), "");
    EXPECT_EQ(ErrorLines(), "");
    std::filesystem::remove_all(dir_ / "data");
    std::filesystem::create_directories(dir_ / "data");
  }
}

// A player the developer panel makes a discount user sees the shop page's store prices at their
// discounted items ($0.49 for the first diamond pack, not $0.99), pays that when buying the pack,
// and has the normal prices back once the purchase ends the discount. Without the panel's button
// the page shows the normal prices.
TEST_F(ShopPlay, ADiscountUserSeesAndPaysTheDiscountedPricesOnTheShopPage) {
  const std::string kDiscount = "tab 6.0\n" + Tap(6.5, {406, 1400});  // the panel's "OpenDiscount"
  const std::string kShop = "tap 7.5 94 80\n", kBuy = "tap 9.5 540 1650\nback 12.0\n";
  struct Case {
    bool discount;
    std::set<std::string> shown, hidden;  // texts on the page before the purchase
    std::string paid;
  };
  const Case cases[] = {
      {false, {"$0.99", "$4.99", "$9.99"}, {"$0.49", "$2.49"}, "0.99"},
      {true, {"$0.49", "$2.49", "$4.99"}, {"$0.99", "$19.99"}, "0.49"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.discount ? "discount user" : "normal prices");
    std::filesystem::remove_all(dir_ / "data");
    std::filesystem::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "prefs.json") << R"({"DevelopMode": 1})";
    const auto samples = dir_ / (c.discount ? "samples_discount" : "samples_normal");
    std::filesystem::create_directories(samples);
    ASSERT_TRUE(Play(testsupport::kLoginToMap + (c.discount ? kDiscount : "") + kShop + kBuy, 840,
                     At("2027-03-01T09:00:00") + " --sample-frames 30 --sample-dir " + samples.string()))
        << Log();
    std::map<int, std::set<std::string>> frames;
    for (const auto& t : SampledTexts(samples)) frames[t.frame].insert(t.text);
    ASSERT_TRUE(frames.count(540)) << "a frame of the page before the purchase (9.0 s)";
    const auto& page = frames[540];
    for (const auto& text : c.shown) EXPECT_TRUE(page.count(text)) << text;
    for (const auto& text : c.hidden) EXPECT_FALSE(page.count(text)) << text;
    EXPECT_EQ(Saved("TotalPurchase").substr(0, 4), c.paid) << Log();
    EXPECT_EQ(Saved("UserDiamond"), "1100");
    // The reward popup closed: the page again, at the normal prices.
    const auto& after = frames.rbegin()->second;
    EXPECT_TRUE(after.count("$0.99"));
    EXPECT_FALSE(after.count("$0.49"));
    EXPECT_EQ(ErrorLines(), "");
  }
}

TEST_F(ShopPlay, KilledAsTheStoreHearsOfTheOrderTheDiamondsAreKeptOnce) {
  // The store's first write is the receipt, its second the confirmation. The confirmation waits
  // for the save, which may still be with the writer when this short run quits: the next start
  // then confirms the order as it finds it granted, and is killed there.
  const std::string kill = " --kill-at-write local_store_unconfirmed.json:renamed:";
  bool killed = !Play(testsupport::kLoginToMap + kShopAndBuy, 700, At("2027-03-01T09:00:00") + kill + "2");
  if (!killed) {
    ASSERT_EQ(Saved("UserDiamond"), "1100") << "a run that quit holds the goods";
    killed = !Play(testsupport::kLoginToMap, 300, At("2027-03-01T09:05:00") + kill + "1");
  }
  ASSERT_TRUE(killed);
  ASSERT_NE(Log().find("killed at renamed"), std::string::npos) << Log();

  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, At("2027-03-01T09:10:00")));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("UserDiamond"), "1100");
  EXPECT_EQ(Saved("TotalPurchase").substr(0, 4), "0.99");
  EXPECT_EQ(Unconfirmed(), R"({"values":[]})");
}

}  // namespace
