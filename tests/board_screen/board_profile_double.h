// A player profile for the board rules in the board screen tests: level, coins, diamonds and free
// skip chances kept in fields.
#pragma once
#include <string>
#include <string_view>

#include "board/main_road_seams.h"

namespace lk::test {

// Tests set the fields to prepare a player and read them back after the board rules have run.
// Coins, diamonds and free chances follow the calls; stars and experience are dropped, so Star
// stays 0 even after AddStar.
class BoardProfileDouble : public IBoardProfile {
 public:
  int32_t level = 1, coins = 0, diamonds = 0, freeChances = 0;
  int32_t MergeLevel() override { return level; }
  int32_t Star() override { return 0; }
  bool FinishMainChapter() override { return false; }
  void AddCoin(int32_t count, std::string_view, bool) override { coins += count; }
  void AddMoney(int32_t count, std::string_view) override { diamonds += count; }
  void AddStar(int32_t, std::string_view, bool) override {}
  void AddMergeExp(int32_t, std::string_view, bool) override {}
  // Spending is all or nothing: with 5 diamonds a price of 6 returns false and leaves 5, while a
  // price of 5 returns true and leaves 0. UseCoin works the same way on coins.
  bool UseDiamond(int32_t count, std::string_view) override {
    if (count > diamonds) return false;
    diamonds -= count;
    return true;
  }
  void RefreshUseDiamond(int32_t) override {}
  bool UseCoin(int32_t count, std::string_view) override {
    if (count > coins) return false;
    coins -= count;
    return true;
  }
  void RefreshUseCoin(int32_t) override {}
  int32_t FreeCDChance() override { return freeChances; }
  void SetFreeCDChance(int32_t value) override { freeChances = value; }
  bool UsedInfiniteHeart() override { return false; }
  double TotalPurchase() override { return 0; }
  void SetPurchaseSource(std::string_view) override {}
};

}  // namespace lk::test
