// The name rules of the name-and-head panel: lengths in UTF-16 units, blank names and any name
// holding "USER" refused.
#include <gtest/gtest.h>

#include "competition/ranking_name_panel.h"

namespace {

using lk::PlayerNameCheck;

TEST(RankingName, NamesAreCheckedByLengthInUtf16UnitsAndByWord) {
  const struct {
    std::string name;
    PlayerNameCheck expected;
  } cases[] = {
      {"ab", PlayerNameCheck::TooShort},
      {"abc", PlayerNameCheck::Ok},
      {std::string(20, 'a'), PlayerNameCheck::Ok},
      {std::string(21, 'a'), PlayerNameCheck::TooLong},
      {"\xC3\xA9\xC3\xA9", PlayerNameCheck::TooShort},  // two units in four bytes
      {"\xF0\x9F\x8C\xB8"
       "a",
       PlayerNameCheck::Ok},  // a flower (two units) and a letter
      {std::string(10, 'a') + std::string("\xE6\x98\x9F") + std::string(9, 'b'), PlayerNameCheck::Ok},  // 20 units
      {"", PlayerNameCheck::Illegal},
      {"   ", PlayerNameCheck::Illegal},
      {"User001", PlayerNameCheck::Illegal},
      {"myuserName", PlayerNameCheck::Illegal},
      {"uSeR", PlayerNameCheck::Illegal},
      {"Us er", PlayerNameCheck::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lk::CheckPlayerName(c.name), c.expected);
  }
  EXPECT_EQ(lk::PlayerNameTipKey(PlayerNameCheck::Illegal), "UI_Name_Illegal");
  EXPECT_EQ(lk::PlayerNameTipKey(PlayerNameCheck::TooShort), "UI_Name_TooShort");
  EXPECT_EQ(lk::PlayerNameTipKey(PlayerNameCheck::TooLong), "UI_Name_TooLong");
  EXPECT_EQ(lk::PlayerNameTipKey(PlayerNameCheck::Ok), "");
}

}  // namespace
