/*
 * Feeds fixed tables of inputs to the static helpers of ChangeNamePanel and UIMergeRace and
 * compares what they return with the expected key, clip or emoji. No window is built and the tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "competition/change_name_panel.h"
#include "competition/ui_merge_race.h"

namespace {

using lk::ChangeNamePanel;
using lk::UIMergeRace;

struct NameCase {
  std::string name;
  const char* refusal;
};

TEST(RaceNameTest, LengthsCountUtf16UnitsAndUserOrBlankIsIllegal) {
  // Blank names expect the illegal key whatever their length: the empty one is not reported as too
  // short, and three spaces are not accepted as three units.
  const NameCase cases[] = {
      {"ab", "UI_Name_TooShort"},
      {"abc", ""},
      {std::string(20, 'a'), ""},
      {std::string(21, 'a'), "UI_Name_TooLong"},
      {"a b", ""},  // white space counts
      {"Жук", ""},  // three letters, six bytes
      {"😀a", ""},   // a surrogate pair is two units
      {"😀", "UI_Name_TooShort"},
      {std::string(10, 'x') + "😀😀😀😀😀", ""},                 // 20 units
      {std::string(11, 'x') + "😀😀😀😀😀", "UI_Name_TooLong"},  // 21 units
      {"   ", "UI_Name_Illegal"},
      {"", "UI_Name_Illegal"},
      {"myUsErname", "UI_Name_Illegal"},
      {"user", "UI_Name_Illegal"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeNamePanel::CheckName(c.name), c.refusal) << c.name;
  // 18 letters plus a two-unit pair make exactly 20, the longest name accepted.
  EXPECT_EQ(ChangeNamePanel::CheckName(std::string(18, 'x') + "😀"), "");
}

TEST(RaceNameTest, HeadChoicesMapToTheRaceHeads) {
  EXPECT_EQ(ChangeNamePanel::HeadOf(0), "portrait1");
  EXPECT_EQ(ChangeNamePanel::HeadOf(43), "portrait44");
}

struct EmojiCase {
  int rank, rewardRank, passRank;
  const char* emoji;
  int rewardRankAfter;
};

TEST(RaceBoardTest, ReactionsByPlaceAndOvertake) {
  const EmojiCase cases[] = {
      {5, 0, 0, "emoji_sad", 0},   {5, 1, 4, "emoji_sad", 1}, {2, 1, 0, "emoji_bang", 1},
      {4, 3, 0, "emoji_bang", 5},  {4, 5, 0, "", 5},          {3, 0, 3, "emoji_deyi", 0},
      {4, 0, 3, "emoji_angry", 0}, {1, 0, 3, "", 0},          {2, 0, 0, "", 0},
  };
  for (const auto& c : cases) {
    // EmojiFor takes the reward rank by reference and may rewrite it, so each case passes a copy.
    // At rank 4 with reward rank 3 it returns the bang and leaves 5; the next row shows that 5 at
    // rank 4 gives no second bang.
    int reward = c.rewardRank;
    EXPECT_EQ(UIMergeRace::EmojiFor(c.rank, reward, c.passRank, true), c.emoji) << c.rank << " " << c.rewardRank;
    EXPECT_EQ(reward, c.rewardRankAfter);
  }
  int reward = 3;
  EXPECT_EQ(UIMergeRace::EmojiFor(5, reward, 0, false), "") << "a waiting room shows no reactions";
}

TEST(RaceBoardTest, BoxClipsAndTitles) {
  EXPECT_EQ(UIMergeRace::BoxClip(0, 2), "AniUIMergeRace_box_Idle_2");
  EXPECT_EQ(UIMergeRace::BoxClip(1, 2), "AniUIMergeRace_box_Open_2");
  EXPECT_EQ(UIMergeRace::TitleKey(true, 0), "UI_MergeRaceTitle_1");
  EXPECT_EQ(UIMergeRace::TitleKey(true, 1), "UI_MergeRaceTitle_2");
  EXPECT_EQ(UIMergeRace::TitleKey(true, 7), "UI_MergeRaceTitle_3");
  EXPECT_EQ(UIMergeRace::TitleKey(false, 7), "UI_MergeRaceTitle_1");
}

}  // namespace
