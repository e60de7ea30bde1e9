/*
 * Runs one timed ranking season at a time: it opens or resumes it, collects points, tracks
 * rewards, mirrors the score to a cloud leaderboard and closes it. A login, a level change or the
 * end of a season leads into DetectActive; OnUpdate then drives the finish check, the cloud
 * refresh and the view about once a second. m_data is the stored part, while rankingUsers and
 * serverSelfRankingUser hold cloud rows of the current season. Query and upload callbacks carry
 * the m_generation of their request, which ClearCloudData raises so that late replies of an
 * earlier season are dropped.
 */
#include "competition/ranking_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "account/cloud_login_manager.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_task_manager.h"
#include "competition/ranking_seams.h"
#include "engine/clock.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "hud/map_pop_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

constexpr int64_t kTicksPerSecond = engine::TimeSpan::kTicksPerSecond;

// Falls back to a default record when none is loaded, so callers need no null check. The result is
// a reference: whatever a caller keeps of it lives no longer than the record itself.
const RankingSettingData& Settings() {
  static const RankingSettingData fallback;
  return RankingSettingData::Instance ? *RankingSettingData::Instance : fallback;
}
const RankingServerSettingData& ServerSettings() {
  static const RankingServerSettingData fallback;
  return RankingServerSettingData::Instance ? *RankingServerSettingData::Instance : fallback;
}
int64_t ServerTicks() { return GlobalVars::ServerTime().Ticks(); }

// The parameter is unsigned char because tolower is undefined for negative values, which a plain
// char can give for non-ASCII bytes.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
// An empty string counts as blank too, since all_of is true on an empty range.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
bool Succeeded(const CloudRequestState& state) { return state.Result == CloudResult::Success; }

template <typename T>
std::shared_ptr<T> Adopt(const std::shared_ptr<CloudObject>& obj) {
  // A null cloud object yields a default record instead of a null pointer, so the loops over
  // rankingUsers can dereference each row.
  auto record = std::make_shared<T>();
  if (obj) record->LoadFromCloudObject(*obj, true);
  return record;
}

using RS = CloudDataState::RequestState;

}  // namespace

// ---- RankingUserData

RankingManager::RankingUserData RankingManager::RankingUserData::Load() {
  // Blank or unreadable text gives default data, so a damaged record starts over without an active
  // season instead of stopping the game.
  const std::string text = DB::GetString(DB_UserData);
  if (KsJson::IsBlank(text)) return {};
  try {
    RankingUserData data;
    engine::FromJsonText<engine::JsonMode::Engine>(text, data);
    return data;
  } catch (const std::exception& e) {
    GameDebug::LogError("RankingUserData", e.what());
    return {};
  }
}

void RankingManager::RankingUserData::Save() const {
  DB::SetString(DB_UserData, engine::ToJsonText<engine::JsonMode::Engine>(*this));
  DB::Save();
}

// Leaves activeTimes and the start and finish ticks as they are: OpenNewActivity counts
// activeTimes on across seasons and overwrites the ticks.
void RankingManager::RankingUserData::Clear() {
  Identifier.clear();
  currentExp = 0;
  hasShowDialog = hasSuggestChangeName = hasActive = hasClaimRankingReward = false;
  rewardClaimedIndex.clear();
}

// ---- Construction

RankingManager::RankingManager() {
  // The test comes before Instance is set, so a second construction throws and leaves the first
  // manager in place.
  if (Instance) throw std::runtime_error("重复的单例：RankingManager");
  Instance = this;
  views.RefreshHud = [] {};
  Init();
}

RankingManager::~RankingManager() {
  // The login manager may be gone or replaced by now; the stored pointer is dereferenced only
  // while it is still the current instance.
  if (m_login && CloudLoginManager::Instance == m_login) m_login->OnLoginStateChange.Remove(m_loginHandle);
  MessageCenter::RemoveListener(MessageName::ON_LEVEL_CHANGE,
                                MessageCenter::MessageNoParam(this, &RankingManager::OnLevelChange));
  if (Instance == this) Instance = nullptr;
}

void RankingManager::Init() {
  m_data = RankingUserData::Load();
  // Each tier starts one place after the previous one ends, so the rows must come in ascending
  // order. Lowest counts of 1, 3 and 10 give the ranks 1 to 1, 2 to 3 and 4 to 10.
  int32_t previous = 0;
  for (const auto& r : Settings().rewardData.RankRewardData) {
    m_rankingRewards.push_back({previous + 1, r.lowestRankingCount, r.rewardIcon, r.rewardDatas});
    previous = r.lowestRankingCount;
  }
  if (CloudLoginManager::Instance) {
    m_login = CloudLoginManager::Instance;
    m_loginHandle = m_login->OnLoginStateChange.Add([this](CloudLoginState state) {
      if (state == CloudLoginState::LoginSuccess) OnLoginSuccess();
    });
  }
  MessageCenter::AddListener(MessageName::ON_LEVEL_CHANGE,
                             MessageCenter::MessageNoParam(this, &RankingManager::OnLevelChange));
}

// Login and level are both conditions of activation and may be met in either order, so each event
// tries again. DetectActive returns at once when a season already runs.
void RankingManager::OnLoginSuccess() { DetectActive(); }
void RankingManager::OnLevelChange() { DetectActive(); }

const std::vector<MergeRewards>& RankingManager::ProgressRewardData() const {
  return Settings().rewardData.progressRewardData;
}

void RankingManager::Send(std::string_view message) const { MessageCenter::SendMessage(message); }

bool RankingManager::HasLogin() {
  return CloudLoginManager::Instance && CloudLoginManager::Instance->CurrLoginState == CloudLoginState::LoginSuccess;
}

// ---- Activation

void RankingManager::DetectActive() {
  // The checks go from cheap to specific: already active, module switch, level, login. After them
  // a stored season is resumed, and only without one is a new season looked for.
  if (m_isActive) return;
  if (!ModuleSwitch::IsOn(&ModuleSwitch::Ranking)) return;
  if (!LocalUser::Current || LocalUser::Current->MergeLevel < Settings().openLevel) return;
  if (!HasLogin()) return;
  if (m_data.hasActive) {
    const RankingSettingData::SeasonData* season = Settings().GetSeason(m_data.Identifier);
    if (!season || !ServerSettings().HasActivity(m_data.Identifier)) {
      // The settings changed under a stored season: without its thresholds and point rate it
      // cannot go on, so it is dropped and a season of the current settings may open.
      GameDebug::LogError(kTag, "The stored season " + m_data.Identifier + " is no longer configured; it is cleared");
      m_data.Clear();
      m_data.Save();
      // Clear has reset hasActive, so this second pass takes the branch for a new season and
      // cannot recurse again from here.
      DetectActive();
      return;
    }
    m_needRefreshView = true;
    m_isActive = true;
    m_season = season;
    // Needed before any request: the three request states are created here, and the refresh code
    // reads them to see whether one is running.
    InitDataState();
    // A season may have run out while the game was closed, so the end is tested before the season
    // is announced. This call can close the season completely and even open the next one.
    const bool ended = CheckFinish();
    // The test of ended must come first, because a closed season may have left m_season null. A
    // player who can enter the board but has no board data yet is skipped here; OnUpdate calls
    // AfterActive once the data is in.
    if (!ended && (m_data.currentExp < m_season->canEnterRankScore || hasGotRankingDataOnce)) AfterActive();
    return;
  }
  if (OpenNewActivity(GlobalVars::ServerTime())) {
    m_needRefreshView = true;
    m_isActive = true;
    m_season = Settings().GetSeason(m_data.Identifier);
    InitDataState();
    AfterActive();
  }
}

// Picks the first scheduled entry that is configured, has a readable start and leaves enough time
// to play. With an interval of 7 days and a threshold of 12 hours, a season can be joined until
// 6.5 days after its start.
std::optional<RankingManager::SeasonChoice> RankingManager::GetServerConfig(engine::DateTime now) const {
  const RankingSettingData& settings = Settings();
  for (const auto& c : ServerSettings().openDataConfigs) {
    if (!settings.GetSeason(c.Identifier)) continue;
    const engine::DateTime start = RankingServerSettingData::GetStartTime(c.openDate);
    if (start == engine::DateTime::MinValue()) continue;
    const engine::DateTime end = start.AddDays(c.interval);
    // The schedule may name a season many times: the entry in range gives the dates.
    if (start < now && now < end.AddHours(-settings.openThresholdHours)) return SeasonChoice{c.Identifier, start, end};
  }
  return std::nullopt;
}

// Walks the configured seasons instead of the schedule, using the same time window as
// GetServerConfig.
std::optional<RankingManager::SeasonChoice> RankingManager::GetCurrentActivity(engine::DateTime now) const {
  const RankingSettingData& settings = Settings();
  const RankingServerSettingData& server = ServerSettings();
  for (const auto& s : settings.seasonDatas) {
    const auto* c = server.GetOpenDataConfig(s.Identifier);
    if (!c) continue;
    const engine::DateTime start = RankingServerSettingData::GetStartTime(c->openDate);
    const engine::DateTime end = server.GetEndTime(s.Identifier);
    if (start < now && now < end.AddHours(-settings.openThresholdHours)) {
      // A season in range that is marked serverOpen ends the search; later seasons are not tried
      // in its place.
      if (s.serverOpen) return std::nullopt;
      return SeasonChoice{s.Identifier, start, end};
    }
  }
  return std::nullopt;
}

bool RankingManager::OpenNewActivity(engine::DateTime now) {
  std::optional<SeasonChoice> choice;
  // The schedule from the server has precedence when it is open; the local season list is asked
  // when that gives nothing.
  if (ServerSettings().IsOpen) choice = GetServerConfig(now);
  if (!choice) choice = GetCurrentActivity(now);
  if (!choice) return false;
  // Rows and pending replies of the previous season must go before the new identifier and dates
  // are stored, or they could be taken for the new leaderboard.
  ClearCloudData();
  m_data.Clear();
  m_data.hasActive = true;
  m_data.Identifier = choice->identifier;
  m_data.startTicks = choice->start.Ticks();
  m_data.finishTicks = choice->end.Ticks();
  m_data.activeTimes += 1;
  m_data.Save();
  // Comes after startTicks is set, since the ranking tag is derived from it.
  if (auto* a = Seam<IRankingAnalytics>::Find()) a->TrackStart(GetRankingTag());
  return true;
}

void RankingManager::AfterActive() {
  // Marks the announcement as done, so OnUpdate does not repeat it each second.
  hasCheckPopUp = true;
  Send("ON_RANKING_CHANGE");
  CheckPopUpToday();
}

void RankingManager::CheckPopUpToday() {
  const int32_t today = GlobalVars::TimeNow().Day();
  if (DB::GetInt(kPopDateKey, 0) == today) return;
  // The pop callbacks capture nothing and go through Instance, because the queue may run them
  // after this manager is gone. The condition holds the window back until the leaderboard has
  // arrived once.
  MapPopManager::Add(kWindowName)
      .SetPriority(MapPopManager::PopPriority::High)
      .SetOrder(kDailyPopOrder)
      .SetCondition([] { return Instance && Instance->hasGotRankingDataOnce; })
      .SetPop([] {
        // The day is stored when the window pops, not when it is queued, so an entry whose
        // condition is not met does not use up the day.
        DB::SetInt(kPopDateKey, GlobalVars::TimeNow().Day());
        if (Instance && Instance->views.PopRanking) Instance->views.PopRanking();
      });
  MapPopManager::CheckPopWindow();
}

// ---- Points and progress

int32_t RankingManager::PointsFor(float rate, int32_t sum) {
  // Rounds up, so a small task still earns a point: a rate of 0.5 on a sum of 5 gives 2.5 and pays
  // 3.
  return static_cast<int32_t>(std::ceil(rate * static_cast<float>(sum)));
}

// Sums the task values of the items a current task collects and converts them with the point rate
// of the season. No running season, an unknown task or a missing schedule entry gives 0.
int32_t RankingManager::GetTaskValue(int32_t taskId) const {
  if (!IsRunningState()) return 0;
  MergeTaskManager* tasks = MergeTaskManager::Instance;
  if (!tasks) return 0;
  const auto& current = tasks->GetCurrentTasks();
  const auto it = std::find_if(current.begin(), current.end(), [&](const auto& t) { return t && t->id == taskId; });
  if (it == current.end()) return 0;
  int32_t sum = 0;
  for (const auto& c : (*it)->collects)
    if (c && MergeDataManager::Instance) sum += MergeDataManager::Instance->GetItemTaskValue(c->mergeId);
  const auto* config = ServerSettings().GetOpenDataConfig(m_data.Identifier);
  return PointsFor(config ? config->valueRate : 0.0f, sum);
}

void RankingManager::OnTaskComplete(int32_t score) {
  if (IsRunningState()) AddExp(score);
}

// Saves before anything else reacts, then updates the player's row in the local list, so listeners
// of the two messages already see the new score and rank. The upload is left to the next refresh.
void RankingManager::AddExp(int32_t exp) {
  if (!IsRunningState()) return;
  m_data.currentExp += exp;
  m_data.Save();
  SyncLocalScore();
  Send("ON_RANKING_CHANGE");
  Send("ON_RANKING_ADD");
}

std::vector<int32_t> RankingManager::GetProgressExps() const {
  return m_season ? m_season->expList : std::vector<int32_t>{};
}

// Counts the thresholds reached; the list must ascend. With 10, 30 and 60 and a score of 35 the
// level is 2; a score equal to a threshold reaches it.
int32_t RankingManager::GetCurrentLevel() const {
  if (!m_season) return 0;
  const auto& list = m_season->expList;
  int32_t level = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] <= m_data.currentExp) level = static_cast<int32_t>(i + 1);
  return level;
}

bool RankingManager::IsMaxExp() const {
  if (!m_season || m_season->expList.empty()) return false;
  return m_data.currentExp >= m_season->expList.back();
}

// The threshold to reach next, or the last one when all are reached. For 10, 30, 60 and a score of
// 35 this is entry 2, which is 60.
int32_t RankingManager::GetCurrentLevelExp() const {
  if (!m_season || m_season->expList.empty()) return 0;
  if (IsMaxExp()) return m_season->expList.back();
  // In range because IsMaxExp was false: the last threshold is above the score, so the level is at
  // most the last index.
  return m_season->expList[static_cast<size_t>(GetCurrentLevel())];
}

// The lower end of the current progress step: 30 for thresholds 10, 30, 60 and a score of 35, and
// 0 before the first level.
int32_t RankingManager::GetLastLevelExp() const {
  const int32_t level = GetCurrentLevel();
  if (level == 0 || !m_season) return 0;
  return m_season->expList[static_cast<size_t>(level - 1)];
}

const MergeRewards* RankingManager::GetProgressReward(int32_t index) const {
  const auto& list = ProgressRewardData();
  if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
  return &list[static_cast<size_t>(index)];
}

// Thresholds and rewards come from separate settings and may differ in length; only levels present
// in both can be claimed. Five thresholds with four rewards give 4.
int32_t RankingManager::RewardedLevelCount() const {
  const size_t levels = m_season ? m_season->expList.size() : 0;
  return static_cast<int32_t>(std::min(levels, ProgressRewardData().size()));
}

// The index counts from 0 and the level from 1, so index 1 becomes claimable on reaching level 2.
// A claimed index is tested first, as it also lies below the current level.
RankingManager::RewardState RankingManager::GetProgressRewardState(int32_t index) const {
  const auto& claimed = m_data.rewardClaimedIndex;
  if (std::find(claimed.begin(), claimed.end(), index) != claimed.end()) return RewardState::HasClaimed;
  if (index < GetCurrentLevel()) return RewardState::NeedClaim;
  return RewardState::NoNeedClaim;
}

// Records the claim and reports it to analytics; the reward items themselves are not handed out
// here. An index already claimed or not yet reached adds nothing to the list.
void RankingManager::ClaimProgressReward(int32_t index) {
  const auto& claimed = m_data.rewardClaimedIndex;
  const bool unclaimed = std::find(claimed.begin(), claimed.end(), index) == claimed.end();
  if (unclaimed && index >= 0 && index < GetCurrentLevel()) {
    if (index >= RewardedLevelCount()) {
      GameDebug::LogError(kTag, "Progress level " + std::to_string(index + 1) + " has no reward; nothing is claimed");
    } else {
      m_data.rewardClaimedIndex.push_back(index);
      if (auto* a = Seam<IRankingAnalytics>::Find()) a->TrackProgress(GetRankingTag(), index);
    }
  }
  m_data.Save();
  Send("ON_RANKING_CHANGE");
  GameAudioManager::PlaySound("ui_usediamond");
}

// Without a login the answer is 0 even if levels are open. With thresholds 10, 30, 60, a score of
// 35, a reward for each level and index 0 claimed, only index 1 counts and the result is 1.
int32_t RankingManager::NeedClaimProgressRewardCount() const {
  if (!HasLogin()) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < RewardedLevelCount(); ++i) n += GetProgressRewardState(i) == RewardState::NeedClaim;
  return n;
}

bool RankingManager::IsNeedClaimProgressReward() const { return NeedClaimProgressRewardCount() > 0; }

// ---- Rank rewards

const MergeRewardList* RankingManager::GetRankingReward(int32_t rank) const {
  // RankMax is the better, smaller number and RankMin the worse, larger one. In a tier of ranks 4
  // to 10 the test is 4 <= rank and rank <= 10; a rank outside every tier gives null.
  for (const auto& b : m_rankingRewards)
    if (b.RankMax <= rank && rank <= b.RankMin) return &b.RewardList.mergeRewards;
  return nullptr;
}

std::optional<std::string> RankingManager::GetBox(int32_t rank) const {
  for (const auto& b : m_rankingRewards)
    if (b.RankMax <= rank && rank <= b.RankMin) return b.Icon;
  return std::nullopt;
}

bool RankingManager::IsNeedClaimRankingReward() const { return HasLogin() && !m_data.hasClaimRankingReward; }

// Stricter than IsNeedClaimRankingReward: the player must also hold a paid rank that has a tier,
// and no time may be left in the season.
bool RankingManager::IsNeedClaimRankingRewards() const {
  const int32_t rank = GetLocalRanking();
  return rank >= 1 && rank <= Settings().userCount && HasLogin() && !m_data.hasClaimRankingReward &&
         GetRankingReward(rank) != nullptr && GetLeftTime().ticks == 0;
}

// Sets and stores only the flag; handing out the reward is up to the caller.
void RankingManager::ClaimRankingReward() {
  m_data.hasClaimRankingReward = true;
  m_data.Save();
}

// ---- End of a season

engine::TimeSpan RankingManager::GetLeftTime() const {
  // Clamped at zero, so an expired season reads the same as no active one.
  if (!m_isActive) return engine::TimeSpan(0);
  return engine::TimeSpan(std::max<int64_t>(0, m_data.finishTicks - ServerTicks()));
}

// The start date in eight digits names the leaderboard of the season. Every query filters by it,
// so players whose season has the same start date share one board.
std::string RankingManager::GetRankingTag() const { return engine::DateTime(m_data.startTicks).ToString("yyyyMMdd"); }

// Closes the season once its time has passed, but for a player able to enter the board not before
// the leaderboard has arrived once, since the final rank is read from it. With an entry score of
// 100, a score of 80 closes right after the finish time, while 150 waits for the data.
bool RankingManager::CheckFinish() {
  if (!m_isActive || m_isFinish || !m_season) return false;
  if (!(m_data.currentExp < m_season->canEnterRankScore || hasGotRankingDataOnce)) return false;
  if (ServerTicks() <= m_data.finishTicks) return false;
  // Must be set before the popup step, because AfterFinishPopUp does nothing without it. It also
  // keeps later ticks from finishing the season again.
  m_isFinish = true;
  CheckFinishPopUp();
  m_needRefreshView = true;
  return true;
}

// Decides whether the player has anything to see at the end. With no open progress reward and no
// paid rank the season closes immediately; otherwise the window is queued and the season stays
// open until that window is hidden.
void RankingManager::CheckFinishPopUp() {
  const int32_t rank = GetLocalRanking();
  if (!IsNeedClaimProgressReward() && (!hasGotRankingDataOnce || rank < 1 || rank > Settings().userCount)) {
    AfterFinishPopUp();
    return;
  }
  MapPopManager::Add(kWindowName)
      .SetPriority(MapPopManager::PopPriority::High)
      .SetOrder(kFinishPopOrder)
      .SetCondition([] { return true; })
      .SetPop([] {
        if (Instance && Instance->views.PopRanking) Instance->views.PopRanking();
      });
  MapPopManager::CheckPopWindow();
}

// The second half of a finish that queued the window. Hiding the window in a running season
// changes nothing.
void RankingManager::OnRankingWindowHidden() {
  if (m_isFinish) AfterFinishPopUp();
}

// Both flags are cleared first: m_isFinish blocks a second run and m_isActive would make the
// DetectActive at the end return at once.
void RankingManager::AfterFinishPopUp() {
  if (!m_isFinish) return;
  m_isActive = m_isFinish = false;
  // Tag, score and rank are read from data that the next lines erase, so the report has to go
  // first.
  if (auto* a = Seam<IRankingAnalytics>::Find()) a->TrackFinish(GetRankingTag(), m_data.currentExp, GetLocalRanking());
  ClearCloudData();
  m_data.Clear();
  m_data.Save();
  m_season = nullptr;
  hasCheckPopUp = false;
  Send("ON_RANKING_CHANGE");
  // Lets a season that opens on the same day show its popup again.
  DB::DeleteKey(kPopDateKey);
  m_needRefreshView = true;
  DetectActive();
}

// ---- Tick, windows, name

void RankingManager::OnUpdate() {
  // Called often but works at most once a second; m_time holds the next moment at which work is
  // allowed.
  const double now = engine::Clock::Get().Time();
  if (now < m_time) return;
  m_time = now + 1.0;
  CheckFinish();
  UpdateRankingCloud();
  if (m_needRefreshView) {
    // Reset before the hook runs, so a refresh requested from inside it is kept for the next pass.
    m_needRefreshView = false;
    if (views.RefreshHud) views.RefreshHud();
  }
  // Catches up on the announcement that DetectActive put off for a resumed season whose
  // leaderboard had not arrived.
  if (!hasCheckPopUp && IsRunningState() && hasGotRankingDataOnce) AfterActive();
}

// Opens the window first and loads afterwards, so the player does not wait for the network. Once
// data has arrived, opening the window starts no request.
void RankingManager::TryShowUIRanking() {
  if (!HasLogin()) {
    if (views.ShowTips) views.ShowTips(LocalizationManager::GetLocalizationStr("UI_Ranking_NoLogin"), 2);
    return;
  }
  if (views.PopRanking) views.PopRanking();
  if (!hasGotRankingDataOnce) RefreshRankingData();
}

// The season identifier in lower case is the suffix of both help icon names, so each season needs
// icons named that way.
void RankingManager::ShowHelp(bool isSub) {
  const std::string id = Lower(m_data.Identifier);
  if (views.PopHelp) views.PopHelp("help_icon_ranking_1_" + id, "help_icon_ranking_2_" + id, isSub);
}

// No user, a blank name, the name User0 or a blank head all count as not set up.
bool RankingManager::IsEmptyNameOrHead() const {
  if (!LocalUser::Current) return true;
  const std::string& name = LocalUser::Current->NickName;
  return Blank(name) || name == "User0" || Blank(LocalUser::Current->HeadUrl);
}

// The sync copies the new name and head into the player's row of the local list, so the list shows
// them without a new query.
void RankingManager::SetPlayerNameAndHead(const std::string& name, int32_t headId) {
  if (LocalUser::Current) {
    LocalUser::Current->SetNickName(name);
    LocalUser::Current->SetHeadUrl("portrait" + std::to_string(headId));
  }
  SyncLocalScore();
}

void RankingManager::SetSuggestChangeName() {
  m_data.hasSuggestChangeName = true;
  m_data.Save();
}

// Puts the finish time far in the past and runs the normal finish check, whose other conditions
// still apply.
void RankingManager::Reset() {
  m_data.finishTicks = 0;
  m_data.Save();
  CheckFinish();
}

// Moves the end to the given number of seconds from now on the server clock; the next ticks finish
// the season in the usual way.
void RankingManager::SetFinishTime(int32_t seconds) {
  if (!IsRunningState()) return;
  m_data.finishTicks = ServerTicks() + static_cast<int64_t>(seconds) * kTicksPerSecond;
  m_data.Save();
}

// ---- Leaderboard

void RankingManager::Debug(std::string_view message) const {
  GameDebug::Log(kCloudTag, std::string(kCloudTag) + "(" + CloudUserId() + "): " + std::string(message));
}
void RankingManager::DebugError(std::string_view message) const {
  GameDebug::LogError(kCloudTag, std::string(kCloudTag) + "(" + CloudUserId() + "): " + std::string(message));
}

// Keeps the query limit between 1 and kMaxUserCount, whatever the settings say, and logs a value
// outside that range.
int32_t RankingManager::RankingUserCount() const {
  const int32_t n = Settings().userCount;
  if (n > kMaxUserCount) {
    GameDebug::LogError(kTag, "查询用户数不能大于300：" + std::to_string(n));
    return kMaxUserCount;
  }
  if (n < 1) {
    // A query asks for at least one row.
    GameDebug::LogError(kTag, "The ranked places must be at least 1, not " + std::to_string(n) + "; 1 is asked");
    return 1;
  }
  return n;
}

// Empty when nobody is logged in or the user has no id; GetLocalRanking treats that as having no
// rank.
std::string RankingManager::CloudUserId() const {
  CloudLoginManager* login = CloudLoginManager::Instance;
  if (!login || !login->CurrentUser) return {};
  return login->CurrentUser->UserId().value_or(std::string());
}

bool RankingManager::CanEnterRank() const { return m_season && m_data.currentExp >= m_season->canEnterRankScore; }

// One running request of the three blocks a new refresh, so a load, the search for the own row and
// an upload do not overlap with a second load.
bool RankingManager::IsRequesting() const {
  for (const auto* s : {rankingCloudState.get(), findselfCloudState.get(), uploadCloudState.get()})
    if (s && s->GetState() == RS::Requesting) return true;
  return false;
}

// Fresh objects start in the state None, so a request that was still marked as running does not
// block the next season.
void RankingManager::InitDataState() {
  rankingCloudState = std::make_unique<CloudDataState>(0, [](RS) {});
  findselfCloudState = std::make_unique<CloudDataState>(0, [](RS) {});
  uploadCloudState = std::make_unique<CloudDataState>(0, [](RS) {});
}

std::shared_ptr<CloudBucket> RankingManager::Bucket() const {
  // A bucket takes the token of the moment it is made: one per request sends the current one.
  return CloudBucket::Make(std::string(RankingDataTable), BucketScope::Application);
}

// The periodic refresh. It pauses while the ranking window is shown, so the list is not replaced
// under the player.
void RankingManager::UpdateRankingCloud() {
  if (!m_isActive || !HasLogin() || IsRequesting()) return;
  if (views.IsRankingShown && views.IsRankingShown()) return;
  const engine::DateTime now = GlobalVars::ServerTime();
  // MinValue means nothing was requested yet in this season, and the refresh is due at once.
  if (lastRefreshTime != engine::DateTime::MinValue() &&
      !(now > lastRefreshTime.AddSeconds(Settings().refreshInterval)))
    return;
  RefreshRankingData();
}

// The shared gate for the timer and the window: a player below the entry score sends no
// leaderboard request.
void RankingManager::RefreshRankingData() {
  if (!m_isActive || !HasLogin() || !CanEnterRank() || IsRequesting()) return;
  LoadingRanking();
}

// Loads the board, then settles the player's own row: take it from the result, or else look for it
// separately, and upload or create it when the score calls for that.
void RankingManager::LoadingRanking() {
  Debug("请求排行榜数据");
  const std::string tag = GetRankingTag();
  // The tag is captured by value so that the follow-up requests use the same leaderboard as this
  // one.
  RefreshRankingData(tag, [this, tag](RankingRequestResult result) {
    if (result != RankingRequestResult::Success) {
      Debug("请求排行榜数据失败");
      return;
    }
    Debug("请求排行榜数据成功");
    const std::string me = CloudUserId();
    RankingUserPtr mine;
    for (const auto& row : rankingUsers)
      if (row->userId() == me) {
        mine = row;
        break;
      }
    // The query returns only the top rows, so the player may have a cloud row further down. A
    // local row is added meanwhile to show the player in the list; with 100 rows fetched the list
    // then holds 101.
    if (!mine) {
      auto local = std::make_shared<RankingUser>();
      SetRankingUserData(*local, tag);
      rankingUsers.push_back(local);
      SortRankingUsers();
      FindSelf(tag, [this, tag](RankingRequestResult found) {
        if (found == RankingRequestResult::NetworkError) return;
        if (found == RankingRequestResult::Success) {
          // The server already has this score or a higher one, so nothing is sent: 120 there
          // against 100 here ends the request.
          if (serverSelfRankingUser && serverSelfRankingUser->userScore() >= m_data.currentExp) {
            Debug("本地分数和服务器分数一致，不用上传，请求结束");
          } else {
            Debug("本地分数大于服务器分数，上传");
            UploadScore(tag);
          }
          return;
        }
        const int32_t rank = GetLocalRanking();
        // No cloud row exists. One is created only for a score of at least 1 that lands among the
        // ranked places, which keeps players outside them from adding rows.
        if (m_data.currentExp >= 1 && rank >= 1 && rank <= Settings().userCount) CreateRankUser(tag);
      });
    } else {
      // The same object now serves as list entry and as upload target, so updating one updates the
      // other.
      serverSelfRankingUser = mine;
      Debug("我已入榜");
      if (m_data.currentExp < 1 || m_data.currentExp == mine->userScore()) {
        Debug("本地分数和服务器分数一致，不用上传，请求结束");
      } else {
        Debug("本地分数与服务器分数不一致，上传");
        SyncLocalScore();
        UploadScore(tag);
      }
    }
    if (!hasGotRankingDataOnce) {
      // The first successful load unlocks the popup and, for players able to enter the board, the
      // end of the season.
      hasGotRankingDataOnce = true;
      Send("ON_RANKING_CONNECTED");
    }
  });
}

void RankingManager::RefreshRankingData(const std::string& rankingTag, ResultCallback callback) {
  // Stamped when the request starts, so a failed one also waits for the whole interval before the
  // timer tries again.
  lastRefreshTime = GlobalVars::ServerTime();
  if (rankingCloudState) rankingCloudState->SetState(RS::Requesting);
  CloudQuery query(CloudClause::Equals("rankingTag", std::string_view(rankingTag)));
  query.Limit(RankingUserCount());
  query.SortByDesc("userScore");
  auto bucket = Bucket();
  RankingManager* self = this;
  const uint64_t gen = m_generation;
  // Capturing the bucket keeps it alive until the reply is handled.
  bucket->Query(&query, [self, gen, bucket, callback](CloudBucket::ObjectList* objects, CloudRequestState& state) {
    // Instance is compared before self is used, because the manager may be destroyed by the time
    // the reply comes. The generation then drops replies to a season that has since been cleared.
    if (Instance != self || !self->Current(gen)) return;
    if (!Succeeded(state) || !objects) {
      if (self->rankingCloudState) self->rankingCloudState->SetState(RS::RequestFail);
      if (callback) callback(RankingRequestResult::NetworkError);
      return;
    }
    if (self->rankingCloudState) self->rankingCloudState->SetState(RS::RequestSuccess);
    // The old list is replaced only after a success; a failed request leaves the previous rows on
    // display.
    self->rankingUsers.clear();
    for (const auto& obj : *objects) self->rankingUsers.push_back(Adopt<RankingUser>(obj));
    if (callback) callback(RankingRequestResult::Success);
  });
}

// Looks up the player's row by tag and user id, independent of the rank limit. NotFindUser means
// the query worked and found nothing, which the caller must keep apart from a network failure:
// only the former may lead to a new row.
void RankingManager::FindSelf(const std::string& rankingTag, ResultCallback callback) {
  Debug("查找自己");
  if (findselfCloudState) findselfCloudState->SetState(RS::Requesting);
  const std::string me = CloudUserId();
  CloudQuery query(CloudClause::And({CloudClause::Equals("rankingTag", std::string_view(rankingTag)),
                                     CloudClause::Equals("userId", std::string_view(me))}));
  // Ascending order puts the row to keep at index 0. Of two rows with 40 and 90 the one with 40
  // stays and the other is deleted.
  query.SortByAsc("userScore");
  auto bucket = Bucket();
  RankingManager* self = this;
  const uint64_t gen = m_generation;
  bucket->Query(&query, [self, gen, bucket, callback](CloudBucket::ObjectList* objects, CloudRequestState& state) {
    if (Instance != self || !self->Current(gen)) return;
    if (!Succeeded(state) || !objects) {
      self->Debug("查找自己失败");
      if (self->findselfCloudState) self->findselfCloudState->SetState(RS::RequestFail);
      if (callback) callback(RankingRequestResult::NetworkError);
      return;
    }
    self->Debug("查找自己完成");
    if (self->findselfCloudState) self->findselfCloudState->SetState(RS::RequestSuccess);
    if (objects->empty()) {
      self->Debug("在数据库中没有找到自己");
      if (callback) callback(RankingRequestResult::NotFindUser);
      return;
    }
    self->Debug("在数据库中找到自己");
    self->serverSelfRankingUser = Adopt<RankingUser>((*objects)[0]);
    // One row per player and season: the lowest is kept, the upload raises it when needed.
    for (size_t i = 1; i < objects->size(); ++i)
      if ((*objects)[i]) (*objects)[i]->Delete();
    if (callback) callback(RankingRequestResult::Success);
  });
}

void RankingManager::SetRankingUserData(RankingUser& row, const std::string& rankingTag) const {
  row.rankingTag(rankingTag);
  row.userId(CloudUserId());
  row.userName(LocalUser::Current ? LocalUser::Current->NickName : std::string());
  row.userHead(LocalUser::Current ? LocalUser::Current->HeadUrl : std::string());
  row.userScore(m_data.currentExp);
}

// Needs the row found by an earlier query; without one there is nothing to update and
// CreateRankUser is the way in.
void RankingManager::UploadScore(const std::string& rankingTag) {
  Debug("上传自己的分数");
  if (!serverSelfRankingUser) return;
  SaveOwnRow(serverSelfRankingUser, rankingTag, "上传自己的分数成功", "上传自己的分数失败");
}

void RankingManager::CreateRankUser(const std::string& rankingTag) {
  Debug("创建并上传自己的分数");
  SaveOwnRow(Bucket()->CreateNewObj<RankingUser>(), rankingTag, "创建并上传自己的分数成功", "创建并上传自己的分数失败");
}

// Copies the current player data into the row and saves it, for both an update and a new row.
void RankingManager::SaveOwnRow(const RankingUserPtr& row, const std::string& rankingTag, const char* okLog,
                                const char* failLog) {
  SetRankingUserData(*row, rankingTag);
  const int32_t score = row->userScore();
  // Refused before the state turns to Requesting, so the refusal cannot block later requests. With
  // a maxScore of 5000 a score of 4999 is sent and 5000 is not.
  if (!m_season || score >= m_season->maxScore) {
    DebugError("作弊用户，上传分数失败：" + std::to_string(score));
    return;
  }
  if (uploadCloudState) uploadCloudState->SetState(RS::Requesting);
  RankingManager* self = this;
  const uint64_t gen = m_generation;
  SaveCloudObject(row, [self, gen, okLog, failLog](RankingRequestResult r) {
    if (Instance != self || !self->Current(gen)) return;
    const bool ok = r == RankingRequestResult::Success;
    self->Debug(ok ? okLog : failLog);
    if (self->uploadCloudState) self->uploadCloudState->SetState(ok ? RS::RequestSuccess : RS::RequestFail);
  });
}

// The object is captured to stay alive until the save is answered. A null object returns without
// running the callback.
void RankingManager::SaveCloudObject(const std::shared_ptr<CloudObject>& obj, ResultCallback callback) {
  if (!obj) return;
  obj->Save([obj, callback](CloudObject*, CloudRequestState& state) {
    if (callback) callback(Succeeded(state) ? RankingRequestResult::Success : RankingRequestResult::NetworkError);
  });
}

// Sorts from highest to lowest, which is what makes the position in the list the rank. Rows with
// equal scores have no guaranteed order among themselves.
void RankingManager::SortByScore(std::vector<RankingUserPtr>& rows) {
  // Each row's score is read once: a read looks the field up in the row's record.
  std::vector<std::pair<int32_t, RankingUserPtr>> keyed;
  keyed.reserve(rows.size());
  for (auto& row : rows) keyed.emplace_back(row->userScore(), std::move(row));
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(keyed[i].second);
}

void RankingManager::SortRankingUsers() {
  if (!rankingUsers.empty()) SortByScore(rankingUsers);
}

// Refreshes only the local row and its place in the list; a player who has no row there yet is
// skipped.
void RankingManager::SyncLocalScore() {
  if (RankingUserPtr self = GetSelf()) {
    SetRankingUserData(*self, GetRankingTag());
    SortRankingUsers();
  }
}

// The rank is the position in the sorted list plus one, or -1 without a user id or a row.
int32_t RankingManager::GetLocalRanking() const {
  const std::string me = CloudUserId();
  // An empty id must not be searched for, as it would match a row whose userId is empty as well.
  if (me.empty()) return -1;
  for (size_t i = 0; i < rankingUsers.size(); ++i)
    if (rankingUsers[i]->userId() == me) return static_cast<int32_t>(i + 1);
  return -1;
}

RankingManager::RankingUserPtr RankingManager::GetSelf() const {
  const int32_t rank = GetLocalRanking();
  return rank >= 1 ? rankingUsers[static_cast<size_t>(rank - 1)] : nullptr;
}

bool RankingManager::IsInRanking() const {
  const int32_t rank = GetLocalRanking();
  return rank >= 1 && rank <= Settings().userCount;
}

// The list can hold one row more than was queried, the player's own. With 100 places and 101 rows,
// a player at rank 60 sees 100 rows, while one at rank 101 sees all 101, the own row last.
int32_t RankingManager::GetRankingUsersCount() const {
  const int32_t size = static_cast<int32_t>(rankingUsers.size());
  if (IsInRanking()) return std::min(RankingUserCount(), size);
  return size;
}

// Raising the generation makes replies still on their way fail their check; new request states
// follow because those replies will not report an end to the old ones.
void RankingManager::ClearCloudData() {
  ++m_generation;
  lastRefreshTime = engine::DateTime::MinValue();
  hasGotRankingDataOnce = false;
  rankingUsers.clear();
  serverSelfRankingUser.reset();
  InitDataState();
}

// Finds or creates a row for the given user in the current leaderboard and saves the score to it.
// The row is not put into rankingUsers, so it shows up with a later refresh.
void RankingManager::DebugAddTestUser(const std::string& userId, int32_t score) {
  if (!m_isActive) return DebugError("活动未开启");
  if (!HasLogin()) return DebugError("用户未登录");
  if (IsRequesting()) return DebugError("网络同步中");
  Debug("查找测试用户");
  // The state object exists here, since activation creates it. Sharing it with FindSelf makes
  // IsRequesting hold back the regular refresh meanwhile.
  findselfCloudState->SetState(RS::Requesting);
  const std::string tag = GetRankingTag();
  CloudQuery query(CloudClause::And({CloudClause::Equals("rankingTag", std::string_view(tag)),
                                     CloudClause::Equals("userId", std::string_view(userId))}));
  query.SortByAsc("userScore");
  auto bucket = Bucket();
  RankingManager* self = this;
  const uint64_t gen = m_generation;
  bucket->Query(&query,
                [self, gen, bucket, tag, userId, score](CloudBucket::ObjectList* objects, CloudRequestState& state) {
                  if (Instance != self || !self->Current(gen)) return;
                  if (!Succeeded(state) || !objects) {
                    if (self->findselfCloudState) self->findselfCloudState->SetState(RS::RequestFail);
                    self->Debug("查找用户失败");
                    return;
                  }
                  self->Debug("查找测试用户完成");
                  if (self->findselfCloudState) self->findselfCloudState->SetState(RS::RequestSuccess);
                  RankingUserPtr row;
                  bool found = !objects->empty();
                  if (found) {
                    self->Debug("在数据库中找到测试用户");
                    row = Adopt<RankingUser>((*objects)[0]);
                    row->userScore(score);
                  } else {
                    self->Debug("在数据库中没有找到测试用户");
                    row = bucket->CreateNewObj<RankingUser>();
                    row->rankingTag(tag);
                    row->userId(userId);
                    row->userName(userId);
                    row->userHead("portrait1");
                    row->userScore(score);
                  }
                  // The lookup has already ended with a success, so the upload state takes over
                  // the blocking until the save is answered.
                  if (self->uploadCloudState) self->uploadCloudState->SetState(RS::Requesting);
                  self->SaveCloudObject(row, [self, gen, found](RankingRequestResult r) {
                    if (Instance != self || !self->Current(gen)) return;
                    const bool ok = r == RankingRequestResult::Success;
                    if (found)
                      self->Debug(ok ? "上传测试用户的分数成功" : "上传测试用户的分数失败");
                    else
                      self->Debug(ok ? "创建并上传测试用户的分数成功" : "创建并上传测试用户的分数失败");
                    if (self->uploadCloudState)
                      self->uploadCloudState->SetState(ok ? RS::RequestSuccess : RS::RequestFail);
                  });
                });
}

// Acts on the cloud object alone; the rows held in memory stay until they are loaded again or
// cleared.
void RankingManager::DebugRemoveUser() {
  if (serverSelfRankingUser) serverSelfRankingUser->Delete();
}

// Writes a log entry and leaves the table as it is.
void RankingManager::DebugClearRankingTable() { DebugError("编辑器模式有效"); }

}  // namespace lk
