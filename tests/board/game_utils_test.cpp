// Board utilities: geometry of the board in play, names, group tests, the remaining-time text
// and the developer wipe.
#include "board/game_utils.h"

#include "engine/bundle_cache.h"
#include "merge_logic_fixture.h"

namespace lk {
namespace {

using test::EngineTest;

// The coordinates carry the board number in their thousands, so an answer taken from the wrong
// board shows up as a wrong value. For a board with enum value 1, GetXPos(2) gives 1002 and
// GetYPos(2) gives 1002.5; the extra half tells Y from X.
struct FakeSideBoards : IBoardSideBoards {
  int32_t flow = -1;
  bool sub = false, mini = false;
  int32_t TimeMergeFlow() override { return flow; }
  bool SubGamePlaying() override { return sub; }
  bool MiniGamePlaying() override { return mini; }
  float GetXPos(Board b, float x) override { return static_cast<float>(b) * 1000 + x; }
  float GetYPos(Board b, float y) override { return static_cast<float>(b) * 1000 + y + 0.5f; }
  // The 1 added to the board number and the fixed 7 keep this offset apart from the zero vector
  // that stands for no board in play, even for a board with enum value 0.
  engine::Vector3 GameAreaOffset(Board b) override { return {static_cast<float>(b) + 1, 7, 0}; }
};

// Records account calls in order and holds the two callbacks of the server clear until a test runs
// one. The wait for the server thus lasts as long as the test wants, and the test picks the
// outcome.
struct FakeAccount : IBoardAccount {
  bool login = true;
  std::vector<std::string> calls;
  std::function<void()> onSuccess, onFailure;
  bool IsLoginSuccess() override { return login; }
  std::string Account() override { return "acc1"; }
  void ClearServerData(const std::string& a, std::function<void()> s, std::function<void()> f) override {
    calls.push_back("Clear1 " + a);
    onSuccess = std::move(s);
    onFailure = std::move(f);
  }
  void RankingDebugRemoveUser() override { calls.push_back("RankingDebugRemoveUser"); }
};

class GameUtilsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Seam<IBoardSideBoards>::Replace(&side);
    Seam<IBoardAccount>::Replace(&account);
  }
  // Runs the timers as the frame loop would, for `seconds`.
  void RunTimers(float seconds) {
    // Small steps let a timer fire close to its due time: a call with 0.3 advances three tenths,
    // and a following 0.4 brings the total to 0.7.
    for (float t = 0; t < seconds; t += 0.1f) {
      Timer::AdvanceClocks(0.1f);
      Timer::Update();
    }
  }
  FakeSideBoards side;
  FakeAccount account;
};

// With flow at -1 and both flags false, no side board claims to be in play, so the zeros come from
// the fallback. Building the main board's logic must not change that until its game has started.
TEST_F(GameUtilsTest, NoBoardInPlayAnswersZero) {
  EXPECT_EQ(GameUtils::GetXPos(3), 0);
  EXPECT_EQ(GameUtils::GetYPos(3), 0);
  EXPECT_EQ(GameUtils::AreaOffset(), engine::Vector3());
  Make();  // constructed, not playing
  EXPECT_EQ(GameUtils::GetXPos(3), 0);
  EXPECT_EQ(GameUtils::AreaOffset(), engine::Vector3());
}

TEST_F(GameUtilsTest, TheBoardInPlayAnswersAllThree) {
  using B = IBoardSideBoards::Board;
  struct Case {
    const char* name;
    int flow;
    bool sub, mini;
    // An empty value means that no board should answer, and the loop then expects zeros.
    std::optional<B> board;
  };
  // Flow values 1 and 3 select the timed board and 2 does not. The sub-game and dance party cases
  // set flow to -1 so that the timed board cannot answer in their place.
  for (const Case& c : std::vector<Case>{{"timed playing", 1, false, false, B::TimeMerge},
                                         {"timed waiting for an action", 3, false, false, B::TimeMerge},
                                         {"timed paused", 2, false, false, std::nullopt},
                                         {"sub-game", -1, true, false, B::SubGame},
                                         {"dance party", -1, false, true, B::MiniGame}}) {
    side.flow = c.flow;
    side.sub = c.sub;
    side.mini = c.mini;
    if (c.board) {
      // The expected values are asked of the fake with the expected board, so these checks are
      // about which board was chosen and not about real coordinates.
      EXPECT_EQ(GameUtils::GetXPos(2), side.GetXPos(*c.board, 2)) << c.name;
      EXPECT_EQ(GameUtils::GetYPos(2), side.GetYPos(*c.board, 2)) << c.name;
      EXPECT_EQ(GameUtils::AreaOffset(), side.GameAreaOffset(*c.board)) << c.name;
      // GetAreaPos turns the sign of y round: where GetYPos gives 1002.5, the position holds
      // -1002.5.
      EXPECT_EQ(GameUtils::GetAreaPos(2, 2).y, -side.GetYPos(*c.board, 2)) << c.name;
    } else {
      EXPECT_EQ(GameUtils::GetXPos(2), 0) << c.name;
      EXPECT_EQ(GameUtils::GetYPos(2), 0) << c.name;
      EXPECT_EQ(GameUtils::AreaOffset(), engine::Vector3()) << c.name;
    }
  }
  // The mini flag is still true from the last case. Together with flow 1, two side boards now
  // claim to be in play while the main board starts, and the main board's own numbers must win.
  side.flow = 1;
  MakePlaying();  // the main board comes first
  EXPECT_EQ(GameUtils::GetXPos(0), -405);
  EXPECT_EQ(GameUtils::GetYPos(8), 540);
  EXPECT_EQ(GameUtils::AreaOffset(), MergeLogic::GameAreaOffset);
}

TEST_F(GameUtilsTest, TimeSpanText) {
  using engine::TimeSpan;
  // The text keeps the two largest units and drops the rest, so 1 day 3 h 20 min reads "1d 3h".
  // From an hour up the minutes have no leading zero (2 h 7 min 30 s gives "2h 7m"), while below
  // an hour both parts are padded to two digits.
  struct Case {
    TimeSpan span;
    const char* text;
  };
  // A negative span and a zero span differ: the first gives the three-part "00:00:00", the second
  // the ordinary minutes and seconds "00:00".
  for (const Case& c : std::vector<Case>{{TimeSpan(1, 3, 20, 0), "1d 3h"},
                                         {TimeSpan(0, 59, 5), "59:05"},
                                         {TimeSpan(0, 0, 7), "00:07"},
                                         {TimeSpan(2, 7, 30), "2h 7m"},
                                         {TimeSpan(-1), "00:00:00"},
                                         {TimeSpan(0), "00:00"}}) {
    EXPECT_EQ(GameUtils::GetTimeSpanStr(c.span), c.text);
  }
}

TEST_F(GameUtilsTest, NamesAndGroupTests) {
  using SG = SubGameManager::SubGame;
  EXPECT_EQ(GameUtils::GetExplodeSound(30, 0), "");
  EXPECT_EQ(GameUtils::GetExplodeSound(35, 9), "sound_chestbreak");
  EXPECT_EQ(GameUtils::GetExplodeSound(56, 0), "sound_pinatabreak");
  EXPECT_EQ(GameUtils::GetBlockPrefabString(50, 3), "InfiniteEnergyPrefab");
  EXPECT_EQ(GameUtils::GetBlockPrefabString(50, 2), "");
  EXPECT_EQ(GameUtils::GetSpecialItemClickAgile(31, 0), "Scissors_Click");
  // The number in the icon name is not simply the argument: 1 gives 0 for JewelMiner, 3 gives 1
  // for MasterBuilder, and DanceParty keeps its 2.
  EXPECT_EQ(GameUtils::GetSubGameLockIcon(SG::JewelMiner, 1), "jewelminer_lock_0");
  EXPECT_EQ(GameUtils::GetSubGameLockIcon(SG::MasterBuilder, 3), "masterbuilder_lock_1");
  EXPECT_EQ(GameUtils::GetSubGameLockIcon(SG::DanceParty, 2), "grid_lock_2");
  EXPECT_EQ(GameUtils::GetGridBgIcon(SG::Max, true), "");
  EXPECT_EQ(GameUtils::GetGridBgIcon(SG::DanceParty, false), "game_qipan02");
  EXPECT_EQ(GameUtils::GetSubGameUnlockGridEffect(SG::MasterBuilder, 1), "Effect_SpiderWeb");
  EXPECT_EQ(GameUtils::GetSubGameUnlockGridEffect(SG::JewelMiner, 1), "");
  EXPECT_EQ(GameUtils::GetUnlockGridSound(SG::JewelMiner, 2), "sound_clodbreak");
  EXPECT_EQ(GameUtils::GetUnlockGridSound(SG::DanceParty, 2), "");
  // This test takes a full item id, group times 100 plus level, so 5300 is group 53 at level 0.
  // The two group tests below take the bare group number instead.
  EXPECT_TRUE(GameUtils::IsForceAddMergeItem(5300));
  EXPECT_TRUE(GameUtils::IsForceAddMergeItem(5900));
  EXPECT_FALSE(GameUtils::IsForceAddMergeItem(5400));
  EXPECT_FALSE(GameUtils::CanCopyCamItem(26));
  EXPECT_FALSE(GameUtils::CanCopyCamItem(3));   // a chain's base generator
  EXPECT_FALSE(GameUtils::CanCopyCamItem(57));  // a special generator
  EXPECT_TRUE(GameUtils::CanCopyCamItem(1));
  for (int g : {1, 4, 7, 10}) EXPECT_TRUE(GameUtils::IsBaseContainerMainItem(g));
  EXPECT_FALSE(GameUtils::IsBaseContainerMainItem(2));
  EXPECT_EQ(GameUtils::GetAreaOffset(SG::JewelMiner), engine::Vector3(0, -70, 0));
  EXPECT_EQ(GameUtils::GetAreaOffset(SG::MasterBuilder), engine::Vector3(-65, 65, 0));
  // The fringe moves MasterBuilder's y from 65 to 0, not to 65 - 40 = 25, so its size is not just
  // subtracted. The unadapted offsets have to be checked before this call.
  ScreenAdaption::Instance().SetFringeSize(40);
  EXPECT_EQ(GameUtils::GetAreaOffset(SG::MasterBuilder), engine::Vector3(-65, 0, 0));
  EXPECT_EQ(GameUtils::GetAreaOffset(SG::Max), engine::Vector3());
}

TEST_F(GameUtilsTest, DirectionBetweenCells) {
  using D = TDirection;
  struct Case {
    Position to;
    D dir;
  };
  // Rows grow downwards: from (3, 4), the cell (3, 6) lies below and (3, 1) above. A straight
  // direction holds at any of the distances tried, from two to three cells.
  const Position from(3, 4);
  // The last case is the start cell itself. It has no direction, yet it gets LeftUp, the same
  // answer as the real neighbour (2, 3).
  for (const Case& c : std::vector<Case>{{{3, 6}, D::EDir_Down},
                                         {{3, 1}, D::EDir_Up},
                                         {{5, 4}, D::EDir_Right},
                                         {{0, 4}, D::EDir_Left},
                                         {{4, 5}, D::EDir_RightDown},
                                         {{4, 3}, D::EDir_RightUp},
                                         {{2, 5}, D::EDir_LeftDown},
                                         {{2, 3}, D::EDir_LeftUp},
                                         {{3, 4}, D::EDir_LeftUp}}) {
    EXPECT_EQ(GameUtils::GetDirFromPos(from, c.to), c.dir) << c.to.ToString();
  }
}

TEST_F(GameUtilsTest, LocalWipeAsksFirstAndCancelDeletesNothing) {
  // Progress lives in two stores, DB and the engine's Prefs. One key in each lets the wipe tests
  // see both.
  DB::SetInt("UserCoin", 5);
  engine::Prefs::Get().SetInt("Keep", 1);
  // Without a login ClearUserData takes the local path, which involves no server clear.
  account.login = false;
  GameUtils::ClearUserData();
  EXPECT_EQ(shell.boxTitle, "Delete Alert");
  EXPECT_EQ(shell.boxText, "Do you want to delete all data?");
  EXPECT_FALSE(GlobalVars::IsClearingData);  // saving goes on until the wipe is confirmed
  // The cancel button may come without a handler, since closing the box is all it has to do.
  if (shell.boxLeft) shell.boxLeft();
  // A second is longer than the half-second quit delay, so a wipe put off to a timer would show in
  // the checks below.
  RunTimers(1);
  EXPECT_EQ(DB::GetInt("UserCoin"), 5);
  EXPECT_EQ(engine::Prefs::Get().GetInt("Keep"), 1);
  EXPECT_FALSE(GlobalVars::IsClearingData);
  EXPECT_TRUE(shell.tips.empty());
}

TEST_F(GameUtilsTest, ConfirmedLocalWipeDeletesToastsAndQuitsHalfASecondLater) {
  DB::SetInt("UserCoin", 5);
  engine::Prefs::Get().SetInt("Keep", 1);
  GameUtils::ClearLocalData();
  ASSERT_TRUE(shell.boxRight);
  // The right button confirms. The flag, both deletions and the toast take effect within this
  // call; the quit alone waits for a timer.
  shell.boxRight();
  EXPECT_TRUE(GlobalVars::IsClearingData);
  EXPECT_FALSE(DB::HasKey("UserCoin"));
  EXPECT_FALSE(engine::Prefs::Get().HasKey("Keep"));
  EXPECT_EQ(shell.tips, (std::vector<std::string>{"Delete Data Success!@2"}));
  // The two runs stand on either side of the half second, at 0.3 and 0.7, so the tenth-of-a-second
  // steps cannot decide the result.
  RunTimers(0.3f);
  EXPECT_EQ(shell.quits, 0);
  RunTimers(0.4f);
  EXPECT_EQ(shell.quits, 1);
}

TEST_F(GameUtilsTest, CloudWipeClearsTheServerFirstAndAFailureLeavesSavingOn) {
  DB::SetInt("UserCoin", 5);
  GameUtils::ClearUserData();
  EXPECT_FALSE(GlobalVars::IsClearingData);
  ASSERT_TRUE(shell.boxRight);
  // Confirming while logged in sends just the server request. Local data and the saving flag stay
  // as they are until the server has answered.
  shell.boxRight();
  EXPECT_EQ(account.calls, (std::vector<std::string>{"Clear1 acc1"}));
  ASSERT_TRUE(account.onFailure);
  account.onFailure();
  EXPECT_FALSE(GlobalVars::IsClearingData);
  EXPECT_EQ(DB::GetInt("UserCoin"), 5);

  // The lists are compared whole, so the entry of the failed round has to go first. The second
  // ClearUserData call sets up a new box to confirm.
  account.calls.clear();
  GameUtils::ClearUserData();
  shell.boxRight();
  // The success callback does the rest. The ranking removal belongs to it, because the first
  // confirmation recorded the account clear alone.
  account.onSuccess();
  // The cloud copy and the race records went with the account, before its server clear.
  EXPECT_EQ(account.calls, (std::vector<std::string>{"Clear1 acc1", "RankingDebugRemoveUser"}));
  EXPECT_TRUE(GlobalVars::IsClearingData);
  EXPECT_FALSE(DB::HasKey("UserCoin"));
  // One toast after two rounds also shows that the failed round announced no success.
  EXPECT_EQ(shell.tips, (std::vector<std::string>{"Delete Data Success!@2"}));
  RunTimers(0.7f);
  EXPECT_EQ(shell.quits, 1);
}

}  // namespace
}  // namespace lk
