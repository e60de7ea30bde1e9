// The profile record: loading with its defaults and repairs, the save routine and the autosave.
#include "engine/prefs.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using SP = lk::LocalUser::SaveParticipant;

// With no balance in the save, each default is granted as if it had been earned, so the lifetime
// totals and the analytics events appear along with the balance. Setting the balances directly
// would leave the totals at zero.
TEST_F(ShellTest, AFreshInstallGrantsTheStartingBalancesThroughTheAddPath) {
  User().LoadUserDatas();
  EXPECT_EQ(User().Coins, 100);
  EXPECT_EQ(User().Diamond, 20);
  EXPECT_EQ(User().Star, 3);
  EXPECT_EQ(User().MergeLevel, 1);
  auto w = Written();
  EXPECT_EQ(w["UserCoin"], "100");
  EXPECT_EQ(w["UserDiamond"], "20");
  EXPECT_EQ(w["UserStar"], "3");
  EXPECT_EQ(w["TotalGetCoins"], "100");
  EXPECT_EQ(w["TotalGetDiamond"], "20");
  EXPECT_EQ(w["TotalGetStars"], "3");
  // Stars are counted under two similar keys, TotalGetStars and TotalGotStar, and a grant has to
  // write both.
  EXPECT_EQ(w["TotalGotStar"], "3");
  EXPECT_EQ(w["TotalGetFreeDiamond"], "20");
  EXPECT_EQ(User().TotalGetFreeDiamond(), 20);
  EXPECT_TRUE(Logged("Msg ON_COIN_ADD(0)"));
  EXPECT_FALSE(Logged("Msg ON_STAR_ADD"));  // the star grant does not refresh
  EXPECT_TRUE(Logged("GASum Resources:Get:Coins:Default=100/50"));
  EXPECT_TRUE(Logged("GA Resources:Get:Money:Default=20"));
  EXPECT_TRUE(Logged("GA Resources:Get:Stars:Default=3"));
}

// A grant of zero writes nothing. The key stays absent, so the next load takes the grant path
// again, which still leaves the balance at 0.
TEST_F(ShellTest, AZeroDefaultLeavesTheKeyAbsentAndIsGrantedAgainNextLoad) {
  base.DefaultCoin = 0;
  User().LoadUserDatas();
  EXPECT_FALSE(lk::DB::HasKey("UserCoin"));
  EXPECT_FALSE(lk::DB::HasKey("TotalGetCoins"));
  User().LoadUserDatas();
  EXPECT_FALSE(lk::DB::HasKey("UserCoin"));
  EXPECT_EQ(User().Coins, 0);
}

// The presence of the key decides between reading and granting. Stored balances must not count as
// earnings, or each start would add to them.
TEST_F(ShellTest, StoredBalancesAreReadNotGranted) {
  lk::DB::SetInt("UserCoin", 7);
  lk::DB::SetInt("UserDiamond", 8);
  lk::DB::SetInt("UserStar", 9);
  Snapshot();
  User().LoadUserDatas();
  EXPECT_EQ(User().Coins, 7);
  EXPECT_EQ(User().Diamond, 8);
  EXPECT_EQ(User().Star, 9);
  EXPECT_FALSE(Logged("earn_virtual_currency"));
}

TEST_F(ShellTest, AnAvailableRoomPastTheLastIsClampedWrittenAndUploaded) {
  // 12 is past the last room, 9. The viewed room follows the repaired number, not the stored one.
  lk::DB::SetInt("AvailableRoomIndex", 12);
  // Stored balances keep the starting grants, and the events they send, out of the journal, which
  // can then be compared with the single Upload.
  lk::DB::SetInt("UserCoin", 1);
  lk::DB::SetInt("UserDiamond", 1);
  lk::DB::SetInt("UserStar", 1);
  Snapshot();
  User().LoadUserDatas();
  EXPECT_EQ(User().AvailableRoomIndex, 9);
  EXPECT_EQ(User().CurrentViewRoomIndex, 9);
  EXPECT_EQ(Written()["AvailableRoomIndex"], "9");
  EXPECT_EQ(journal, std::vector<std::string>{"Upload"});
}

// A fixed room of -1 means none is set, and the view then follows the available room. Room 0 is a
// real room, so {0, 5, 0} must show room 0 and not fall through to 5.
struct ViewCase {
  int32_t fixed;
  int32_t available;
  int32_t view;
};
class ViewRoomTest : public ShellTest, public ::testing::WithParamInterface<ViewCase> {};
TEST_P(ViewRoomTest, TheFixedRoomWinsWhenSet) {
  lk::DB::SetInt("FixedViewRoomIndex", GetParam().fixed);
  lk::DB::SetInt("AvailableRoomIndex", GetParam().available);
  User().LoadUserDatas();
  EXPECT_EQ(User().CurrentViewRoomIndex, GetParam().view);
  EXPECT_EQ(User().FixedViewRoomIndex(), GetParam().fixed);
}
INSTANTIATE_TEST_SUITE_P(Cases, ViewRoomTest,
                         ::testing::Values(ViewCase{3, 5, 3}, ViewCase{-1, 5, 5}, ViewCase{0, 5, 0}));

TEST_F(ShellTest, ABlankMapMusicReadsAsTheDefault) {
  for (const char* stored : {"", "   ", "\t"}) {
    lk::DB::SetString("CurrentMapMusic", stored);
    User().LoadUserDatas();
    EXPECT_EQ(lk::LocalUser::MapMusic(), "sound_inmap") << "[" << stored << "]";
  }
  lk::DB::SetString("CurrentMapMusic", "sound_room2");
  User().LoadUserDatas();
  EXPECT_EQ(lk::LocalUser::MapMusic(), "sound_room2");
  // The setter replaces a blank name as well, and it is the default name that gets stored, not the
  // blank.
  lk::LocalUser::SetMapMusic(" ");
  EXPECT_EQ(lk::DB::GetString("CurrentMapMusic"), "sound_inmap");
}

// The count is kept both in the preferences and in the save. Loading takes the larger and writes
// it to both, so a store that fell behind catches up: 2 and 5 become 5 and 5, whichever side had
// the 2. The larger value is 5 in every case, which is why the test expects a constant.
struct CountCase {
  int pref;
  int store;
};
class PurchaseCountTest : public ShellTest, public ::testing::WithParamInterface<CountCase> {};
TEST_P(PurchaseCountTest, TheLargerCountWinsInBothStores) {
  engine::Prefs::Get().SetInt("PurchaseCount", GetParam().pref);
  lk::DB::SetInt("PurchaseCount", GetParam().store);
  User().LoadUserDatas();
  EXPECT_EQ(User().PurchaseCount, 5);
  EXPECT_EQ(engine::Prefs::Get().GetInt("PurchaseCount"), 5);
  EXPECT_EQ(lk::DB::GetInt("PurchaseCount"), 5);
}
INSTANTIATE_TEST_SUITE_P(Cases, PurchaseCountTest,
                         ::testing::Values(CountCase{2, 5}, CountCase{5, 2}, CountCase{5, 5}));

// The second start finds UpgradeNoFtue already stored and must still do everything the first did,
// including sending the hearts rule.
TEST_F(ShellTest, AnUpdatedPlayerSkipsTutorialsAndFreeSkipsOnEveryStart) {
  lk::App::isVersionNewUser = false;
  lk::App::LastVersionNum = 30899;
  for (int start = 0; start < 2; ++start) {
    journal.clear();
    User().LoadUserDatas();
    EXPECT_TRUE(User().CloseFTUE);
    EXPECT_EQ(User().FreeCDChance(), 0);
    EXPECT_EQ(lk::DB::GetInt("UpgradeNoFtue"), 1);
    // The default of -1 shows that 0 was really stored, not just read from a missing key.
    EXPECT_EQ(lk::DB::GetInt("FreeCDChance", -1), 0);
    EXPECT_TRUE(Logged("Hearts.NewRule=0"));
  }
  // The boundary of the hearts rule: 30899 still sends it, 30900 no longer does.
  lk::App::LastVersionNum = 30900;
  journal.clear();
  User().LoadUserDatas();
  EXPECT_FALSE(Logged("Hearts.NewRule"));
}

TEST_F(ShellTest, ANewPlayerGetsTheConfiguredFreeSkips) {
  User().LoadUserDatas();
  EXPECT_FALSE(User().CloseFTUE);
  EXPECT_EQ(User().FreeCDChance(), 3);
  EXPECT_FALSE(lk::DB::HasKey("UpgradeNoFtue"));
}

// Several members load from keys with other names, such as FinishAllRoom from FinishAllArea and
// NickName from DisplayName. Renaming a key to match its member would lose the stored value.
TEST_F(ShellTest, FlagsAndTotalsLoadFromTheirKeys) {
  lk::DB::SetString("DisplayName", "Ann");
  lk::DB::SetInt("MergeLevel", 12);
  lk::DB::SetInt("UsedInfiniteHeart", 1);
  lk::DB::SetInt("FinishAllArea", 1);
  lk::DB::SetInt("FinishMainChapter", 0);
  lk::DB::SetInt("PerDayUseDiamond", 40);
  lk::DB::SetInt("TotalSpendDiamond", 90);
  lk::DB::SetInt("TotalAdsCount", 4);
  lk::DB::SetInt("TimeMergeScore", 300);
  // This one comes from the preferences, not the save, and stays a text; the number is far too
  // large for 32 bits.
  engine::Prefs::Get().SetString("LastPurchaseTime", "638000000000000000");
  User().LoadUserDatas();
  EXPECT_EQ(User().NickName, "Ann");
  EXPECT_EQ(User().MergeLevel, 12);
  EXPECT_TRUE(User().UsedInfiniteHeart());
  EXPECT_TRUE(User().FinishAllRoom());
  EXPECT_FALSE(User().FinishMainChapter());
  EXPECT_EQ(lk::LocalUser::PerDayUseDiamond(), 40);
  EXPECT_EQ(User().TotalSpendDiamond(), 90);
  EXPECT_EQ(User().TotalAdsCount(), 4);
  EXPECT_EQ(User().TimeMergeScore, 300);
  EXPECT_EQ(User().lastPurchaseTime, "638000000000000000");
}

// A profile key of the wrong kind (a text, a 64-bit number, a float where a 32-bit number belongs)
// is restored from the save backup, its value kept aside; without a backup that holds it the field
// takes its default, and a balance is not granted again.
TEST_F(ShellTest, AKeyOfTheWrongKindIsRestoredFromTheBackupAndKeptAside) {
  lk::DB::SetInt("MergeLevel", 12);
  lk::DB::SetInt("UserCoin", 40);
  lk::DB::SetInt("UserDiamond", 1300);
  lk::DB::SetInt("UserStar", 25);
  lk::DB::SetString("DisplayName", "Ann");
  ASSERT_TRUE(lk::DB::Save());  // the backup copy in the preference store holds these
  // The overwrites come after Save, so only the live store is damaged while the backup keeps the
  // good values. UserCoin holds the right number, 40, but as a 64-bit value, and that alone counts
  // as the wrong kind. DisplayName is the reverse case, a number where a text belongs.
  lk::DB::SetString("MergeLevel", "twelve");
  lk::DB::SetLong("UserCoin", 40);
  lk::DB::SetFloat("UserDiamond", 1300.0f);
  lk::DB::SetString("UserStar", "lots");
  lk::DB::SetInt("DisplayName", 5);
  Snapshot();
  User().LoadUserDatas();
  EXPECT_EQ(User().MergeLevel, 12);
  EXPECT_EQ(User().Coins, 40);
  EXPECT_EQ(User().Diamond, 1300);
  EXPECT_EQ(User().Star, 25);
  EXPECT_EQ(User().NickName, "Ann");
  // The value kept aside is a text made of the kind, a colon and the old value, with texts in
  // quotes. For the float only the prefix is compared, so the test does not depend on how its
  // digits are printed.
  EXPECT_EQ(lk::DB::GetString("MergeLevel_Corrupt"), "str:\"twelve\"");
  EXPECT_EQ(lk::DB::GetString("UserCoin_Corrupt"), "i64:40");
  EXPECT_EQ(lk::DB::GetString("UserDiamond_Corrupt").rfind("f32:", 0), 0u) << lk::DB::GetString("UserDiamond_Corrupt");
  EXPECT_EQ(lk::DB::GetString("UserStar_Corrupt"), "str:\"lots\"");
  EXPECT_EQ(lk::DB::GetString("DisplayName_Corrupt"), "i32:5");
  // Written back with the right kind: the next save repairs the file instead of writing a zero
  // over the good copies.
  for (const char* key : {"MergeLevel", "UserCoin", "UserDiamond", "UserStar"})
    EXPECT_EQ(lk::DB::File().KindOf(key), "i32") << key;
  EXPECT_EQ(lk::DB::GetInt("UserDiamond"), 1300);
  EXPECT_GE(CountErrors("\"MergeLevel\" holds a str where a i32 belongs"), 1);
  EXPECT_FALSE(Logged("earn_virtual_currency"));
}

TEST_F(ShellTest, AKeyOfTheWrongKindThatNoBackupHoldsIsKeptAsideAndReadAsItsDefault) {
  // Save is not called in this test, so there is no backup to restore from. UserCoin and UserStar
  // have the right kind and load as usual beside the damaged keys.
  lk::DB::SetString("MergeLevel", "twelve");
  lk::DB::SetInt("UserCoin", 40);
  lk::DB::SetString("UserDiamond", "lots");
  lk::DB::SetInt("UserStar", 2);
  Snapshot();
  User().LoadUserDatas();
  EXPECT_EQ(User().MergeLevel, 1);
  EXPECT_EQ(User().Coins, 40);
  EXPECT_EQ(User().Diamond, 0);  // present, so not granted again; its text is kept aside
  EXPECT_EQ(lk::DB::GetString("MergeLevel_Corrupt"), "str:\"twelve\"");
  EXPECT_EQ(lk::DB::GetString("UserDiamond_Corrupt"), "str:\"lots\"");
  EXPECT_GE(CountErrors("the save backup holds no \"UserDiamond\""), 1);
  EXPECT_FALSE(Logged("earn_virtual_currency virtual_currency_name=Money"));
}

TEST_F(ShellTest, SaveWritesHeartsFirstThenTheParticipantsInOrderThenTheStore) {
  const SP order[] = {SP::TaskDailyReward, SP::MiniGame, SP::ContainerStore, SP::Dialogs,
                      SP::MergeRace,       SP::SubGame,  SP::MainBoard};
  // Each participant logs its enum value when called, so the journal shows the order of the save
  // directly.
  for (SP p : order)
    lk::LocalUser::SetSaveParticipant(p, [this, p] { journal.push_back("save " + std::to_string(int(p))); });
  // Setting nullptr removes the participant. The save skips its place, so "save 3" is missing and
  // the rest keep their order.
  lk::LocalUser::SetSaveParticipant(SP::Dialogs, nullptr);  // that manager does not exist
  EXPECT_TRUE(User().SaveUserData());
  EXPECT_EQ(journal,
            (std::vector<std::string>{"Hearts.Save", "save 0", "save 1", "save 2", "save 4", "save 5", "save 6"}));
  EXPECT_TRUE(lk::DB::HasKey("SaveBackUpTicks"));
}

// A tutorial sequence whose "started" flag the test sets.
struct TutorialFlag : lk::ITutorialSequence {
  // Not owned. It points at a local of the test, so changing that bool changes the answer at once,
  // with no new override.
  bool* started;
  explicit TutorialFlag(bool* s) : started(s) {}
  bool SequenceStarted() override { return *started; }
};

// Hearts are saved before the check that can refuse, so they are kept even when SaveUserData
// returns false. After a refusal no participant has run and SaveBackUpTicks has not been written.
TEST_F(ShellTest, SaveIsRefusedDuringATutorialAndWhileClearingButHeartsAreSaved) {
  lk::LocalUser::SetSaveParticipant(SP::MainBoard, [this] { journal.push_back("board"); });
  bool tutorial = true;
  TutorialFlag sequence(&tutorial);
  lk::Seam<lk::ITutorialSequence>::Override provided(&sequence);
  EXPECT_FALSE(User().SaveUserData());
  EXPECT_EQ(journal, std::vector<std::string>{"Hearts.Save"});
  EXPECT_FALSE(lk::DB::HasKey("SaveBackUpTicks"));

  // The tutorial is ended first, so that this refusal can come only from the clearing flag.
  tutorial = false;
  lk::GlobalVars::IsClearingData = true;
  journal.clear();
  EXPECT_FALSE(User().SaveUserData());
  EXPECT_EQ(journal, std::vector<std::string>{"Hearts.Save"});

  // A wipe that is cancelled clears the flag: saving works again.
  lk::GlobalVars::IsClearingData = false;
  journal.clear();
  EXPECT_TRUE(User().SaveUserData());
  EXPECT_EQ(journal, (std::vector<std::string>{"Hearts.Save", "board"}));
}

// A refused autosave restarts the timer and does not try again on the next frame, so once the
// tutorial is over the player waits a full sixty seconds more.
TEST_F(ShellTest, TheAutosaveRunsEverySixtySecondsOfFrameTimeAndARefusalWaitsAgain) {
  auto& clock = engine::Clock::Get();
  int saves = 0;
  lk::LocalUser::SetSaveParticipant(SP::MainBoard, [&] { ++saves; });
  bool tutorial = true;
  TutorialFlag sequence(&tutorial);
  lk::Seam<lk::ITutorialSequence>::Override provided(&sequence);
  // Time moves before Update, as in a real frame. Steps of 0.5 add up exactly in binary, so 119
  // frames give 59.5 s and the 120th reaches 60 without rounding error.
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      clock.Advance(0.5);
      User().Update();
    }
  };
  frames(119);  // 59.5 s
  EXPECT_EQ(journal.size(), 0u);
  frames(1);  // 60 s: refused, timer restarted
  EXPECT_EQ(journal, std::vector<std::string>{"Hearts.Save"});
  EXPECT_FLOAT_EQ(User().SaveTime(), 0);
  tutorial = false;
  // Another 59.5 s after the restart: still no save, and the next frame brings it.
  frames(119);
  EXPECT_EQ(saves, 0);
  frames(1);
  EXPECT_EQ(saves, 1);
}

TEST_F(ShellTest, PlainSettersWriteTheirKeys) {
  User().SetNickName("Bo");
  User().SetHeadUrl("u");
  User().SetHeadFrame("f");
  User().SetTimeMergeScore(77);
  User().SetLoginReward(1);
  User().SetFinishAllRoom(true);
  User().SetCurrentViewRoomIndex(4);
  auto w = Written();
  // The whole map is compared, so a setter that wrote one key more would fail here.
  // SetCurrentViewRoomIndex has no entry because it changes only memory.
  EXPECT_EQ(w, (std::map<std::string, std::string>{{"DisplayName", "\"Bo\""},
                                                   {"HeadUrl", "\"u\""},
                                                   {"HeadFrame", "\"f\""},
                                                   {"TimeMergeScore", "77"},
                                                   {"LoginReward", "1"},
                                                   {"FinishAllArea", "1"}}));
  EXPECT_EQ(User().CurrentViewRoomIndex, 4);
  EXPECT_EQ(journal, (std::vector<std::string>{"User player_name=Bo", "Msg ON_SUBGAMEBOARD_REFRESH()"}));
}

// The room number is padded to four digits, so 7 is sent as 0007. A single room goes out on both
// the GA and the App channel, while completing all rooms sends only the App event.
TEST_F(ShellTest, RoomCompletionEvents) {
  User().LogCompleteRoom(7);
  User().CompleteAllRoom();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"GA RoomComplete:0007", "App RoomComplete_0007", "App CompleteAllChapter"}));
}

// Under the lock the starting grant still reaches the member, so Coins is 100, but its writes are
// dropped and not queued: after UnlockWrite the store is still empty.
TEST_F(ShellTest, WritesUnderTheLockChangeOnlyMemory) {
  lk::DB::LockWrite();
  User().LoadUserDatas();
  EXPECT_EQ(User().Coins, 100);
  lk::DB::UnlockWrite();
  EXPECT_TRUE(Written().empty());
}

}  // namespace
}  // namespace shelltest
