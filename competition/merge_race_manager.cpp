/*
 * Runs a score race in rooms whose user, room and player records live in cloud tables, with local
 * robots in the places nobody takes. Update drives the state machine: it loads or resumes a race,
 * keeps room and scores fresh while it runs, and starts the ending once the claim is settled.
 * RefreshPlayers merges players and robots, RefreshPlayersRank orders them and CheckFinish closes
 * the race. Requests run as coroutines that hold their records and check a shared flag after
 * waiting, since the manager may be gone. Room ids kept on the device mark races already claimed
 * or ended.
 */
#include "competition/merge_race_manager.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "account/cloud_login_manager.h"
#include "board/config/merge_reward.h"
#include "cloud/cloud_bucket.h"
#include "cloud/cloud_initializing.h"
#include "cloud/cloud_query.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "framework/app_extensions.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/message_name.h"
#include "hud/activity_manager.h"
#include "hud/hud_manager.h"
#include "hud/map_pop_manager.h"
#include "services/analytics.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"

namespace lk {
namespace {

using Mgr = MergeRaceManager;
using Result = Mgr::RequestResult;

bool Succeeded(const CloudRequestState& state) { return state.Result == CloudResult::Success; }

std::shared_ptr<CloudBucket> Bucket(const char* name) { return CloudBucket::Make(name, BucketScope::Application); }

// Gives a routine its own reference to its record. The manager can replace its records while a
// request waits, and the routine still writes to this one when the reply comes.
template <typename T>
std::shared_ptr<T> SelfOf(T* record) {
  return std::static_pointer_cast<T>(record->shared_from_this());
}

// The record takes over a returned record's data, snapshot and bucket.
void Take(CloudObject& record, const std::shared_ptr<CloudObject>& from) { record.LoadFromCloudObject(*from, true); }

// Nick and HeadUrl give an empty string without a local user; IsEmptyNameOrHead then reports that
// a name and head must still be picked.
std::string Nick() { return LocalUser::Current ? LocalUser::Current->NickName : std::string(); }
std::string HeadUrl() { return LocalUser::Current ? LocalUser::Current->HeadUrl : std::string(); }

// Success needs both a successful state and a returned record. The flag starts as false, so a wait
// that ends without an answer counts as Failed.
engine::Task AwaitSave(CloudObject& record, Result& result) {
  bool ok = false;
  co_await record.SaveAsync([&ok](CloudObject* saved, CloudRequestState& state) { ok = Succeeded(state) && saved; });
  result = ok ? Result::Success : Result::Failed;
}

// One query; `first` gets the first record found.
engine::Task AwaitQuery(const char* table, CloudQuery query, Result& result,
                        std::function<void(CloudBucket::ObjectList&)> found) {
  auto bucket = Bucket(table);
  co_await bucket->QueryAsync(std::move(query), [&](CloudBucket::ObjectList* objects, CloudRequestState& state) {
    // Failed and EmptyData must stay apart. EmptyData means the server answered and nothing
    // matched, which callers treat as a normal case, such as a room to be created; on Failed they
    // stop. `found` runs with at least one record, so callers may use front().
    if (!Succeeded(state) || !objects) {
      result = Result::Failed;
    } else if (objects->empty()) {
      result = Result::EmptyData;
    } else {
      result = Result::Success;
      found(*objects);
    }
  });
}

// Routines hold a copy of the shared pointer, so the flag can still be read after the manager's
// destructor has set it to false.
bool Alive(const std::shared_ptr<bool>& alive) { return alive && *alive; }

// Lowers a manager's "runs" flag when the routine that raised it ends, unless the manager is gone.
struct RunningFlag {
  bool* flag;
  std::shared_ptr<bool> alive;
  ~RunningFlag() {
    if (Alive(alive)) *flag = false;
  }
};

}  // namespace

// ---- Race records ----------------------------------------------------------------------------

engine::Task Mgr::RaceUser::Create(std::string roomId) {
  auto self = SelfOf(this);
  result = Result::Requesting;
  // Take replaces this record's data with the new record's, so the fields must be set after it;
  // set before, they would be lost.
  Take(*this, Bucket(kUserTable)->CreateNewObj());
  userId(CurrentUserId());
  this->roomId(roomId);
  co_await AwaitSave(*this, result);
}

engine::Task Mgr::RaceUser::Request() {
  auto self = SelfOf(this);
  result = Result::Requesting;
  co_await AwaitQuery(kUserTable, CloudQuery(CloudClause::Equals("userId", std::string_view(CurrentUserId()))), result,
                      [this](CloudBucket::ObjectList& found) { Take(*this, found.front()); });
}

// An empty room id means the user is in no race: InitData then looks for nothing to resume.
// FinishRaceRoutine uses that to close a race.
engine::Task Mgr::RaceUser::SetRoomId(std::string roomId) {
  auto self = SelfOf(this);
  result = Result::Requesting;
  this->roomId(roomId);
  co_await AwaitSave(*this, result);
}

engine::Task Mgr::RaceRoom::Create() {
  auto self = SelfOf(this);
  result = Result::Requesting;
  Take(*this, Bucket(kRoomTable)->CreateNewObj());
  count(0);
  state(RoomState::Waiting);
  co_await AwaitSave(*this, result);
}

engine::Task Mgr::RaceRoom::Request(std::string roomId) {
  auto self = SelfOf(this);
  result = Result::Requesting;
  co_await AwaitQuery(kRoomTable, CloudQuery(CloudClause::Equals("_id", std::string_view(roomId))), result,
                      [this](CloudBucket::ObjectList& found) { Take(*this, found.front()); });
}

// Asks for a single room in state 0 whose count is below the capacity. EmptyData is no failure
// here: JoinToNewRoom answers it by creating a room.
engine::Task Mgr::RaceRoom::RequestAvailable() {
  auto self = SelfOf(this);
  result = Result::Requesting;
  const int32_t capacity = Instance ? Instance->RoomCapacity() : 0;
  CloudQuery query(CloudClause::And(
      std::vector<ClausePtr>{CloudClause::Equals("state", int32_t{0}), CloudClause::LessThan("count", capacity)}));
  query.Limit(1);
  co_await AwaitQuery(kRoomTable, std::move(query), result,
                      [this](CloudBucket::ObjectList& found) { Take(*this, found.front()); });
}

engine::Task Mgr::RaceRoom::RequestPlayers() {
  auto self = SelfOf(this);
  result = Result::Requesting;
  const int32_t capacity = Instance ? Instance->RoomCapacity() : 0;
  CloudQuery query(CloudClause::Equals("roomId", std::string_view(Id())));
  query.Limit(capacity);
  co_await AwaitQuery(kPlayerTable, std::move(query), result, [this, capacity](CloudBucket::ObjectList& found) {
    // Cleared only once records have come back. On Failed or EmptyData this callback does not run,
    // and the last known players stay in the list.
    players.clear();
    for (const auto& obj : found) {
      // Each reload builds new player objects. The manager's m_players goes on holding the old
      // ones until RefreshPlayers copies this list again.
      auto p = std::make_shared<RacePlayer>();
      Take(*p, obj);
      players.push_back(p);
      if (static_cast<int32_t>(players.size()) >= capacity) break;
    }
  });
}

engine::Task Mgr::RaceRoom::AddPlayer() {
  auto self = SelfOf(this);
  result = Result::Requesting;
  const int32_t capacity = Instance ? Instance->RoomCapacity() : 0;
  // Read-add-write: two joins between one's read and the other's save write the same count, so a
  // room can take more player records than its count says; the player list shows at most a
  // room's capacity.
  const int32_t next = count() + 1;
  count(next);
  // The join that fills the room also starts it, in the same save: with a capacity of 5 and a
  // count of 4, next is 5 and the room is stored as Racing.
  if (next >= capacity) state(RoomState::Racing);
  co_await AwaitSave(*this, result);
}

engine::Task Mgr::RaceRoom::StartRace() {
  auto self = SelfOf(this);
  result = Result::Requesting;
  state(RoomState::Racing);
  co_await AwaitSave(*this, result);
  // Only a start that was saved is reported. TryAnalyticsStart drops repeats itself, so a second
  // start of the same race adds no second event.
  if (result == Result::Success && Instance) Instance->TryAnalyticsStart();
}

// The value is kept twice: in the record's field and as the wanted score. A save's reply can
// overwrite the field with an older number, and ApplyWanted then restores it from the wanted one.
// A robot's record takes its score from the Robot, so it needs no wanted copy.
void Mgr::RacePlayer::score(int32_t v) {
  Set("score", CloudJson(v));
  if (!robot) m_wantScore = v;
}

void Mgr::RacePlayer::finish(bool v) {
  Set("finish", CloudJson(v));
  if (!robot) m_wantFinish = v;
}

// Robots bring their own ticks and real players use their record's times, so that both kinds can
// be sorted together in RefreshPlayers and RefreshPlayersRank.
int64_t Mgr::RacePlayer::GetCreateTicks() { return robot ? robot->createTicks : CreateTime().Ticks(); }
int64_t Mgr::RacePlayer::GetModifyTicks() { return robot ? robot->modifyTicks : ModifyTime().Ticks(); }

engine::Task Mgr::RacePlayer::Create(std::string roomId) {
  auto self = SelfOf(this);
  if (Instance) Instance->ClearCacheData();
  result = Result::Requesting;
  Take(*this, Bucket(kPlayerTable)->CreateNewObj());
  // The object may have served an earlier race. Wanted values left from it would be written over
  // the new record by the next ApplyWanted.
  m_wantScore.reset();
  m_wantFinish.reset();
  userId(CurrentUserId());
  this->roomId(roomId);
  score(0);
  name(Nick());
  head(HeadUrl());
  co_await AwaitSave(*this, result);
}

engine::Task Mgr::RacePlayer::Request(std::string roomId) {
  auto self = SelfOf(this);
  result = Result::Requesting;
  CloudQuery query(
      CloudClause::And(std::vector<ClausePtr>{CloudClause::Equals("userId", std::string_view(CurrentUserId())),
                                              CloudClause::Equals("roomId", std::string_view(roomId))}));
  co_await AwaitQuery(kPlayerTable, std::move(query), result, [this](CloudBucket::ObjectList& found) {
    Take(*this, found.front());
    // The loaded record is the new starting point. Wanted values from before the request would
    // otherwise go back over it at the next save.
    m_wantScore.reset();
    m_wantFinish.reset();
    // Changes the loaded record only; no save is started here, so a new name or head goes up with
    // the next SaveData.
    if (name() != Nick()) name(Nick());
    if (head() != HeadUrl()) head(HeadUrl());
  });
  // The cache is applied after the load because it is compared with the room and score the server
  // returned.
  if (result == Result::Success && Instance) Instance->ApplyCacheData();
}

engine::Task Mgr::RacePlayer::FinishRace() {
  auto self = SelfOf(this);
  finish(true);
  co_await SaveData();
}

// Lets one save run at a time for a record. A caller that arrives during a save marks the record
// dirty and waits, and SaveLoop then saves once more with that caller's change in it. If a save
// fails, the loop ends for all who wait, and `result` tells them so.
engine::Task Mgr::RacePlayer::SaveData() {
  auto self = SelfOf(this);
  if (m_saving) {
    m_dirty = true;
    engine::WaitUntil saved{[this] { return !m_saving; }};
    co_await saved;
    co_return;
  }
  co_await SaveLoop();
}

// Puts the wanted score and finish back into the record through Set, so the wanted values
// themselves stay as they are. An unset wanted value means that the record's own value stands.
void Mgr::RacePlayer::ApplyWanted() {
  if (m_wantScore && score() != *m_wantScore) Set("score", CloudJson(*m_wantScore));
  if (m_wantFinish && finish() != *m_wantFinish) Set("finish", CloudJson(*m_wantFinish));
  if (name() != Nick()) name(Nick());
  if (head() != HeadUrl()) head(HeadUrl());
}

engine::Task Mgr::RacePlayer::SaveLoop() {
  m_saving = true;
  do {
    // Lowered before the fields are written. A change that arrives during the wait below raises it
    // again and earns another round; lowered after the wait, that change would go unsaved.
    m_dirty = false;
    result = Result::Requesting;
    ApplyWanted();
    co_await AwaitSave(*this, result);
    // The reply holds the server's fields as they were when this save arrived: what was gained
    // meanwhile goes back on top of them for the follow-up save.
    ApplyWanted();
    if (result != Result::Success) {
      // Room, score and finish go to the cache, from where ApplyCacheData can bring them back when
      // the record is next loaded.
      if (Instance) Instance->CachePlayerData();
      break;
    }
  } while (m_dirty);
  // Cleared after a failure as well, so the next SaveLoop does not start from an old mark.
  // Lowering m_saving then releases the callers waiting in SaveData.
  m_dirty = false;
  m_saving = false;
}

// ---- Robots -----------------------------------------------------------------------------------

const std::array<std::array<const char*, Mgr::kNamesPerGroup>, Mgr::kNameGroups>& Mgr::RobotNames() {
  // Built once, on the first call. AddRobots takes one row for a room and walks along it, so two
  // robots added in one fill do not share a name.
  static const std::array<std::array<const char*, kNamesPerGroup>, kNameGroups> names = {{
      {"Maple", "Tobik", "Lune", "Orrin"},  {"Kestra", "Bramble", "Pip", "Sorrel"},
      {"Dasha", "Миша", "Aurel", "Quill"},  {"Nettle", "Fen", "Marlo", "Jessa"},
      {"Brio", "Wren", "Calla", "Tamsin"},  {"Ilka", "Rowan", "Zélie", "Huxley"},
      {"Olek", "Саша", "Pimm", "Noor"},     {"Linnea", "Bex", "Corin", "Yara"},
      {"Emrys", "Tilly", "Vasco", "Juno"},  {"Ansel", "Mirra", "Doby", "Ketil"},
      {"Solvei", "Perrin", "Aino", "Lark"}, {"Gideon", "Flis", "Маша", "Otto"},
      {"Ysolde", "Benno", "Riva", "Cato"},  {"Hollis", "Élodie", "Tam", "Wynn"},
      {"Marek", "Suvi", "Pell", "Odile"},   {"Brannoc", "Iris", "Kip", "Nadja"},
      {"Fable", "Lior", "Ruta", "Dov"},     {"Alba", "Ferro", "Greta", "Izzy"},
      {"Nox", "Petra", "Léon", "Hana"},     {"Teodor", "Mila", "Rune", "Zara"},
      {"Quinby", "Vera", "Ambro", "Liss"},  {"Селена", "Hugo", "Tove", "Cass"},
      {"Elio", "Nell", "Birk", "Sanne"},    {"Moss", "Ines", "Koa", "Freya"},
      {"Jory", "Ottilie", "Sten", "Maud"},  {"Ciaran", "Liv", "Dario", "Ebba"},
      {"Rafe", "Anouk", "Toma", "Sigrid"},  {"Basil", "Nika", "Andrés", "Polly"},
      {"Ivo", "Clem", "Ragna", "Théo"},     {"Lumi", "Farid", "Odessa", "Bo"},
      {"Saffi", "Joost", "Лена", "Milo"},
  }};
  return names;
}

Mgr::Robot::Robot(std::string n, std::string h, const MergeRaceSettingData::RobotData& data)
    : name(std::move(n)),
      head(std::move(h)),
      score(data.defaultScore),
      interval(data.interval),
      addScore(data.addScore),
      weight(data.weight),
      defaultScore(data.defaultScore),
      finalScore(data.finalScore) {
  // createTicks orders the robot among the other players, while modifyTicks is the moment from
  // which ProcessScore measures the time for its next rolls and which breaks ties in the ranking.
  createTicks = modifyTicks = GlobalVars::TimeUtcNow().Ticks();
  InitPlayer();
}

// The record keeps a raw pointer to this robot, so the call must be made when the robot is at its
// final address. AddRobots and InitRobots therefore make it again once the robot is in the list,
// after the constructor made it for a robot that might still move.
void Mgr::Robot::InitPlayer() {
  m_player = std::make_shared<RacePlayer>();
  m_player->robot = this;
  m_player->name(name);
  m_player->head(head);
  m_player->score(score);
}

void Mgr::Robot::ProcessScore() {
  const int32_t total = Instance ? Instance->TotalScore() : 0;
  // A robot at the total is done: it rolls no more, and its modifyTicks stays at the last scoring
  // time, which keeps its place among equal scores.
  if (score == total) return;
  m_tempScore = 0;
  const int64_t now = GlobalVars::TimeUtcNow().Ticks();
  m_timeSpan = engine::TimeSpan(now - modifyTicks);
  const double seconds = m_timeSpan.TotalSeconds();
  if (interval > 0 && seconds > interval) {
    // Several rolls make up for time in which no frame ran. With interval 10 and 35 seconds passed
    // there are 3 rolls; with weight 40 and addScore 5, each has a 40 in 100 chance of 5 points,
    // so the robot gains 0 to 15.
    const int64_t rolls = static_cast<int64_t>(seconds / interval);
    for (int64_t i = 0; i < rolls; ++i)
      if (engine::Random::Range(0, 100) < weight) m_tempScore += addScore;
    // The clock restarts at now even when no roll hit. In the example of 35 seconds, the 5 seconds
    // beyond the third interval are not carried over.
    modifyTicks = now;
  }
  if (m_tempScore < 1) return;
  // finalScore caps the robot below or at the total. With a total of 100, a finalScore of 80 and a
  // score of 78, a gain of 5 gives 80, and this robot does not reach the finish by rolling.
  score = std::min(finalScore, score + m_tempScore);
  if (score >= total) {
    score = total;
    // A new ranking alone does not end a race. The reload asked for here leads through
    // RefreshPlayers to CheckFinish, which does.
    if (Instance) Instance->m_needRefreshData = true;
  }
  if (m_player) m_player->score(score);
  if (Instance) Instance->RefreshPlayersRank();
}

void Mgr::Robot::FinishRaceByDev() {
  if (!Instance) return;
  score = Instance->TotalScore();
  if (m_player) m_player->score(score);
  Instance->RefreshPlayersRank();
  Instance->m_needRefreshData = true;
}

engine::Task Mgr::AddRobots() {
  auto alive = m_alive;
  if (m_fillingRobots) {
    // Each robot's record points at its place in the list: a second fill emptying or growing the
    // list under the first would leave those records pointing at freed robots. The running fill
    // fills the room for both.
    engine::WaitUntil filled{[this, alive] { return !Alive(alive) || !m_fillingRobots; }};
    co_await filled;
    co_return;
  }
  m_fillingRobots = true;
  // Lowers the flag on all ways out of this routine, the early returns included; a flag left up
  // would make later fills wait without end.
  RunningFlag filling{&m_fillingRobots, alive};
  auto room = m_room;
  m_robots.data.clear();
  // Counts the players last loaded, so RequestPlayers must have run before. A capacity of 5 with 2
  // players leaves 3 places for robots.
  const int32_t count = RoomCapacity() - static_cast<int32_t>(room ? room->players.size() : 0);
  if (count <= 0) co_return;
  if (!m_config || m_config->robots.empty()) {
    GameDebug::LogError(kTag, "no robot template: the room starts without robots");
    co_return;
  }
  const auto& group = RobotNames()[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kNameGroups)))];
  // Robots are pushed one by one: every element must stay where its record points.
  m_robots.data.reserve(static_cast<size_t>(count));
  // The row of names bounds the loop as well as the free places, since each robot takes the next
  // name of the chosen group.
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(kNamesPerGroup); ++i) {
    const auto& robots = m_config->robots;
    size_t templ = 0;
    // The first robot uses template 0 and later ones draw from template 1 upwards, so template 0
    // appears once in a room. With a single template they all use it.
    if (i > 0 && robots.size() > 1)
      templ = static_cast<size_t>(engine::Random::Range(1, static_cast<int>(robots.size())));
    // The upper end of Range is not drawn, hence the + 1: the heads run from portrait1 to the one
    // numbered kHeadCount.
    const std::string head = "portrait" + std::to_string(engine::Random::Range(1, kHeadCount + 1));
    m_robots.data.emplace_back(group[static_cast<size_t>(i)], head, robots[templ]);
    m_robots.data.back().InitPlayer();
    // The pause also sets the robots' createTicks about a second apart, so RefreshPlayers lists
    // them in the order they came.
    co_await engine::Seconds{1.0f};
    // A join meanwhile began another race, whose list is not this room's.
    if (!Alive(alive) || room != m_room) co_return;
  }
}

engine::Task Mgr::InitRobots() {
  // A room still waiting gets no robots here; RefreshRoomState adds them when a fill is due.
  if (!m_room || m_room->state() == RoomState::Waiting) co_return;
  m_robots.data.clear();
  // The room's server records know nothing of the robots. A resumed race takes them from the prefs
  // where SaveUserData put them, with their names and scores, instead of drawing new ones.
  const std::string text = engine::Prefs::Get().GetString(kKeyRobots);
  if (!KsJson::IsBlank(text)) {
    try {
      if (auto list = KsJson::FromEngineJson<RobotList>(text)) m_robots = std::move(*list);
    } catch (const std::exception& e) {
      GameDebug::LogError(kTag, std::string("the stored robots do not read: ") + e.what());
      m_robots.data.clear();
    }
    for (auto& r : m_robots.data) r.InitPlayer();
    co_return;
  }
  if (static_cast<int32_t>(m_room->players.size()) < RoomCapacity()) {
    auto alive = m_alive;
    co_await AddRobots();
    if (!Alive(alive)) co_return;
    LogDesign("Race:Robot:" + std::to_string(m_robots.data.size()));
  }
}

void Mgr::ProcessRobotsScore() {
  for (auto& r : m_robots.data) r.ProcessScore();
}

// ---- Manager ----------------------------------------------------------------------------------

MergeRaceManager::MergeRaceManager() {
  // Records, robots and window conditions reach the manager through Instance, so two at once would
  // mix their races.
  if (Instance) throw std::runtime_error("重复的单例：MergeRaceManager");
  Instance = this;
  Init();
}

MergeRaceManager::~MergeRaceManager() {
  *m_alive = false;
  // The login manager may have been replaced or destroyed since Init. The handle belongs to the
  // one it was added to, so it is removed only while that one is still the current instance.
  if (m_loginSource && CloudLoginManager::Instance == m_loginSource)
    m_loginSource->OnLoginStateChange.Remove(m_loginHandle);
  MessageCenter::RemoveListener(MessageName::ON_LEVEL_CHANGE, m_onLevelChange);
  for (auto& r : m_robots.data) r.GetPlayer();  // robots' records die with the list
  if (Instance == this) Instance = nullptr;
}

void MergeRaceManager::Init() {
  // Default settings stand in when none are loaded. Update and RefreshRoomState read intervals
  // straight from m_config and rely on it being set.
  m_config = MergeRaceSettingData::Instance ? MergeRaceSettingData::Instance : std::make_shared<MergeRaceSettingData>();
  m_winTimes = DB::GetInt(kKeyWinTimes, 0);
  auto& prefs = engine::Prefs::Get();
  m_lastRound = prefs.GetInt(kKeyLastRound, 0);
  m_raceTimes = prefs.GetInt(kKeyRaceTimes, 0);
  m_countedRoom = prefs.GetString(kKeyCountedRoom);
  const std::string cache = prefs.GetString(kKeyCacheData);
  if (!KsJson::IsBlank(cache)) {
    try {
      // A cache that does not read is left out: m_cacheData stays empty and the server's record
      // stands.
      if (auto c = KsJson::FromEngineJson<PlayerCacheData>(cache)) m_cacheData = *c;
    } catch (const std::exception& e) {
      GameDebug::LogError(kTag, std::string("the cached race record does not read: ") + e.what());
    }
  }
  if (CloudLoginManager::Instance) {
    m_loginSource = CloudLoginManager::Instance;
    m_loginHandle = m_loginSource->OnLoginStateChange.Add([this](CloudLoginState state) {
      if (state == CloudLoginState::LoginSuccess) DetectActive();
    });
  }
  // The race opens from a certain level on, so a level change can open it during play, just as a
  // login can.
  m_onLevelChange = MessageCenter::MessageNoParam(this, [this] { DetectActive(); });
  MessageCenter::AddListener(MessageName::ON_LEVEL_CHANGE, m_onLevelChange);
}

// The coroutines run on CloudInitializing, not on this object, and can therefore outlast it. That
// is why routines copy m_alive before their first wait.
void MergeRaceManager::Start(engine::Task task) { CloudInitializing::Instance().StartCoroutine(std::move(task)); }

std::string MergeRaceManager::CurrentUserId() {
  CloudLoginManager* login = CloudLoginManager::Instance;
  if (!login || !login->CurrentUser) return {};
  return login->CurrentUser->UserId().value_or(std::string());
}

int32_t MergeRaceManager::RoomCapacity() const {
  if (!m_config) return 0;
  return std::min(m_config->roomCapacity, MergeRaceSettingData::kMaxRoomCapacity);
}

bool MergeRaceManager::InLevel() const {
  return LocalUser::Current && m_config && LocalUser::Current->MergeLevel >= m_config->openLevel;
}

// Besides answering, this chooses the running event and stores its config index, end date and
// round. DetectActive and the reward lookup work from these values, so it must run before them.
bool MergeRaceManager::IsOpenAble() {
  if (!ModuleSwitch::IsOn(&ModuleSwitch::MergeRace) || !InLevel()) return false;
  m_configIndex = -1;
  ActivityManager* activities = ActivityManager::Instance;
  if (!activities || !m_config) return false;
  // An identifier missing from the calendar counts as open there; choosing it would keep the race
  // shut while the other one runs, so only a listed "A010" is taken.
  const char* identifier = nullptr;
  if (activities->GetConfig(ActivityIdentifier::MergeRace_1) && activities->IsActive(ActivityIdentifier::MergeRace_1) &&
      !m_config->configs.empty()) {
    m_configIndex = 0;
    identifier = ActivityIdentifier::MergeRace_1;
  } else if (activities->IsActive(ActivityIdentifier::MergeRace_2) && m_config->configs.size() >= 2) {
    // Config 0 belongs to the first event and config 1 to the second, which is why the second
    // needs at least two entries.
    m_configIndex = 1;
    identifier = ActivityIdentifier::MergeRace_2;
  } else {
    return false;
  }
  ActivityManager::ConfigItem* item = activities->GetConfig(identifier);
  if (!item) return false;
  m_endDate = item->GetEndDate();
  const engine::DateTime start = item->GetStartDate();
  // The start date serves as the round's number: a start on 7 March gives 3 * 100 + 7 = 307.
  // Another start date means a new round, and the count of races, which picks the reward level,
  // begins again at 0.
  m_round = start.Month() * 100 + start.Day();
  if (m_round != m_lastRound) {
    m_lastRound = m_round;
    m_raceTimes = 0;
  }
  return true;
}

void MergeRaceManager::DetectActive() {
  const bool login =
      CloudLoginManager::Instance && CloudLoginManager::Instance->CurrLoginState == CloudLoginState::LoginSuccess;
  m_isActive = login && IsOpenAble();
  // Set here as well as at the end of Update, because InitData can ask IsTimeOut before that line
  // has run for the new event.
  if (m_isActive) m_timeSpan = m_endDate - GlobalVars::TimeNow();
}

// An open offer to join needs the event to be active. A join that is under way or has failed still
// counts after the event closed.
bool MergeRaceManager::IsJoiningState() const {
  return (m_isActive && m_raceState == RaceState::WaitingJoin) || m_raceState == RaceState::Joining ||
         m_raceState == RaceState::JoinFailed;
}

// A race at its result counts as racing even when the event is over, while one still being run
// counts only as long as the event is active.
bool MergeRaceManager::IsRacingState() const {
  return (m_isActive && m_raceState == RaceState::Racing) || m_raceState == RaceState::Processing;
}

// Tells whether too little of the event is left to begin a race. With a closeDuration of 30, 29
// minutes left is a time-out and exactly 30 is not.
bool MergeRaceManager::IsTimeOut() const { return m_config && m_timeSpan.TotalMinutes() < m_config->closeDuration; }

Mgr::RoomState MergeRaceManager::GetRoomState() const { return m_room ? m_room->state() : RoomState::Waiting; }

engine::DayOfWeek MergeRaceManager::GetNextOpenDayOfWeek() const {
  const char* other = m_configIndex == 0 ? ActivityIdentifier::MergeRace_2 : ActivityIdentifier::MergeRace_1;
  return ActivityManager::Instance ? ActivityManager::Instance->GetOpenDayOfWeek(other) : engine::DayOfWeek::Saturday;
}

std::string MergeRaceManager::GetCountdownStr() const { return AppExtensions::GetCountdownStr(m_timeSpan); }

void MergeRaceManager::SetState(RaceState state) {
  if (state == m_raceState) return;
  m_needRefreshView = true;
  m_raceState = state;
  engine::Log::Info("Merge race: state " + std::to_string(static_cast<int32_t>(state)));
  // The join tip is offered once; ending a race allows it again for the next WaitingJoin.
  if (state == RaceState::Finished) m_hasPopJoinTip = false;
  // The new state must be stored by now: RefreshPlayers calls CheckFinish, which acts only in
  // Racing. A race resumed with its result already decided moves on to Processing inside this
  // call.
  if (state == RaceState::Racing) RefreshPlayers();
  if (state == RaceState::WaitingJoin) TryPopJoinTip();
  OnRaceStateChange.Invoke(state);
}

void MergeRaceManager::Update() {
  if (!m_isActive) return;
  const float dt = static_cast<float>(engine::Clock::Get().DeltaTime());
  switch (m_raceState) {
    case RaceState::WaitingInit:
      // InitData leaves WaitingInit as its first step, which keeps later frames from starting it
      // again.
      Start(InitData());
      break;
    case RaceState::InitFailed:
      m_initRetryTime += dt;
      if (m_initRetryTime >= kInitRetrySeconds) {
        m_initRetryTime = 0;
        SetState(RaceState::WaitingInit);
      }
      break;
    case RaceState::Racing:
      ProcessRobotsScore();
      if (m_room && m_room->state() == RoomState::Waiting) {
        m_roomWaitingTime += dt;
        m_refreshRoomTime += dt;
        if (m_refreshRoomTime >= m_config->roomRefreshInterval) {
          m_refreshRoomTime = 0;
          Start(RefreshRoomState(nullptr));
        }
      }
      m_refreshTime += dt;
      // Reloads come from three sources: this regular interval, a request by the UI, and events
      // such as a reached score that raise m_needRefreshData directly. All of them end in the one
      // reload below, which resets both timers.
      if (m_refreshTime >= m_config->refreshInterval) m_needRefreshData = true;
      m_refreshTimeByUI += dt;
      // A request by the UI is held until uiRefreshInterval has passed since the last reload, so
      // many requests in a row end in one.
      if (m_needRefreshDataByUI && m_refreshTimeByUI >= m_config->uiRefreshInterval) m_needRefreshData = true;
      // A reload that is due while one runs waits for it: two would answer out of order.
      if (m_needRefreshData && !m_refreshing) {
        m_refreshTime = 0;
        m_refreshTimeByUI = 0;
        m_needRefreshDataByUI = false;
        m_needRefreshData = false;
        // Raised here and lowered by the RunningFlag in RefreshData, on whichever way that routine
        // ends.
        m_refreshing = true;
        Start(RefreshData());
      }
      break;
    case RaceState::Processing:
      // The end starts when no reward is due any more, the finish was asked for and the claim has
      // reached the disk. Without the last test the server could close a race whose payout is not
      // stored yet.
      if (!m_needClaimReward && m_needFinish && !m_claimSaving) {
        m_needFinish = false;
        Start(FinishRaceRoutine());
      }
      break;
    default:
      break;
  }
  if (m_needRefreshView) {
    // Lowered before the call, so a refresh asked for from inside RefreshView is kept for the next
    // frame.
    m_needRefreshView = false;
    RefreshView();
  }
  m_timeSpan = m_endDate - GlobalVars::TimeNow();
  // The event's end has passed. DetectActive looks for another running event and stores its end
  // date; if there is one, InitFailed serves as the way back, since it leads after the retry time
  // to WaitingInit and a fresh load.
  if (m_timeSpan.ticks < 0) {
    m_isActive = false;
    DetectActive();
    if (m_isActive && m_raceState != RaceState::InitFailed) SetState(RaceState::InitFailed);
  }
}

void MergeRaceManager::RefreshView() {
  if (HudManager::IsAcitve()) HudManager::RefreshData();
  if (RefreshRaceView) RefreshRaceView();
  if (m_raceState == RaceState::Processing) TryPopFinish();
}

// Finds out where the player stands by following the records: user, player, room, then the room's
// players. A failed request leads to InitFailed, which Update tries again later. A record that
// does not exist only means that there is no race to resume.
engine::Task MergeRaceManager::InitData() {
  auto alive = m_alive;
  SetState(RaceState::InitRequesting);
  m_user = std::make_shared<RaceUser>();
  m_player = std::make_shared<RacePlayer>();
  m_room = std::make_shared<RaceRoom>();
  // The routine works on these copies, so it stays with the records of this attempt even if the
  // members are replaced during a wait.
  auto user = m_user;
  auto player = m_player;
  auto room = m_room;
  bool resume = false;
  bool ended = false;
  co_await user->Request();
  if (!Alive(alive)) co_return;
  if (user->result == Result::Failed) {
    SetState(RaceState::InitFailed);
    co_return;
  }
  if (user->result == Result::Success && !user->roomId().empty()) {
    co_await player->Request(user->roomId());
    if (!Alive(alive)) co_return;
    if (player->result == Result::Failed) {
      SetState(RaceState::InitFailed);
      co_return;
    }
    if (player->result == Result::Success && !player->finish() && EndedHere(player->roomId())) {
      // The race was claimed or ended here and its end never reached the server: it is ended
      // again, never resumed.
      ended = true;
    } else if (player->result == Result::Success && !player->finish() && !player->roomId().empty()) {
      co_await room->Request(player->roomId());
      if (!Alive(alive)) co_return;
      if (room->result == Result::Failed) {
        SetState(RaceState::InitFailed);
        co_return;
      }
      if (room->result == Result::Success) {
        co_await room->RequestPlayers();
        if (!Alive(alive)) co_return;
        // Only Failed stops here. A room for which no player records came back is still resumed,
        // with the own player and the robots in the list.
        if (room->result == Result::Failed) {
          SetState(RaceState::InitFailed);
          co_return;
        }
        resume = true;
      }
    }
  }
  if (ended) {
    engine::Log::Info("Merge race: the race of room " + player->roomId() +
                      " ended on this device; its end is written again");
    // This race is settled. Flags left up from earlier in the run would carry over to the next
    // race and end or pay it by mistake.
    m_needClaimReward = false;
    m_needFinish = false;
    // A claim of this run whose save has not reached the disk yet holds the end back here too.
    engine::WaitUntil claimSaved{[this, alive] { return !Alive(alive) || !m_claimSaving; }};
    co_await claimSaved;
    if (!Alive(alive)) co_return;
    co_await FinishRaceRoutine();
    co_return;
  }
  if (resume) {
    // The robots must be in place before the state changes, because SetState(Racing) builds the
    // player list from them.
    co_await InitRobots();
    if (!Alive(alive)) co_return;
    SetState(RaceState::Racing);
    co_return;
  }
  SetState(IsTimeOut() ? RaceState::TimeOut : RaceState::WaitingJoin);
}

void MergeRaceManager::JoinToRace() {
  SetState(RaceState::Joining);
  if (!m_user) m_user = std::make_shared<RaceUser>();
  if (!m_player) m_player = std::make_shared<RacePlayer>();
  if (!m_room) m_room = std::make_shared<RaceRoom>();
  Start(JoinToNewRoom());
}

// The order matters: a room is found or made, the player's record is created in it, the user is
// pointed at it, and then the place is counted. InitData starts from the user's room id, so that
// id is written only when the player record it leads to exists.
engine::Task MergeRaceManager::JoinToNewRoom() {
  auto alive = m_alive;
  auto user = m_user;
  auto player = m_player;
  // Each attempt starts with a new room object: a failed attempt's room stays as it was left.
  auto room = std::make_shared<RaceRoom>();
  m_room = room;
  auto failed = [this, &alive] {
    if (Alive(alive)) SetState(RaceState::JoinFailed);
  };
  co_await room->RequestAvailable();
  if (!Alive(alive)) co_return;
  if (room->result == Result::Failed) co_return failed();
  if (room->result == Result::EmptyData) {
    co_await room->Create();
    if (!Alive(alive)) co_return;
    if (room->result != Result::Success) co_return failed();
  }
  co_await player->Create(room->Id());
  if (!Alive(alive)) co_return;
  if (player->result != Result::Success) co_return failed();
  // No user record was found, or this one was never stored, so one is created. Otherwise the
  // existing record is changed, which keeps one record per user for Request to find.
  if (user->result == Result::EmptyData || user->Id().empty())
    co_await user->Create(room->Id());
  else
    co_await user->SetRoomId(room->Id());
  if (!Alive(alive)) co_return;
  if (user->result != Result::Success) co_return failed();
  co_await room->AddPlayer();
  if (!Alive(alive)) co_return;
  if (room->result != Result::Success) co_return failed();
  co_await room->RequestPlayers();
  if (!Alive(alive)) co_return;
  // An empty answer does not stop the join: RefreshPlayers puts the own player in the list whether
  // or not the query returned it.
  if (room->result == Result::Failed) co_return failed();
  // Robots left from the last race must go before SetState(Racing), which would put them into the
  // new race's list.
  m_robots.data.clear();
  m_roomWaitingTime = 0;
  SetState(RaceState::Racing);
  LogDesign("Race:Join");
  DB::SetInt(kKeyTotalJoin, DB::GetInt(kKeyTotalJoin, 0) + 1);
}

// Decides whether a waiting room can start: it is full, or a fill is due and robots take the free
// places. `onComplete` runs only if the room is Racing at the end and is still the manager's room.
engine::Task MergeRaceManager::RefreshRoomState(std::function<void()> onComplete) {
  auto alive = m_alive;
  auto room = m_room;
  if (!room) co_return;
  co_await room->RequestPlayers();
  if (!Alive(alive) || room != m_room) co_return;
  const int32_t capacity = RoomCapacity();
  if (room->state() == RoomState::Racing) {
    // Another check started the room meanwhile: it has its robots.
  } else if (static_cast<int32_t>(room->players.size()) == capacity) {
    co_await room->StartRace();
    if (!Alive(alive) || room != m_room) co_return;
  } else {
    // There are three grounds for a fill: this run has waited addRobotDuration seconds, the player
    // has already scored addRobotScore, or the room's record has not changed for longer than
    // addRobotDuration. The last also covers waiting from before a restart, which
    // m_roomWaitingTime does not count.
    bool fill = m_roomWaitingTime >= m_config->addRobotDuration;
    if (!fill && m_player) fill = m_player->score() >= m_config->addRobotScore;
    if (!fill && room->count() > 0)
      fill = (GlobalVars::TimeUtcNow() - room->ModifyTime()).TotalSeconds() > m_config->addRobotDuration;
    if (fill) {
      m_roomWaitingTime = 0;
      co_await AddRobots();
      if (!Alive(alive) || room != m_room) co_return;
      // A check that waited for another's fill finds the room started by it.
      if (room->state() != RoomState::Racing) {
        co_await room->StartRace();
        if (!Alive(alive) || room != m_room) co_return;
      }
    }
  }
  if (room->state() != RoomState::Racing) co_return;
  // The list is rebuilt before `onComplete`, because the callback of FinishRobotScoreByDev looks
  // for the new robots in m_players.
  RefreshPlayers();
  if (onComplete) onComplete();
  if (room->result == Result::Success) LogDesign("Race:Robot:" + std::to_string(m_robots.data.size()));
}

engine::Task MergeRaceManager::RefreshData() {
  auto alive = m_alive;
  RunningFlag refreshing{&m_refreshing, alive};
  auto player = m_player;
  auto room = m_room;
  if (!player || !room) co_return;
  // The own score goes up before the others are loaded. If that save fails the reload stops here,
  // and the regular interval brings the next try.
  co_await player->SaveData();
  if (!Alive(alive) || player->result != Result::Success) co_return;
  co_await room->RequestPlayers();
  if (!Alive(alive) || room != m_room) co_return;
  // A reply that comes back after the race ended changes nothing of it.
  if (room->result != Result::Failed && IsRacingState()) RefreshPlayers();
}

// Builds the list that the index getters use: the own player at 0, then the others by the time
// they were created, so places do not jump when scores change. The own player is inserted after
// the sort for that reason.
void MergeRaceManager::RefreshPlayers() {
  m_players.clear();
  // One place is kept for the own player: a capacity of 5 leaves 4 for others. Real players go
  // first and robots take what is left, so a late real player pushes a robot out.
  const int32_t others = RoomCapacity() - 1;
  const std::string own = m_player ? m_player->userId() : std::string();
  if (m_room)
    for (const auto& p : m_room->players) {
      if (static_cast<int32_t>(m_players.size()) >= others) break;
      // The server's copy of the own player is skipped; m_player stands for it and may hold points
      // that are not saved yet.
      if (p->userId() == own) continue;
      m_players.push_back(p);
    }
  for (auto& r : m_robots.data) {
    if (static_cast<int32_t>(m_players.size()) >= others) break;
    m_players.push_back(r.GetPlayer());
  }
  std::stable_sort(m_players.begin(), m_players.end(),
                   [](const auto& a, const auto& b) { return a->GetCreateTicks() < b->GetCreateTicks(); });
  if (m_player) m_players.insert(m_players.begin(), m_player);
  RefreshPlayersRank();
  CheckFinish();
}

// Equal scores are ordered by the earlier modify time. Scores of 50, 80 and 80 give ranks 3, 1 and
// 2, with the 80 that was reached first in front. The objects are shared with m_players; only the
// order differs.
void MergeRaceManager::RefreshPlayersRank() {
  m_rankPlayers = m_players;
  std::stable_sort(m_rankPlayers.begin(), m_rankPlayers.end(), [](const auto& a, const auto& b) {
    if (a->score() != b->score()) return a->score() > b->score();
    return a->GetModifyTicks() < b->GetModifyTicks();
  });
  m_needRefreshView = true;
}

void MergeRaceManager::CheckFinish() {
  // Only a running race ends: one at its result, being ended or ended keeps its claim as it is.
  if (!m_player || !m_config || m_raceState != RaceState::Racing) return;
  const int32_t total = m_config->totalScore;
  int32_t done = 0;
  // Starts at 1 because index 0 is the own player; the comparison adds 1 for each other player
  // exactly at the total.
  for (size_t i = 1; i < m_players.size(); ++i) done += m_players[i]->score() == total;
  // The race goes on until the own player reaches the total or three others have, which leaves no
  // paid rank. With a total of 100, own 90 and others at 100, 100 and 60, `done` is 2 and the race
  // runs on.
  if (m_player->score() != total && done < 3) return;
  SetState(RaceState::Processing);
  // Relies on the order RefreshPlayers made just before this call. Ranks 1 to 3 are paid; for the
  // rest no claim is due, and the race can end without one.
  const int32_t rank = GetPlayerRank(0);
  if (rank >= 1 && rank <= 3) m_needClaimReward = true;
}

void MergeRaceManager::AddPlayerScore(int32_t count) {
  if (!IsRacingState() || !m_player || !m_config) return;
  const int32_t total = m_config->totalScore;
  // Gains are multiplied: a count of 3 with a scoreMultiple of 2 raises 10 to 16.
  int32_t next = m_player->score() + count * m_config->scoreMultiple;
  if (next >= total) {
    // Cut to exactly the total, since CheckFinish and IsPlayerFinished test for equality and a
    // higher score would not count as finished.
    m_player->score(total);
    m_needRefreshData = true;
  } else {
    m_player->score(next);
    // A reload that is already due saves the score itself, so no save of its own is started then.
    if (!m_needRefreshData) {
      for (int32_t threshold : m_config->refreshScores) {
        // Each threshold forces one reload. With 50 and 100 in the list, a jump from 40 to 120
        // takes 50 in this call and 100 in a later one.
        if (m_refreshedScores.count(threshold)) continue;
        if (next >= threshold) {
          m_refreshedScores.insert(threshold);
          m_needRefreshData = true;
          RefreshPlayersRank();
          return;
        }
      }
      Start(m_player->SaveData());
    }
  }
  RefreshPlayersRank();
}

std::string MergeRaceManager::GetPlayerName(int32_t index) const {
  if (index < 0 || index >= GetPlayersCount()) return {};
  return m_players[static_cast<size_t>(index)]->name();
}

std::string MergeRaceManager::GetPlayerHead(int32_t index) const {
  const std::string fallback = "portrait1";
  if (index < 0 || index >= GetPlayersCount()) return fallback;
  const auto& p = m_players[static_cast<size_t>(index)];
  const std::string head = p->head();
  if (head.empty()) return fallback;
  // A robot's head needs no check of its number: AddRobots drew it from the known range.
  if (p->robot) return head;
  if (!head.starts_with("portrait")) return fallback;
  // Skips the 8 letters of "portrait". For "portrait7x" the parse stops before the end, "portrait"
  // alone has no digits and "portrait0" is below 1, so all three fall back to the first picture.
  const std::string_view digits = std::string_view(head).substr(8);
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || n < 1 || n > kHeadCount)
    return fallback;
  return head;
}

// Ranks count from 1; 0 means an index outside the list or a player not ranked. The match is by
// object, so two players with the same name and score stay apart.
int32_t MergeRaceManager::GetPlayerRank(int32_t index) const {
  if (index < 0 || index >= GetPlayersCount()) return 0;
  const auto& p = m_players[static_cast<size_t>(index)];
  for (size_t i = 0; i < m_rankPlayers.size(); ++i)
    if (m_rankPlayers[i] == p) return static_cast<int32_t>(i) + 1;
  return 0;
}

int32_t MergeRaceManager::GetPlayerScore(int32_t index) const {
  if (index < 0 || index >= GetPlayersCount()) return 0;
  return m_players[static_cast<size_t>(index)]->score();
}

bool MergeRaceManager::IsPlayerFinished(int32_t index) const {
  return index >= 0 && index < GetPlayersCount() && GetPlayerScore(index) == TotalScore();
}

float MergeRaceManager::GetPlayerProgress(int32_t index) const {
  const int32_t total = TotalScore();
  // Keeps a total of 0 from being divided by.
  if (total <= 0) return 0;
  return static_cast<float>(GetPlayerScore(index)) / static_cast<float>(total);
}

std::string MergeRaceManager::GetPlayerProgressStr(int32_t index) const {
  return std::to_string(GetPlayerScore(index)) + "/" + std::to_string(TotalScore());
}

std::string MergeRaceManager::GetTotalProgressStr() const { return "/" + std::to_string(TotalScore()); }

// Checks the race record and the local user alike, because a name missing from either has to be
// picked before the board shows it.
bool MergeRaceManager::IsEmptyNameOrHead() const {
  auto blank = [](const std::string& s) { return KsJson::IsBlank(s); };
  if (!m_player || blank(m_player->name()) || !m_player->head().starts_with("portrait")) return true;
  return blank(Nick()) || !HeadUrl().starts_with("portrait");
}

void MergeRaceManager::SetPlayerNameAndHead(const std::string& name, const std::string& head) {
  if (LocalUser::Current) {
    LocalUser::Current->SetNickName(name);
    LocalUser::Current->SetHeadUrl(head);
  }
  if (!m_player) return;
  m_player->name(name);
  m_player->head(head);
  // Without an id the record was never stored. RacePlayer::Create then takes name and head from
  // the local user, which was updated above.
  if (!m_player->Id().empty()) Start(m_player->SaveData());
}

// ---- Offline cache and persistence ------------------------------------------------------------

void MergeRaceManager::CachePlayerData() {
  if (!m_player) return;
  // The room id ties the cache to its race; ApplyCacheData does not use it for another room.
  m_cacheData = PlayerCacheData{m_player->roomId(), m_player->score(), m_player->finish()};
}

void MergeRaceManager::ApplyCacheData() {
  if (!m_cacheData || !m_player) return;
  const PlayerCacheData cache = *m_cacheData;
  // Dropped before it is applied. A save that fails below fills the cache anew through SaveLoop,
  // and clearing it afterwards would lose that.
  m_cacheData.reset();
  // A cache without a room means the player was in no race. The record is reset to match, and
  // InitData, finding no room id, does not resume.
  if (KsJson::IsBlank(cache.roomId)) {
    m_player->roomId(std::string());
    m_player->score(0);
    m_player->finish(false);
    return;
  }
  if (cache.roomId != m_player->roomId()) return;
  if (cache.finish) {
    Start(m_player->FinishRace());
  } else if (cache.score > m_player->score()) {
    // The higher score wins: a cached 70 replaces a server score of 50, while a cached 40 leaves
    // it. The raised score goes up with the next save.
    m_player->score(cache.score);
  }
}

void MergeRaceManager::SaveUserData() {
  if (!m_isActive) return;
  DB::SetInt(kKeyWinTimes, m_winTimes);
  auto& prefs = engine::Prefs::Get();
  prefs.SetInt(kKeyLastRound, m_lastRound);
  prefs.SetInt(kKeyRaceTimes, m_raceTimes);
  // Here and below an empty value deletes its key, so the next start does not read what an earlier
  // race left behind.
  if (m_countedRoom.empty())
    prefs.DeleteKey(kKeyCountedRoom);
  else
    prefs.SetString(kKeyCountedRoom, m_countedRoom);
  if (m_robots.data.empty())
    prefs.DeleteKey(kKeyRobots);
  else
    prefs.SetString(kKeyRobots, KsJson::ToEngineJson(m_robots));
  if (m_cacheData)
    prefs.SetString(kKeyCacheData, KsJson::ToEngineJson(*m_cacheData));
  else
    prefs.DeleteKey(kKeyCacheData);
}

// ---- Results ---------------------------------------------------------------------------------

const MergeRewards* MergeRaceManager::GetRewards(int32_t rank) const {
  if (!m_config || m_config->configs.empty()) return nullptr;
  const auto& configs = m_config->configs;
  // An index of -1, with no event chosen, falls back to the first config, so a reward can still be
  // looked up after the event closed.
  const auto& config = (m_configIndex >= 0 && m_configIndex < static_cast<int32_t>(configs.size()))
                           ? configs[static_cast<size_t>(m_configIndex)]
                           : configs.front();
  if (config.rewards.empty()) return nullptr;
  size_t level = 0;
  // With reward levels on, the number of races ended in this round picks the level, and the last
  // level repeats. With 3 levels, counts of 0, 1 and 2 give levels 0, 1 and 2, and a count of 5
  // gives 2.
  if (config.useRewardLevel)
    level = static_cast<size_t>(std::clamp(m_raceTimes, 0, static_cast<int32_t>(config.rewards.size()) - 1));
  const auto& sets = config.rewards[level].rewards;
  if (rank < 1 || rank > static_cast<int32_t>(sets.size())) return nullptr;
  return &sets[static_cast<size_t>(rank - 1)];
}

bool MergeRaceManager::UseRewardLevel() const {
  if (!m_config || m_configIndex < 0 || m_configIndex >= static_cast<int32_t>(m_config->configs.size())) return false;
  return m_config->configs[static_cast<size_t>(m_configIndex)].useRewardLevel;
}

bool MergeRaceManager::IsShowDoubleFlag() const {
  if (!m_config || m_configIndex < 0 || m_configIndex >= static_cast<int32_t>(m_config->configs.size())) return false;
  return m_config->configs[static_cast<size_t>(m_configIndex)].showDoubleFlag;
}

// 999 prints as it is; from 1000 on the text stays at 999+.
std::string MergeRaceManager::GetWinTimesStr() const { return m_winTimes < 1000 ? std::to_string(m_winTimes) : "999+"; }

// Two marks are compared because they are written at different moments: the claimed room when a
// reward is paid, the counted room when the ending begins, which also covers races without a
// reward. An empty id is ruled out first, or it would match a mark that is not set.
bool MergeRaceManager::EndedHere(const std::string& roomId) const {
  return !roomId.empty() && (roomId == m_countedRoom || roomId == DB::GetString(kKeyClaimedRoom));
}

void MergeRaceManager::ClaimReward() {
  // A second tap, or a claim that was never due.
  if (!m_needClaimReward) return;
  const std::string roomId = m_player ? m_player->roomId() : std::string();
  if (!roomId.empty() && roomId == DB::GetString(kKeyClaimedRoom)) {
    GameDebug::LogError(kTag, "the reward of room " + roomId + " was paid already; it is not paid again");
    m_needClaimReward = false;
    return;
  }
  const int32_t rank = GetPlayerRank(0);
  // Must be looked up before the race ends: FinishRaceRoutine raises m_raceTimes, which would pick
  // the next reward level.
  const MergeRewards* rewards = GetRewards(rank);
  if (!rewards) {
    // Without a set the claim could never end: the race would stay on its result for good.
    GameDebug::LogError(kTag, "no reward set for config " + std::to_string(m_configIndex) + " level " +
                                  std::to_string(UseRewardLevel() ? m_raceTimes : 0) + " rank " + std::to_string(rank));
    m_needClaimReward = false;
    return;
  }
  for (const auto& reward : rewards->mergeRewards)
    if (reward) reward->Accept("MergeRace");
  if (rank == 1) ++m_winTimes;
  m_needClaimReward = false;
  LogDesign("Race:Reward:" + std::to_string(rank));
  const int32_t total = DB::GetInt(kKeyTotalReward, 0) + 1;
  DB::SetInt(kKeyTotalReward, total);
  if (auto* a = Seam<IRaceEventAnalytics>::Find()) a->SetUser_total_complete_race(total);
  // The payout, the win and the claimed room go to disk in one image: a run that ends before the
  // race's end reaches the server finds the room claimed at its next start. The end waits for
  // that image: told first, the server would close a race whose payout a kill could still lose.
  DB::SetInt(kKeyWinTimes, m_winTimes);
  DB::SetString(kKeyClaimedRoom, roomId);
  // Raised before the save starts, since the save's callback lowers it. While it is up, Update and
  // InitData hold back the race's end.
  m_claimSaving = true;
  SaveClaim(roomId);
}

// Repeats through SaveClaimLater until the disk has the claim. The callback holds its own copy of
// the alive flag, because it may come after the manager is gone.
void MergeRaceManager::SaveClaim(std::string roomId) {
  DB::Save();
  DB::WhenSaved([this, alive = m_alive, roomId](bool saved) {
    if (!Alive(alive)) return;
    if (saved) {
      m_claimSaving = false;
      return;
    }
    GameDebug::LogError(kTag, "the claim of room " + roomId +
                                  " did not reach the disk; the race's end waits and the save is tried again");
    Start(SaveClaimLater(roomId));
  });
}

engine::Task MergeRaceManager::SaveClaimLater(std::string roomId) {
  auto alive = m_alive;
  co_await engine::Seconds{kClaimSaveRetrySeconds};
  if (Alive(alive)) SaveClaim(std::move(roomId));
}

// Each bound belongs to its own label: exactly 15 minutes gives 15min, 15.5 gives 30min, 90 gives
// 90min and anything over 120 gives 120min+.
std::string MergeRaceManager::FinishLabel(engine::TimeSpan duration) {
  const double minutes = duration.TotalMinutes();
  static constexpr std::array<int, 6> bounds = {15, 30, 45, 60, 90, 120};
  for (int b : bounds)
    if (minutes <= b) return std::to_string(b) + "min";
  return "120min+";
}

// Counts and marks the race on the device first, then writes the finish to the player record and
// clears the user's room. Either of these two writes is enough to keep InitData from resuming the
// race. Their results are not tested here; a finish that fails to save goes to the cache through
// SaveLoop.
engine::Task MergeRaceManager::FinishRaceRoutine() {
  auto alive = m_alive;
  auto player = m_player;
  auto user = m_user;
  const std::string roomId = player ? player->roomId() : std::string();
  // An end written again at a later start was counted and reported the first time.
  const bool counted = !roomId.empty() && roomId == m_countedRoom;
  if (!counted) {
    try {
      // Read before FinishRace saves the record again, so the span ends at the last change made
      // during the race. A failure here is logged and does not hold up the ending.
      if (player) LogDesign("Race:Finish:" + FinishLabel(player->ModifyTime() - player->CreateTime()));
    } catch (const std::exception& e) {
      GameDebug::LogError(kTag, std::string("竞赛系统完成时间打点失败：") + e.what());
    }
    ++m_raceTimes;
    m_countedRoom = roomId;
  }
  SetState(RaceState::Finished);
  if (player) co_await player->FinishRace();
  if (!Alive(alive)) co_return;
  if (user) co_await user->SetRoomId(std::string());
  if (!Alive(alive)) co_return;
  if (!counted) AnalyticsFinish();
  // Keeps the Finished state for a second before joining is offered again.
  co_await engine::Seconds{1.0f};
  if (!Alive(alive)) co_return;
  SetState(RaceState::WaitingJoin);
}

void MergeRaceManager::TryPopJoinTip() {
  if (m_hasPopJoinTip) return;
  // Marked even if no window is hooked up, so the offer is not repeated before the next finished
  // race.
  m_hasPopJoinTip = true;
  if (!PopTipWindow) return;  // no window to open
  // The entry is registered once and can outlast this manager, so its condition and action look up
  // Instance when they run instead of holding a pointer.
  if (!MapPopManager::IsRegistered(kTipWindow))
    MapPopManager::Add(kTipWindow)
        .SetPriority(MapPopManager::PopPriority::Normal)
        .SetOrder(-100)
        .SetPlace(MapPopManager::PopPlace::AnyWhere)
        .SetCondition([] { return Instance && Instance->GetState() == RaceState::WaitingJoin; })
        .SetPop([] {
          if (Instance && Instance->PopTipWindow) Instance->PopTipWindow();
        });
  MapPopManager::CheckPopWindow();
}

void MergeRaceManager::TryPopFinish() {
  if (m_raceState != RaceState::Processing || !PopRaceWindow) return;
  // Called again on each view refresh while the result is up, hence the test. The condition stops
  // offering the window once the finish was asked for.
  if (!MapPopManager::IsRegistered(kRaceWindow))
    MapPopManager::Add(kRaceWindow)
        .SetPriority(MapPopManager::PopPriority::High)
        .SetOrder(500)
        .SetPlace(MapPopManager::PopPlace::AnyWhere)
        .SetCondition(
            [] { return Instance && Instance->GetState() == RaceState::Processing && !Instance->NeedFinish(); })
        .SetPop([] {
          if (Instance && Instance->PopRaceWindow) Instance->PopRaceWindow();
        });
  MapPopManager::CheckPopWindow();
}

void MergeRaceManager::LogDesign(const std::string& name) {
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name);
  if (KestrovaPlugin::AppAnalytics) KestrovaPlugin::AppAnalytics->LogEvent(name);
}

void MergeRaceManager::TryAnalyticsStart() {
  // The key marks a start whose finish was not reported yet. It lives in the DB until
  // AnalyticsFinish deletes it, so a race resumed after a restart reports no second start.
  if (DB::HasKey(kKeyAnalyticsOpen)) return;
  DB::SetInt(kKeyAnalyticsOpen, 1);
  DB::SetLong(kKeyStartTicks, GlobalVars::TimeNow().Ticks());
  if (KestrovaPlugin::TAAnalytics)
    KestrovaPlugin::TAAnalytics->TrackActicityStart("MergeRace", 0, 0, 0, DB::GetInt(kKeyAnalyticsWinTimes, 0), 0, 0,
                                                    false);
}

void MergeRaceManager::AnalyticsFinish() {
  // A value of 0 means that no start was stored, and the length is then reported as 0 instead of
  // the time since tick 0.
  const int64_t start = DB::GetLong(kKeyStartTicks, 0);
  // The race's length: now minus the start stored when it began.
  const int32_t time = start ? TAAnalytics::GetAnalyticsTime(GlobalVars::TimeNow().Ticks() - start) : 0;
  const int32_t rank = GetPlayerRank(0);
  if (KestrovaPlugin::TAAnalytics)
    KestrovaPlugin::TAAnalytics->TrackActicityFinish("MergeRace", 0, 0, 0, DB::GetInt(kKeyAnalyticsWinTimes, 0),
                                                     m_player ? m_player->score() : 0, rank, 0, rank > 2 ? 1 : 0, time,
                                                     false);
  // Raised after the finish is sent, so the start and the finish of one race carry the same
  // number.
  DB::SetInt(kKeyAnalyticsWinTimes, DB::GetInt(kKeyAnalyticsWinTimes, 0) + 1);
  DB::DeleteKey(kKeyAnalyticsOpen);
}

// ---- Developer operations and account deletion -------------------------------------------------

void MergeRaceManager::AddPlayerScoreByDev(int32_t score) {
  if (!m_room) return;
  if (m_room->state() == RoomState::Racing) {
    AddPlayerScore(score);
    return;
  }
  // Pretends that the full waiting time has passed, which makes RefreshRoomState fill the room
  // with robots at once. The score is added in the callback, when the room is Racing.
  m_roomWaitingTime = m_config->addRobotDuration;
  Start(RefreshRoomState([score] {
    if (Instance) Instance->AddPlayerScore(score);
  }));
}

void MergeRaceManager::FinishRobotScoreByDev() {
  if (!m_room) return;
  auto finishAll = [] {
    if (!Instance) return;
    // FinishRaceByDev reorders m_rankPlayers only, so m_players can be walked while it runs.
    for (const auto& p : Instance->m_players)
      if (p->robot) p->robot->FinishRaceByDev();
  };
  if (m_room->state() == RoomState::Racing) {
    finishAll();
    return;
  }
  m_roomWaitingTime = m_config->addRobotDuration;
  Start(RefreshRoomState(finishAll));
}

// Deletes the user's and the player's record and gives the room's place back. `onDone` is called
// once, after all three answers are in, and gets true only if each of them succeeded.
void MergeRaceManager::ClearData(std::function<void(bool)> onDone) {
  const bool loaded = m_user && m_player && m_room && m_user->result == Result::Success &&
                      m_player->result == Result::Success && m_room->result == Result::Success;
  if (!m_isActive || !loaded) {
    // Nothing of this player is known to the race tables: nothing is left to delete.
    if (onDone) onDone(true);
    return;
  }
  struct Pending {
    // One for each answer: the user's deletion, the player's deletion and the room's save. A path
    // that skips one must still call `answered`, or `onDone` would not run.
    int left = 3;
    bool ok = true;
    std::function<void(bool)> done;
  };
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(onDone);
  // A record already gone is deleted: a deletion tried again after a partial one goes on.
  auto answered = [pending](bool ok) {
    pending->ok = pending->ok && ok;
    if (--pending->left == 0 && pending->done) pending->done(pending->ok);
  };
  auto deleted = [answered](CloudObject*, CloudRequestState& state) {
    answered(Succeeded(state) || state.ResponseCode == 404);
  };
  m_user->Delete(deleted);
  m_player->Delete(deleted);
  const std::string roomId = m_room->Id();
  if (roomId == m_leftRoom) {
    answered(true);  // the place was given back by an earlier try
    return;
  }
  // Lowered on the local record first and then saved: a count of 4 goes up as 3, and a failed save
  // sets it back to 4.
  m_room->count(m_room->count() - 1);
  std::weak_ptr<bool> alive = m_alive;
  m_room->Save([this, alive, roomId, answered](CloudObject*, CloudRequestState& state) {
    const bool ok = Succeeded(state);
    // The reply may come after the manager is gone or has joined another room; the count and
    // m_leftRoom are touched only if this is still the same room.
    if (auto held = alive.lock(); held && *held && m_room && m_room->Id() == roomId) {
      if (ok)
        m_leftRoom = roomId;
      else
        m_room->count(m_room->count() + 1);  // the next try lowers it from where it was
    }
    answered(ok);
  });
}

}  // namespace lk
