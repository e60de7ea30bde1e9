/*
 * Carries one run of a timed event across processes, from its first stored items to the payout of
 * what is left. Init reads the stored state, CheckUserData closes a run past its end and turns its
 * leftovers into rewards, and CreateRun starts the next. During a run, generator taps push item
 * levels onto the back of the store list and the board takes them off the front, while finished
 * tasks move the run towards its final reward. EnterGame and LeaveGame swap the event's board with
 * the main one. Until Init has run there is no run record, and the store and task methods do
 * nothing or return defaults.
 */
#include "side_boards/dance_party_manager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "board/config/merge_data_manager.h"
#include "board/game_random.h"
#include "board/merge_logic.h"
#include "engine/log.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/stored_value.h"
#include "hud/activity_manager.h"
#include "hud/game_reward_manager.h"
#include "hud/map_pop_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "side_boards/mini_game_logic.h"
#include "side_boards/side_board_view.h"
#include "side_boards/sub_game_data.h"
#include "side_boards/sub_game_setting_data.h"

namespace lk::sideboards {

namespace {

const SubGameSettingData& Settings() { return SubGameSettingData::Get(); }

// Keeps a text that could not be read once under the key followed by "_Corrupt", so support can
// see what the player had; the caller starts fresh.
void SetAside(std::string_view key, const std::string& text, const std::string& why) {
  const std::string corrupt = std::string(key) + "_Corrupt";
  GameDebug::LogError(DancePartyManager::kTag, std::string(key) + " cannot be read (" + why + "); it is kept under " +
                                                   corrupt + " and starts fresh");
  // An identical copy is not written again, while a different unreadable text replaces the earlier
  // one, so the newest is what remains. Deleting the key lets the next start find nothing to
  // parse.
  if (DB::GetString(corrupt, "") != text) DB::SetString(corrupt, text);
  DB::DeleteKey(key);
}

// The consolation reward one item left on the board pays; none for an item that pays nothing.
std::optional<MergeReward> RewardForMergeId(int32_t mergeId) {
  // A merge id packs two numbers: 1203 / 100 gives 12 and 1203 % 100 gives 3. StoreMergeId builds
  // ids the same way.
  const MergeDataManager* config = MergeDataManager::Instance;
  if (!config) return std::nullopt;
  MergeReward reward;
  // Items with a special configuration are handed back as themselves, one piece per call. This
  // test comes first, so such an item is not turned into currency below.
  if (config->GetSpecialConfig(mergeId / 100, mergeId % 100)) {
    reward.type = MergeReward::RewardType::MergeItem;
    reward.mergeId = mergeId;
    reward.count = 1;
    return reward;
  }
  const MergeData::CollectItem* collect = config->GetCollectConfig(mergeId / 100, mergeId % 100);
  if (!collect) return std::nullopt;
  using CT = MergeData::CollectType;
  using RT = MergeReward::RewardType;
  switch (collect->type) {
    case CT::Coin:
      reward.type = RT::Coin;
      break;
    case CT::Diamond:
      reward.type = RT::Diamond;
      break;
    case CT::Exp:
      reward.type = RT::Exp;
      break;
    // What the collect types call Energy is called Heart among the reward types.
    case CT::Energy:
      reward.type = RT::Heart;
      break;
    default:
      return std::nullopt;  // battle-pass points and stars have no consolation
  }
  reward.count = collect->count;
  return reward;
}

}  // namespace

// ---- the run record ----

std::optional<DancePartyManager::GameData> DancePartyManager::GameData::Load() {
  const std::string text = StoredValue::Get<std::string>(kGameDataKey, "");
  if (KsJson::IsBlank(text)) return std::nullopt;
  try {
    auto data = KsJson::FromObjectModelJson<GameData>(text);
    // Thrown so that text which parses but yields no record takes the same path as a parse error:
    // set aside, then no run.
    if (!data) throw std::runtime_error("not a run");
    return *data;
  } catch (const std::exception& e) {
    SetAside(kGameDataKey, text, e.what());
  }
  return std::nullopt;
}

void DancePartyManager::GameData::Save() const { DB::SetString(kGameDataKey, KsJson::ToObjectModelJson(*this)); }

// All or nothing: one bad key or value rejects the whole map, so no payout is made from half of
// it.
std::optional<DancePartyManager::DicMergeIdInfo> DancePartyManager::ParseItemCounts(std::string_view text) {
  // With exceptions switched off, bad text comes back as a discarded value, which the next line
  // tests.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  DicMergeIdInfo out;
  for (const auto& [key, value] : j.items()) {
    if (!value.is_number_integer()) return std::nullopt;
    size_t used = 0;
    int32_t id = 0;
    try {
      id = std::stoi(key, &used);
    } catch (const std::exception&) {
      return std::nullopt;
    }
    // stoi stops at the first character that is not a digit: "12a" gives 12 with 2 of 3 characters
    // used, and is rejected here.
    if (used != key.size()) return std::nullopt;
    out[id] = value.get<int32_t>();
  }
  return out;
}

std::string DancePartyManager::ItemCountsJson(const DicMergeIdInfo& counts) {
  nlohmann::json j = nlohmann::json::object();
  // JSON object keys are strings, so id 1203 is written as "1203" and ParseItemCounts turns it
  // back into a number.
  for (const auto& [id, count] : counts) j[std::to_string(id)] = count;
  return j.dump();
}

// ---- the manager ----

DancePartyManager::DancePartyManager() {
  if (Instance) throw std::runtime_error("重复初始化：DancePartyManager");
  Instance = this;
}

DancePartyManager::~DancePartyManager() {
  if (Instance == this) Instance = nullptr;
}

// All conditions must hold together, and a missing calendar or user counts as closed. A player
// exactly at the opening level is let in.
bool DancePartyManager::IsActive() const {
  if (!ActivityManager::Instance || !ActivityManager::Instance->IsActive(kActivityId)) return false;
  if (!ModuleSwitch::IsOn(&ModuleSwitch::DanceParty)) return false;
  if (!Settings().DancePartyUsable()) return false;
  return LocalUser::Current && LocalUser::Current->MergeLevel >= Settings().DancePartyOpenLevel;
}

void DancePartyManager::Init() {
  if (inited) return;
  inited = true;
  // Set before any CreateRun below, which copies it into the new run's record.
  targetTaskCount = static_cast<int32_t>(Settings().DancePartyTask.size());
  // The key holds 1 once the window has been shown, so a missing key, read as 0, means it is still
  // due.
  needPopStartGuide = DB::GetInt(kNeedPopStartKey, 0) == 0;
  dictItemCount.reset();
  const std::string counts = StoredValue::Get<std::string>(kItemCountKey, "");
  if (!KsJson::IsBlank(counts)) {
    dictItemCount = ParseItemCounts(counts);
    if (!dictItemCount) SetAside(kItemCountKey, counts, "not a map of merge ids to counts");
  }
  isFinishAllTask = DB::GetInt(kFinishTaskKey, 0) == 1;
  // Consolation rewards an earlier process could not pay are offered again.
  const std::string lost = StoredValue::Get<std::string>(kLoseRewardsKey, "");
  if (!KsJson::IsBlank(lost)) {
    try {
      if (auto stored = KsJson::FromObjectModelJson<MergeRewards>(lost)) gameAreaRewards = *stored;
    } catch (const std::exception& e) {
      SetAside(kLoseRewardsKey, lost, e.what());
    }
  }
  m_currentData = GameData::Load();
  if (!m_currentData) CreateRun();
  // Taken before CheckUserData, which queues the end popup only if the reward list was empty when
  // it began. Leftovers from an earlier process are queued here instead, so one Init queues the
  // popup at most once.
  const bool hadLostRewards = !gameAreaRewards.mergeRewards.empty();
  CheckUserData();
  // The call above covers a missing record; this one follows a run that CheckUserData has just
  // closed.
  if (!m_currentData) CreateRun();
  if (hadLostRewards) QueueEndPopup();
}

// The task total is copied into the record, so the run keeps its length even if a later
// configuration lists another number of tasks. An option with count 2 and level 3 puts two entries
// of 3 into the store.
void DancePartyManager::CreateRun() {
  GameData data;
  data.totalTaskCount = targetTaskCount;
  for (const auto& option : Settings().DancePartyBasicItems)
    if (option)
      for (int32_t i = 0; i < option->count; ++i) data.levelAndCount.push_back(option->mergeLevel);
  data.finishTicks = GetEndTicks();
  data.Save();
  m_currentData = std::move(data);
}

// Does nothing while the run still lasts; a run whose end equals the present tick is already over.
// The steps run in a fixed order: collect the rewards, store them, then drop the run, the board
// and the counts they were computed from.
void DancePartyManager::CheckUserData() {
  if (!m_currentData || GlobalVars::TimeNow().Ticks() < m_currentData->finishTicks) return;
  DancingPartyGameData board;
  board.currentSubGame = SubGame::DanceParty;
  try {
    board.LoadUserData();
  } catch (const std::exception& e) {
    // A board that fails to load does not stop the payout, since the item counts are stored apart
    // from it.
    GameDebug::LogError(kTag, std::string("the ended run's board cannot be loaded: ") + e.what());
  }
  const bool hadRewards = !gameAreaRewards.mergeRewards.empty();
  TryGetLoseReward(board);
  // Stored before the board goes, so a process that ends before the player claims them keeps them.
  StoreLoseRewards();
  if (!hadRewards && !gameAreaRewards.mergeRewards.empty()) QueueEndPopup();
  // Only the record in memory goes. The stored text stays until CreateRun writes the next run over
  // it.
  m_currentData.reset();
  board.ClearUserData();
  // The counts described the board just closed: a later run whose board is never saved pays none.
  ClearItemCounts();
  isFinishAllTask = false;
  DB::SetInt(kFinishTaskKey, 0);
}

// Adds up two sources: the items counted at the last save, and rewards still attached to items on
// the board. Three items that each pay 10 coins become three additions and end as one entry of 30.
void DancePartyManager::TryGetLoseReward(const SubGameData& board) {
  if (dictItemCount)
    for (const auto& [mergeId, count] : *dictItemCount)
      if (const auto reward = RewardForMergeId(mergeId))
        for (int32_t i = 0; i < count; ++i) AddLoseReward(*reward);
  for (int32_t x = 0; x < SubGameData::kWidth; ++x)
    for (int32_t y = 0; y < SubGameData::kHeight; ++y) {
      const auto& item = board.mergeItems(x, y);
      if (!item) continue;
      for (const auto& reward : item->unissuedRewards.mergeRewards)
        if (reward) AddLoseReward(*reward);
    }
}

// Keeps one entry for each pair of type and merge id, so equal rewards show as one sum and not as
// a row of repeats.
void DancePartyManager::AddLoseReward(const MergeReward& reward) {
  for (const auto& have : gameAreaRewards.mergeRewards)
    if (have && have->type == reward.type && have->mergeId == reward.mergeId) {
      have->count += reward.count;
      return;
    }
  // A copy goes in because later calls raise the count of the stored entry, and the caller's
  // reward must not change with it.
  gameAreaRewards.mergeRewards.push_back(reward.Copy());
}

void DancePartyManager::StoreLoseRewards() const {
  if (gameAreaRewards.mergeRewards.empty())
    DB::DeleteKey(kLoseRewardsKey);
  else
    DB::SetString(kLoseRewardsKey, KsJson::ToObjectModelJson(gameAreaRewards));
}

void DancePartyManager::QueueEndPopup() {
  MapPopManager::Add(kPopEnd)
      .SetPriority(MapPopManager::PopPriority::High)
      .SetCondition([] { return true; })
      .SetPlace(MapPopManager::PopPlace::OnlyMap)
      .SetPop([] {
        // The window credits the rewards itself as it shows, so it is only opened here. Without
        // windows the rewards are claimed directly.
        if (IDancePartyWindows* w = Seam<IDancePartyWindows>::Find())
          w->Pop("UIDancingPartyEnd");
        else if (Instance)
          Instance->ClaimLoseRewards();
      });
}

// Memory and storage are cleared together; a count left in storage would be read by the next Init
// and paid out again.
void DancePartyManager::ClearItemCounts() {
  dictItemCount.reset();
  DB::DeleteKey(kItemCountKey);
}

void DancePartyManager::AcceptLoseRewards() {
  // The list is emptied below, so a second call ends here and credits nothing.
  if (gameAreaRewards.mergeRewards.empty()) return;
  gameAreaRewards.Accept(kLoseRewardSource);
  gameAreaRewards = MergeRewards();
  DB::DeleteKey(kLoseRewardsKey);
}

void DancePartyManager::ClaimLoseRewards() {
  // Without this test a call with nothing to claim could still open the popup for rewards other
  // features have waiting.
  if (gameAreaRewards.mergeRewards.empty()) return;
  AcceptLoseRewards();
  if (GameRewardManager::Instance && GameRewardManager::Instance->HasReward())
    GameRewardManager::Instance->Show(UIWindowManager::WindowMode::Pop);
}

void DancePartyManager::EnterGame() {
  if (MiniGameLogic::Instance) {
    GameDebug::LogError(kTag, "the dance-party board is already open");
    return;
  }
  MergeLogic* main = MergeLogic::Instance;
  const bool paused = main && main->IsPlaying();
  // Both boards stand on the same spot of the world: a main board left on screen shows through
  // the floor's gaps and its item bar covers the floor's bottom rows.
  if (paused) {
    main->HideMergeArea(false, nullptr);
    m_mainBoardHidden = true;
  }
  try {
    MiniGameLogic::Open(SubGame::DanceParty)->ShowMergeArea();
    engine::Log::Info("Dance party: the board opens");
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("the dance-party board cannot open: ") + e.what());
    // A board that failed to open must not leave the player with neither board, so the main one
    // comes back. The instance is read again since opening may have taken time to fail.
    if (paused && MergeLogic::Instance) RestoreMainBoard(*MergeLogic::Instance);
  }
}

void DancePartyManager::RestoreMainBoard(MergeLogic& main) {
  m_mainBoardHidden = false;
  main.ShowMergeArea();
  // Play goes on at once, as it did before the floor opened; the show's animation only draws.
  main.ChangePlayingState(true);
}

// Unloads the party's board first because both stand on the same spot, then picks one way back.
// isHudOpen is left unchanged: the help window reads it after the board has closed to enter the
// same way again.
void DancePartyManager::LeaveGame() {
  MiniGameLogic* board = MiniGameLogic::Instance;
  if (!board) return;
  board->UnloadGame();
  MergeLogic* main = MergeLogic::Instance;
  if (!main) {
    m_mainBoardHidden = false;
    return;
  }
  if (isHudOpen) {
    m_mainBoardHidden = false;
    main->ShowMergeArea();
  } else if (m_mainBoardHidden) {
    RestoreMainBoard(*main);
  } else if (!main->IsPlaying()) {
    main->ChangePlayingState(true);
  }
}

// Drops at most one item per cycle of taps. With a cycle of 5 and a drawn index of 3, the third
// tap drops an item, the others return false, and the sixth starts a new cycle with a new draw.
// The counters are not part of the saved record, so a new process begins a new cycle.
bool DancePartyManager::GenMergeItem() {
  if (!m_currentData) return false;
  const int32_t cycle = Settings().DancePartyClickCount;
  const auto& levels = Settings().DancePartyGenLevel;
  // A configuration that fails its checks leaves the party closed; these keep a tap harmless anyway.
  if (cycle < 1 || levels.empty()) return false;
  ++currentClickCount;
  if (currentClickCount > cycle) {
    currentClickCount = 1;
    genClickIndex = GameRandom::Range(1, cycle + 1);
  } else if (genClickIndex == -1) {
    genClickIndex = GameRandom::Range(1, cycle + 1);
  }
  if (genClickIndex != currentClickCount) return false;
  // Matters only if the list has become shorter since the last drop. Otherwise the index walks the
  // list in a circle: levels 1, 1, 2 give 1, 1, 2, 1 and so on.
  if (genIndex >= static_cast<int32_t>(levels.size())) genIndex = 0;
  genMergeLevel = levels[static_cast<size_t>(genIndex)];
  genIndex = (genIndex + 1) % static_cast<int32_t>(levels.size());
  m_currentData->levelAndCount.push_back(genMergeLevel);
  m_currentData->Save();
  return true;
}

int32_t DancePartyManager::GetStoreCount() const {
  return m_currentData ? static_cast<int32_t>(m_currentData->levelAndCount.size()) : 0;
}

// An empty store also answers 1, so callers must ask GetStoreCount to know whether an item is
// there.
int32_t DancePartyManager::GetCurrentMergeLevel() const {
  if (!m_currentData || m_currentData->levelAndCount.empty()) return 1;
  return m_currentData->levelAndCount.front();
}

void DancePartyManager::UserMergeItem() {
  if (!m_currentData || m_currentData->levelAndCount.empty()) return;
  m_currentData->levelAndCount.erase(m_currentData->levelAndCount.begin());
  m_currentData->Save();
}

// Store levels start at 1 and the ids' last part at 0: with a base of 12, level 3 becomes 1202.
int32_t DancePartyManager::StoreMergeId(int32_t level) { return Settings().DancePartyBaseMergeId * 100 + level - 1; }

float DancePartyManager::GetTaskProcess() const {
  if (!m_currentData || m_currentData->totalTaskCount <= 0) return 0;
  return static_cast<float>(m_currentData->completeTaskCount) / static_cast<float>(m_currentData->totalTaskCount);
}

void DancePartyManager::FinishOneTask() {
  if (!m_currentData) return;
  if (m_currentData->completeTaskCount < m_currentData->totalTaskCount) ++m_currentData->completeTaskCount;
  m_currentData->Save();
  // A run with a total of 0 is never done, so an empty ladder pays no final reward.
  const bool allDone =
      m_currentData->totalTaskCount > 0 && m_currentData->completeTaskCount >= m_currentData->totalTaskCount;
  if (!allDone || isFinishAllTask) return;
  // The flag goes first: whatever follows, the final reward is paid once per run. A HUD closed
  // before its progress bar has filled must not keep the reward from the player.
  SetFinishAllTask(true);
  Settings().DancePartyMaxReward.Accept("DancePartyFinal");
  finalRewardToShow = true;
}

bool DancePartyManager::TakeFinalRewardToShow() {
  const bool show = finalRewardToShow;
  finalRewardToShow = false;
  return show;
}

void DancePartyManager::SetFinishAllTask(bool flag) {
  isFinishAllTask = flag;
  DB::SetInt(kFinishTaskKey, flag ? 1 : 0);
}

std::string DancePartyManager::GetCountdownStr() const {
  return ActivityManager::Instance ? ActivityManager::Instance->GetCountdownStr(kActivityId) : std::string();
}

// Without the calendar the end is the present moment, so a run created then counts as over at the
// next check.
int64_t DancePartyManager::GetEndTicks() const {
  return ActivityManager::Instance ? ActivityManager::Instance->GetEndTicks(kActivityId)
                                   : GlobalVars::TimeNow().Ticks();
}

// Also true when the event is closed or there is no run, whatever the clock says.
bool DancePartyManager::IsTimeUp() const {
  return !IsActive() || !m_currentData || GlobalVars::TimeNow().Ticks() > m_currentData->finishTicks;
}

// A probability of 0.25 becomes 25, so a draw of 25 pays and 26 does not. The first entry for the
// level decides alone; later entries for the same level are not tried.
MergeRewards DancePartyManager::GetMergeRewardsByLevel(int32_t level) const {
  const int32_t r = GameRandom::Range(1, 101);
  for (const auto& entry : Settings().DancePartyItemRewards) {
    if (!entry || entry->mergeLevel != level) continue;
    if (static_cast<float>(r) <= entry->genProbability * 100) return entry->reward;
    break;
  }
  return MergeRewards();
}

void DancePartyManager::SetAreaMergeItemInfo(const DicMergeIdInfo& counts) {
  dictItemCount = counts;
  DB::SetString(kItemCountKey, ItemCountsJson(counts));
}

void DancePartyManager::CheckPopStart() {
  if (!needPopStartGuide || !IsActive()) return;
  MapPopManager::Add(kPopStart)
      .SetPriority(MapPopManager::PopPriority::Normal)
      .SetCondition([] { return Instance && Instance->needPopStartGuide; })
      .SetPlace(MapPopManager::PopPlace::AnyWhere)
      .SetPop([] {
        if (IDancePartyWindows* w = Seam<IDancePartyWindows>::Find()) w->Pop("UIDancingPartyStart");
        // Cleared for this process only. The stored flag is written by MarkStartShown when the
        // window really shows, so a start at which it could not open offers it again next time.
        if (Instance) Instance->needPopStartGuide = false;
      });
  MapPopManager::CheckPopWindow();
}

void DancePartyManager::MarkStartShown() {
  needPopStartGuide = false;
  // Despite the key's name, 1 means the window is no longer needed; Init reads it that way.
  DB::SetInt(kNeedPopStartKey, 1);
}

void DancePartyManager::DevAddMergeItem(int32_t value) {
  if (!IsActive() || !m_currentData) {
    GameDebug::LogError(kDevTag, "添加舞会道具失败了，活动未开启 或 数据未初始化！");
    return;
  }
  // Changes the record in memory; it reaches storage with the run's next Save.
  m_currentData->levelAndCount.push_back(value);
}

// Sums the levels, not the entries: a store of 1, 3 and 3 gives 7.
int32_t DancePartyManager::GetTotalCollectItemValue() const {
  if (!IsActive() || !m_currentData) return 0;
  int32_t sum = 0;
  for (int32_t level : m_currentData->levelAndCount) sum += level;
  return sum;
}

}  // namespace lk::sideboards
