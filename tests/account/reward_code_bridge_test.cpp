// A reward code's content is read as its fixed shape: embedded type names are not read, a reward
// type the game lacks or a content that does not read is refused with an error line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/reward_code_bridge.h"
#include "engine/log.h"

namespace {

TEST(RewardCodeContent, TheFixedShapeIsReadAndEverythingElseIsRefused) {
  std::vector<std::string> errors;
  engine::Log::SetSink([&](engine::LogLevel l, std::string_view t) {
    if (l == engine::LogLevel::Error) errors.emplace_back(t);
  });
  struct Case {
    const char* content;
    bool reads;
  };
  const Case cases[] = {
      {R"({"bp": true})", true},
      {R"({"rewards": {"mergeRewards": [{"type": 1, "count": 50}, {"type": 4, "mergeId": 1203}], "iconId": -1}})",
       true},
      // An authoring tool's type names are not read.
      {R"({"$type": "RewardContent", "rewards": {"$type": "MergeRewards", "mergeRewards": [{"$type": "X", "type": 5, "count": 3}]}})",
       true},
      {R"({"rewards": {"mergeRewards": [{"type": 8, "count": 1}]}})", false},
      {R"({"rewards": {"mergeRewards": [{"type": "Coin", "count": 1}]}})", false},
      {"not json", false},
      {"[1, 2]", false},
  };
  for (const Case& c : cases) {
    errors.clear();
    const auto read = lk::RewardCodeContent::Read(c.content);
    EXPECT_EQ(read.has_value(), c.reads) << c.content;
    EXPECT_EQ(errors.empty(), c.reads) << c.content;
  }
  const auto read = lk::RewardCodeContent::Read(cases[1].content);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->rewards.mergeRewards.size(), 2u);
  EXPECT_EQ(read->rewards.mergeRewards[0]->type, lk::MergeReward::RewardType::Diamond);
  EXPECT_EQ(read->rewards.mergeRewards[0]->count, 50);
  EXPECT_EQ(read->rewards.iconId, -1);
  engine::Log::SetSink({});
}

}  // namespace
