/*
 * Fetches the published game information, the player's redeemed codes and other players' records,
 * and decides whether a reward code may be redeemed. The information object is stored first and
 * its compressed JSON body fills the lists afterwards. A redemption needs a login, that stored
 * object, and the share bucket and used codes that RefreshPublicData sets up. Replies come later,
 * so they reach their targets through weak pointers or the static Instance, either of which may be
 * gone by then.
 */
#include "account/cloud_store.h"

#include <stdexcept>

#include "account/cloud_login_manager.h"
#include "account/cloud_sync_manager.h"
#include "cloud/cloud_bucket.h"
#include "cloud/cloud_initializing.h"
#include "cloud/cloud_query.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/zip_helper.h"

namespace lk {

namespace {

// Typed reads of one member; a missing member or one of another shape keeps the default.
template <typename T>
void Read(const CloudJson& j, std::string_view key, T& out) {
  const CloudJson* v = CloudFind(&j, key);
  // Converting into a temporary keeps a failed conversion from leaving the output half written.
  T value{};
  if (v && CloudConvert(*v, value)) out = value;
}
// Overload for text lists that appends to the output and skips elements of other types: ["a", 1,
// "b"] adds "a" and "b".
void Read(const CloudJson& j, std::string_view key, std::vector<std::string>& out) {
  const CloudJson* v = CloudFind(&j, key);
  if (!v || !v->is_array()) return;
  for (const CloudJson& e : *v)
    if (e.is_string()) out.push_back(e.get<std::string>());
}
template <typename E>
void ReadEnum(const CloudJson& j, std::string_view key, E& out) {
  // Seeding with the current value lets a missing member keep the enum's default. The number is
  // not checked against the named values, so an unlisted one is cast as it is.
  int32_t n = static_cast<int32_t>(out);
  Read(j, key, n);
  out = static_cast<E>(n);
}

GameVersion ReadVersion(const CloudJson& j) {
  GameVersion v;
  Read(j, "LowVersion", v.LowVersion);
  Read(j, "LatestVersion", v.LatestVersion);
  Read(j, "UpdateContent", v.UpdateContent);
  Read(j, "DownLoadUrl", v.DownLoadUrl);
  // The channel stays unset unless the member is a text, because ChooseVersion tells an unset
  // channel from an empty one.
  if (const CloudJson* c = CloudFind(&j, "VersionChannel"); c && c->is_string())
    v.VersionChannel = c->get<std::string>();
  Read(j, "Ban", v.Ban);
  Read(j, "ForceUpdate", v.ForceUpdate);
  return v;
}

NoticeItem ReadNotice(const CloudJson& j) {
  NoticeItem n;
  Read(j, "StartDate", n.StartDate);
  Read(j, "EndDate", n.EndDate);
  Read(j, "Name", n.Name);
  Read(j, "LowVersion", n.LowVersion);
  Read(j, "ChannelName", n.ChannelName);
  Read(j, "HighVersion", n.HighVersion);
  Read(j, "DialogType", n.DialogType);
  Read(j, "DialogContent", n.DialogContent);
  Read(j, "LevelLimit", n.LevelLimit);
  Read(j, "OKType", n.OKType);
  Read(j, "OKContent", n.OKContent);
  Read(j, "IsDebug", n.IsDebug);
  Read(j, "IsRead", n.IsRead);
  Read(j, "Frequency", n.Frequency);
  return n;
}

CloudRollBack ReadRollBack(const CloudJson& j) {
  CloudRollBack r;
  Read(j, "FromVersion", r.FromVersion);
  Read(j, "ToVersion", r.ToVersion);
  Read(j, "IsOpen", r.IsOpen);
  Read(j, "DebugAccounts", r.DebugAccounts);
  Read(j, "Reason", r.Reason);
  return r;
}

CloudReward ReadReward(const CloudJson& j) {
  CloudReward r;
  Read(j, "RewardCode", r.RewardCode);
  Read(j, "Name", r.Name);
  ReadEnum(j, "CodeType", r.CodeType);
  ReadEnum(j, "RewardType", r.RewardType);
  Read(j, "Value1", r.Value1);
  Read(j, "Value2", r.Value2);
  Read(j, "StartTime", r.StartTime);
  Read(j, "EndTime", r.EndTime);
  Read(j, "UserIds", r.UserIds);
  Read(j, "UseVersion", r.UseVersion);
  return r;
}

UserPrice ReadPrice(const CloudJson& j) {
  UserPrice p;
  Read(j, "campaignIds", p.campaignIds);
  ReadEnum(j, "userType", p.userType);
  return p;
}

template <typename T, typename F>
std::vector<T> ReadList(const CloudJson& body, std::string_view key, F read) {
  // A missing or non-array member gives an empty list rather than an error, and elements that are
  // not objects are skipped; the rest keep their order.
  std::vector<T> out;
  const CloudJson* list = CloudFind(&body, key);
  if (!list || !list->is_array()) return out;
  for (const CloudJson& e : *list)
    if (e.is_object()) out.push_back(read(e));
  return out;
}

}  // namespace

// Accepts the versions either as a JSON array or as a text holding one. A null field, a text that
// does not parse and any other shape give an empty list.
std::vector<GameVersion> GameInfo::ReadVersions(const CloudJson* field) {
  std::vector<GameVersion> out;
  if (!field) return out;
  // Declared outside the branch because the list pointer may refer to it until the loop ends.
  CloudJson parsed;
  const CloudJson* list = field;
  if (field->is_string()) {
    try {
      parsed = CloudParseReply(field->get<std::string>());
    } catch (const std::exception& e) {
      GameDebug::LogError("Cloud", std::string("the game versions do not read: ") + e.what());
      return out;
    }
    list = &parsed;
  }
  if (!list->is_array()) return out;
  for (const CloudJson& e : *list)
    if (e.is_object()) out.push_back(ReadVersion(e));
  return out;
}

std::optional<GameInfoLists> GameInfo::ReadBody(std::string_view text) {
  // An empty text gives no lists and no error line, unlike a damaged one.
  if (text.empty()) return std::nullopt;
  // Anyone may upload this body, and every player reads it: what it inflates to is bounded.
  const size_t limit = CloudInitializing::Instance().Settings().maxInflatedBytes;
  const std::string json = ZipHelper::GZipDecompressString(text, limit);
  if (json.empty()) {
    GameDebug::LogError("Cloud", "the game information body is damaged (it does not inflate to a text of at most " +
                                     std::to_string(limit) + " bytes); its lists stay empty");
    return std::nullopt;
  }
  try {
    const CloudJson body = CloudParseReply(json);
    // Thrown into the handler below, so a body of the wrong shape is logged and refused just like
    // one that does not parse.
    if (!body.is_object()) throw std::runtime_error("the body is not a JSON object");
    // The lists are gathered here and handed over together, so a body that fails to parse never
    // replaces some of the caller's lists. A single missing list just comes out empty.
    GameInfoLists lists;
    lists.RollBacks = ReadList<CloudRollBack>(body, "RollBacks", ReadRollBack);
    lists.RewardCodes = ReadList<CloudReward>(body, "RewardCodes", ReadReward);
    lists.Notices = ReadList<NoticeItem>(body, "Notices", ReadNotice);
    lists.UserPrices = ReadList<UserPrice>(body, "UserPrices", ReadPrice);
    return lists;
  } catch (const std::exception& e) {
    GameDebug::LogError("Cloud", std::string("the game information body does not read: ") + e.what());
    return std::nullopt;
  }
}

void GameInfo::InitAsync() {
  // The versions sit in a field of the record itself and can be read at once. The three lists
  // cleared below come with the body and stay empty until DownLoadBody fills them.
  Version = m_data ? ReadVersions(m_data->Has("NewGameVersion") ? &m_data->Field("NewGameVersion") : nullptr)
                   : std::vector<GameVersion>{};
  Notices.clear();
  RollBacks.clear();
  RewardCodes.clear();
}

void GameInfo::DownLoadBody(std::function<void()> callback, std::function<void()> onFail) {
  // A record without a body fails immediately, before this call returns; the other outcomes are
  // reported from the download's reply.
  if (!m_data || !m_data->Body()) {
    HasGetDataFromServer = false;
    if (onFail) onFail();
    return;
  }
  m_data->Body()->DownLoadText(
      [weak = weak_from_this(), callback, onFail](CloudObject* owner, const std::string* text, CloudRequestState&) {
        // The store may have replaced this object with a newer one during the download; if nothing
        // else holds it, the late reply counts as a failure.
        auto self = weak.lock();
        if (!self) {
          if (onFail) onFail();
          return;
        }
        if (!owner || !text) {
          self->HasGetDataFromServer = false;
          if (onFail) onFail();
          return;
        }
        if (auto lists = ReadBody(*text)) {
          self->RollBacks = std::move(lists->RollBacks);
          self->RewardCodes = std::move(lists->RewardCodes);
          self->Notices = std::move(lists->Notices);
          self->UserPrices = std::move(lists->UserPrices);
          self->HasGetDataFromServer = true;
        } else {
          // The text arrived but did not read. The lists keep their previous content and the
          // callback still runs, so HasGetDataFromServer is what tells the two cases apart.
          self->HasGetDataFromServer = false;
        }
        if (callback) callback();
      });
}

CloudStore::CloudStore() {
  // One store at a time: a second one throws before touching Instance, so the first stays
  // reachable.
  if (Instance) throw std::logic_error("");
  Instance = this;
}

CloudStore::~CloudStore() {
  if (Instance == this) Instance = nullptr;
}

std::shared_ptr<CloudGameUser> CloudStore::CurrentUser() const {
  // Null without a login manager, and also while the manager holds no user.
  return CloudLoginManager::Instance ? CloudLoginManager::Instance->CurrentUser : nullptr;
}

// The callback runs only after the query returned an object and its body arrived; a failure on the
// way ends without a call.
void CloudStore::QueryGameInfomation(std::function<void(GameInfo&)> callback) {
  auto bucket = CloudBucket::Make(std::string(kGameInfoBucket), BucketScope::Application);
  bucket->Query([callback](CloudBucket::ObjectList* objects, CloudRequestState& state) {
    CloudStore* self = Instance;
    if (!self || !objects || objects->empty() || state.Result != CloudResult::Success) return;
    auto info = std::make_shared<GameInfo>(objects->front());
    // Published before the body is there, so other code can already find the object while its body
    // lists are still empty.
    self->GameInformation = info;
    info->InitAsync();
    // The store holds the owning reference. If a newer query replaces the object first, this
    // callback is dropped.
    std::weak_ptr<GameInfo> weak = info;
    info->DownLoadBody([weak, callback] {
      if (auto held = weak.lock(); held && callback) callback(*held);
    });
  });
}

// The first match in list order wins and both bounds are inclusive: build 120 with ranges 100-120
// and 120-130 gets the first. The channel must be present and empty. The result points into the
// given vector and lives only as long as it does; null means no match.
const GameVersion* CloudStore::ChooseVersion(const std::vector<GameVersion>& versions, int32_t build) {
  for (const GameVersion& v : versions)
    if (v.LowVersion <= build && build <= v.LatestVersion && v.VersionChannel && v.VersionChannel->empty()) return &v;
  return nullptr;
}

void CloudStore::SetGameVersion(const GameVersion* version) {
  if (!version) {
    // Only this key goes; the other version keys keep their last values.
    DB::DeleteKey("NewVersion");
    return;
  }
  DB::SetString("NewVersion", std::to_string(version->LatestVersion));
  // Stored compressed, so whoever reads this key has to inflate it.
  DB::SetString("NewVersionContents", ZipHelper::GZipCompressString(version->UpdateContent));
  // An address without "http" in it removes the key, so the link of an earlier version does not
  // linger beside the new number.
  if (!version->DownLoadUrl.empty() && version->DownLoadUrl.find("http") != std::string::npos)
    DB::SetString("NewVersionUrl", version->DownLoadUrl);
  else
    DB::DeleteKey("NewVersionUrl");
  DB::SetInt("ForceUpdate", version->ForceUpdate);
  DB::SetInt("BanClient", version->Ban);
}

void CloudStore::GetGameInformation(std::function<void()> callback) {
  QueryGameInfomation([callback](GameInfo& info) {
    // The chosen version points into the information object, which stays alive during this call.
    // The callback follows even when no version matched.
    SetGameVersion(ChooseVersion(info.Version, App::BuildVersionNum()));
    if (callback) callback();
  });
}

void CloudStore::RefreshPublicData(std::shared_ptr<CloudGameUser> user, std::function<void()> onSuccess,
                                   std::function<void()> onError) {
  if (!user) {
    if (onError) onError();
    return;
  }
  auto bucket = CloudBucket::Make(std::string(CloudGameUser::kShareBucket), BucketScope::Application);
  // Set before the query is sent, so new share records can be created without waiting for the
  // reply. This also gives the user a new PublicData.
  user->SetShareDataBucket(bucket);
  // The bucket holds records of many players; the owner clause narrows the reply to this one.
  CloudQuery query(CloudClause::Equals("_owner", std::string_view(user->UserId().value_or(std::string()))));
  std::weak_ptr<CloudGameUser> weak = user;
  bucket->Query(&query, [weak, onSuccess, onError](CloudBucket::ObjectList* objects, CloudRequestState& state) {
    auto held = weak.lock();
    // A user released before the reply counts as an error, while an empty result is a success that
    // leaves no used codes.
    if (!held || !objects || state.Result != CloudResult::Success) {
      if (onError) onError();
      return;
    }
    GameDebug::Log("Cloud", "get user public data! numberid= " + std::to_string(held->NumberId()) +
                                " count = " + std::to_string(objects->size()));
    // The codes this user redeemed come back with the login, so one stays used after a restart.
    held->UseCodes.clear();
    for (const auto& obj : *objects) {
      // 3 is the number CloudUserUseCode stamps on itself. The bucket mixes several kinds of
      // records, so the others are passed over.
      if (obj->Get<int32_t>("DataType") != 3) continue;
      auto code = std::make_shared<CloudUserUseCode>();
      code->Adopt(*obj);
      held->UseCodes.push_back(std::move(code));
    }
    if (onSuccess) onSuccess();
  });
}

// ---- Reward codes and other players ------------------------------------------------------------

void CloudStore::OpenRewardCode(const std::string& code, RewardCallback callback) {
  // Refusals that need no request come first, in this order: no login, an empty code, no game
  // information yet.
  CloudLoginManager* login = CloudLoginManager::Instance;
  if (!login || login->CurrLoginState != CloudLoginState::LoginSuccess) {
    if (callback) callback(RewardState::UnLogin, std::nullopt);
    return;
  }
  if (code.empty()) {
    if (callback) callback(RewardState::CodeNotExist, std::nullopt);
    return;
  }
  // The object only has to exist, its lists may still be empty: the body is downloaded again below
  // and the code is looked up once that ends.
  std::shared_ptr<GameInfo> info = GameInformation;
  if (!info) {
    GameDebug::LogError("Cloud", "a reward code was redeemed before the game information arrived");
    if (callback) callback(RewardState::SeverError, std::nullopt);
    return;
  }
  // Both paths keep the callback: exactly one of them runs.
  info->DownLoadBody(
      [code, callback] {
        if (Instance) Instance->OpenRewardCodeCallBack(code, callback);
      },
      [callback] {
        GameDebug::LogError("Cloud", "the reward codes could not be fetched for a redemption");
        if (callback) callback(RewardState::SeverError, std::nullopt);
      });
}

void CloudStore::OpenRewardCodeCallBack(std::string code, RewardCallback callback) {
  if (!callback) callback = [](RewardState, std::optional<CloudReward>) {};
  // Only the first eight characters count: "ABCDEFGHIJ" is looked up, compared with the used codes
  // and stored as "ABCDEFGH".
  if (code.size() > 8) code.resize(8);
  const CloudReward* found = nullptr;
  if (GameInformation)
    for (const CloudReward& r : GameInformation->RewardCodes)
      if (r.RewardCode == code) {
        found = &r;
        break;
      }
  if (!found) return callback(RewardState::CodeNotExist, std::nullopt);
  // Copied because the save answers later, when a new download may have replaced the list this
  // pointer refers to.
  const CloudReward reward = *found;
  std::shared_ptr<CloudGameUser> user = CurrentUser();
  if (!user) return callback(RewardState::UnLogin, std::nullopt);
  // Holds the codes loaded by RefreshPublicData and those redeemed since. This check precedes the
  // version check, so a used code is reported as used on any build.
  for (const auto& used : user->UseCodes)
    if (used && used->RewordCode() == code) return callback(RewardState::CodeHasBeenUsed, reward);
  // The build must match exactly: a code for version 120 is refused on 119 and on 121.
  if (reward.UseVersion != App::BuildVersionNum()) return callback(RewardState::VersionError, reward);
  // An empty list opens the code to everyone. Ids are compared as decimal text, so "042" does not
  // match player 42, and an unlisted player gets the same answer as for an unknown code.
  if (!reward.UserIds.empty()) {
    const std::string me = std::to_string(user->NumberId());
    bool listed = false;
    for (const std::string& id : reward.UserIds) listed = listed || id == me;
    if (!listed) return callback(RewardState::CodeNotExist, std::nullopt);
  }
  // Null until SetShareDataBucket has given the user a bucket, which RefreshPublicData does.
  std::shared_ptr<CloudUserUseCode> record = user->CreatePublicData<CloudUserUseCode>();
  if (!record) {
    GameDebug::LogError("Cloud", "a reward code was redeemed before the player's public data was set up");
    return callback(RewardState::SeverError, reward);
  }
  record->RewordCode(code);
  // The date comes from the user's server time, not directly from the device's clock.
  record->UseDate(user->ServerTime());
  std::weak_ptr<CloudGameUser> weak = user;
  // The reply holds the record so that it outlives this function. The code joins the used ones
  // only after a successful save, so a failed save leaves it redeemable.
  record->Save([record, weak, reward, callback](CloudObject*, CloudRequestState& state) {
    if (state.Result != CloudResult::Success) return callback(RewardState::SeverError, reward);
    // Added before the callback runs, so redeeming the same code again from inside it is refused.
    // If the user is gone, the success is still reported.
    if (auto held = weak.lock()) held->UseCodes.push_back(record);
    callback(RewardState::GetRewardSuccess, reward);
  });
}

void CloudStore::GetOtherUserInfo(int64_t numberid, std::function<void(std::shared_ptr<CloudGameUser>)> callback,
                                  std::function<void()> onError) {
  // The map is keyed by user id but the caller has a number id, hence the scan. A hit answers at
  // once with the record as first fetched, without asking the server again.
  for (const auto& [id, known] : m_otherUserMap)
    if (known && known->NumberId() == numberid) {
      if (callback) callback(known);
      return;
    }
  // A blank record carrying only the number id serves as the request; the reply holds it until the
  // fetch is over.
  auto probe = std::make_shared<CloudGameUser>();
  probe->NumberId(numberid);
  probe->Refresh([probe, callback, onError](CloudUser* fetched, CloudRequestState&) {
    if (!fetched) {
      if (onError) onError();
      return;
    }
    // The fetched record is a plain CloudUser, so its content is loaded into a CloudGameUser to
    // give callers the game fields.
    auto user = std::make_shared<CloudGameUser>();
    user->LoadFrom(*fetched);
    // If an overlapping request has already stored this user, that entry stays, and this caller
    // still receives its own copy.
    if (Instance) Instance->m_otherUserMap.try_emplace(user->UserId().value_or(std::string()), user);
    if (callback) callback(user);
  });
}

// The callback runs only when the server confirms the removal; a refusal or failed request ends
// without a call.
void CloudStore::DeleteFriend(const std::string& targetUserId, std::function<void()> callback) {
  const CloudJson paras = {{"id", targetUserId}};
  CloudServerCodeEntry().Execute("del_friend", &paras, [callback](const CloudJson* result, CloudRequestState& state) {
    if (CloudServerCodeEntry::Succeeded(result, state) && callback) callback();
  });
}

void CloudStore::ClearLocalProgress() {
  // The sync manager supplies the list of keys, so without one nothing is deleted. Only the
  // device's stored values go; no request is made to the server here.
  if (!CloudSyncManager::Instance) return;
  for (const std::string& key : CloudSyncManager::Instance->GetSyncKeys()) DB::DeleteKey(key);
}

}  // namespace lk
