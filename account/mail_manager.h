// Server mail: the operators' mails for this account and build with their texts in the player's
// language, the account's accept record, and the device's own bookkeeping (when each mail first
// arrived, which were received, deleted, and which notices were read). The game only reads mails
// and texts; it writes the account's accept record and the device's two preference keys.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "cloud/cloud_bucket.h"
#include "cloud/cloud_object.h"
#include "engine/json_record.h"

namespace lk {

struct MailCloudData {
  static constexpr std::string_view GAME_MAIL_TABLE = "GameMailTable";
  static constexpr std::string_view GAME_MAIL_LOCALIZATION_TABLE = "LocalizationMailTable";
  static constexpr std::string_view USER_MAIL_TABLE = "UserMailTable";

  enum class MailAcceptType : int32_t { Notice = 0, Accept = 1 };

  class Record : public CloudObject {
   protected:
    std::string Text(std::string_view field) const { return Get<CloudText>(field).value_or(std::string()); }
  };
  class GameMailCloudObject : public Record {
   public:
    std::string Account() const { return Text("Account"); }
    int32_t StartVersion() const { return Get<int32_t>("StartVersion"); }
    int32_t EndVersion() const { return Get<int32_t>("EndVersion"); }
    int32_t MailType() const { return Get<int32_t>("MailType"); }
    std::string ExtraData() const { return Text("ExtraData"); }
  };
  class LocalizationMailCloudObject : public Record {
   public:
    std::string MailID() const { return Text("MailID"); }
    std::string Language() const { return Text("Language"); }
    std::string Title() const { return Text("Title"); }
    std::string Content() const { return Text("Content"); }
  };
  class UserMailCloudObject : public Record {
   public:
    std::string Account() const { return Text("Account"); }
    void Account(std::string_view v) { Set("Account", CloudJson(std::string(v))); }
    std::string AcceptMailList() const { return Text("AcceptMailList"); }
    void AcceptMailList(std::string_view v) { Set("AcceptMailList", CloudJson(std::string(v))); }
  };
};

using GameMailPtr = std::shared_ptr<MailCloudData::GameMailCloudObject>;
using MailTextPtr = std::shared_ptr<MailCloudData::LocalizationMailCloudObject>;

// A list of ids in the stored form {"data":[...]}.
struct MailIdList {
  std::vector<std::string> data;
  LK_JSON_FIELDS(MailIdList, data)
  bool Contains(std::string_view id) const;
};

class MailManager {
 public:
  enum class RequestResult : int32_t { NotLogin = 0, Requesting = 1, Success = 2, Failed = 3, Error = 4 };
  static constexpr std::string_view kTag = "MailManager";
  static constexpr int64_t kMailLifeTicks = 7 * 864'000'000'000LL;  // 7 days

  // A claim whose goods are owed, kept in the save under "MailClaims" from before the server (or
  // the device's read list) records the claim until the image that credits the goods: a run that
  // ends in between, or an accept whose answer is lost, pays them at the next load that finds the
  // mail accepted, and forgets them when it finds the mail not accepted.
  struct MailClaim {
    std::string id;
    std::string account;  // the account whose record takes the claim; empty for a notice
    bool cloud = false;   // accepted in the account's record, not on the device
    MergeRewards rewards;
    LK_JSON_FIELDS(MailClaim, id, account, cloud, rewards)
  };
  struct MailClaimList {
    std::vector<MailClaim> data;
    LK_JSON_FIELDS(MailClaimList, data)
  };
  static constexpr std::string_view kClaimsKey = "MailClaims";
  // The reader of the stored claims; none when they do not read.
  static std::optional<MailClaimList> ReadClaims(std::string_view text, std::string* error = nullptr);

  // The device's bookkeeping, stored whole under "MailUserData" at every change.
  struct MailUserData {
    static constexpr std::string_view DB_UserData = "MailUserData";
    struct MailExpireTimeDic {
      std::vector<std::string> keys;
      std::vector<int64_t> values;
      LK_JSON_FIELDS(MailExpireTimeDic, keys, values)
    };
    std::vector<std::string> gotMailList;
    std::vector<std::string> deleteMailList;
    MailExpireTimeDic mailExpireTime;
    LK_JSON_FIELDS(MailUserData, gotMailList, deleteMailList, mailExpireTime)

    // An empty or unreadable stored text gives a new record (the latter logged).
    static std::shared_ptr<MailUserData> Load();
    // The reader of the stored text; none when it does not read.
    static std::optional<MailUserData> Read(std::string_view text, std::string* error = nullptr);
    void Save() const;
    void RefreshGotMail();
    void TrySetLocalExpireTime(const std::string& id);
    int64_t GetLeftTimeTicks(const std::string& id) const;
    int64_t GetPassTimeTicks(const std::string& id) const;
    void AddGotMail(const std::string& id);
    void DeleteMail(const std::string& id);
    bool IsDeleteMail(const std::string& id) const;
    const std::vector<std::string>& GetGotMailList() const { return gotMailList; }
    const int64_t* ExpireOf(const std::string& id) const;
  };

  class GameMail {
   public:
    RequestResult m_requestResult = RequestResult::NotLogin;
    std::vector<GameMailPtr> m_gameMailList;
    std::vector<MailTextPtr> m_localizationList;
    void Load(MailManager& owner);
    bool IsLoadOK() const { return m_requestResult == RequestResult::Success; }
    MailTextPtr GetMailLocalization(const std::string& id) const;
    void DeleteMail(const GameMailPtr& mail);
    // The mail query's clause for an account, a build and the received ids.
    static ClausePtr MailClause(const std::string& account, int32_t build, const std::vector<std::string>& got);

   private:
    void OnMails(MailManager& owner, CloudBucket::ObjectList* objects, CloudRequestState& state);
    void LoadMailLocalization(const std::vector<GameMailPtr>& mails, std::string_view language,
                              std::function<void(bool)> done);
    std::vector<GameMailPtr> MailsWithoutTitle() const;
    void CheckMailLocalizationError();
    std::shared_ptr<CloudBucket> m_mailBucket;
    std::shared_ptr<CloudBucket> m_textBucket;
  };

  class UserMail {
   public:
    static constexpr std::string_view kLocalMailList = "LocalMailList";
    RequestResult m_requestResult = RequestResult::NotLogin;
    std::shared_ptr<MailCloudData::UserMailCloudObject> m_userMailCloudObject;
    MailIdList m_cloudMailList;
    MailIdList m_localReadList;
    void Load();
    bool IsLoadOK() const { return m_requestResult == RequestResult::Success; }
    bool IsAccept(const std::string& id) const;
    // Records the claim and its goods on the disk, then accepts; `onFinish(true)` once accepted.
    void Accept(const GameMailPtr& mail, std::function<void(bool)> onFinish);
    // Whether the accept of mail `id` is on its way (its claim is owed and must stay so).
    bool Accepting(const std::string& id) const { return m_accepting.count(id) > 0; }
    const std::string& Account() const { return m_account; }

   private:
    void AcceptCloud(const std::string& id, MergeRewards rewards, std::function<void(bool)> onFinish);
    void AcceptLocal(const std::string& id, MergeRewards rewards, std::function<void(bool)> onFinish);
    void SaveUserMail(std::function<void(bool)> done);
    void LoadCloudList(const std::string& text);
    void LoadLocalList();
    std::string m_account;
    std::shared_ptr<CloudBucket> m_bucket;
    std::set<std::string> m_accepting;
  };

  static inline MailManager* Instance = nullptr;

  // Throws when a manager already exists.
  MailManager();
  ~MailManager();
  MailManager(const MailManager&) = delete;
  MailManager& operator=(const MailManager&) = delete;

  std::function<bool(const MailCloudData::GameMailCloudObject&)> IsAvailableMailForExtra;
  // Runs when a load has ended (both parts answered); the HUD's mail button follows it.
  std::function<void()> OnLoadEnd;
  // Called by each part when its request ends.
  void PartEnded();

  static bool IsOpenAble();
  // Empty for a value that is null, blank or the service's "BsonNull".
  static bool IsNull(std::string_view text);
  static bool IsAcceptTypeMail(const MailCloudData::GameMailCloudObject& mail);

  void Load();
  bool IsLoadOK() const { return m_gameMail.IsLoadOK() && m_userMail.IsLoadOK(); }
  std::vector<GameMailPtr>& GetMailList() { return m_gameMail.m_gameMailList; }
  MailTextPtr GetMailLocalization(const MailCloudData::GameMailCloudObject& mail) const;
  bool IsAccept(const MailCloudData::GameMailCloudObject& mail) const;
  void AcceptMail(const GameMailPtr& mail, std::function<void(bool)> onAcceptMail);
  // Credits the goods owed for the claim of mail `id` (source "Mail") and takes the claim out, in
  // one save; the goods credited, or none when nothing is owed (never claimed, or paid already).
  // The windows call it once the accept answered true.
  std::optional<MergeRewards> PayClaim(const std::string& id);
  // Pays the owed claims whose mail the loaded lists show accepted and forgets those they show not
  // accepted; `cloud`: the account's record is loaded, so its claims are settled too.
  void SettleClaims(bool cloud);
  void DeleteMail(const GameMailPtr& mail);
  void DeleteAllAccept();
  int32_t GetNoReadCount() const;
  void SortGameMailList();
  void TrySetLocalExpireTime(const MailCloudData::GameMailCloudObject& mail);
  int64_t GetLeftTimeTicks(const MailCloudData::GameMailCloudObject& mail) const;
  int64_t GetPassTimeTicks(const MailCloudData::GameMailCloudObject& mail) const;
  bool IsLocalExpire(const MailCloudData::GameMailCloudObject& mail) const { return GetLeftTimeTicks(mail) == 0; }
  MailUserData* CurrentData() const { return m_currentData.get(); }

  GameMail m_gameMail;
  UserMail m_userMail;

 private:
  std::shared_ptr<MailUserData> m_currentData;
};

// The extra data of a mail: the schema of "ExtraData". The concrete class of `mailSetting` is
// named by its "$type" member, read against a fixed table; nothing is made by name.
struct CloudMailSettingData {
  enum class MailType : int32_t { NormalReward = 0, Upgrade = 1 };
  struct Setting {
    MailType kind = MailType::NormalReward;
    std::string mailType;
    std::optional<MergeRewards> rewards;
  };
  std::optional<Setting> mailSetting;

  // Reads the text; throws std::runtime_error with the reason for text that does not read or
  // names a class outside the table.
  static CloudMailSettingData Parse(std::string_view text);
};

class GameMailManager {
 public:
  static constexpr std::string_view kTag = "GameMailManager";
  static inline GameMailManager* Instance = nullptr;
  // Installs its availability rule into the mail manager, which must exist.
  GameMailManager();
  ~GameMailManager();
  GameMailManager(const GameMailManager&) = delete;
  GameMailManager& operator=(const GameMailManager&) = delete;

  static bool IsAvailableMailForExtra(const MailCloudData::GameMailCloudObject& mail);
  static std::optional<MergeRewards> GetRewards(const MailCloudData::GameMailCloudObject& mail);
};

}  // namespace lk
