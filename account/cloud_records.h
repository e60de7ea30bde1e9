// The game's cloud records: the player's own user record with its game fields and share bucket,
// and the small typed records that live as objects of the cloud buckets. The records of the share
// bucket "GameUserShareData" are told apart only by their "DataType" number, which is part of the
// stored format.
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
#include "cloud/cloud_user.h"
#include "engine/datetime.h"
#include "framework/ks_setting.h"

namespace lk {

// A record class that stamps its "DataType" (when it has one) on every object it takes over.
class CloudTypedRecord : public CloudObject {
 public:
  // The number the record carries in the share bucket; none for records kept elsewhere.
  virtual std::optional<int32_t> DataTypeNumber() const { return std::nullopt; }
  // Takes over a made or loaded object; a made one gets this record's number.
  void Adopt(const CloudObject& obj);

 protected:
  void Stamp();
  std::string Text(std::string_view field) const { return Get<CloudText>(field).value_or(std::string()); }
  void Text(std::string_view field, std::string_view value) { Set(field, CloudJson(std::string(value))); }
};

class CloudUserUseCode : public CloudTypedRecord {
 public:
  CloudUserUseCode() { Stamp(); }
  std::optional<int32_t> DataTypeNumber() const override { return 3; }
  std::string RewordCode() const { return Text("Value1"); }
  void RewordCode(std::string_view code) { Text("Value1", code); }
  engine::DateTime UseDate() const { return Get<engine::DateTime>("Value2"); }
  // Written as an ISO 8601 UTC text, which the typed read gives back as a date.
  void UseDate(engine::DateTime when);
};

class CloudBackUpData : public CloudTypedRecord {
 public:
  CloudBackUpData() { Stamp(); }
  std::optional<int32_t> DataTypeNumber() const override { return 4; }
  int32_t DataVersion() const { return Get<int32_t>("Value1"); }
  void DataVersion(int32_t v) { Set("Value1", v); }
  std::string Data() const { return Text("Value2"); }
  void Data(std::string_view v) { Text("Value2", v); }
  std::string FinishedRollBack() const { return Text("Value3"); }
  void FinishedRollBack(std::string_view v) { Text("Value3", v); }
};

class CloudInviteData : public CloudTypedRecord {
 public:
  CloudInviteData() { Stamp(); }
  std::optional<int32_t> DataTypeNumber() const override { return 5; }
  std::string PlatformUserId() const { return Text("Value1"); }
  void PlatformUserId(std::string_view v) { Text("Value1", v); }
  int32_t Platform() const { return Get<int32_t>("Value2"); }
  void Platform(int32_t v) { Set("Value2", v); }
};

class CloudUserPublicData : public CloudTypedRecord {
 public:
  CloudUserPublicData() { Stamp(); }
  std::optional<int32_t> DataTypeNumber() const override { return 6; }
  int32_t Sentiment() const { return Get<int32_t>("Value1"); }
  void Sentiment(int32_t v) { Set("Value1", v); }
  int32_t SentimentChance() const { return Get<int32_t>("Value2"); }
  void SentimentChance(int32_t v) { Set("Value2", v); }
};

class CloudFriends : public CloudTypedRecord {
 public:
  CloudFriends() { Stamp(); }
  std::optional<int32_t> DataTypeNumber() const override { return 7; }
  // A member of the object only: never part of what a save sends.
  std::string Friends;
};

class CloudChampionRoom : public CloudTypedRecord {
 public:
  std::string RoomID() const { return Text("Value1"); }
  void RoomID(std::string_view v) { Text("Value1", v); }
  std::string Version() const { return Text("Value2"); }
  void Version(std::string_view v) { Text("Value2", v); }
  int32_t UserCount() const { return Get<int32_t>("Value3"); }
  void UserCount(int32_t v) { Set("Value3", v); }
};

class CloudChampionUser : public CloudTypedRecord {
 public:
  std::string RoomID() const { return Text("Value1"); }
  void RoomID(std::string_view v) { Text("Value1", v); }
  int32_t CupCount() const { return Get<int32_t>("Value2"); }
  void CupCount(int32_t v) { Set("Value2", v); }
  std::string Nickname() const { return Text("Value3"); }
  void Nickname(std::string_view v) { Text("Value3", v); }
  std::string HeadUrl() const { return Text("Value4"); }
  void HeadUrl(std::string_view v) { Text("Value4", v); }
};

class CloudInviterData : public CloudTypedRecord {
 public:
  std::string openId() const { return Text("openId"); }
  void openId(std::string_view v) { Text("openId", v); }
  // isNewUser and the ten counters oneTen ... tenTen, each an int in the field of its name.
  int32_t Counter(std::string_view field) const { return Get<int32_t>(field); }
  void Counter(std::string_view field, int32_t v) { Set(field, v); }
  static constexpr std::string_view kCounters[] = {"isNewUser", "oneTen",  "twoTen", "threeTen",
                                                   "fourTen",   "fiveTen", "sixTen", "sevenTen",
                                                   "eightTen",  "nineTen", "tenTen"};
};

// The player's own cloud user record.
class CloudGameUser : public CloudUser {
 public:
  using Done = std::function<void()>;
  static constexpr std::string_view kShareBucket = "GameUserShareData";

  CloudGameUser() = default;

  std::shared_ptr<CloudBucket> m_shareBucket;
  std::shared_ptr<CloudUserPublicData> PublicData;
  std::vector<std::shared_ptr<CloudInviteData>> Invites;
  std::vector<std::shared_ptr<CloudBackUpData>> BackUpDatas;
  std::vector<std::shared_ptr<CloudUserUseCode>> UseCodes;

  void SetShareDataBucket(std::shared_ptr<CloudBucket> shareBucket);
  // A new record over a new, unsaved object of the share bucket; none before the bucket is set.
  template <typename T>
  std::shared_ptr<T> CreatePublicData() {
    if (!m_shareBucket) return nullptr;
    auto made = m_shareBucket->CreateNewObj();
    auto record = std::make_shared<T>();
    record->Adopt(*made);
    return record;
  }

  // Sends the changed fields. A generated name ("User..." ) carries the short number id. Each
  // callback runs only when given; the account's upload flag is cleared on both paths.
  void Save(Done onSuccess, Done onError);
  // Deletes the account's game data on the server. The game fields leave this record at once; a
  // success signs out before `sucCallBack`, a failure only calls `failedCallBack`.
  void Clear(Done sucCallBack, Done failedCallBack);
  void Clear1(const std::string& acount, Done sucCallBack, Done failedCallBack);

  int32_t AvailabeStage() const { return Get<int32_t>("AvailabeStage"); }
  void AvailabeStage(int32_t v) { Set("AvailabeStage", v); }
  int32_t FinishedStageCount() const { return Get<int32_t>("FinishedStageCount"); }
  void FinishedStageCount(int32_t v) { Set("FinishedStageCount", v); }
  int32_t AvailabeChapter() const { return Get<int32_t>("AvailabeChapter"); }
  void AvailabeChapter(int32_t v) { Set("AvailabeChapter", v); }
  int32_t AvailabeRoom() const { return Get<int32_t>("AvailabeRoom"); }
  void AvailabeRoom(int32_t v) { Set("AvailabeRoom", v); }
  std::string Version() const { return Get<std::string>("Version"); }
  void Version(std::string_view v) { Set("Version", std::string(v)); }
  std::string HeadUrl() const { return Get<std::string>("HeadUrl"); }
  void HeadUrl(std::string_view v) { Set("HeadUrl", std::string(v)); }
  std::string Chapter1() const { return Get<std::string>("Chapter1"); }
  void Chapter1(std::string_view v) { Set("Chapter1", std::string(v)); }
  std::string Chapter2() const { return Get<std::string>("Chapter2"); }
  void Chapter2(std::string_view v) { Set("Chapter2", std::string(v)); }

 private:
  void RunClear(std::string_view entry, CloudJson paras, Done sucCallBack, Done failedCallBack);
};

// The rewards of the invitation feature of one social platform; nothing in this build reads it.
struct WXInviteSettingData : KsSetting {
  struct ConfigItem {
    int32_t InviteCount = 0;
    int32_t FriendLevelCount = 0;
    MergeReward commonReward;
    LK_JSON_FIELDS(ConfigItem, InviteCount, FriendLevelCount, commonReward)
  };
  static inline std::shared_ptr<WXInviteSettingData> Instance;
  std::vector<ConfigItem> InviteList;
  LK_JSON_FIELDS(WXInviteSettingData, InviteList)
  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view n) override { return BundleTextAsset(n); }
};

}  // namespace lk
