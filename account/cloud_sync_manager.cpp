/*
 * Merges single fields between the local player data and the player's cloud record, by a mode set
 * for each field and direction. A table of tags is registered first, and m_order keeps the order
 * in which the merges then run. SyncDataToClient takes each key through MergeDown, which writes
 * the outcome to both the live object and the save store; SyncDataToCloud takes it through MergeUp
 * into m_serverUser. Keys in Customer mode go to the handlers given to AddCustomerSyncMethod
 * instead. The built-in merges need m_serverUser to be set and throw without it.
 */
#include "account/cloud_sync_manager.h"

#include <algorithm>
#include <stdexcept>

#include "cloud/cloud_user.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/string_helper.h"

namespace lk {

namespace {

template <typename T>
bool Is(const CloudSyncManager::Value& v) {
  return std::holds_alternative<T>(v);
}

// Arrays are kept as text in the cloud record. The local length is what is asked for, yet the
// callers still check the size they get back before indexing.
std::vector<int32_t> ParseArray(const CloudUser& user, const std::string& key, size_t length) {
  return StringHelper::TransStringToIntArray(user.Get<std::string>(key), static_cast<int>(length));
}

// Stores a merged value under its key with the store operation of its type.
void Store(const std::string& key, const CloudSyncManager::Value& v) {
  if (const auto* i = std::get_if<int32_t>(&v))
    DB::SetInt(key, *i);
  else if (const auto* l = std::get_if<int64_t>(&v))
    DB::SetLong(key, *l);
  else if (const auto* f = std::get_if<float>(&v))
    DB::SetFloat(key, *f);
  else if (const auto* s = std::get_if<std::string>(&v))
    DB::SetString(key, *s);
  else if (const auto* a = std::get_if<std::vector<int32_t>>(&v))
    DB::SetIntArray(key, *a);
}

// With better set the larger value wins, otherwise the smaller: of 5 and 8, UseBetter gives 8 and
// UseLower gives 5.
template <typename T>
T Pick(bool better, T a, T b) {
  return better ? std::max(a, b) : std::min(a, b);
}

}  // namespace

// Puts the higher Order first, so 20 comes before 10. Without a map, or when either key has no
// tag, neither key is placed before the other.
bool CloudSyncManager::FlagOrderComparer::operator()(const std::string& a, const std::string& b) const {
  if (!tags) return false;
  auto ia = tags->find(a);
  auto ib = tags->find(b);
  if (ia == tags->end() || ib == tags->end()) return false;
  return ia->second.Order > ib->second.Order;
}

CloudSyncManager::CloudSyncManager() { Instance = this; }

CloudSyncManager::~CloudSyncManager() {
  // A later manager may have taken over Instance; clearing it only when it is still this one keeps
  // the later one reachable.
  if (Instance == this) Instance = nullptr;
}

std::vector<CloudSyncManager::SyncTag> CloudSyncManager::LocalUserTags(LocalUser&) { return {}; }

void CloudSyncManager::SetSyncLocalObject(LocalUser* localUser) {
  if (!localUser) return;
  SetSyncLocalObject(localUser, LocalUserTags(*localUser));
}

// Adds to what is already registered, so registering the same non-empty table twice fails at its
// first key. On a duplicate, the tags before it stay registered and those after it are left out.
bool CloudSyncManager::SetSyncLocalObject(const void* localObject, std::vector<SyncTag> table) {
  m_localUser = localObject;
  for (SyncTag& tag : table) {
    if (m_cloudSyncFlagMap.count(tag.Key)) {
      GameDebug::LogError("Cloud", "the sync key " + tag.Key + " is tagged twice; the registration stops there");
      return false;
    }
    // The key is copied into m_order before the tag is moved into the map, because a moved-from
    // tag no longer has a dependable Key.
    m_order.push_back(tag.Key);
    m_cloudSyncFlagMap.emplace(tag.Key, std::move(tag));
  }
  return true;
}

// Both directions are registered together, so a key found in either map is refused. An empty
// function is accepted; the merge then does nothing in that direction.
void CloudSyncManager::AddCustomerSyncMethod(const std::string& cloudkey,
                                             std::function<void(const std::string&)> toClient,
                                             std::function<void(const std::string&)> toCloud) {
  if (m_customerSyncToClientMap.count(cloudkey) || m_customerSyncToServerMap.count(cloudkey))
    throw std::invalid_argument("An item with the same key has already been added. Key: " + cloudkey);
  m_customerSyncToClientMap.emplace(cloudkey, std::move(toClient));
  m_customerSyncToServerMap.emplace(cloudkey, std::move(toCloud));
}

CloudJson CloudSyncManager::GetNeedSyncData() const {
  CloudJson out = CloudJson::object();
  for (const std::string& key : m_order) {
    const SyncTag& tag = m_cloudSyncFlagMap.at(key);
    if (!tag.CacheField.get) continue;
    const Value v = tag.CacheField.get();
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          // Decided at compile time for each type of the variant: integer arrays get no entry in
          // the result, while the other types are written as they are.
          if constexpr (!std::is_same_v<T, std::vector<int32_t>>) out[key] = x;
        },
        v);
  }
  return out;
}

std::vector<std::string> CloudSyncManager::GetSyncKeys() const { return m_order; }

void CloudSyncManager::MergeDown(const SyncTag& tag, int32_t first) {
  const std::string& key = tag.Key;
  // Customer keys are settled before the accessors are looked at, so they need no getter, setter
  // or cloud record.
  if (tag.ToClient == SyncMode::Customer) {
    auto it = m_customerSyncToClientMap.find(key);
    if (it != m_customerSyncToClientMap.end() && it->second) it->second(key);
    return;
  }
  // Under UseClient the local value already is the answer, so nothing has to be written.
  if (tag.ToClient == SyncMode::UseClient || !tag.CacheField.get || !tag.CacheField.set) return;
  if (!m_serverUser) throw std::runtime_error("no cloud record to merge");
  const CloudUser& server = *m_serverUser;
  const Value local = tag.CacheField.get();
  // Stays empty when the mode has no branch for the value's type; the field and its stored value
  // are then left alone.
  std::optional<Value> result;
  const bool better = tag.ToClient == SyncMode::UseBetter;
  switch (tag.ToClient) {
    case SyncMode::UseBetter:
    case SyncMode::UseLower:
      if (Is<int32_t>(local))
        result = Pick(better, std::get<int32_t>(local), server.Get<int32_t>(key));
      else if (Is<int64_t>(local))
        result = Pick(better, std::get<int64_t>(local), server.Get<int64_t>(key));
      else if (Is<float>(local))
        result = Pick(better, std::get<float>(local), server.Get<float>(key));
      else if (Is<std::vector<int32_t>>(local)) {
        std::vector<int32_t> l = std::get<std::vector<int32_t>>(local);
        const std::vector<int32_t> s = ParseArray(server, key, l.size());
        // An empty local array first takes the server's length, filled with zeros, so the loop has
        // elements to compare. Otherwise the local length is kept: {3, 0, 5} against {1, 4} under
        // UseBetter gives {3, 4, 5}.
        if (l.empty()) l.assign(s.size(), 0);
        for (size_t i = 0; i < l.size() && i < s.size(); ++i) l[i] = Pick(better, l[i], s[i]);
        result = std::move(l);
      }
      break;
    case SyncMode::UseServer:
      if (Is<int32_t>(local))
        result = server.Get<int32_t>(key);
      else if (Is<int64_t>(local))
        result = server.Get<int64_t>(key);
      else if (Is<float>(local))
        result = server.Get<float>(key);
      else if (Is<std::string>(local))
        result = server.Get<std::string>(key);
      break;
    case SyncMode::Mix: {
      // The number under this key is taken as the local value's difference from the server's. With
      // server 10 and change 2, a local 12 matches and is kept; if the server holds 15, 12 is not
      // 17 and 15 is taken.
      const std::string changeKey = key + "_Change";
      if (Is<int32_t>(local) || Is<int64_t>(local) || Is<float>(local)) {
        const int32_t d = DB::GetInt(changeKey, 0);
        if (Is<int32_t>(local)) {
          const int32_t l = std::get<int32_t>(local), s = server.Get<int32_t>(key);
          // A non-zero first keeps the local value whatever the sum says, so the server's number
          // can win only while the first-install flag was still 0.
          result = (first != 0 || l == s + d) ? l : s;
        } else if (Is<int64_t>(local)) {
          const int64_t l = std::get<int64_t>(local), s = server.Get<int64_t>(key);
          result = (first != 0 || l == s + static_cast<int64_t>(d)) ? l : s;
        } else {
          const float l = std::get<float>(local), s = server.Get<float>(key);
          result = (first != 0 || l == s + static_cast<float>(d)) ? l : s;
        }
      } else if (Is<std::vector<int32_t>>(local)) {
        const std::vector<int32_t>& l = std::get<std::vector<int32_t>>(local);
        const std::vector<int32_t> s = ParseArray(server, key, l.size());
        if (l.empty()) {
          result = s;
        } else {
          // One mismatch takes the whole server array, with absent elements counting as 0. Local
          // {5, 7} against server {4, 7} and change {1, 0} matches and stays.
          const std::vector<int32_t> d = DB::GetIntArray(changeKey, 0, static_cast<int32_t>(l.size()));
          bool keep = true;
          for (size_t i = 0; i < l.size(); ++i)
            keep = keep && l[i] == (i < s.size() ? s[i] : 0) + (i < d.size() ? d[i] : 0);
          result = keep ? l : s;
        }
      }
      // The change has been used by now; left in place, it would be counted again in the next
      // comparison.
      DB::DeleteKey(changeKey);
      DB::SetInt("Mix" + key, 1);
      break;
    }
    default:
      break;
  }
  if (!result) return;
  // The live object and the save store are updated together, so that a later load does not bring
  // back the value from before the merge.
  tag.CacheField.set(*result);
  Store(key, *result);
}

void CloudSyncManager::SyncDataToClient(const std::function<void()>& callback) {
  // Listeners run before any field is merged, so they still see the local values from before the
  // sync.
  OnSyncDataToClient.Invoke();
  // Read before it is set, so the whole pass works with the previous value: 0 until a sync has
  // run, then 1. With the two lines swapped, the first pass would look like a later one.
  const int32_t first = DB::GetInt(kFirstInstallKey, 0);
  DB::SetInt(kFirstInstallKey, 1);
  for (const std::string& key : m_order) {
    // Caught per key, so a field that throws, or a missing cloud record, is logged and the
    // remaining keys and the callback still get their turn.
    try {
      MergeDown(m_cloudSyncFlagMap.at(key), first);
    } catch (const std::exception& e) {
      GameDebug::LogError("Cloud", "自动同步错误，请检查LocalUser中的配置 " + key + "err:" + e.what());
    }
  }
  if (callback) callback();
}

void CloudSyncManager::MergeUp(const SyncTag& tag) {
  const std::string& key = tag.Key;
  if (tag.ToServer == SyncMode::Customer) {
    auto it = m_customerSyncToServerMap.find(key);
    if (it != m_customerSyncToServerMap.end() && it->second) it->second(key);
    return;
  }
  if (!tag.CacheField.get) return;
  if (!m_serverUser) throw std::runtime_error("no cloud record to merge into");
  CloudUser& server = *m_serverUser;
  const Value local = tag.CacheField.get();
  const bool better = tag.ToServer == SyncMode::UseBetter;
  // UseServer and Mix end in the default branch, so fields with those modes are not written to the
  // record here.
  switch (tag.ToServer) {
    case SyncMode::UseBetter:
    case SyncMode::UseLower:
      if (Is<int32_t>(local))
        server.Set(key, Pick(better, std::get<int32_t>(local), server.Get<int32_t>(key)));
      else if (Is<int64_t>(local))
        server.Set(key, Pick(better, std::get<int64_t>(local), server.Get<int64_t>(key)));
      else if (Is<float>(local))
        server.Set(key, Pick(better, std::get<float>(local), server.Get<float>(key)));
      else if (Is<std::vector<int32_t>>(local)) {
        const std::vector<int32_t>& l = std::get<std::vector<int32_t>>(local);
        const std::vector<int32_t> s = ParseArray(server, key, l.size());
        std::vector<int32_t> out(l.size());
        // The result keeps the local length, and an absent server element counts as 0. Local {4,
        // 1} against server {2, 7} under UseBetter gives {4, 7}, which goes back as text.
        for (size_t i = 0; i < l.size(); ++i) out[i] = Pick(better, l[i], i < s.size() ? s[i] : 0);
        server.Set(key, StringHelper::TransArrayIntToString(out));
      }
      break;
    case SyncMode::UseClient:
      if (Is<int32_t>(local))
        server.Set(key, std::get<int32_t>(local));
      else if (Is<int64_t>(local))
        server.Set(key, std::get<int64_t>(local));
      else if (Is<float>(local))
        server.Set(key, std::get<float>(local));
      else if (Is<std::string>(local))
        server.Set(key, std::get<std::string>(local));
      break;
    default:
      break;
  }
}

// Listeners run first, so what they change in the local data is included in the merge. Nothing is
// caught here: an exception from one key ends the loop and reaches the caller, with the earlier
// keys already merged into the record.
void CloudSyncManager::SyncDataToCloud() {
  OnSyncDataToCloud.Invoke();
  for (const std::string& key : m_order) MergeUp(m_cloudSyncFlagMap.at(key));
}

}  // namespace lk
