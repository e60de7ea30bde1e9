// The seasonal ranking: seasons opened from configured dates, points from finished board tasks
// that fill a rewarded progress bar, rank brackets paid at the season's end, and the season's
// cloud leaderboard (one row per player and season, loaded top first, the player's own row found,
// created or uploaded, ranks derived from the local sorted list).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "cloud/cloud_bucket.h"
#include "cloud/cloud_object.h"
#include "competition/ranking_cloud_data_state.h"
#include "competition/ranking_settings.h"
#include "engine/datetime.h"
#include "engine/json_record.h"

namespace lk {

class CloudLoginManager;

class RankingManager {
 public:
  static constexpr const char* kTag = "RankingManager";
  static constexpr const char* kCloudTag = "RankingCloudManager";
  static constexpr std::string_view RankingDataTable = "RankingDataTable";
  static constexpr std::string_view kPopDateKey = "PopUIRanking_Date";
  static constexpr std::string_view kWindowName = "UIRanking";
  static constexpr const char* kRewardSource = "RankingProgress";
  static constexpr int32_t kMaxUserCount = 300;
  static constexpr int32_t kDailyPopOrder = 103;
  static constexpr int32_t kFinishPopOrder = 98;

  enum class RewardState : int32_t { NoNeedClaim = 0, NeedClaim = 1, HasClaimed = 2 };
  enum class RankingRequestResult : int32_t { Success = 0, NetworkError = 1, NotFindUser = 2 };

  // The season record, stored whole in the save under "RankingUserData".
  struct RankingUserData {
    static constexpr std::string_view DB_UserData = "RankingUserData";
    int32_t activeTimes = 0;
    std::string Identifier;  // empty: no season stored
    bool hasShowDialog = false;
    bool hasSuggestChangeName = false;
    bool hasActive = false;
    int64_t startTicks = 0;
    int64_t finishTicks = 0;
    int32_t currentExp = 0;
    std::vector<int32_t> rewardClaimedIndex;
    bool hasClaimRankingReward = false;
    LK_JSON_FIELDS(RankingUserData, activeTimes, Identifier, hasShowDialog, hasSuggestChangeName, hasActive, startTicks,
                   finishTicks, currentExp, rewardClaimedIndex, hasClaimRankingReward)

    // An empty stored text gives a fresh record; one that does not read is logged and gives a
    // fresh record.
    static RankingUserData Load();
    void Save() const;
    // Forgets the season; the opening count and the dates stay.
    void Clear();
  };

  struct RankingRewardData {
    int32_t RankMax = 0;  // the best rank of the bracket
    int32_t RankMin = 0;  // the worst
    std::string Icon;
    MergeRewards RewardList;
  };

  // One leaderboard row.
  class RankingUser : public CloudObject {
   public:
    std::string rankingTag() const { return Text("rankingTag"); }
    void rankingTag(std::string_view v) { Set("rankingTag", CloudJson(std::string(v))); }
    std::string userId() const { return Text("userId"); }
    void userId(std::string_view v) { Set("userId", CloudJson(std::string(v))); }
    std::string userName() const { return Text("userName"); }
    void userName(std::string_view v) { Set("userName", CloudJson(std::string(v))); }
    std::string userHead() const { return Text("userHead"); }
    void userHead(std::string_view v) { Set("userHead", CloudJson(std::string(v))); }
    int32_t userScore() const { return Get<int32_t>("userScore"); }
    void userScore(int32_t v) { Set("userScore", CloudJson(v)); }

   private:
    std::string Text(std::string_view field) const { return Get<CloudText>(field).value_or(std::string()); }
  };
  using RankingUserPtr = std::shared_ptr<RankingUser>;
  using ResultCallback = std::function<void(RankingRequestResult)>;

  // What the manager asks of the windows and the map; the game installs the real ones, tests
  // their own.
  struct Views {
    // Pops the ranking window on the current state's UI.
    std::function<void()> PopRanking;
    std::function<bool()> IsRankingShown;
    // Opens the help window with its two page sprites, as sub-popup when asked.
    std::function<void(const std::string&, const std::string&, bool)> PopHelp;
    std::function<void(const std::string&, float)> ShowTips;
    std::function<void()> RefreshHud;
  };

  static inline RankingManager* Instance = nullptr;

  // Throws when a manager already exists. Reads the season record and the settings.
  RankingManager();
  ~RankingManager();
  RankingManager(const RankingManager&) = delete;
  RankingManager& operator=(const RankingManager&) = delete;

  Views views;

  // ---- Season side
  void DetectActive();
  bool IsActive() const { return m_isActive; }
  bool IsFinish() const { return m_isFinish; }
  bool IsRunningState() const { return m_isActive && !m_isFinish; }
  bool CanAddExp() const { return IsRunningState(); }
  // The HUD's button shows while a season is active, stored and not ended.
  bool ShowsButton() const { return m_isActive && m_data.hasActive && !m_isFinish; }

  int32_t GetTaskValue(int32_t taskId) const;
  // Points for a task whose requirements sum to `sum` at `rate`: the ceiling in single precision.
  static int32_t PointsFor(float rate, int32_t sum);
  void OnTaskComplete(int32_t score);
  void AddExp(int32_t exp);
  int32_t GetCurrentExp() const { return m_data.currentExp; }
  std::vector<int32_t> GetProgressExps() const;
  int32_t GetCurrentLevel() const;
  int32_t GetCurrentLevelExp() const;
  int32_t GetLastLevelExp() const;
  bool IsMaxExp() const;
  const MergeRewards* GetProgressReward(int32_t index) const;
  // Levels that have a reward: the smaller of the season's levels and the rewards listed.
  int32_t RewardedLevelCount() const;
  RewardState GetProgressRewardState(int32_t index) const;
  void ClaimProgressReward(int32_t index);
  bool IsNeedClaimProgressReward() const;
  int32_t NeedClaimProgressRewardCount() const;
  const MergeRewardList* GetRankingReward(int32_t rank) const;
  std::optional<std::string> GetBox(int32_t rank) const;
  bool IsNeedClaimRankingReward() const;
  bool IsNeedClaimRankingRewards() const;
  void ClaimRankingReward();
  engine::TimeSpan GetLeftTime() const;
  int64_t GetFinishTicks() const { return m_data.finishTicks; }
  std::string GetRankingTag() const;
  const std::string& GetCurrentIdentifier() const { return m_data.Identifier; }
  const RankingSettingData::SeasonData* GetCurrentSeasonData() const { return m_season; }
  const std::vector<RankingRewardData>& RankingRewards() const { return m_rankingRewards; }

  void TryShowUIRanking();
  void ShowHelp(bool isSub);
  bool IsEmptyNameOrHead() const;
  void SetPlayerNameAndHead(const std::string& name, int32_t headId);
  void SetSuggestChangeName();

  // The once-a-second tick, called each frame by the map state.
  void OnUpdate();
  // The ranking window was hidden: an ended season closes, whichever popup opened the window.
  void OnRankingWindowHidden();
  bool CheckFinish();
  void AfterFinishPopUp();

  // Developer operations.
  void Reset();
  void SetFinishTime(int32_t seconds);

  const RankingUserData& CurrentData() const { return m_data; }
  const std::vector<MergeRewards>& ProgressRewardData() const;

  // ---- Leaderboard side
  int32_t RankingUserCount() const;
  std::string CloudUserId() const;
  static bool HasLogin();
  bool HasGotRankingUsers() const { return hasGotRankingDataOnce; }
  bool CanEnterRank() const;
  bool IsRequesting() const;
  void InitDataState();
  void UpdateRankingCloud();
  void RefreshRankingData();
  void LoadingRanking();
  void RefreshRankingData(const std::string& rankingTag, ResultCallback callback);
  void FindSelf(const std::string& rankingTag, ResultCallback callback);
  void SetRankingUserData(RankingUser& row, const std::string& rankingTag) const;
  void UploadScore(const std::string& rankingTag);
  void CreateRankUser(const std::string& rankingTag);
  // Fills the player's row and saves it unless its score is one no honest season reaches.
  void SaveOwnRow(const RankingUserPtr& row, const std::string& rankingTag, const char* okLog, const char* failLog);
  void SaveCloudObject(const std::shared_ptr<CloudObject>& obj, ResultCallback callback);
  void SyncLocalScore();
  void SortRankingUsers();
  // Highest score first; equal scores keep no defined order.
  static void SortByScore(std::vector<RankingUserPtr>& rows);
  const std::vector<RankingUserPtr>& GetRankingUsers() const { return rankingUsers; }
  int32_t GetLocalRanking() const;
  RankingUserPtr GetSelf() const;
  bool IsInRanking() const;
  int32_t GetRankingUsersCount() const;
  void ClearCloudData();
  void DebugAddTestUser(const std::string& userId, int32_t score);
  void DebugRemoveUser();
  void DebugClearRankingTable();

  CloudDataState* RankingCloudState() { return rankingCloudState.get(); }
  CloudDataState* FindSelfCloudState() { return findselfCloudState.get(); }
  CloudDataState* UploadCloudState() { return uploadCloudState.get(); }
  const RankingUserPtr& ServerSelfRankingUser() const { return serverSelfRankingUser; }

 private:
  void Init();
  bool OpenNewActivity(engine::DateTime now);
  // A season chosen to open, with the dates of the schedule entry that chose it.
  struct SeasonChoice {
    std::string identifier;
    engine::DateTime start, end;
  };
  std::optional<SeasonChoice> GetServerConfig(engine::DateTime now) const;
  std::optional<SeasonChoice> GetCurrentActivity(engine::DateTime now) const;
  void AfterActive();
  void CheckPopUpToday();
  void CheckFinishPopUp();
  void OnLoginSuccess();
  void OnLevelChange();
  void Send(std::string_view message) const;
  void Debug(std::string_view message) const;
  void DebugError(std::string_view message) const;
  std::shared_ptr<CloudBucket> Bucket() const;
  // A reply still counts when the manager and its leaderboard state are the ones that asked.
  bool Current(uint64_t generation) const { return Instance == this && m_generation == generation; }

  // Season side.
  RankingUserData m_data;
  const RankingSettingData::SeasonData* m_season = nullptr;
  std::vector<RankingRewardData> m_rankingRewards;
  bool m_isActive = false;
  bool m_isFinish = false;
  bool m_needRefreshView = false;
  bool hasCheckPopUp = false;
  double m_time = 0;
  // The login manager whose state changes this manager follows, and its handler.
  CloudLoginManager* m_login = nullptr;
  uint64_t m_loginHandle = 0;

  // Leaderboard side.
  bool hasGotRankingDataOnce = false;
  std::unique_ptr<CloudDataState> rankingCloudState, findselfCloudState, uploadCloudState;
  std::vector<RankingUserPtr> rankingUsers;
  RankingUserPtr serverSelfRankingUser;
  engine::DateTime lastRefreshTime = engine::DateTime::MinValue();
  // Moves on at every clearing: replies of a cleared state (an earlier season) are dropped.
  uint64_t m_generation = 0;
};

}  // namespace lk
