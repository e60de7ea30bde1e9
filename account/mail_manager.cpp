/*
 * Loads the player's mails and their texts from the cloud, tracks which ones are expired, deleted
 * or accepted, and pays their goods. A load runs two independent parts, one for the mails and one
 * for the account's accept record, and OnLoadEnd fires when neither is still requesting. Accepting
 * a mail first writes an owed claim into the save, then marks the mail as accepted; PayClaim, or
 * SettleClaims on a later load, credits the goods and removes the claim in one save. Replies
 * arrive later, so each checks that the manager it was started for is still the Instance before
 * touching it.
 */
#include "account/mail_manager.h"

#include <algorithm>
#include <stdexcept>

#include "account/cloud_login_manager.h"
#include "engine/datetime.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/localization_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"

namespace lk {

namespace {

constexpr size_t kGotIdsInQuery = 10;

int64_t UtcNowTicks() { return GlobalVars::TimeUtcNow().Ticks(); }

std::optional<std::string> CurrentAccount() {
  CloudLoginManager* login = CloudLoginManager::Instance;
  if (!login || !login->CurrentUser) return std::nullopt;
  return login->CurrentUser->Account();
}

template <typename T>
std::shared_ptr<T> Adopt(const std::shared_ptr<CloudObject>& obj) {
  auto record = std::make_shared<T>();
  if (obj) record->LoadFromCloudObject(*obj, true);
  return record;
}

void Append(std::vector<std::string>& list, const std::string& id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

bool Succeeded(const CloudRequestState& state) { return state.Result == CloudResult::Success; }

// The owed claims as the save holds them; a record that does not read is set aside under
// "MailClaims_Corrupt" (logged) and counts as none.
MailManager::MailClaimList StoredClaims() {
  // The text is copied aside before the main key is deleted, and a later unreadable record
  // replaces the copy. Neither change is saved here.
  const std::string text = DB::GetString(MailManager::kClaimsKey);
  if (KsJson::IsBlank(text)) return {};
  std::string error;
  if (auto claims = MailManager::ReadClaims(text, &error)) return std::move(*claims);
  GameDebug::LogError(MailManager::kTag, "the owed mail claims do not read (" + error +
                                             "); they are kept under MailClaims_Corrupt and count as none");
  DB::SetString(std::string(MailManager::kClaimsKey) + "_Corrupt", text);
  DB::DeleteKey(MailManager::kClaimsKey);
  return {};
}

// Written to memory only; the caller saves.
void StoreClaims(const MailManager::MailClaimList& claims) {
  // An empty list is stored as a missing key, which StoredClaims reads back as no claims.
  if (claims.data.empty())
    DB::DeleteKey(MailManager::kClaimsKey);
  else
    DB::SetString(MailManager::kClaimsKey, engine::ToJsonText<engine::JsonMode::Engine>(claims));
}

// Records the claim of mail `id` with its goods (once per mail: a repeat replaces it).
void RecordClaim(const std::string& id, const std::string& account, bool cloud, MergeRewards rewards) {
  MailManager::MailClaimList claims = StoredClaims();
  // Removing the old entry first keeps at most one claim per mail id, which PayClaim relies on
  // when it stops at the first match. A retry after a refused accept therefore does not owe the
  // goods twice.
  std::erase_if(claims.data, [&](const MailManager::MailClaim& c) { return c.id == id; });
  claims.data.push_back(MailManager::MailClaim{id, account, cloud, std::move(rewards)});
  StoreClaims(claims);
}

void ForgetClaim(const std::string& id) {
  MailManager::MailClaimList claims = StoredClaims();
  if (std::erase_if(claims.data, [&](const MailManager::MailClaim& c) { return c.id == id; })) StoreClaims(claims);
}

// Credits one claim's goods, reward by reward, as the claim window does.
void Credit(const MergeRewards& rewards) {
  for (const auto& reward : rewards.mergeRewards)
    if (reward) reward->Accept("Mail");
}

// The JSON object model names a class by its full name, optionally followed by ", " and the
// assembly; only the two known classes are accepted.
std::optional<CloudMailSettingData::MailType> SettingClass(std::string_view name) {
  // "CloudMailSettingData_Upgrade , Game" is cut at the comma, and the trailing space is then
  // trimmed, leaving the bare class name. Leading spaces are not trimmed, so such a name is
  // refused.
  if (const size_t comma = name.find(','); comma != std::string_view::npos) name = name.substr(0, comma);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name == "CloudMailSettingData_NormalReward") return CloudMailSettingData::MailType::NormalReward;
  if (name == "CloudMailSettingData_Upgrade") return CloudMailSettingData::MailType::Upgrade;
  return std::nullopt;
}

}  // namespace

bool MailIdList::Contains(std::string_view id) const { return std::find(data.begin(), data.end(), id) != data.end(); }

// ---- MailUserData

std::optional<MailManager::MailUserData> MailManager::MailUserData::Read(std::string_view text, std::string* error) {
  try {
    MailUserData data;
    engine::FromJsonText<engine::JsonMode::Engine>(text, data);
    // The two lists are parallel: ExpireOf takes a key's position and uses it as an index into the
    // values, so unequal lengths could read past the end.
    if (data.mailExpireTime.keys.size() != data.mailExpireTime.values.size())
      throw std::runtime_error("the expiry keys and values differ in length");
    return data;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// Never returns null: blank or unreadable text gives fresh, empty data, which lets
// MailManager::Load and GameMail::Load use the result without a check.
std::shared_ptr<MailManager::MailUserData> MailManager::MailUserData::Load() {
  const std::string text = engine::Prefs::Get().GetString(DB_UserData);
  if (KsJson::IsBlank(text)) return std::make_shared<MailUserData>();
  std::string error;
  if (auto data = Read(text, &error)) return std::make_shared<MailUserData>(std::move(*data));
  GameDebug::LogError("MailUserData", error);
  return std::make_shared<MailUserData>();
}

void MailManager::MailUserData::Save() const {
  engine::Prefs::Get().SetString(DB_UserData, engine::ToJsonText<engine::JsonMode::Engine>(*this));
  engine::Prefs::Get().SaveLater();
}

// The pointer leads into the values vector, so it must not be kept across a call that adds an
// expiry. Null means the mail has never been given one.
const int64_t* MailManager::MailUserData::ExpireOf(const std::string& id) const {
  const auto& keys = mailExpireTime.keys;
  const auto it = std::find(keys.begin(), keys.end(), id);
  if (it == keys.end()) return nullptr;
  return &mailExpireTime.values[static_cast<size_t>(it - keys.begin())];
}

// Turns expired mails into deleted ones, then drops deleted ids from the got list so that they no
// longer take up places in the mail query. The expiry entries stay: if the server sends an old
// mail again, its clock cannot be started a second time.
void MailManager::MailUserData::RefreshGotMail() {
  const std::vector<std::string> keys = mailExpireTime.keys;
  for (const std::string& id : keys)
    if (GetLeftTimeTicks(id) == 0) Append(deleteMailList, id);
  std::erase_if(gotMailList, [&](const std::string& id) { return IsDeleteMail(id); });
  Save();
}

// A mail's lifetime counts from the first time this device keeps it, not from when it was sent.
// Later calls change nothing, so reloading does not extend it.
void MailManager::MailUserData::TrySetLocalExpireTime(const std::string& id) {
  if (ExpireOf(id)) return;
  mailExpireTime.keys.push_back(id);
  mailExpireTime.values.push_back(UtcNowTicks() + kMailLifeTicks);
  Save();
}

// Zero stands both for an expired mail and for one with no expiry entry; use ExpireOf where the
// two must be told apart.
int64_t MailManager::MailUserData::GetLeftTimeTicks(const std::string& id) const {
  const int64_t* expire = ExpireOf(id);
  if (!expire) return 0;
  return std::max<int64_t>(0, *expire - UtcNowTicks());
}

// The elapsed part of the lifetime: with a quarter of it left, three quarters are returned. The
// result stays at zero if the device clock was set back and more than a full life seems to remain.
// A mail with no entry counts as fully elapsed.
int64_t MailManager::MailUserData::GetPassTimeTicks(const std::string& id) const {
  if (!ExpireOf(id)) return kMailLifeTicks;
  return std::max<int64_t>(0, kMailLifeTicks - GetLeftTimeTicks(id));
}

void MailManager::MailUserData::AddGotMail(const std::string& id) {
  if (std::find(gotMailList.begin(), gotMailList.end(), id) != gotMailList.end()) return;
  gotMailList.push_back(id);
  Save();
}

// The id is remembered rather than just removed from view, because the server may go on sending
// the mail and OnMails skips it by this list.
void MailManager::MailUserData::DeleteMail(const std::string& id) {
  if (IsDeleteMail(id)) return;
  deleteMailList.push_back(id);
  Save();
}

bool MailManager::MailUserData::IsDeleteMail(const std::string& id) const {
  return std::find(deleteMailList.begin(), deleteMailList.end(), id) != deleteMailList.end();
}

// ---- GameMail

ClausePtr MailManager::GameMail::MailClause(const std::string& account, int32_t build,
                                            const std::vector<std::string>& got) {
  // A record whose Account is "0" matches whichever account is asking.
  const ClausePtr a = CloudClause::Or({CloudClause::Equals("Account", std::string_view(account)),
                                       CloudClause::Equals("Account", std::string_view("0"))});
  // The window is kept as the operators' records were written for it: the lower bound sits on
  // "StartVersion" and the upper on "EndVersion", each inclusive.
  const ClausePtr start = CloudClause::Or(
      {CloudClause::Equals("StartVersion", int32_t{0}), CloudClause::GreaterThanOrEqual("StartVersion", build)});
  const ClausePtr end = CloudClause::Or(
      {CloudClause::Equals("EndVersion", int32_t{0}), CloudClause::LessThanOrEqual("EndVersion", build)});
  const ClausePtr ab = CloudClause::And({a, CloudClause::And({start, end})});
  if (got.empty()) return ab;
  std::vector<ClausePtr> ids;
  // Mails already got are also asked for by id, so they still arrive when the account or version
  // conditions no longer match them. Only the front of the list is used: of 12 got ids, the first
  // 10 enter the query and the last 2 must match the ordinary conditions.
  for (size_t i = 0; i < got.size() && i < kGotIdsInQuery; ++i)
    ids.push_back(CloudClause::Equals("_id", std::string_view(got[i])));
  return CloudClause::Or({ab, CloudClause::Or(ids)});
}

void MailManager::GameMail::Load(MailManager& owner) {
  // Only one load of this part runs at a time; a call during a pending one is ignored. Without a
  // logged-in account the state is left as it was and no end is reported.
  if (m_requestResult == RequestResult::Requesting) return;
  const std::optional<std::string> account = CurrentAccount();
  if (!account) return;
  m_requestResult = RequestResult::Requesting;
  // A load is for the account logged in now: texts of an earlier load are not reused.
  m_localizationList.clear();
  const ClausePtr clause = MailClause(*account, App::BuildVersionNum(), owner.m_currentData->GetGotMailList());
  // A bucket takes the token of the moment it is made; the query's routine uses it until its reply.
  m_mailBucket = CloudBucket::Make(std::string(MailCloudData::GAME_MAIL_TABLE), BucketScope::Application);
  MailManager* self = &owner;
  App::StartTaskWork(
      m_mailBucket->QueryAsync(CloudQuery(clause), [self](CloudBucket::ObjectList* objects, CloudRequestState& state) {
        if (MailManager::Instance != self) return;
        self->m_gameMail.OnMails(*self, objects, state);
        // If OnMails went on to request texts, this part is still Requesting and the call does
        // nothing; the text reply then reports the end.
        self->PartEnded();
      }));
}

// Filters the reply into the visible list, then fetches titles in up to two rounds: the current
// language first, then English for the mails still without one. The part stays in Requesting until
// the last round answers, so each path that finishes must set a result before PartEnded is called.
void MailManager::GameMail::OnMails(MailManager& owner, CloudBucket::ObjectList* objects, CloudRequestState& state) {
  if (!Succeeded(state) || !objects) {
    m_requestResult = RequestResult::Failed;
    return;
  }
  m_gameMailList.clear();
  MailUserData& data = *owner.m_currentData;
  for (const auto& obj : *objects) {
    auto mail = Adopt<MailCloudData::GameMailCloudObject>(obj);
    const std::string id = mail->Id();
    if (id.empty() || data.IsDeleteMail(id)) continue;
    // This test comes before the expiry is set, so a mail that is refused for now does not start
    // using up its lifetime. Mails without extra data skip the test.
    if (!IsNull(mail->ExtraData()) && owner.IsAvailableMailForExtra && !owner.IsAvailableMailForExtra(*mail)) continue;
    data.TrySetLocalExpireTime(id);
    // An entry from an earlier load may already have run out; such a mail is neither shown nor
    // recorded as got.
    if (data.GetLeftTimeTicks(id) <= 0) continue;
    m_gameMailList.push_back(mail);
    data.AddGotMail(id);
  }
  // With no mails there are no ids to ask texts for, so the part ends here, and the caller's
  // PartEnded reports it.
  if (m_gameMailList.empty()) {
    m_requestResult = RequestResult::Success;
    return;
  }
  const std::string_view language = GameLanguageName(LocalizationManager::CurLanguage());
  MailManager* self = &owner;
  LoadMailLocalization(m_gameMailList, language, [self, language](bool ok) {
    if (MailManager::Instance != self) return;
    GameMail& part = self->m_gameMail;
    if (!ok) {
      part.m_requestResult = RequestResult::Failed;
      self->PartEnded();
      return;
    }
    std::vector<GameMailPtr> missing = part.MailsWithoutTitle();
    if (missing.empty()) {
      part.m_requestResult = RequestResult::Success;
      self->PartEnded();
      return;
    }
    // English is the last resort, so when it was already the language asked for, mails still
    // without a title are dropped and no second query is made.
    if (language == GameLanguageName(GameLanguage::English)) {
      part.CheckMailLocalizationError();
      part.m_requestResult = RequestResult::Success;
      self->PartEnded();
      return;
    }
    part.LoadMailLocalization(missing, GameLanguageName(GameLanguage::English), [self](bool okDefault) {
      if (MailManager::Instance != self) return;
      GameMail& again = self->m_gameMail;
      // Untitled mails are dropped only when the English query was answered. After a failed query
      // a missing title proves nothing, so the mails stay in the list and the part is marked
      // Failed.
      if (okDefault) again.CheckMailLocalizationError();
      again.m_requestResult = okDefault ? RequestResult::Success : RequestResult::Failed;
      self->PartEnded();
    });
  });
}

void MailManager::GameMail::LoadMailLocalization(const std::vector<GameMailPtr>& mails, std::string_view language,
                                                 std::function<void(bool)> done) {
  std::vector<ClausePtr> ids;
  for (const auto& mail : mails) ids.push_back(CloudClause::Equals("MailID", std::string_view(mail->Id())));
  const ClausePtr clause = CloudClause::And({CloudClause::Equals("Language", language), CloudClause::Or(ids)});
  // True only in the second round, when English texts stand in for those of another language.
  const bool fallback = language == GameLanguageName(GameLanguage::English) &&
                        LocalizationManager::CurLanguage() != GameLanguage::English;
  m_textBucket = CloudBucket::Make(std::string(MailCloudData::GAME_MAIL_LOCALIZATION_TABLE), BucketScope::Application);
  App::StartTaskWork(m_textBucket->QueryAsync(
      CloudQuery(clause),
      [this, fallback, done = std::move(done)](CloudBucket::ObjectList* objects, CloudRequestState& state) {
        if (!Succeeded(state) || !objects) {
          done(false);
          return;
        }
        for (const auto& obj : *objects) {
          auto text = Adopt<MailCloudData::LocalizationMailCloudObject>(obj);
          if (fallback) {
            const std::string id = text->MailID();
            const auto it = std::find_if(m_localizationList.begin(), m_localizationList.end(),
                                         [&](const MailTextPtr& t) { return t->MailID() == id; });
            // GetMailLocalization returns the first text for an id, so the untitled entry from the
            // first round has to go or it would hide the English one.
            if (it != m_localizationList.end()) m_localizationList.erase(it);
          }
          m_localizationList.push_back(std::move(text));
        }
        done(true);
      }));
}

// Returns a separate list, which lets CheckMailLocalizationError erase from m_gameMailList while
// walking the result.
std::vector<GameMailPtr> MailManager::GameMail::MailsWithoutTitle() const {
  std::vector<GameMailPtr> out;
  for (const auto& mail : m_gameMailList) {
    const MailTextPtr text = GetMailLocalization(mail->Id());
    if (!text || IsNull(text->Title())) out.push_back(mail);
  }
  return out;
}

void MailManager::GameMail::CheckMailLocalizationError() {
  for (const auto& mail : MailsWithoutTitle()) {
    GameDebug::LogError(kTag, "多语言配置错误：" + mail->Id());
    std::erase(m_gameMailList, mail);
  }
}

MailTextPtr MailManager::GameMail::GetMailLocalization(const std::string& id) const {
  for (const auto& text : m_localizationList)
    if (text->MailID() == id) return text;
  return nullptr;
}

void MailManager::GameMail::DeleteMail(const GameMailPtr& mail) { std::erase(m_gameMailList, mail); }

// ---- UserMail

void MailManager::UserMail::LoadLocalList() {
  const std::string text = engine::Prefs::Get().GetString(kLocalMailList);
  if (KsJson::IsBlank(text)) return;
  try {
    // Parsing goes into a temporary, so text that fails halfway leaves the present read list
    // untouched.
    MailIdList list;
    engine::FromJsonText<engine::JsonMode::Engine>(text, list);
    m_localReadList = std::move(list);
  } catch (const std::exception& e) {
    GameDebug::LogError("MailManager", std::string("the device's read notices do not read: ") + e.what());
  }
}

// Blank, "BsonNull" or unreadable text leaves the present list as it is. Load empties the list
// beforehand, so there it ends up empty in those cases.
void MailManager::UserMail::LoadCloudList(const std::string& text) {
  if (IsNull(text)) return;
  try {
    MailIdList list;
    engine::FromJsonText<engine::JsonMode::Engine>(text, list);
    m_cloudMailList = std::move(list);
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("the account's accepted mails do not read: ") + e.what());
  }
}

// Fetches the account's accept record, or creates and saves one when the query finds none. The
// device's read list is loaded first, even when no request follows, because MailManager::Load
// settles device claims against it right afterwards.
void MailManager::UserMail::Load() {
  LoadLocalList();
  if (m_requestResult == RequestResult::Requesting) return;
  const std::optional<std::string> account = CurrentAccount();
  if (!account) return;
  m_requestResult = RequestResult::Requesting;
  // Each load is for the account logged in now: nothing of an earlier account's record stays.
  m_account = *account;
  m_cloudMailList = {};
  // While the record is null AcceptCloud refuses new claims, so nothing can be accepted against
  // the previous account's record during the load.
  m_userMailCloudObject.reset();
  m_bucket = CloudBucket::Make(std::string(MailCloudData::USER_MAIL_TABLE), BucketScope::Application);
  auto bucket = m_bucket;
  const ClausePtr clause = CloudClause::Equals("Account", std::string_view(m_account));
  MailManager* self = MailManager::Instance;
  App::StartTaskWork(bucket->QueryAsync(
      CloudQuery(clause), [self, bucket](CloudBucket::ObjectList* objects, CloudRequestState& state) {
        if (MailManager::Instance != self) return;
        UserMail& part = self->m_userMail;
        if (!Succeeded(state) || !objects) {
          part.m_requestResult = RequestResult::Failed;
          self->PartEnded();
          return;
        }
        if (!objects->empty()) {
          part.m_userMailCloudObject = Adopt<MailCloudData::UserMailCloudObject>(objects->front());
          part.LoadCloudList(part.m_userMailCloudObject->AcceptMailList());
          part.m_requestResult = RequestResult::Success;
          // Claims are settled before PartEnded, so OnLoadEnd finds the owed goods already paid. A
          // failed query skips this step, because without the server's list an accepted claim
          // cannot be told from a refused one.
          self->SettleClaims(true);
          self->PartEnded();
          return;
        }
        part.m_userMailCloudObject = bucket->CreateNewObj<MailCloudData::UserMailCloudObject>();
        part.m_userMailCloudObject->Account(part.m_account);
        part.SaveUserMail([self](bool ok) {
          if (MailManager::Instance != self) return;
          self->m_userMail.m_requestResult = ok ? RequestResult::Success : RequestResult::Failed;
          if (ok) self->SettleClaims(true);
          self->PartEnded();
        });
      }));
}

// Without a record, done is called with false before this returns; otherwise it runs when the
// server answers.
void MailManager::UserMail::SaveUserMail(std::function<void(bool)> done) {
  auto record = m_userMailCloudObject;
  if (!record) {
    done(false);
    return;
  }
  MailManager* self = MailManager::Instance;
  App::StartTaskWork(
      record->SaveAsync([self, record, done = std::move(done)](CloudObject* saved, CloudRequestState& state) {
        const bool ok = Succeeded(state) && saved;
        // A load may have replaced the record while the save was under way; the accepted list is
        // then left alone, as it belongs to the newer record.
        if (ok && MailManager::Instance == self && self->m_userMail.m_userMailCloudObject == record)
          self->m_userMail.LoadCloudList(record->AcceptMailList());
        done(ok);
      }));
}

// The device's list holds for whichever account is logged in, while the cloud list belongs to the
// account last loaded.
bool MailManager::UserMail::IsAccept(const std::string& id) const {
  return m_localReadList.Contains(id) || m_cloudMailList.Contains(id);
}

void MailManager::UserMail::Accept(const GameMailPtr& mail, std::function<void(bool)> onFinish) {
  if (!onFinish) onFinish = [](bool) {};
  if (!mail) {
    onFinish(false);
    return;
  }
  // A mail with no readable rewards is still accepted, with a claim that holds no goods.
  MergeRewards rewards = GameMailManager::GetRewards(*mail).value_or(MergeRewards{});
  if (IsAcceptTypeMail(*mail))
    AcceptCloud(mail->Id(), std::move(rewards), std::move(onFinish));
  else
    AcceptLocal(mail->Id(), std::move(rewards), std::move(onFinish));
}

// The claim carries no account and is not marked as cloud, so SettleClaims checks it against the
// device's read list. onFinish runs before this method returns.
void MailManager::UserMail::AcceptLocal(const std::string& id, MergeRewards rewards,
                                        std::function<void(bool)> onFinish) {
  // The read list and the owed goods reach the disk in one step: the save writes the preference
  // store, with its copy of the save, first.
  RecordClaim(id, std::string(), false, std::move(rewards));
  Append(m_localReadList.data, id);
  engine::Prefs::Get().SetString(kLocalMailList, engine::ToJsonText<engine::JsonMode::Engine>(m_localReadList));
  DB::Save();
  onFinish(true);
}

void MailManager::UserMail::AcceptCloud(const std::string& id, MergeRewards rewards,
                                        std::function<void(bool)> onFinish) {
  // The account already has this mail, so success is reported without recording a second claim.
  if (m_cloudMailList.Contains(id)) {
    onFinish(true);
    return;
  }
  // Refused while no record is loaded or while an earlier accept of the same mail is still waiting
  // for its answer.
  if (!m_userMailCloudObject || m_accepting.count(id)) {
    onFinish(false);
    return;
  }
  // The server hears of the claim only once the goods it owes are on the disk.
  RecordClaim(id, m_account, true, std::move(rewards));
  DB::Save();
  // From here until the accept ends, SettleClaims leaves this claim alone; otherwise a load in
  // between could find the id missing from the cloud list and drop the claim.
  m_accepting.insert(id);
  auto record = m_userMailCloudObject;
  MailManager* self = MailManager::Instance;
  DB::WhenSaved([self, record, id, onFinish = std::move(onFinish)](bool saved) mutable {
    if (MailManager::Instance != self) return;
    UserMail& part = self->m_userMail;
    // The server has not been told yet, so the claim can be withdrawn without losing goods. This
    // also covers a load that replaced the record while the disk write was pending.
    if (!saved || part.m_userMailCloudObject != record) {
      part.m_accepting.erase(id);
      if (!saved)
        GameDebug::LogError(kTag, "the claim of mail " + id + " did not reach the disk; the mail is not accepted");
      ForgetClaim(id);
      DB::Save();
      onFinish(false);
      return;
    }
    if (!part.m_cloudMailList.Contains(id)) part.m_cloudMailList.data.push_back(id);
    // The record holds the whole list as one text, so it is rewritten in full: with "a" accepted,
    // claiming "b" sends both ids, and a refused save puts back "a" alone.
    record->AcceptMailList(engine::ToJsonText<engine::JsonMode::Engine>(part.m_cloudMailList));
    part.SaveUserMail([self, record, id, onFinish = std::move(onFinish)](bool ok) {
      if (MailManager::Instance != self) return onFinish(ok);
      UserMail& user = self->m_userMail;
      user.m_accepting.erase(id);
      // Until the record is saved the mail is not claimed: a refused save takes the id out again,
      // so the player can claim it once more. Its goods stay owed: the server may have taken an
      // accept whose answer was lost, which the next load tells.
      if (!ok && user.m_userMailCloudObject == record) {
        std::erase(user.m_cloudMailList.data, id);
        record->AcceptMailList(engine::ToJsonText<engine::JsonMode::Engine>(user.m_cloudMailList));
      }
      onFinish(ok);
    });
  });
}

// ---- MailManager

MailManager::MailManager() {
  if (Instance) throw std::runtime_error("重复的单例：MailManager");
  Instance = this;
}

// Clearing Instance is what makes replies still under way turn back instead of using the destroyed
// manager.
MailManager::~MailManager() {
  if (Instance == this) Instance = nullptr;
}

// Each part calls this when it finishes. The first to finish finds the other still requesting and
// returns, so the last one raises OnLoadEnd, whether the parts succeeded or failed.
void MailManager::PartEnded() {
  if (m_gameMail.m_requestResult == RequestResult::Requesting ||
      m_userMail.m_requestResult == RequestResult::Requesting)
    return;
  if (OnLoadEnd) OnLoadEnd();
}

bool MailManager::IsOpenAble() {
  return LocalUser::Current && LocalUser::Current->MergeLevel >= 4 && ModuleSwitch::IsOn(&ModuleSwitch::Mail);
}

// Empty text counts as null, since a test over no characters holds, and so does text made only of
// white space. "BsonNull" must match exactly: with a space after it, it is ordinary text.
bool MailManager::IsNull(std::string_view text) {
  if (text == "BsonNull") return true;
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

bool MailManager::IsAcceptTypeMail(const MailCloudData::GameMailCloudObject& mail) {
  return mail.MailType() == static_cast<int32_t>(MailCloudData::MailAcceptType::Accept);
}

// The order matters: the mail query reads the got list from m_currentData, which must be loaded
// and cleared of expired mails first, and device claims need the read list that the user part
// loads. When mail is not open nothing is loaded, so m_currentData may still be null in the
// accessors below.
void MailManager::Load() {
  if (!IsOpenAble()) return;
  m_currentData = MailUserData::Load();
  m_currentData->RefreshGotMail();
  m_gameMail.Load(*this);
  m_userMail.Load();
  SettleClaims(false);
}

MailTextPtr MailManager::GetMailLocalization(const MailCloudData::GameMailCloudObject& mail) const {
  return m_gameMail.GetMailLocalization(mail.Id());
}

bool MailManager::IsAccept(const MailCloudData::GameMailCloudObject& mail) const {
  return m_userMail.IsAccept(mail.Id());
}

void MailManager::AcceptMail(const GameMailPtr& mail, std::function<void(bool)> onAcceptMail) {
  m_userMail.Accept(mail, std::move(onAcceptMail));
}

std::optional<MailManager::MailClaimList> MailManager::ReadClaims(std::string_view text, std::string* error) {
  try {
    MailClaimList claims;
    engine::FromJsonText<engine::JsonMode::Engine>(text, claims);
    return claims;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// Pays a claim at most once: the claim goes as the goods are credited, so a second call finds
// nothing and returns nullopt. An empty reward set, by contrast, means that a claim existed but
// held no goods.
std::optional<MergeRewards> MailManager::PayClaim(const std::string& id) {
  MailClaimList claims = StoredClaims();
  auto it = std::find_if(claims.data.begin(), claims.data.end(), [&](const MailClaim& c) { return c.id == id; });
  if (it == claims.data.end()) return std::nullopt;
  MergeRewards rewards = std::move(it->rewards);
  claims.data.erase(it);
  // The goods land and the claim leaves in the same image.
  Credit(rewards);
  StoreClaims(claims);
  DB::Save();
  return rewards;
}

// Decides the claims left over from accepts whose goods were not paid. With cloud false only
// device claims are judged; with true, those of the loaded account as well. Say three are stored:
// a device claim whose mail is in the read list is paid, a claim of this account missing from the
// cloud list is dropped, and another account's claim is kept, so one remains.
void MailManager::SettleClaims(bool cloud) {
  MailClaimList claims = StoredClaims();
  if (claims.data.empty()) return;
  const size_t before = claims.data.size();
  std::vector<MailClaim> due;
  std::erase_if(claims.data, [&](MailClaim& c) {
    if (m_userMail.Accepting(c.id)) return false;
    if (!c.cloud) {
      if (m_userMail.m_localReadList.Contains(c.id)) due.push_back(std::move(c));
      // A device claim is settled either way: if its mail is not in the read list it was never
      // accepted, and the player can still claim it.
      return true;
    }
    // Another account's claim waits for a load of that account's record.
    if (!cloud || c.account != m_userMail.Account()) return false;
    if (m_userMail.m_cloudMailList.Contains(c.id)) due.push_back(std::move(c));
    return true;
  });
  // Each claim that was decided has left the list, so an unchanged size means there is nothing to
  // pay and nothing to save.
  if (claims.data.size() == before) return;
  for (const MailClaim& c : due) {
    engine::Log::Info("Mail: the claim of mail " + c.id + " was accepted without its goods being paid; paid now");
    Credit(c.rewards);
  }
  // Credits and the shortened list go into the same save, so a claim cannot be stored as still
  // owed next to goods already paid.
  StoreClaims(claims);
  DB::Save();
}

void MailManager::DeleteMail(const GameMailPtr& mail) {
  if (!mail) return;
  m_gameMail.DeleteMail(mail);
  if (m_currentData) m_currentData->DeleteMail(mail->Id());
}

void MailManager::DeleteAllAccept() {
  // The mails are collected first because DeleteMail erases from the list being walked.
  std::vector<GameMailPtr> accepted;
  for (const auto& mail : m_gameMail.m_gameMailList)
    if (IsAccept(*mail) && !(m_currentData && m_currentData->IsDeleteMail(mail->Id()))) accepted.push_back(mail);
  for (const auto& mail : accepted) DeleteMail(mail);
}

int32_t MailManager::GetNoReadCount() const {
  int32_t n = 0;
  for (const auto& mail : m_gameMail.m_gameMailList) n += !IsAccept(*mail);
  return n;
}

void MailManager::SortGameMailList() {
  // Unaccepted mails move to the front and each group keeps its order: A (accepted), B, C
  // (accepted), D becomes B, D, A, C.
  std::stable_partition(m_gameMail.m_gameMailList.begin(), m_gameMail.m_gameMailList.end(),
                        [this](const GameMailPtr& mail) { return !IsAccept(*mail); });
}

void MailManager::TrySetLocalExpireTime(const MailCloudData::GameMailCloudObject& mail) {
  if (m_currentData) m_currentData->TrySetLocalExpireTime(mail.Id());
}

int64_t MailManager::GetLeftTimeTicks(const MailCloudData::GameMailCloudObject& mail) const {
  return m_currentData ? m_currentData->GetLeftTimeTicks(mail.Id()) : 0;
}

int64_t MailManager::GetPassTimeTicks(const MailCloudData::GameMailCloudObject& mail) const {
  // With no data loaded a mail counts as fully elapsed, in line with the zero that
  // GetLeftTimeTicks returns.
  return m_currentData ? m_currentData->GetPassTimeTicks(mail.Id()) : kMailLifeTicks;
}

// ---- Extra data

CloudMailSettingData CloudMailSettingData::Parse(std::string_view text) {
  // Server text: parsed within the cloud readers' nesting limit (throws beyond it or on bad JSON).
  const CloudJson doc = CloudParseReply(text);
  CloudMailSettingData out;
  // A null document, or a missing or null mailSetting, is a valid text without a setting and gives
  // an empty result; wrong types and unknown classes throw instead.
  if (doc.is_null()) return out;
  if (!doc.is_object()) throw std::runtime_error("the text is not a JSON object");
  const auto it = doc.find("mailSetting");
  if (it == doc.end() || it->is_null()) return out;
  if (!it->is_object()) throw std::runtime_error("mailSetting is not an object");
  const auto type = it->find("$type");
  if (type == it->end() || !type->is_string()) throw std::runtime_error("mailSetting names no class");
  const std::optional<MailType> kind = SettingClass(type->get_ref<const std::string&>());
  if (!kind) throw std::runtime_error("mailSetting names an unknown class: " + type->get<std::string>());
  Setting setting;
  setting.kind = *kind;
  setting.mailType = *kind == MailType::Upgrade ? "Upgrade" : "NormalReward";
  if (const auto r = it->find("rewards"); r != it->end() && !r->is_null()) {
    MergeRewards rewards;
    // The rewards are written out as text and parsed again because the record reader takes its own
    // input type. If they are absent or null, setting.rewards stays unset.
    engine::FromRecordJson<engine::JsonMode::ObjectModel>(engine::RecordInput::parse(r->dump()), rewards);
    setting.rewards = std::move(rewards);
  }
  out.mailSetting = std::move(setting);
  return out;
}

// The MailManager must exist first, since its filter hook is set here. The hook is a static
// function, so it holds no pointer to this object.
GameMailManager::GameMailManager() {
  if (Instance) throw std::runtime_error("重复的单例：GameMailManager");
  if (!MailManager::Instance) throw std::runtime_error("GameMailManager needs the MailManager first");
  Instance = this;
  MailManager::Instance->IsAvailableMailForExtra = &GameMailManager::IsAvailableMailForExtra;
}

GameMailManager::~GameMailManager() {
  if (Instance == this) Instance = nullptr;
  // Either manager may be destroyed first: if the MailManager has already gone, there is no hook
  // left to clear.
  if (MailManager::Instance) MailManager::Instance->IsAvailableMailForExtra = nullptr;
}

bool GameMailManager::IsAvailableMailForExtra(const MailCloudData::GameMailCloudObject& mail) {
  try {
    const CloudMailSettingData data = CloudMailSettingData::Parse(mail.ExtraData());
    if (!data.mailSetting) return false;
    if (data.mailSetting->kind == CloudMailSettingData::MailType::NormalReward) return true;
    const int32_t build = App::BuildVersionNum();
    // An upgrade mail shows only on the exact build it names, and only if FirstVersionNum is
    // lower. With both bounds at 120 and build 120, a FirstVersionNum of 110 shows the mail and
    // 120 hides it.
    return build == mail.StartVersion() && build == mail.EndVersion() && App::FirstVersionNum < mail.EndVersion();
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("邮件解析错误：") + e.what());
    return false;
  }
}

// Blank extra data, a missing setting, absent rewards and unreadable text all give nullopt.
// Nothing is logged here; IsAvailableMailForExtra logs a parse failure when the mails are
// filtered.
std::optional<MergeRewards> GameMailManager::GetRewards(const MailCloudData::GameMailCloudObject& mail) {
  if (MailManager::IsNull(mail.ExtraData())) return std::nullopt;
  try {
    CloudMailSettingData data = CloudMailSettingData::Parse(mail.ExtraData());
    if (!data.mailSetting) return std::nullopt;
    return std::move(data.mailSetting->rewards);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace lk
