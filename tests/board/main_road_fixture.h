// Fixture of the main-road tests (touch, merging, production, tasks, collecting, the reward
// queue): the board engine's fixture plus a view that also records the road's drawing, a real
// task manager over a small task table, and one recording double for every neighbour the road
// reaches through its seams.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/config/reward_pipeline.h"
#include "board/main_road_seams.h"
#include "board/merge_task_manager.h"
#include "engine/bundle.h"
#include "framework/app.h"
#include "framework/ks_json.h"
#include "merge_logic_fixture.h"
#include "tests/common/recording_audio.h"
#include "ui/game_audio_manager.h"

namespace lk::test {

// Each override turns its call into one line of text for the shared call log, so a test can check
// order and arguments by comparing strings. The wording, separators and optional suffixes are
// therefore what tests match on. Nothing is drawn and no callback runs by itself: the two kinds of
// completion are kept in collectDone and bagSwitched until a test runs them.
class RoadView : public RecordingView {
 public:
  using RecordingView::RecordingView;
  // IsInBagBtnArea returns this for whatever point it is given, so a test decides by this flag
  // alone whether a drop counts as being on the bag button.
  bool inBagButton = false;
  // Completions of PlayCollectResEffect in call order. They stay here after a test runs one, so
  // the index of an effect does not shift.
  std::vector<Callback> collectDone;
  void MergeItem(Position p, const UserMergeData::MergeItem& item) override {
    Add("MergeItem " + P(p.x, p.y) + " " + std::to_string(item.MergeId()));
  }
  void MergeReward(Position f, Position r) override { Add("MergeReward " + P(f.x, f.y) + " " + P(r.x, r.y)); }
  void OnAreaFull() override { Add("OnAreaFull"); }
  void OnAreaNotFull() override { Add("OnAreaNotFull"); }
  void CollectItem(const MergeData::CollectItem&, Position p) override { Add("CollectItem " + P(p.x, p.y)); }
  // The callback is stored instead of run, which lets a test look at the state between the start
  // of the effect and its end. The reward type is logged as its enum number, so reordering that
  // enum changes the text.
  void PlayCollectResEffect(Position p, MergeReward::RewardType t, int32_t n, Callback done) override {
    Add("PlayCollectResEffect " + P(p.x, p.y) + " " + std::to_string(static_cast<int>(t)) + " " + std::to_string(n));
    collectDone.push_back(std::move(done));
  }
  void AddItemToMergeArea(int32_t id, Position p) override {
    Add("AddItemToMergeArea " + std::to_string(id) + " " + P(p.x, p.y));
  }
  void RefreshRewardItems() override { Add("RefreshRewardItems"); }
  void ExchangeBlock(Position a, Position b) override { Add("ExchangeBlock " + P(a.x, a.y) + " " + P(b.x, b.y)); }
  // Only the cell is logged; the drag vector is dropped, so a test cannot check the exact drag
  // point here.
  void MoveSelectBlock(Position p, engine::Vector2) override { Add("MoveSelectBlock " + P(p.x, p.y)); }
  void ResetSelectBlock(Position p, bool refresh) override {
    // The suffix appears only when refresh is true; a plain line means it was false.
    Add("ResetSelectBlock " + P(p.x, p.y) + (refresh ? " refresh" : ""));
  }
  void PlayBlockClickAnim(int32_t x, int32_t y) override { Add("PlayBlockClickAnim " + P(x, y)); }
  void HideHelp() override { Add("HideHelp"); }
  bool IsInBagBtnArea(engine::Vector3) override { return inBagButton; }
  void OnPushToBag(bool ok, Position p) override {
    Add(std::string("OnPushToBag ") + (ok ? "1 " : "0 ") + P(p.x, p.y));
  }
  void ShowTips(const std::string& c) override { Add("ShowTips " + c); }
  void PlayBlockAnimation(int32_t x, int32_t y, const std::string& n) override {
    Add("PlayBlockAnimation " + P(x, y) + " " + n);
  }
  void PlayContainerCdStart(int32_t x, int32_t y) override { Add("PlayContainerCdStart " + P(x, y)); }
  void UnlockGrid(Position p) override { Add("UnlockGrid " + P(p.x, p.y)); }
  void ShowBlockTips(const std::string& icon, Position p, const std::string& anim, const std::string& sound) override {
    Add("ShowBlockTips " + icon + " " + P(p.x, p.y) + " " + anim + " " + sound);
  }
  // The bag page; the page switch completes when the test runs bagSwitched.
  Callback bagSwitched;
  void OpenMergeBag(Callback done) override {
    Add("OpenMergeBag");
    // One slot serves both opening and closing. A second switch started before the first was
    // completed replaces the stored callback, and the first can then no longer be run.
    bagSwitched = std::move(done);
  }
  void CloseMergeBag(Callback done) override {
    Add("CloseMergeBag");
    bagSwitched = std::move(done);
  }
  void PlayUnlockBag(int32_t x, int32_t y, bool ok) override { Add("PlayUnlockBag " + P(x, y) + (ok ? " 1" : " 0")); }
  void MoveBagBlock(Position p, engine::Vector2) override { Add("MoveBagBlock " + P(p.x, p.y)); }
  void ResetSelectBagBlock(Position p) override { Add("ResetSelectBagBlock " + P(p.x, p.y)); }
  void ExchangeBagBlock(Position a, Position b) override { Add("ExchangeBagBlock " + P(a.x, a.y) + " " + P(b.x, b.y)); }
  void SetMergeItemAlpha(int32_t x, int32_t y, float alpha) override {
    // Exact float comparison works here because 1 and 0.5 have exact binary forms. Another value
    // goes through std::to_string with six decimals, so 0.25 is logged as 0.250000.
    Add("SetMergeItemAlpha " + P(x, y) + " " + (alpha == 1 ? "1" : alpha == 0.5f ? "0.5" : std::to_string(alpha)));
  }
};

using Sounds = testsupport::RecordingAudio;

// One reward passed to Append, with the source it was credited to. It is kept as a value, so a
// test can compare whole lists of credits.
struct Credit {
  MergeReward::RewardType type;
  int32_t count;
  std::string source;
  // The source takes part in equality: the right reward credited under another source is a
  // mismatch.
  bool operator==(const Credit& o) const { return type == o.type && count == o.count && source == o.source; }
};

// Every neighbour of the road in one recording double. Energy is plentiful and nothing runs
// unless a test says so.
class RoadNeighbours : public IMergeTaskSources,
                       public IMergeTaskStrip,
                       public IBoardProfile,
                       public IBoardRoadAnalytics,
                       public IBoardEvents,
                       public IBoardHearts,
                       public IBoardOffers,
                       public IBoardWindows,
                       public IBoardTutorialStep,
                       public IBoardChainRules,
                       public IBoardRewardPopup,
                       public IBoardLaterRules,
                       public IBoardRoadShell,
                       public IGameRewardManager {
 public:
  // Two separate logs: actions go to calls and analytics to events. Order is kept within each log,
  // but the order of an action relative to an analytics event cannot be read back.
  std::vector<std::string> calls, events;
  // Sources.
  bool IsActive(TaskType) override { return false; }
  // Main is the one task source that exists, while IsActive answers false for every type, Main
  // included.
  bool Exists(TaskType t) override { return t == TaskType::Main; }
  void Create(TaskType) override {}
  void ClearInstance(TaskType) override {}
  void FinishTask(TaskType t, int32_t id) override {
    calls.push_back("source.FinishTask " + std::to_string(static_cast<int>(t)) + " " + std::to_string(id));
  }
  void SubInitRunningData(bool) override {}
  void EliteFillTask() override {}
  void TryCreateCoverTask(const MergeTask::TaskItem&) override {}
  void TryCreateCoverTask(int32_t) override {}
  int32_t chapter = 3;
  // The chapter can be changed by a test; the group below is fixed at 1.
  int32_t MainCurrentChapterId() override { return chapter; }
  int32_t MainCurrentGroupId() override { return 1; }
  // Strip.
  void OnTaskAdd(const std::shared_ptr<MergeTask::TaskItem>& t, bool) override {
    calls.push_back("OnTaskAdd " + std::to_string(t->id));
  }
  void SetTmpId(int32_t) override {}
  void OnTaskRemoveRefreshTask() override { calls.push_back("OnTaskRemoveRefreshTask"); }
  std::vector<std::string> collects;
  // Collect animations go to their own list, not to calls. An entry is the index, an @ and the
  // cell, then the optional suffixes in a fixed order: index 0, taken from the bag and last,
  // starts with 0@ and ends with " bag last".
  void PlayCollect(int32_t i, const std::shared_ptr<MergeTask::TaskItem>&, Position p, bool fromBag,
                   bool last) override {
    collects.push_back(std::to_string(i) + "@" + RecordingView::P(p.x, p.y) + (fromBag ? " bag" : "") +
                       (last ? " last" : ""));
  }
  void RefreshBuildBtn() override { calls.push_back("RefreshBuildBtn"); }
  // Profile.
  int32_t level = 5, star = 0, diamonds = 0, freeCd = 0, coins = 0;
  double paid = 0;
  bool usedInfinite = false;
  std::string purchaseSource;
  int32_t MergeLevel() override { return level; }
  int32_t Star() override { return star; }
  bool FinishMainChapter() override { return false; }
  // Coins really are added to the balance, so a later UseCoin can spend them. AddMoney, AddStar
  // and AddMergeExp only log, which leaves Star and MergeLevel at the values the test set.
  void AddCoin(int32_t n, std::string_view s, bool) override {
    coins += n;
    calls.push_back("AddCoin " + std::to_string(n) + " " + std::string(s));
  }
  void AddMoney(int32_t n, std::string_view s) override {
    calls.push_back("AddMoney " + std::to_string(n) + " " + std::string(s));
  }
  void AddStar(int32_t n, std::string_view s, bool) override {
    calls.push_back("AddStar " + std::to_string(n) + " " + std::string(s));
  }
  void AddMergeExp(int32_t n, std::string_view s, bool) override {
    calls.push_back("AddMergeExp " + std::to_string(n) + " " + std::string(s));
  }
  bool UseDiamond(int32_t n, std::string_view s) override {
    // A refused spend returns before the balance or the log changes. With 5 diamonds, asking for 8
    // returns false and leaves 5 and no log line; asking for 5 succeeds and leaves 0.
    if (n > diamonds) return false;
    diamonds -= n;
    calls.push_back("UseDiamond " + std::to_string(n) + " " + std::string(s));
    return true;
  }
  // Logs only. The balance was already lowered by UseDiamond, so subtracting here as well would
  // count the spend twice.
  void RefreshUseDiamond(int32_t n) override { calls.push_back("RefreshUseDiamond " + std::to_string(n)); }
  bool UseCoin(int32_t n, std::string_view s) override {
    // The same rule as for diamonds: spending the exact balance is allowed, and a refusal leaves
    // no trace in calls.
    if (n > coins) return false;
    coins -= n;
    calls.push_back("UseCoin " + std::to_string(n) + " " + std::string(s));
    return true;
  }
  void RefreshUseCoin(int32_t n) override { calls.push_back("RefreshUseCoin " + std::to_string(n)); }
  int32_t FreeCDChance() override { return freeCd; }
  // Leaves no log line; a test reads freeCd to see the change.
  void SetFreeCDChance(int32_t v) override { freeCd = v; }
  bool UsedInfiniteHeart() override { return usedInfinite; }
  double TotalPurchase() override { return paid; }
  void SetPurchaseSource(std::string_view s) override { purchaseSource = std::string(s); }
  // Analytics.
  void LogEvent(std::string_view n) override { events.push_back(std::string(n)); }
  void LogEvent(std::string_view n, float v) override {
    // The cast cuts the fraction off, so 2.7 is logged as 2. Tests that need the fraction cannot
    // read it from this text.
    events.push_back(std::string(n) + "=" + std::to_string(int(v)));
  }
  void LogSumEvent(std::string_view n, float v, float s) override {
    events.push_back("Sum " + std::string(n) + " " + std::to_string(int(v)) + " " + std::to_string(int(s)));
  }
  void AppLogEvent(std::string_view n) override { events.push_back("App " + std::string(n)); }
  std::string TAGetUID() override { return "u"; }
  // Only the key is recorded; the dictionary's contents are not available to a test.
  void TraceDictionary(std::string_view k, const std::map<std::string, std::string>&) override {
    events.push_back("TA " + std::string(k));
  }
  void Track_first_merge() override {}
  void Track_Unlock_space(int32_t n, std::string_view id) override {
    events.push_back("Unlock_space " + std::to_string(n) + " " + std::string(id));
  }
  void Track_Unlock_storage_space(int32_t n, std::string_view id) override {
    events.push_back("Unlock_storage_space " + std::to_string(n) + " " + std::string(id));
  }
  // Events.
  int32_t extraStars = 0;
  bool raceActive = false, rankingRunning = false;
  int32_t raceScore = 0;
  std::vector<int32_t> rankingPoints;
  bool WeekChallengeActive() override { return false; }
  void WeekChallengeOnFinishTask() override {}
  void WeekChallengeOnMergeItem() override {}
  bool WeekChallengeExists() override { return false; }
  int32_t ExtraStarAddCount() override { return extraStars; }
  bool RaceActive() override { return raceActive; }
  // Scores add up over calls, so one total of 10 may stand for a single call or for several.
  void RaceAddPlayerScore(int32_t s) override { raceScore += s; }
  bool RankingRunning() override { return rankingRunning; }
  // The value is derived from the id, so a recorded point tells which task it came from: task 3
  // gives 30.
  int32_t RankingGetTaskValue(int32_t id) override { return id * 10; }
  // Kept one by one in order, unlike the race score, so a test can tell two completions from one.
  void RankingOnTaskComplete(int32_t v) override { rankingPoints.push_back(v); }
  bool TaskDailyRewardActive() override { return false; }
  void TaskDailyRewardTrySendReward(int32_t) override {}
  bool DancePartyExists() override { return false; }
  bool DancePartyGenMergeItem() override { return false; }
  // Hearts.
  int32_t hearts = 100;
  bool newHeartRule = false;
  // Spending the last heart is allowed: with 100 hearts, 100 passes and 101 does not.
  bool CanUseHeart(int32_t n) override { return n <= hearts; }
  void UseHeart(std::string_view s, int32_t n, bool refresh) override {
    // Subtracts without asking CanUseHeart; the check and the spend are separate calls, and only
    // the spend is logged.
    hearts -= n;
    calls.push_back("UseHeart " + std::string(s) + " " + std::to_string(n) + (refresh ? " true" : " false"));
  }
  // Logs the gain but leaves hearts as it was, so HeartCount does not rise after it.
  void AddHeart(int32_t n, std::string_view s, bool) override {
    calls.push_back("AddHeart " + std::to_string(n) + " " + std::string(s));
  }
  bool IsNewHeartRuleUser() override { return newHeartRule; }
  void StartInfiniteEnergy() override { calls.push_back("StartInfiniteEnergy"); }
  int32_t HeartCount() override { return hearts; }
  // Offers.
  bool bpActive = false, bpFinished = false, bpFinishAfterExp = false;
  int32_t bpBase = 0, bpHigh = 0;
  bool EnergyBoosterIsBoosterOpen() override { return false; }
  bool EnergyBoosterIsActive() override { return false; }
  int32_t EnergyBoosterGetEnergy() override { return 3; }
  // Differs from the level passed in, so a boosted level is visible in a result: 1 becomes 3. Both
  // booster state queries above answer false.
  int32_t EnergyBoosterGetMergeLevel(int32_t, int32_t l) override { return l + 2; }
  bool BattlePassIsActive() override { return bpActive; }
  bool BattlePassFinishPass() override { return bpFinished; }
  void BattlePassOnGetExp(int32_t n) override {
    calls.push_back("BattlePassOnGetExp " + std::to_string(n));
    // Lets the pass turn finished inside this very call. A caller that asks BattlePassFinishPass
    // before and after granting the points then sees false followed by true.
    if (bpFinishAfterExp) bpFinished = true;
  }
  int32_t BattlePassBasePercent() override { return bpBase; }
  int32_t BattlePassHighLevelPercent() override { return bpHigh; }
  bool PiggyBankIsActive() override { return false; }
  void PiggyBankOnGetStar(int32_t) override {}
  void PiggyBankResetPopFull() override { calls.push_back("PiggyBankResetPopFull"); }
  void ShopPopWindow(bool a, bool b) override {
    // The two flags are printed without a separator: true and false give "ShopPopWindow 10".
    calls.push_back(std::string("ShopPopWindow ") + (a ? "1" : "0") + (b ? "1" : "0"));
  }
  // Windows.
  void PopNewContainer(bool first, int32_t g, int32_t l) override {
    // The flag chooses the window name and is not printed itself: true, group 3 and level 1 give
    // "UINewContainerFirst 3 1".
    calls.push_back(std::string(first ? "UINewContainerFirst " : "UINewContainer ") + std::to_string(g) + " " +
                    std::to_string(l));
  }
  void PopGetMoreHeart() override { calls.push_back("UIGetMoreHeart"); }
  void ItemBarSetSelectPos(Position, bool) override { calls.push_back("ItemBarSetSelectPos"); }
  void ItemBarChangeTypeMergeItem() override { calls.push_back("ItemBarChangeType"); }
  void MenuOnPushToBag(bool ok) override { calls.push_back(std::string("MenuOnPushToBag ") + (ok ? "1" : "0")); }
  void MenuSetBagImg() override { calls.push_back("MenuSetBagImg"); }
  void ShowTips(std::string_view k) override { calls.push_back("ShowTips " + std::string(k)); }
  void PlayCollectDancePartyItemEffect(int32_t, int32_t) override {}
  // Tutorial step.
  Kind kind = Kind::None;
  // CanMove and CanClick accept only stepCell, and CanMerge accepts only stepTarget. A test that
  // sets a kind has to set the cells that step should allow as well.
  Position stepCell = Position::UnAvailablePos, stepTarget = Position::UnAvailablePos;
  Kind CurrentKind() override { return kind; }
  bool CanMove(Position c) override { return c == stepCell; }
  bool CanMerge(Position c) override { return c == stepTarget; }
  bool CanClick(Position c) override { return c == stepCell; }
  bool CanClickId(int32_t) override { return true; }
  void OnSelected() override { calls.push_back("step.OnSelected"); }
  void DoClick() override { calls.push_back("step.DoClick"); }
  void DoMerge() override { calls.push_back("step.DoMerge"); }
  void CallBack() override { calls.push_back("step.CallBack"); }
  void OnDragEnd() override { calls.push_back("step.OnDragEnd"); }
  // Chains.
  std::vector<int32_t> baseGroups{3};
  bool IsNewRule() override { return false; }
  bool IsBaseContainer(int32_t g) override {
    return std::find(baseGroups.begin(), baseGroups.end(), g) != baseGroups.end();
  }
  bool EndDisuseChain(int32_t, int32_t) override { return false; }
  void OnEndDisuseChain() override {}
  void OnContainerLevelUp(int32_t) override {}
  StoreState GetItemState(int32_t) override { return StoreState::None; }
  bool IsStoreActive() override { return false; }
  void MoveToStore(int32_t, int32_t, int32_t) override {}
  // Reward popup and pipeline.
  std::vector<Credit> credits;
  // A counter rather than a flag, so a second call to Finished shows up as 2.
  int finished = 0;
  void Finished() override { ++finished; }
  IGameRewardManager& Append(const MergeReward& r, std::string_view s) override {
    credits.push_back({r.type, r.count, std::string(s)});
    // Returns the object itself because callers chain Append and BoxId; BoxId leaves no record.
    return *this;
  }
  IGameRewardManager& BoxId(int32_t) override { return *this; }
  // Later rules.
  bool bubbleGroups = false, needBubble = false;
  int32_t bubbleType = 0;
  bool BubbleCanGen(int32_t) override { return bubbleGroups; }
  bool NeedGenBubble(int32_t, int32_t, bool) override { return needBubble; }
  int32_t GetBubbleType(int32_t, bool) override { return bubbleType; }
  int32_t BubbleExistTime() override { return 60; }
  int32_t CanWatchBubbleCost() override { return 0; }
  // Shell.
  int64_t ProjectCode() override { return 305; }
  bool IsManualRewardOn() override { return false; }
  bool OpenBubbleTest() override { return false; }
  // There is no camera in these tests, so code reached from them has to cope with null here.
  engine::Camera* GameCamera() override { return nullptr; }

  // Registers this one object for all fourteen interfaces it implements. The list must match the
  // base classes and the list in Uninstall: a new interface needs a line in both.
  void Install() {
    Seam<IMergeTaskSources>::Replace(this);
    Seam<IMergeTaskStrip>::Replace(this);
    Seam<IBoardProfile>::Replace(this);
    Seam<IBoardRoadAnalytics>::Replace(this);
    Seam<IBoardEvents>::Replace(this);
    Seam<IBoardHearts>::Replace(this);
    Seam<IBoardOffers>::Replace(this);
    Seam<IBoardWindows>::Replace(this);
    Seam<IBoardTutorialStep>::Replace(this);
    Seam<IBoardChainRules>::Replace(this);
    Seam<IBoardRewardPopup>::Replace(this);
    Seam<IBoardLaterRules>::Replace(this);
    Seam<IBoardRoadShell>::Replace(this);
    Seam<IGameRewardManager>::Replace(this);
  }
  // Static because it needs no object, only the seams. Leaving one set would keep a pointer to a
  // member of a fixture that is destroyed when its test ends.
  static void Uninstall() {
    Seam<IMergeTaskSources>::Replace(nullptr);
    Seam<IMergeTaskStrip>::Replace(nullptr);
    Seam<IBoardProfile>::Replace(nullptr);
    Seam<IBoardRoadAnalytics>::Replace(nullptr);
    Seam<IBoardEvents>::Replace(nullptr);
    Seam<IBoardHearts>::Replace(nullptr);
    Seam<IBoardOffers>::Replace(nullptr);
    Seam<IBoardWindows>::Replace(nullptr);
    Seam<IBoardTutorialStep>::Replace(nullptr);
    Seam<IBoardChainRules>::Replace(nullptr);
    Seam<IBoardRewardPopup>::Replace(nullptr);
    Seam<IBoardLaterRules>::Replace(nullptr);
    Seam<IBoardRoadShell>::Replace(nullptr);
    Seam<IGameRewardManager>::Replace(nullptr);
  }
};

// Tasks for the road tests: 1 asks for 2 x 101 and 1 x 401 (Star 10, Coin 50); 2 for 3 x 102;
// 3 for 1 x 701 with a race point reward of 5 beside Star 10.
inline const char* kRoadTasks = R"({"taskItems":[
  {"id":1,"rewards":[{"type":0,"count":10},{"type":5,"count":50}],
   "collects":[{"mergeId":101,"count":2},{"mergeId":401,"count":1}],"type":0},
  {"id":2,"rewards":[{"type":5,"count":20}],"collects":[{"mergeId":102,"count":3}],"type":0},
  {"id":3,"rewards":[{"type":7,"count":5},{"type":0,"count":10}],"collects":[{"mergeId":701,"count":1}],"type":0}],
 "taskChapters":[],"infiniteTaskGroupsNew":[],"eliteTaskGroups":[],"spContainerTaskGroups":[]})";

// Joins the real task manager and board logic to the recording doubles. A test normally calls
// Board for an empty playing board, adds tasks with AddTask, acts on the logic, then reads
// viewCalls, the logs in n, and sounds.
class RoadTest : public EngineTest {
 protected:
  // The shipped item tables, changed by a test before the board starts through Tweak.
  void LoadTables() override {
    // Read from the build directory, so the content build has to run before these tests.
    auto datas = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/datas/gamedatas.bundle");
    ASSERT_TRUE(datas);
    auto data = KsJson::FromEngineJson<MergeData>(*datas->LoadText("MergeData"));
    ASSERT_TRUE(data);
    // The bag table is passed on as raw text under its asset name, while the item table is parsed
    // here, because Tweak needs an object it can change.
    assets["MergeBagConfig"] = *datas->LoadText("MergeBagConfig");
    // Has to come before Load, which hands the tables to the manager. A change wanted after that
    // goes through Reload.
    Tweak(*data);
    Load(*data);
    auto settings = std::make_shared<MergeBaseSettingData>();
    settings->SkipConfig = 60;
    // The settings are reached through a static pointer, so a fresh object is set for each load
    // and a test's change to it does not carry over.
    MergeBaseSettingData::Instance = settings;
  }
  // Does nothing by default. A derived fixture overrides it to change the tables for all its
  // tests.
  virtual void Tweak(MergeData&) {}
  // Reloads the tables after a test changed them.
  void Reload(const std::function<void(MergeData&)>& change) {
    // A copy, taken while the manager still exists: the tables are its member and go away with the
    // reset below.
    MergeData d = manager->mergeData;
    change(d);
    // Only one MergeDataManager may exist at a time, and making a second throws, so the old one
    // must go before Load creates the next.
    manager.reset();
    Load(d);
  }

  void SetUp() override {
    EngineTest::SetUp();
    // The factory gives ownership of the view away and keeps a plain pointer for the tests. That
    // pointer is null until the factory has run and is valid only as long as the owner keeps the
    // view.
    ProvideTestView([this] {
      auto v = std::make_unique<RoadView>(&viewCalls, &pendingShow);
      view = v.get();
      return v;
    });
    n.Install();
    App::SetOpenSFX(true);
    // The recorder writes into the fixture's sounds vector through a pointer, which is why
    // TearDown replaces it.
    GameAudioManager::Init(std::make_unique<Sounds>(&sounds));
    taskManager =
        std::make_unique<MergeTaskManager>([this](std::string_view) { return std::optional<std::string>(taskText); });
  }
  // The reverse of the setup: the board goes first and then the task manager, while the audio and
  // the neighbours they may call are still in place. The base fixture is torn down last.
  void TearDown() override {
    logic.reset();
    taskManager.reset();
    GameAudioManager::Init(nullptr);
    RoadNeighbours::Uninstall();
    EngineTest::TearDown();
  }
  // A playing board with nothing on it and no task current.
  MergeLogic& Board() {
    MakePlaying();
    // Cells are cleared directly, without the road's own removal steps, so no view call or task
    // update comes from it.
    for (auto& cell : logic->userMergeData->mergeItems.Cells()) cell = nullptr;
    // Needed because the direct clearing above bypasses the item count, which would otherwise
    // still include the removed items.
    logic->RefreshItemCount();
    // Drops what starting the board recorded, so the log begins with the test's own action. The
    // logs in n and sounds are not cleared here.
    viewCalls.clear();
    return *logic;
  }
  // Adds through the real manager and then looks the task up, so the caller gets the manager's own
  // item. The id should be one in taskText; the default table has 1, 2 and 3.
  std::shared_ptr<MergeTask::TaskItem> AddTask(int32_t id, MergeTask::TaskType type = MergeTask::TaskType::Main) {
    taskManager->AddCurrentTasks(id, type);
    return taskManager->GetTaskItem(id);
  }
  std::shared_ptr<UserMergeData::MergeItem> At(int32_t x, int32_t y) { return logic->GetAreaItem(x, y); }
  int32_t IdAt(int32_t x, int32_t y) {
    auto i = At(x, y);
    // An empty cell gives -1 and not 0, because 0 is a valid id: group 0, level 0.
    return i ? i->MergeId() : -1;
  }

  RoadNeighbours n;
  RoadView* view = nullptr;
  std::vector<std::string> sounds;
  std::string taskText = kRoadTasks;
  std::unique_ptr<MergeTaskManager> taskManager;
};

}  // namespace lk::test
