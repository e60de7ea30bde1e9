// Shared fixture of the board engine tests: a private data folder and save store, the virtual
// clock, small item tables built in code, and recording doubles for every neighbour the engine
// reaches through its seams (view, shell, tasks, tutorial, chains, analytics, windows, side
// boards, account and the rules built on top of placement).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/board_seams.h"
#include "board/board_view.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "board_test_util.h"
#include "engine/clock.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/screen_adaption.h"
#include "framework/timer.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"

namespace lk::test {

// Makes the board's view through a function for the rest of the test (the fixture's SeamScope or
// TearDown withdraws it).
inline void ProvideTestView(std::function<std::unique_ptr<MergeView>()> make) {
  // The seam is handed a raw pointer, so this static keeps the factory alive after the function
  // returns. A second call frees the earlier factory before the new one is installed, so no view
  // may be requested in between.
  static std::unique_ptr<MainViewFactory> held;
  held = std::make_unique<MainViewFactory>(std::move(make));
  Seam<IMainViewFactory>::Replace(held.get());
}

// Every view call as one text line, e.g. "RefreshItem 3,4".
class RecordingView : public MergeView {
 public:
  // Both pointers refer to storage owned by the test, so the log and the saved action can still be
  // read after the engine has destroyed its view.
  std::vector<std::string>* calls;
  std::function<void()>* pendingShow;
  explicit RecordingView(std::vector<std::string>* c, std::function<void()>* show) : calls(c), pendingShow(show) {}
  void Add(std::string s) { calls->push_back(std::move(s)); }
  static std::string P(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }

  void OnInit() override { Add("OnInit"); }
  void OnInitGame() override { Add("OnInitGame"); }
  void OnClearView() override { Add("OnClearView"); }
  // When set, ShowView fails the way a board window that cannot be made does.
  static inline const char* showFails = nullptr;
  // The call is logged before the throw, so a failed show still appears in the log while
  // *pendingShow keeps its earlier value. On success the action is stored and not run; the test
  // decides when the board counts as shown by calling it.
  void ShowView(Callback action) override {
    Add("ShowView");
    if (showFails) throw std::runtime_error(showFails);
    *pendingShow = std::move(action);
  }
  // Unlike ShowView, completion runs inside the call, so whatever the engine does after hiding has
  // happened by the time HideView returns. An empty callback is accepted.
  void HideView(bool showHud, Callback onComplete) override {
    Add(std::string("HideView ") + (showHud ? "1" : "0"));
    if (onComplete) onComplete();
  }
  void RefreshArea() override { Add("RefreshArea"); }
  void RefreshBag() override { Add("RefreshBag"); }
  void RefreshBag(int32_t x, int32_t y) override { Add("RefreshBag " + P(x, y)); }
  void RefreshItem(int32_t x, int32_t y) override { Add("RefreshItem " + P(x, y)); }
  void RefreshBg() override { Add("RefreshBg"); }
  // The suffix appears just for a hiding call: cell 3,4 gives "RefreshSelectFrame 3,4" or
  // "RefreshSelectFrame 3,4 hide". An exact match on the first form therefore also proves that
  // hide was false.
  void RefreshSelectFrame(Position p, bool hide) override {
    Add("RefreshSelectFrame " + P(p.x, p.y) + (hide ? " hide" : ""));
  }
  void SetMergeMaskActive(bool a) override { Add(std::string("SetMergeMaskActive ") + (a ? "1" : "0")); }
  void ResetHelpPos() override { Add("ResetHelpPos"); }
  void ResetHelpTime() override { Add("ResetHelpTime"); }
  void ProcessHelp() override { Add("ProcessHelp"); }
  void PlayContainerHelp(int32_t x, int32_t y, bool) override { Add("PlayContainerHelp " + P(x, y)); }
  void StopBlockAgile(int32_t x, int32_t y) override { Add("StopBlockAgile " + P(x, y)); }
  // Grid coordinates double as the position, so cell 3,4 sits at {3, 4, 0}. The query leaves no
  // line in the log, which keeps exact comparisons of calls free of lookups.
  engine::Vector3 GetGridPos(int32_t x, int32_t y) override { return {float(x), float(y), 0}; }
  // There are no block objects behind this double, so code under test has to cope with a null
  // result here.
  BlockView* GetMergeTransform(Position) override { return nullptr; }
  void OnItemCountChange() override { Add("OnItemCountChange"); }
  void ShowBlockTips(const std::string& icon, Position p, const std::string& anim, const std::string&) override {
    Add("ShowBlockTips " + icon + " " + P(p.x, p.y) + " " + anim);
  }
  void ShowTranslatorTip(Position p, int32_t m) override {
    Add("ShowTranslatorTip " + P(p.x, p.y) + " " + std::to_string(m));
  }
  void PlayContainerIdleEffect() override { Add("PlayContainerIdleEffect"); }
  void PlayContainerCdEnd(int32_t x, int32_t y) override { Add("PlayContainerCdEnd " + P(x, y)); }
  // Just the first time span is logged, cut to whole seconds: 59.9 s is written as 59. The second
  // span is dropped, so a test cannot check it through the log.
  void UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan t, engine::TimeSpan) override {
    Add("UpdateBlockCd " + P(x, y) + " " + std::to_string(static_cast<long long>(t.TotalSeconds())));
  }
  void UpdateBagBlockCd(int32_t x, int32_t y, engine::TimeSpan) override { Add("UpdateBagBlockCd " + P(x, y)); }
  // The callback is dropped without being run, so a step the engine hangs on the end of this
  // effect does not happen in these tests. The two flags are not logged either.
  void PlayBlockEffect(int32_t x, int32_t y, const std::string& e, bool, bool, Callback) override {
    Add("PlayBlockEffect " + P(x, y) + " " + e);
  }
  void HideBlockEffect(int32_t x, int32_t y) override { Add("HideBlockEffect " + P(x, y)); }
  void PlayEffect(const std::string& e, Position p, engine::Vector3, float) override {
    Add("PlayEffect " + e + " " + P(p.x, p.y));
  }
  // Logged as source then target, such as "RefreshProduce 3,4 5,6". The callback is discarded here
  // as well.
  void RefreshProduce(Position c, Position p, Callback) override {
    Add("RefreshProduce " + P(c.x, c.y) + " " + P(p.x, p.y));
  }
  void PlayGiftOpenEnd(int32_t x, int32_t y) override { Add("PlayGiftOpenEnd " + P(x, y)); }
};

// Keeps the last message box with both of its actions, so a test can press a button by calling
// boxLeft or boxRight. A second box overwrites the first, while tips pile up in order.
struct FakeShell : IBoardDialogs {
  std::vector<std::string> tips;
  std::string boxTitle, boxText;
  Action boxLeft, boxRight;
  int quits = 0;
  void ShowMessageBox(const std::string& t, const std::string& c, Action l, Action r) override {
    boxTitle = t;
    boxText = c;
    boxLeft = std::move(l);
    boxRight = std::move(r);
  }
  // The duration is cut to an int and joined with an @, so a tip shown for 2.5 seconds is stored
  // as "text@2".
  void ShowTextTips(const std::string& text, float s) override { tips.push_back(text + "@" + std::to_string(int(s))); }
  void QuitApplication() override { ++quits; }
};

struct FakeTutorial : IBoardTutorial {
  bool running = false;
  std::set<int32_t> finished;
  bool IsRunning() override { return running; }
  bool IsFinishedFTUE(int32_t id) override { return finished.count(id) != 0; }
};

// Answers are fixed except waitingDisuse, which a test flips. The calls vector mixes chain and
// item manual events in one list, so their relative order can be checked.
struct FakeChains : IBoardChains {
  bool waitingDisuse = false;
  std::vector<std::string> calls;
  bool WaittingPopDisuseChain() override { return waitingDisuse; }
  void OnEndDisuseChain() override { calls.push_back("OnEndDisuseChain"); }
  bool IsSpContainerGroup(int32_t g) override { return g == 57; }
  bool HasInfiniteTaskManager() override { return true; }
  // Differs from 1, the value the engine gives before the main chapter is finished, so a test can
  // tell which of the two sources was used.
  float GetDifficultTime() override { return 1.5f; }
  void ItemManualLoadData() override { calls.push_back("LoadData"); }
  void ItemManualOnItemClaimed(int32_t id) override { calls.push_back("Claimed " + std::to_string(id)); }
  void ItemManualOnItemMerged(int32_t id) override { calls.push_back("Merged " + std::to_string(id)); }
};

struct FakeAnalytics : IBoardAnalytics {
  std::vector<std::string> calls;
  void LogEvent(const std::string& n) override { calls.push_back("Event " + n); }
  void SetUser_cur_space(int32_t s) override { calls.push_back("cur_space " + std::to_string(s)); }
  void SetUser_cur_storage_space(int32_t s) override { calls.push_back("cur_storage_space " + std::to_string(s)); }
  void CheckUnlockChain(int32_t g) override { calls.push_back("Chain " + std::to_string(g)); }
  void CheckUnlockContainer(int32_t m) override { calls.push_back("Container " + std::to_string(m)); }
  void CheckUnlockBook(int32_t m) override { calls.push_back("Book " + std::to_string(m)); }
};

struct FakeScreens : IBoardScreens {
  std::vector<std::string> calls;
  void TrySortFinishedItem() override { calls.push_back("TrySortFinishedItem"); }
  void RefreshGiftBtn(bool) override { calls.push_back("RefreshGiftBtn"); }
  // Logged under the shorter name "ShowTip"; a search for the method's own name finds nothing.
  void ShowEnergyBoosterTip() override { calls.push_back("ShowTip"); }
  void RebackBalloon() override { calls.push_back("RebackBalloon"); }
};

// The defaults, chapter 7 and group 0, already meet the progress condition for the energy booster,
// so a test about a locked booster has to lower them.
struct FakeTasks : IMergeTaskSource {
  std::vector<std::shared_ptr<MergeTask::TaskItem>> tasks;
  int32_t chapter = 7, group = 0;
  std::vector<int32_t> cover;
  // Hands out the vector itself by reference, so tasks added after the engine was built show up on
  // its next call.
  const std::vector<std::shared_ptr<MergeTask::TaskItem>>& currentTasks() override { return tasks; }
  int32_t GetCurrentChapterId() override { return chapter; }
  int32_t GetCurrentGroupId() override { return group; }
  void TryCreateCoverTask(int32_t id) override { cover.push_back(id); }
  // Builds one task with one collect entry per pair: {{101, 2}, {401, 1}} asks for two of item 101
  // and one of 401. The id is the list size plus one, so the first task is 1; ids can repeat if a
  // test removes tasks in between.
  void AddTask(std::vector<std::pair<int32_t, int32_t>> needs) {
    auto t = std::make_shared<MergeTask::TaskItem>();
    t->id = static_cast<int32_t>(tasks.size()) + 1;
    for (auto [id, count] : needs) {
      auto c = std::make_shared<MergeTask::CollectItem>();
      c->mergeId = id;
      c->count = count;
      t->collects.push_back(c);
    }
    tasks.push_back(t);
  }
};

// Remote flags set by the test; absent keys answer their default.
struct FakeFlags : CloudFlagInterface {
  // The transparent comparator lets find take a string_view key without building a std::string.
  std::map<std::string, int32_t, std::less<>> ints;
  void LoadServerFlag(std::string_view) override {}
  void SetLoadCondition(std::function<bool()>) override {}
  int32_t GetIntFlag(std::string_view k) override { return GetIntFlag(k, 0); }
  int32_t GetIntFlag(std::string_view k, int32_t d) override {
    auto it = ints.find(k);
    return it == ints.end() ? d : it->second;
  }
  std::string GetStringFlag(std::string_view) override { return ""; }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return true; }
  void Update() override {}
  void ClearCache() override {}
  // Loading counts as finished from the start, so the callback runs at once, inside the call that
  // registers it.
  void OnComplete(std::function<void()> f) override {
    if (f) f();
  }
};

// Base of the engine tests. SetUp installs every double but builds no engine, so a test can still
// change flags, tasks, areaText or stored values before calling Make or MakePlaying. TearDown then
// clears the process-wide state the next test would otherwise inherit.
class EngineTest : public BoardTest {
 protected:
  // Ticks per second, for building times to compare with Now(), which also counts ticks.
  static constexpr int64_t kSec = engine::TimeSpan::kTicksPerSecond;

  void SetUp() override {
    BoardTest::SetUp();
    // Remembered before the switch below, so TearDown can put the process back on its former
    // folder.
    oldDataDir_ = engine::Paths::DataDir();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name together keep test processes running side by side out of
    // each other's folders. Process ids get reused, so leftovers under the same name are deleted
    // before the folder is created.
    dir_ = std::filesystem::temp_directory_path() /
           ("lk_board_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Paths::SetDataDir(dir_.string());
    engine::Prefs::UseFile((dir_ / "prefs.json").string());
    engine::Prefs::Get().DeleteAll();
    engine::Clock::Get().Reset();
    // A fixed start time makes cooldowns and day checks repeatable; time then moves when a test
    // calls Advance.
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    // Comes after the data folder and prefs file have been redirected, so the store starts on this
    // test's folder and not on the real one.
    DB::Init();
    auto f = std::make_unique<FakeFlags>();
    // Ownership moves to CloudFlag on the next line, so this raw pointer is the test's way to
    // reach the flags. It is valid until TearDown resets m_instance.
    flags = f.get();
    CloudFlag::m_instance = std::move(f);
    ScreenAdaption::ResetInstance();
    Timer::ResetForTests();
    // The seams receive addresses of fixture members. Each has to be set back to null in TearDown,
    // or it would point into a destroyed fixture during the next test.
    Seam<IBoardDialogs>::Replace(&shell);
    // The shell: energy booster on, the collection book's switch off, level 5, one chain tree
    // whose generator group is 3, the chain manager's active chains from currentChains.
    ModuleSwitch::Instance = std::make_shared<ModuleSwitch>();
    // SetSwitch dereferences ModuleSwitch::Instance, so the instance must be created first.
    SetSwitch(&ModuleSwitch::EnergyBoost, true);
    SetSwitch(&ModuleSwitch::ManualReward, false);
    LocalUser::Current->MergeLevel = 5;
    ChainSettingData::Instance = std::make_shared<ChainSettingData>();
    ChainSettingData::Instance->chainTree.emplace_back().containerGroupId = 3;
    Seam<IChainProgress>::Replace(&chainProgress);
    Seam<IBoardTutorial>::Replace(&tutorial);
    Seam<IBoardChains>::Replace(&chains);
    Seam<IBoardAnalytics>::Replace(&analytics);
    Seam<IBoardScreens>::Replace(&screens);
    Seam<IMergeTaskSource>::Replace(&tasks);
    ProvideTestView([this] { return std::make_unique<RecordingView>(&viewCalls, &pendingShow); });
    // areaText is read when the loader runs, not when it is installed. A test can therefore reset
    // it after SetUp to act out a missing template, or assign other JSON for a prepared board.
    UserMergeData::AreaTextLoader = [this](std::string_view) -> std::optional<std::string> {
      if (!areaText) return std::nullopt;
      return *areaText;
    };
    // The default template is the JSON of a freshly constructed record, so an engine starts with
    // an empty board.
    areaText = UserMergeData().ToJson();
    // Called from SetUp and not from a constructor, so a derived fixture's override takes effect.
    LoadTables();
  }

  // The engine goes first, while the doubles and services it may call on its way out are still
  // installed. The rest follows, and the folder is deleted last, once nothing is directed at it.
  void TearDown() override {
    logic.reset();
    MergeLogic::Instance = nullptr;
    // The factory object lives on in ProvideTestView, but its function captures this fixture, so
    // it must no longer be reachable. The same holds for the loader cleared next.
    Seam<IMainViewFactory>::Replace(nullptr);
    UserMergeData::AreaTextLoader = nullptr;
    Seam<IBoardDialogs>::Replace(nullptr);
    ModuleSwitch::Instance.reset();
    ChainSettingData::Instance.reset();
    Seam<IChainProgress>::Replace(nullptr);
    // LocalUser::Current is shared between tests and not replaced, so the fields that tests change
    // are put back one by one.
    LocalUser::Current->MergeLevel = 0;
    LocalUser::Current->SetFinishMainChapter(false);
    GlobalVars::IsClearingData = false;
    Seam<IBoardTutorial>::Replace(nullptr);
    Seam<IBoardChains>::Replace(nullptr);
    Seam<IBoardAnalytics>::Replace(nullptr);
    Seam<IBoardScreens>::Replace(nullptr);
    // SetUp installs nothing in this seam or the account seam below; clearing them covers tests
    // that place their own doubles there.
    Seam<IBoardSideBoards>::Replace(nullptr);
    Seam<IBoardAccount>::Replace(nullptr);
    Seam<IMergeTaskSource>::Replace(nullptr);
    CloudFlag::m_instance.reset();
    ScreenAdaption::ResetInstance();
    Timer::ResetForTests();
    DB::Flush();  // the save writer is done with this test's folder before it goes
    DB::File().Clear();
    engine::Prefs::Get().DeleteAll();
    engine::Prefs::UseFile("");
    engine::Clock::Get().Reset();
    engine::Paths::SetDataDir(oldDataDir_);
    std::filesystem::remove_all(dir_);
    BoardTest::TearDown();
  }

  // Tables: plain chains 1, 4, 7, 10, 12 (levels 0-7), 30 (level 0-3); CD generator 300 (times
  // 12, cdPart 3), emptyInit generator 301, auto generator 302, Destory auto generator 303,
  // BecomeNew generator 304; gifts 2100 (ByWeight) and 2101 (ByCount); magic hat 5200;
  // factory 2500 becoming 102; translator 2600; the basket group 54.
  virtual void LoadTables() {
    // An item id is group times 100 plus level: 304 is group 3, level 4, and 2101 is group 21,
    // level 1. Each id used below needs its group to reach that level, which is why group 3 goes
    // up to 4 and group 21 up to 1.
    MergeData d;
    // Besides the chains named above, this adds groups 0, 6, 9, 15 and 17 with the same level
    // range.
    for (int g : {1, 4, 7, 10, 12, 0, 6, 9, 15, 17}) d.groupConfig.Add(g, Group(7, "g" + std::to_string(g) + "_"));
    d.groupConfig.Add(3, Group(4, "gen_"));
    d.groupConfig.Add(30, Group(3, "bubble_"));
    d.groupConfig.Add(21, Group(1, "gift_"));
    d.groupConfig.Add(25, Group(0, "factory_"));
    d.groupConfig.Add(26, Group(0, "translator_"));
    d.groupConfig.Add(52, Group(0, "hat_"));
    d.groupConfig.Add(54, Group(0, "basket_"));
    auto cd = Generator({Product(101, 1)});
    cd.times = 12;
    cd.cd = 900;
    cd.cdPart = 3;
    d.containerConfig.Add(300, cd);
    // A copy of 300 with one field changed, so a difference in behaviour between the two comes
    // from emptyInit alone. 303 is derived from 302 in the same way. Editing the earlier entry
    // changes its copy too.
    auto empty = cd;
    empty.emptyInit = true;
    d.containerConfig.Add(301, empty);
    auto autoGen = Generator({Product(101, 1)}, {Product(401, 1)});
    autoGen.isAuto = true;
    autoGen.autoTimes = 4;
    autoGen.autoCd = 60;
    d.containerConfig.Add(302, autoGen);
    auto destroy = autoGen;
    destroy.overType = MergeData::ContainerItem::OverType::Destory;
    d.containerConfig.Add(303, destroy);
    // Built afresh and not copied from 300, so it carries no cd or cdPart set here, just six uses
    // and its over type.
    auto becomeNew = Generator({Product(101, 1)});
    becomeNew.times = 6;
    becomeNew.overType = MergeData::ContainerItem::OverType::BecomeNew;
    d.containerConfig.Add(304, becomeNew);
    MergeData::GiftItem byWeight;
    byWeight.type = MergeData::ProductType::ByWeight;
    byWeight.times = 5;
    byWeight.products = {Product(101, 3), Product(401, 1)};
    d.giftConfig.Add(2100, byWeight);
    // No times value is set for this gift, unlike 2100; its product numbers are 2 and 3, five in
    // total.
    MergeData::GiftItem byCount;
    byCount.type = MergeData::ProductType::ByCount;
    byCount.lockTime = 60;
    byCount.products = {Product(101, 2), Product(401, 3)};
    d.giftConfig.Add(2101, byCount);
    MergeData::SpecialItem hat;
    hat.item = MergeData::SpecialGameItem::MagicHat;
    d.specialConfig.Add(5200, hat);
    MergeData::FactoryItem factory;
    factory.delay = 30;
    factory.count = 3;
    factory.products = {Product(101, 1)};
    // The result 102 is the next level of the factory's own product 101, both in chain 1.
    factory.becomeItem = Product(102, 1);
    d.factoryConfig.Add(2500, factory);
    MergeData::TranslatorItem translator;
    translator.times = 3;
    translator.material = Product(101, 1);
    d.translatorConfig.Add(2600, translator);
    Load(d);
    auto settings = std::make_shared<MergeBaseSettingData>();
    settings->magicHatDuration = 120;
    MergeBaseSettingData::Instance = settings;
  }

  // Taking a pointer to member lets one helper set whichever switch a test names, as in
  // SetSwitch(&ModuleSwitch::EnergyBoost, false). ModuleSwitch::Instance must not be null.
  static void SetSwitch(ModuleSwitch::SwitchItem ModuleSwitch::*item, bool on) {
    auto& sw = (*ModuleSwitch::Instance).*item;
    sw.cloudKey = "Switch";
    sw.m_active = on ? 1 : 0;
  }

  // The new engine is constructed before the old one in logic is released, and the constructor
  // throws while another engine is registered. Call UnloadGame before a second Make. If
  // construction throws, logic keeps its former value.
  MergeLogic& Make() {
    logic = std::make_unique<MergeLogic>();
    return *logic;
  }
  // Sets the playing flag directly instead of going through ShowMergeArea, so no show action is
  // pending. The view and analytics logs are emptied so a test sees just its own calls; the chains
  // and screens logs keep what start-up wrote.
  MergeLogic& MakePlaying() {
    Make();
    logic->InitGame();
    logic->SetIsPlaying(true);
    viewCalls.clear();
    analytics.calls.clear();
    return *logic;
  }

  // Splits the id into group and level: 2500 becomes group 25, level 0. Each call makes a new
  // object, so two cells do not share state.
  static std::shared_ptr<UserMergeData::MergeItem> Item(int32_t id, int32_t lock = 0) {
    auto i = std::make_shared<UserMergeData::MergeItem>(id / 100, id % 100);
    i->lockLevel = lock;
    return i;
  }
  // Puts items straight into the record and recounts, as a loaded board would be.
  void Put(int32_t x, int32_t y, std::shared_ptr<UserMergeData::MergeItem> item, bool bag = false) {
    (bag ? logic->userMergeData->bagItems : logic->userMergeData->mergeItems)(x, y) = std::move(item);
    // The write above bypasses the engine, so its item counts would be stale without this. Passing
    // a null item empties the cell.
    logic->RefreshItemCount();
  }
  // Covers all 7 by 9 cells, 63 in total, each with its own item, and recounts once at the end.
  // The bag is left alone.
  void FillBoard(int32_t id) {
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) logic->userMergeData->mergeItems(x, y) = Item(id);
    logic->RefreshItemCount();
  }
  int64_t Now() const { return engine::Clock::Get().UtcNow().Ticks(); }
  void Advance(double seconds) { engine::Clock::Get().Advance(seconds); }
  // Searching with rfind from position 0 matches at the start of a line and nowhere else.
  // "RefreshBag" counts both the plain call and "RefreshBag 3,4"; add a trailing space to count
  // just the calls with a cell.
  int CountCalls(std::string_view prefix) const {
    int n = 0;
    for (const auto& c : viewCalls)
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  // Needs the whole line to be equal, arguments included, unlike CountCalls.
  bool HasCall(std::string_view call) const {
    for (const auto& c : viewCalls)
      if (c == call) return true;
    return false;
  }

  FakeShell shell;
  FakeTutorial tutorial;
  FakeChains chains;
  FakeAnalytics analytics;
  FakeScreens screens;
  FakeTasks tasks;
  FakeFlags* flags = nullptr;
  std::vector<int32_t> currentChains;
  // Reads currentChains through a pointer on each call, so a test can edit the list while the
  // engine is running.
  struct FixtureChains : IChainProgress {
    std::vector<int32_t>* chains;
    explicit FixtureChains(std::vector<int32_t>* c) : chains(c) {}
    std::vector<int32_t> CurrentChains() override { return *chains; }
    bool IsDisusedGroup(int32_t) override { return false; }
  } chainProgress{&currentChains};
  // Declared before logic, so it is destroyed after it; a view that logs during the engine's
  // destruction still has somewhere to write.
  std::vector<std::string> viewCalls;
  // Holds the latest show action and is not cleared by running it, so calling it twice repeats the
  // action.
  std::function<void()> pendingShow;
  std::optional<std::string> areaText;
  std::unique_ptr<MergeLogic> logic;
  std::string oldDataDir_;
  std::filesystem::path dir_;
};

}  // namespace lk::test
