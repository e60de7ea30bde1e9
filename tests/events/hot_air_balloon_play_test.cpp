// The hot-air balloon in the running game: on the main board of a player past its opening level,
// once the process is old enough a balloon floats across carrying the missing items of a task; a
// tap on its basket opens the offer, buying pays the items to the board once, with the diamonds
// spent and the count of balloons taken, all kept in the save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace fs = std::filesystem;

namespace {

class BalloonPlay : public testsupport::GameRunTest {
 protected:
  BalloonPlay() : GameRunTest("balloon_play") {}
  bool PlayBoard(const std::string& gestures, int frames) {
    return Play(gestures, frames, "--skip-intro --enter-board");
  }
  // A played save at merge level 7 with `diamonds`; balloons may fly 20 s into the process.
  void Prepare(int diamonds = 500) {
    ASSERT_TRUE(PlayBoard(kLogin, 300));
    auto save = ReadSave();
    ASSERT_FALSE(save.is_discarded());
    save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", 7}};
    save["values"]["UserDiamond"] = {{"t", "i32"}, {"v", diamonds}};
    WriteSave(save);
    std::ofstream(dir_ / "data" / "remote_flags.json") << nlohmann::json{{"HotAirBalloonInitCD", "20"}}.dump();
    fs::copy(dir_ / "data", dir_ / "prepared", fs::copy_options::recursive);
  }
  void Restore() {
    fs::remove_all(dir_ / "data");
    fs::copy(dir_ / "prepared", dir_ / "data", fs::copy_options::recursive);
  }
  // The start of the run's first balloon: its task, its load and the second it set off.
  struct Flight {
    int task = 0;
    std::string items;
    double at = -1;
  };
  Flight FirstFlight() const {
    static const std::regex line(R"(Hot-air balloon: task (\d+) gets ([0-9, ]+) at ([0-9.]+) s)");
    std::smatch m;
    const std::string log = Log();
    Flight f;
    if (std::regex_search(log, m, line)) f = {std::stoi(m[1]), m[2], std::stod(m[3])};
    return f;
  }
  // The board's pending reward items, in order.
  std::string Pending() const {
    const auto save = ReadSave();
    std::string out;
    const auto board = Board(save);
    if (!board.is_object() || !board.contains("rewardItems")) return out;
    for (const auto& r : board["rewardItems"]) out += (out.empty() ? "" : ", ") + std::to_string(r.value("mergeId", 0));
    return out;
  }
  // The sampled frame nearest to `seconds` into the run (every 30th frame is sampled).
  engine::TextureData FrameAt(double seconds) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", static_cast<int>(seconds * 2) * 30);
    engine::TextureData t;
    engine::LoadImageFile((dir_ / "samples" / name).string(), t);
    return t;
  }
  // The colours a design-screen box (centre, size; y up) of a frame shows on more than 2 % of its
  // pixels, each with its share, colours binned to 3 bits a channel.
  static std::map<int, double> Colours(const engine::TextureData& f, std::pair<float, float> at,
                                       std::pair<float, float> size) {
    std::map<int, int> n;
    int all = 0;
    for (float y = at.second - size.second / 2; y < at.second + size.second / 2; y += 2)
      for (float x = at.first - size.first / 2; x < at.first + size.first / 2; x += 2) {
        const auto p = PixelOf(f, x, y);
        ++n[(p[0] >> 5) << 6 | (p[1] >> 5) << 3 | (p[2] >> 5)];
        ++all;
      }
    std::map<int, double> out;
    for (const auto& [bin, count] : n)
      if (count > all / 50) out[bin] = static_cast<double>(count) / all;
    return out;
  }
  static double Largest(const std::map<int, double>& colours) {
    double most = 0;
    for (const auto& [bin, share] : colours) most = std::max(most, share);
    return most;
  }
  static constexpr const char* kLogin = "tap 1.0 540 620\n";
  // The basket hangs 280 below the balloon, whose path runs at 600 over the screen's middle from
  // 600 left of it to 600 right in 30 s: halfway, 15 s in, it passes the middle.
  static constexpr std::pair<float, float> kBasketHalfway{540, 1520};
  static constexpr std::pair<float, float> kBuy{540, 980};
};

TEST_F(BalloonPlay, ABalloonFliesWhenDueItsBasketOpensTheOfferAndBuyingPaysOnceIntoTheSave) {
  Prepare();
  ASSERT_TRUE(PlayBoard(kLogin, 60 * 26));
  const Flight flight = FirstFlight();
  ASSERT_GE(flight.at, 20.0) << "no balloon before the remote 20 s\n" << Log();
  EXPECT_LT(flight.at, 26.0);
  EXPECT_NE(flight.task, 0);
  const auto served = SavedRecord("HotAirBalloonAppearedTaskId");
  EXPECT_EQ(served["values"], nlohmann::json::array({flight.task}));
  EXPECT_EQ(ErrorLines(), "");

  // The same run again, now with a tap on the basket halfway and on the offer's buy button.
  Restore();
  const std::string before = Pending();
  const double tap = flight.at + 15;
  ASSERT_TRUE(PlayBoard(kLogin + Tap(tap, kBasketHalfway) + Tap(tap + 1.5, kBuy) + Tap(tap + 2.5, kBuy),
                        static_cast<int>((tap + 5) * 60)));
  EXPECT_EQ(FirstFlight().at, flight.at) << "the run repeats itself";
  EXPECT_EQ(Count(Log(), "Hot-air balloon: the offer pays"), 1) << Log();
  EXPECT_EQ(Saved("TotalHotAirBalloon"), "1");
  const int diamonds = std::stoi(Saved("UserDiamond"));
  EXPECT_LT(diamonds, 500) << "the items cost diamonds";
  EXPECT_GT(diamonds, 0);
  EXPECT_EQ(Pending(), before.empty() ? flight.items : before + ", " + flight.items)
      << "the balloon's items wait on the board";
  EXPECT_EQ(ErrorLines(), "");
}

// The balloon is drawn as a balloon: an envelope in stripes with the board showing round it, small
// balloons and a basket, not flat rectangles; its offer's price shows the diamond beside it and
// the advert button its mark.
TEST_F(BalloonPlay, TheBalloonAndItsOfferArePicturesNotFlatRectangles) {
  Prepare();
  ASSERT_TRUE(PlayBoard(kLogin, 60 * 26));
  const Flight flight = FirstFlight();
  ASSERT_GE(flight.at, 20.0) << Log();
  Restore();
  const double tap = flight.at + 15;
  ASSERT_TRUE(Play(kLogin + Tap(tap, kBasketHalfway), static_cast<int>((tap + 3) * 60),
                   "--skip-intro --enter-board --sample-frames 30 --sample-dir " + (dir_ / "samples").string()));
  EXPECT_EQ(ErrorLines(), "");
  // Halfway the balloon's middle passes 600 over the screen's: its envelope 90 under that, its
  // small balloons 40 over it, its basket 280 under it.
  const auto flying = FrameAt(tap - 0.5);
  ASSERT_GT(flying.width, 0) << "the sampler wrote the frame";
  const auto envelope = Colours(flying, {540, 1710}, {200, 220});
  EXPECT_GE(envelope.size(), 4u) << "the envelope is a picture in several colours";
  EXPECT_LT(Largest(envelope), 0.6) << "not one flat colour";
  // Its corners are the board under it: the envelope is round.
  const auto corner = Colours(flying, {440, 1600}, {16, 16});
  const auto middle = Colours(flying, {540, 1710}, {16, 16});
  EXPECT_NE(corner, middle) << "the board shows by the envelope's side";
  EXPECT_GE(Colours(flying, {540, 1520}, {160, 110}).size(), 3u) << "the basket is a picture";
  EXPECT_GE(Colours(flying, {450, 1840}, {60, 80}).size(), 3u) << "a small balloon is a picture";

  // The offer, a second and a half after the tap: the buy button's icon beside the price.
  const auto offer = FrameAt(tap + 1.5);
  ASSERT_GT(offer.width, 0);
  const auto icon = Colours(offer, {460, 980}, {64, 64});
  EXPECT_GE(icon.size(), 4u) << "the price's icon is the diamond, not a blue square";
  EXPECT_LT(Largest(icon), 0.7);
  EXPECT_GE(Colours(offer, {420, 820}, {70, 70}).size(), 4u) << "the advert button shows the advert mark";
  bool cost = false;
  for (const auto& t : SampledTexts(dir_ / "samples"))
    if (t.frame >= (tap + 1) * 60 && std::abs(t.x + t.width / 2 - 580) < 40 &&
        std::abs(t.y + t.height / 2 - 980) < 30 && std::regex_match(t.text, std::regex("[0-9]+")))
      cost = true;
  EXPECT_TRUE(cost) << "the price stands beside the diamond";
}

TEST_F(BalloonPlay, WithTooFewDiamondsTheOfferPaysNothingAndSpendsNothing) {
  Prepare(0);
  ASSERT_TRUE(PlayBoard(kLogin, 60 * 26));
  const Flight flight = FirstFlight();
  ASSERT_GE(flight.at, 20.0) << Log();
  Restore();
  const std::string before = Pending();
  const double tap = flight.at + 15;
  ASSERT_TRUE(PlayBoard(kLogin + Tap(tap, kBasketHalfway) + Tap(tap + 1.5, kBuy), static_cast<int>((tap + 4) * 60)));
  EXPECT_EQ(Count(Log(), "Hot-air balloon: the offer opens"), 1) << Log();
  EXPECT_EQ(Count(Log(), "Hot-air balloon: the offer pays"), 0);
  EXPECT_EQ(Saved("UserDiamond"), "0");
  EXPECT_EQ(Saved("TotalHotAirBalloon"), "");
  EXPECT_EQ(Pending(), before);
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(BalloonPlay, ThreePopsBringTheBalloonDownAndOpenItsOffer) {
  Prepare();
  ASSERT_TRUE(PlayBoard(kLogin, 60 * 26));
  const Flight flight = FirstFlight();
  ASSERT_GE(flight.at, 20.0) << Log();
  Restore();
  // A third of the way across, 200 left of the middle; the pops slow it, so the taps follow slowly.
  const double t = flight.at + 10;
  const std::string twoPops = Tap(t, {350, 1700}) + Tap(t + 1, {360, 1700});
  ASSERT_TRUE(PlayBoard(kLogin + twoPops, static_cast<int>((t + 4) * 60)));
  EXPECT_EQ(Count(Log(), "Hot-air balloon: the offer opens"), 0) << "two pops only slow it";
  Restore();
  ASSERT_TRUE(PlayBoard(kLogin + twoPops + Tap(t + 2, {370, 1700}), static_cast<int>((t + 4) * 60)));
  EXPECT_EQ(Count(Log(), "Hot-air balloon: the offer opens with"), 1) << Log();
  EXPECT_EQ(Saved("TotalHotAirBalloon"), "") << "nothing is taken yet";
  EXPECT_EQ(ErrorLines(), "");
}

// The back key closes the offer, which then pays nothing, and writes no reminder to override it
// (the developer's log open).
TEST_F(BalloonPlay, TheBackKeyClosesTheOfferWithoutAReminder) {
  std::ofstream(dir_ / "data" / "prefs.json") << R"({"DevelopMode": 1})";
  Prepare();
  ASSERT_TRUE(PlayBoard(kLogin, 60 * 26));
  const Flight flight = FirstFlight();
  ASSERT_GE(flight.at, 20.0) << Log();
  Restore();
  const double tap = flight.at + 15;
  ASSERT_TRUE(
      PlayBoard(kLogin + Tap(tap, kBasketHalfway) + "back " + std::to_string(tap + 1.5) + "\n" + Tap(tap + 2.5, kBuy),
                static_cast<int>((tap + 4) * 60)));
  EXPECT_EQ(Count(Log(), "Hot-air balloon: the offer opens"), 1) << Log();
  EXPECT_EQ(Count(Log(), "Hot-air balloon: the offer pays"), 0) << "closed before the buy button's tap";
  EXPECT_EQ(Saved("UserDiamond"), "500");
  EXPECT_EQ(Count(Log(), "Please overide OnBackKey()"), 0) << Log();
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
