// The data the game's operators keep in the cloud for every player: the game information (version
// records, notices, rollbacks, reward codes and user price groups) fetched after each login, how
// the chosen version record reaches the save store, and the player's public data bucket.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/cloud_records.h"
#include "cloud/cloud_object.h"
#include "engine/datetime.h"

namespace lk {

struct GameVersion {
  int32_t LowVersion = 0;
  int32_t LatestVersion = 0;
  std::string UpdateContent;
  std::string DownLoadUrl;
  // None when the record has no channel: such a record is never chosen.
  std::optional<std::string> VersionChannel;
  int32_t Ban = 0;
  int32_t ForceUpdate = 0;
};

struct NoticeItem {
  engine::DateTime StartDate, EndDate;
  std::string Name;
  int32_t LowVersion = 0;
  std::string ChannelName;
  int32_t HighVersion = 0;
  std::string DialogType, DialogContent;
  int32_t LevelLimit = 0;
  std::string OKType, OKContent;
  int32_t IsDebug = 0;
  bool IsRead = false;
  int32_t Frequency = 0;
};

struct CloudRollBack {
  int32_t FromVersion = 0;
  int32_t ToVersion = 0;
  bool IsOpen = false;
  std::string DebugAccounts;
  std::string Reason;
};

struct UserPrice {
  enum class UserType : int32_t { None = 0, Organic = 1, ADS = 2, High = 3 };
  std::vector<std::string> campaignIds;
  UserType userType = UserType::None;
};

enum class RewardCodeType : int32_t { EverybodyCanGet = 0, GetOneTime = 1 };
enum class RewardCodeGives : int32_t { Gold = 0, Heart = 1, Prop = 2, JumpStage = 3, CP = 4, OpenDev = 5 };

struct CloudReward {
  std::string RewardCode;
  std::string Name;
  RewardCodeType CodeType = RewardCodeType::EverybodyCanGet;
  RewardCodeGives RewardType = RewardCodeGives::Gold;
  std::string Value1, Value2;
  engine::DateTime StartTime, EndTime;
  std::vector<std::string> UserIds;  // empty: everybody
  int32_t UseVersion = 0;
};

// The four lists of the game information's body.
struct GameInfoLists {
  std::vector<NoticeItem> Notices;
  std::vector<CloudRollBack> RollBacks;
  std::vector<CloudReward> RewardCodes;
  std::vector<UserPrice> UserPrices;
};

class GameInfo : public std::enable_shared_from_this<GameInfo> {
 public:
  GameInfo() = default;
  explicit GameInfo(std::shared_ptr<CloudObject> data) : m_data(std::move(data)) {}

  std::shared_ptr<CloudObject> m_data;
  std::vector<GameVersion> Version;
  std::vector<NoticeItem> Notices;
  std::vector<CloudRollBack> RollBacks;
  std::vector<CloudReward> RewardCodes;
  std::vector<UserPrice> UserPrices;
  bool HasGetDataFromServer = false;

  void InitAsync();
  // Downloads the body; `callback` runs after a download that ended, whatever its text held. The
  // information must be held by a shared pointer (a reply for one released meanwhile is dropped).
  // `onFail` (may be empty) runs instead when there is no body to fetch or the download failed.
  void DownLoadBody(std::function<void()> callback, std::function<void()> onFail = nullptr);

  // Readers of what the server sent (also driven by a fuzz target). Each skips what it cannot read.
  // The field "NewGameVersion": an array, or a text holding one; empty when it is neither.
  static std::vector<GameVersion> ReadVersions(const CloudJson* field);
  // Base64 of gzip of UTF-8 JSON; none when the text does not decode or is not a JSON object.
  static std::optional<GameInfoLists> ReadBody(std::string_view text);
};

// The result of redeeming one of the game information's reward codes.
enum class RewardState : int32_t {
  CodeHasBeenUsed = 0,
  GetRewardSuccess = 1,
  CodeNotExist = 2,
  SeverError = 3,
  UnLogin = 4,
  VersionError = 5
};

class CloudStore {
 public:
  // The reward goes along with every answer that found one.
  using RewardCallback = std::function<void(RewardState, std::optional<CloudReward>)>;

  static constexpr std::string_view kGameInfoBucket = "GameInfoBucket";
  static inline CloudStore* Instance = nullptr;

  // Throws when a store already exists.
  CloudStore();
  ~CloudStore();
  CloudStore(const CloudStore&) = delete;
  CloudStore& operator=(const CloudStore&) = delete;

  std::shared_ptr<GameInfo> GameInformation = std::make_shared<GameInfo>();
  std::map<std::string, std::shared_ptr<CloudGameUser>> m_otherUserMap;
  std::shared_ptr<CloudGameUser> CurrentUser() const;

  // Fetches the game information and writes the version record for this build into the save
  // store; `callback` (may be empty) runs when done. A failed request ends silently.
  void GetGameInformation(std::function<void()> callback);
  void QueryGameInfomation(std::function<void(GameInfo&)> callback);
  // The first record for this build with the empty channel; none when no record fits.
  static const GameVersion* ChooseVersion(const std::vector<GameVersion>& versions, int32_t build);
  static void SetGameVersion(const GameVersion* version);
  // Sets up the user's share bucket and public data record and reads the user's records of it;
  // the reward codes the user redeemed become its UseCodes.
  void RefreshPublicData(std::shared_ptr<CloudGameUser> user, std::function<void()> onSuccess,
                         std::function<void()> onError);

  // Redeems a code of the game information's reward codes for the logged-in user; exactly one
  // answer. The body is fetched again first so the codes are fresh; without a fetched information
  // or when that download fails the answer is SeverError. Granting the reward is the caller's.
  void OpenRewardCode(const std::string& code, RewardCallback callback);
  // The second half, once the codes are fresh.
  void OpenRewardCodeCallBack(std::string code, RewardCallback callback);
  // Another player by number id; answered from this run's cache after the first fetch.
  void GetOtherUserInfo(int64_t numberid, std::function<void(std::shared_ptr<CloudGameUser>)> callback,
                        std::function<void()> onError);
  // Removes a friend through the server's "del_friend"; `callback` runs only on success.
  void DeleteFriend(const std::string& targetUserId, std::function<void()> callback);
  // Forgets the device's values of every field the field-level sync has registered.
  void ClearLocalProgress();
};

}  // namespace lk
