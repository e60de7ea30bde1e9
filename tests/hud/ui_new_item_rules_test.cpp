// The reward popup's layout rules: rows per cell count, cell order and titles.
#include <gtest/gtest.h>

#include "hud/ui_new_item.h"

namespace {

using lk::UINewItem;
using RT = lk::MergeReward::RewardType;

// In these cases no row is wider than five, rows differ by at most one cell, and the longer rows
// come first: 13 cells in three rows are 4 each with one left over, which makes 5, 4, 4. Zero
// cells give no rows at all.
TEST(UINewItemRules, RowSplits) {
  struct Case {
    int n;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {1, {1}},
      {4, {4}},
      {5, {3, 2}},
      {7, {4, 3}},
      {9, {3, 3, 3}},
      {10, {4, 3, 3}},
      {12, {4, 4, 4}},
      {13, {5, 4, 4}},
      {16, {4, 4, 4, 4}},
      {20, {5, 5, 5, 5}},
      {24, {5, 5, 5, 5, 4}},
      {25, {5, 5, 5, 5, 5}},
      {0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(UINewItem::SplitRows(c.n), c.rows) << c.n;
}

// Item 1203 is listed twice with 501 in between. The two merge into one cell of count 2, which
// keeps the place of the first one, ahead of 501.
TEST(UINewItemRules, CellOrderIsCurrenciesThenItemsByFirstAppearance) {
  UINewItem::RewardData d;
  d.coins = 50;
  d.diamonds = 10;
  d.exp = 20;
  d.star = 2;
  d.heart = 5;
  d.items = {1203, 501, 1203};
  auto cells = UINewItem::BuildCells(d);
  ASSERT_EQ(cells.size(), 7u);
  const RT order[] = {RT::Exp, RT::Heart, RT::Coin, RT::Diamond, RT::Star, RT::MergeItem, RT::MergeItem};
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].rewardType, order[i]) << i;
  EXPECT_EQ(cells[5].mergeId, 1203);
  EXPECT_EQ(cells[5].count, 2);
  EXPECT_EQ(cells[6].mergeId, 501);
  EXPECT_EQ(cells[6].count, 1);

  // Amounts left unset make no cell, and the remaining currencies keep their relative order.
  UINewItem::RewardData few;
  few.coins = 50;
  few.diamonds = 10;
  few.exp = 20;
  cells = UINewItem::BuildCells(few);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].rewardType, RT::Exp);
  EXPECT_EQ(cells[1].rewardType, RT::Coin);
  EXPECT_EQ(cells[2].rewardType, RT::Diamond);
}

TEST(UINewItemRules, TitleSprites) {
  EXPECT_STREQ(UINewItem::TitleSprite(UINewItem::ETitle::Default), "c_congratulations");
  EXPECT_STREQ(UINewItem::TitleSprite(UINewItem::ETitle::Reward), "c_reward");
  EXPECT_STREQ(UINewItem::TitleSprite(UINewItem::ETitle::VipPrivilege), "c_vipprivilege");
}

}  // namespace
