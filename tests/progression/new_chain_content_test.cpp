/*
 * Runs NewChainManager on the shipped ChainSettingData.json instead of hand-made trees. One text
 * feeds both ChainSettingData::Instance and the ChainSettingText hook. A manager then goes through
 * a level-up, a save and a rebuild, with the DB string carrying the record between its two lives.
 */
#include <fstream>
#include <sstream>

#include "framework/db.h"
#include "progression/chains/new_chain_manager.h"
#include "progression_fixture.h"

namespace lk::test {
namespace {

using State = NewChainManager::UserChainState;

// The shipped chain record: a level-up into a threshold moves the chain, and the record comes
// back unchanged after a restart.
TEST_F(ProgressionTest, SampleChainsFollowALevelUpAndSurviveARestart) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/ChainSettingData.json");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  ChainSettingData::Instance = KsJson::FromEngineJson<ChainSettingData>(text);
  ASSERT_TRUE(ChainSettingData::Instance && ChainSettingData::Instance->isNewRule);
  NewChainManager::ChainSettingText = [text] { return std::optional<std::string>(text); };
  LocalUser::Current->MergeLevel = 2;
  auto chains = std::make_unique<NewChainManager>();
  ASSERT_NE(chains->FindChain(0), nullptr);
  EXPECT_EQ(chains->FindChain(0)->state, State::Upgrade);
  chains->OnLevelUp(false);  // 2 -> 3 reaches the first chain's activeLevel
  EXPECT_EQ(chains->FindChain(0)->state, State::Active);
  // Handing out a later task also advances curTaskIndex, so the string saved below holds more than
  // a new record's values.
  EXPECT_NE(chains->GetLaterTaskItem(), nullptr);
  chains->OnUpdate();
  const std::string saved = DB::GetString(NewChainManager::DATA_STRING);
  // The old manager must go first: one built while another is registered neither registers nor
  // loads.
  chains.reset();
  LocalUser::Current->MergeLevel = 3;
  chains = std::make_unique<NewChainManager>();
  EXPECT_EQ(chains->FindChain(0)->state, State::Active);
  chains->SaveData();
  chains->OnUpdate();
  EXPECT_EQ(DB::GetString(NewChainManager::DATA_STRING), saved);
  chains.reset();
  NewChainManager::ChainSettingText = nullptr;
}

}  // namespace
}  // namespace lk::test
