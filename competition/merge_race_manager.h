// The merge race: while one of the two race activities of the calendar runs, the player joins a
// room on the cloud, earns points from board tasks and races the room's other players (real ones
// from the race tables, robots simulated here) to a fixed score; the top three places are paid.
// The manager owns the activation, the race's state machine, the routines that talk to the three
// race tables, the player list and ranking, robots, rewards, the popups and the local copies.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cloud/cloud_object.h"
#include "competition/race_setting_data.h"
#include "engine/datetime.h"
#include "engine/event.h"
#include "engine/json_record.h"
#include "engine/task.h"
#include "framework/message_center.h"
#include "framework/seams.h"

namespace lk {

class CloudBucket;
class CloudLoginManager;
class MergeRewards;

// The event analytics' player property of claimed races. Unprovided: not reported.
class IRaceEventAnalytics {
 public:
  virtual ~IRaceEventAnalytics() = default;
  virtual void SetUser_total_complete_race(int32_t value) = 0;
};
LK_SEAM(IRaceEventAnalytics, "event analytics");

class MergeRaceManager {
 public:
  static constexpr const char* kTag = "MergeRaceManager";
  static inline MergeRaceManager* Instance = nullptr;

  static constexpr const char* kUserTable = "RaceUserTable";
  static constexpr const char* kRoomTable = "RaceRoomTable";
  static constexpr const char* kPlayerTable = "RacePlayerTable";

  // Save store.
  static constexpr const char* kKeyWinTimes = "Key_RaceWinTimes";
  static constexpr const char* kKeyTotalJoin = "TotalRaceJoin";
  static constexpr const char* kKeyTotalReward = "TotalRaceReward";
  static constexpr const char* kKeyAnalyticsOpen = "HasAnalyticsOpen_MergeRace";
  static constexpr const char* kKeyStartTicks = "StartTicks_MergeRace";
  static constexpr const char* kKeyAnalyticsWinTimes = "WinTimes_MergeRace";
  // The room whose reward was paid, written with the payout: that race is never paid again.
  static constexpr const char* kKeyClaimedRoom = "Key_RaceClaimedRoom";
  // Preference store.
  static constexpr const char* kKeyLastRound = "Key_RaceLastRound";
  static constexpr const char* kKeyRaceTimes = "Key_RaceTimes";
  static constexpr const char* kKeyRobots = "Key_RaceRobots";
  static constexpr const char* kKeyCacheData = "Key_RaceCacheData";
  // The room whose end was counted in "Key_RaceTimes", written with it: counted once.
  static constexpr const char* kKeyCountedRoom = "Key_RaceCountedRoom";

  static constexpr const char* kTipWindow = "UIMergeRaceTip";
  static constexpr const char* kRaceWindow = "UIMergeRace";
  static constexpr float kInitRetrySeconds = 300;
  static constexpr float kClaimSaveRetrySeconds = 5;
  static constexpr int32_t kHeadCount = 44;
  static constexpr size_t kNameGroups = 31;
  static constexpr size_t kNamesPerGroup = 4;

  enum class RequestResult : uint8_t { Requesting = 0, Success = 1, Failed = 2, EmptyData = 3 };
  enum class RoomState : uint8_t { Waiting = 0, Racing = 1 };
  enum class RaceState : uint8_t {
    WaitingInit = 0,
    InitRequesting = 1,
    InitFailed = 2,
    WaitingJoin = 3,
    Joining = 4,
    JoinFailed = 5,
    Racing = 6,
    Processing = 7,
    Finished = 8,
    TimeOut = 9,
  };

  class Robot;

  class RaceUser : public CloudObject {
   public:
    RequestResult result = RequestResult::Requesting;
    std::string userId() const { return Get("userId", std::string()); }
    void userId(const std::string& v) { Set("userId", CloudJson(v)); }
    std::string roomId() const { return Get("roomId", std::string()); }
    void roomId(const std::string& v) { Set("roomId", CloudJson(v)); }
    engine::Task Create(std::string roomId);
    engine::Task Request();
    engine::Task SetRoomId(std::string roomId);
  };

  class RacePlayer : public CloudObject {
   public:
    RequestResult result = RequestResult::Requesting;
    Robot* robot = nullptr;  // the robot this in-memory record belongs to; none for a real player

    std::string userId() const { return Get("userId", std::string()); }
    void userId(const std::string& v) { Set("userId", CloudJson(v)); }
    std::string roomId() const { return Get("roomId", std::string()); }
    void roomId(const std::string& v) { Set("roomId", CloudJson(v)); }
    std::string name() const { return Get("name", std::string()); }
    void name(const std::string& v) { Set("name", CloudJson(v)); }
    std::string head() const { return Get("head", std::string()); }
    void head(const std::string& v) { Set("head", CloudJson(v)); }
    int32_t score() const { return Get<int32_t>("score"); }
    void score(int32_t v);
    bool finish() const { return Get<bool>("finish"); }
    void finish(bool v);
    int64_t GetCreateTicks();
    int64_t GetModifyTicks();

    engine::Task Create(std::string roomId);
    engine::Task Request(std::string roomId);
    engine::Task FinishRace();
    // One save of the own record runs at a time: a call while one is in flight marks the record
    // dirty and waits; the running save sends the newest score once its reply is in, so an older
    // reply never writes back over a newer score.
    engine::Task SaveData();
    bool Saving() const { return m_saving; }

   private:
    engine::Task SaveLoop();
    void ApplyWanted();
    std::optional<int32_t> m_wantScore;
    std::optional<bool> m_wantFinish;
    bool m_saving = false;
    bool m_dirty = false;
  };

  class RaceRoom : public CloudObject {
   public:
    RequestResult result = RequestResult::Requesting;
    std::vector<std::shared_ptr<RacePlayer>> players;
    int32_t count() const { return Get<int32_t>("count"); }
    void count(int32_t v) { Set("count", CloudJson(v)); }
    RoomState state() const { return Get<int32_t>("state") == 1 ? RoomState::Racing : RoomState::Waiting; }
    void state(RoomState v) { Set("state", CloudJson(static_cast<int32_t>(v))); }
    engine::Task Create();
    engine::Task Request(std::string roomId);
    engine::Task RequestAvailable();
    engine::Task RequestPlayers();
    engine::Task AddPlayer();
    engine::Task StartRace();
  };

  struct PlayerCacheData {
    std::string roomId;
    int32_t score = 0;
    bool finish = false;
    LK_JSON_FIELDS(PlayerCacheData, roomId, score, finish)
  };

  class Robot {
   public:
    Robot() = default;
    Robot(std::string name, std::string head, const MergeRaceSettingData::RobotData& data);
    std::string name;
    std::string head;
    int32_t score = 0;
    int32_t interval = 0;
    int32_t addScore = 0;
    int32_t weight = 0;
    int32_t defaultScore = 0;
    int32_t finalScore = 0;
    int64_t createTicks = 0;
    int64_t modifyTicks = 0;
    LK_JSON_FIELDS(Robot, name, head, score, interval, addScore, weight, defaultScore, finalScore, createTicks,
                   modifyTicks)

    void InitPlayer();
    const std::shared_ptr<RacePlayer>& GetPlayer() const { return m_player; }
    void ProcessScore();
    void FinishRaceByDev();

    engine::TimeSpan m_timeSpan;
    int32_t m_tempScore = 0;

   private:
    std::shared_ptr<RacePlayer> m_player;
  };
  struct RobotList {
    std::vector<Robot> data;
    LK_JSON_FIELDS(RobotList, data)
  };

  MergeRaceManager();
  ~MergeRaceManager();
  MergeRaceManager(const MergeRaceManager&) = delete;
  MergeRaceManager& operator=(const MergeRaceManager&) = delete;

  void Init();
  void Update();
  void SaveUserData();
  void DetectActive();

  bool IsActive() const { return m_isActive; }
  bool IsOpenAble();
  bool InLevel() const;
  bool IsJoiningState() const;
  bool IsRacingState() const;
  bool IsTimeOut() const;
  RaceState GetState() const { return m_raceState; }
  RoomState GetRoomState() const;
  engine::DayOfWeek GetNextOpenDayOfWeek() const;
  std::string GetCountdownStr() const;
  int32_t GetPlayersCount() const { return static_cast<int32_t>(m_players.size()); }
  std::string GetPlayerName(int32_t index) const;
  std::string GetPlayerHead(int32_t index) const;  // a sprite name
  int32_t GetPlayerRank(int32_t index) const;
  int32_t GetPlayerScore(int32_t index) const;
  bool IsPlayerFinished(int32_t index) const;
  float GetPlayerProgress(int32_t index) const;
  std::string GetPlayerProgressStr(int32_t index) const;
  std::string GetTotalProgressStr() const;
  int32_t TotalScore() const { return m_config ? m_config->totalScore : 0; }

  // Results and rewards.
  const MergeRewards* GetRewards(int32_t rank) const;
  bool UseRewardLevel() const;
  bool IsShowDoubleFlag() const;
  int32_t GetRaceTimes() const { return m_raceTimes; }
  int32_t GetWinTimes() const { return m_winTimes; }
  std::string GetWinTimesStr() const;
  bool NeedClaimReward() const { return m_needClaimReward; }
  // Pays a pending claim once: the claimed room is recorded in the save with the payout, and a
  // room recorded there is never paid again, nor resumed at a later start. The race's end goes to
  // the server only once that save is on the disk.
  void ClaimReward();
  // A claim's save handed to the writer and not yet known to be on the disk.
  bool ClaimSaving() const { return m_claimSaving; }
  void SetFinishRace(bool value) { m_needFinish = value; }
  void TryPopJoinTip();
  void TryPopFinish();
  void TryAnalyticsStart();
  void AnalyticsFinish();
  // The analytics label of a race that took `duration`.
  static std::string FinishLabel(engine::TimeSpan duration);

  void CheckRefreshByUI() { m_needRefreshDataByUI = true; }
  void JoinToRace();
  bool IsEmptyNameOrHead() const;
  void SetPlayerNameAndHead(const std::string& name, const std::string& head);
  void AddPlayerScore(int32_t count);
  // Deletes the player's race records; `onDone` answers once the deletes and the room's save
  // have answered (true when all succeeded), or at once (true) when no record was loaded.
  void ClearData(std::function<void(bool)> onDone = nullptr);
  void AddPlayerScoreByDev(int32_t score);
  void FinishRobotScoreByDev();

  // Used by the race records.
  void ApplyCacheData();
  void CachePlayerData();
  void ClearCacheData() { m_cacheData.reset(); }
  int32_t RoomCapacity() const;
  const MergeRaceSettingData* Config() const { return m_config.get(); }
  static std::string CurrentUserId();
  static const std::array<std::array<const char*, kNamesPerGroup>, kNameGroups>& RobotNames();

  void RefreshPlayersRank();
  void RefreshPlayers();
  void ProcessRobotsScore();
  void ClearRobots() { m_robots.data.clear(); }

  engine::Event<void(RaceState)> OnRaceStateChange;
  // What the windows plug in: opening the two windows and redrawing the race board.
  std::function<void()> PopTipWindow;
  std::function<void()> PopRaceWindow;
  std::function<void()> RefreshRaceView;

  // Looks for the windows and tests.
  const std::shared_ptr<RaceUser>& User() const { return m_user; }
  const std::shared_ptr<RacePlayer>& Player() const { return m_player; }
  const std::shared_ptr<RaceRoom>& Room() const { return m_room; }
  const std::vector<Robot>& Robots() const { return m_robots.data; }
  const std::vector<std::shared_ptr<RacePlayer>>& Players() const { return m_players; }
  const std::vector<std::shared_ptr<RacePlayer>>& RankPlayers() const { return m_rankPlayers; }
  const std::optional<PlayerCacheData>& CacheData() const { return m_cacheData; }
  int32_t ConfigIndex() const { return m_configIndex; }
  int32_t Round() const { return m_round; }
  bool NeedFinish() const { return m_needFinish; }
  void SetState(RaceState state);

  // Settings and counters the tests steer.
  std::shared_ptr<MergeRaceSettingData> m_config;
  int32_t m_raceTimes = 0;
  int32_t m_winTimes = 0;
  float m_roomWaitingTime = 0;
  bool m_needRefreshData = false;
  bool m_needRefreshView = false;

 private:
  void Start(engine::Task task);
  engine::Task InitData();
  engine::Task JoinToNewRoom();
  engine::Task RefreshRoomState(std::function<void()> onComplete);
  engine::Task RefreshData();
  engine::Task AddRobots();
  engine::Task InitRobots();
  engine::Task FinishRaceRoutine();
  // Hands the save holding a claim to the writer and clears m_claimSaving once it is on the disk.
  void SaveClaim(std::string roomId);
  engine::Task SaveClaimLater(std::string roomId);
  // Whether this device already ended the race of `roomId` (claimed it or counted its end).
  bool EndedHere(const std::string& roomId) const;
  void CheckFinish();
  void RefreshView();
  void LogDesign(const std::string& name);

  bool m_isActive = false;
  int32_t m_configIndex = -1;
  engine::DateTime m_endDate;
  engine::TimeSpan m_timeSpan;
  int32_t m_round = 0;
  int32_t m_lastRound = 0;
  RaceState m_raceState = RaceState::WaitingInit;

  std::shared_ptr<RaceUser> m_user;
  std::shared_ptr<RacePlayer> m_player;
  std::shared_ptr<RaceRoom> m_room;
  RobotList m_robots;
  std::vector<std::shared_ptr<RacePlayer>> m_players;
  std::vector<std::shared_ptr<RacePlayer>> m_rankPlayers;

  float m_initRetryTime = 0;
  float m_refreshTime = 0;
  float m_refreshTimeByUI = 0;
  float m_refreshRoomTime = 0;
  bool m_needRefreshDataByUI = false;
  bool m_needClaimReward = false;
  bool m_needFinish = false;
  // The end waits while the claim's save is not known to be on the disk (one the disk refused is
  // tried again).
  bool m_claimSaving = false;
  bool m_hasPopJoinTip = false;
  std::set<int32_t> m_refreshedScores;
  std::optional<PlayerCacheData> m_cacheData;
  std::string m_countedRoom;
  std::string m_leftRoom;  // the room whose place the account's deletion gave back
  // One save-and-reload and one robot fill run at a time.
  bool m_refreshing = false;
  bool m_fillingRobots = false;

  uint64_t m_loginHandle = 0;
  CloudLoginManager* m_loginSource = nullptr;
  MessageCenter::MessageNoParam m_onLevelChange;
  // Routines hold this to learn whether the manager they belong to still exists.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace lk
