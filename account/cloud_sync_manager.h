// Field-level exchange of the player profile with the cloud user record: each profile field that
// carries a tag names its cloud key (also its save-store key) and one merge rule per direction.
// Fields are tagged by a registration table (the profile's is empty, so nothing is exchanged in
// this build; the mechanism takes effect as soon as a field is listed).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cloud/cloud_json.h"
#include "engine/event.h"

namespace lk {

class CloudUser;
class LocalUser;

class CloudSyncManager {
 public:
  enum class SyncMode : int32_t { UseBetter = 0, UseLower = 1, UseServer = 2, UseClient = 3, Customer = 4, Mix = 5 };

  // A tagged field's value in the field's own type.
  using Value = std::variant<int32_t, int64_t, float, double, std::string, bool, uint32_t, std::vector<int32_t>>;
  // The handle through which the merges read and write one field.
  struct FieldHandle {
    std::function<Value()> get;
    std::function<void(const Value&)> set;
  };
  struct SyncTag {
    std::string Key;
    SyncMode ToServer = SyncMode::UseBetter;
    SyncMode ToClient = SyncMode::UseBetter;
    FieldHandle CacheField;
    int32_t Order = 0;
  };
  // Higher Order first; keys without a tag compare equal.
  struct FlagOrderComparer {
    const std::map<std::string, SyncTag, std::less<>>* tags = nullptr;
    bool operator()(const std::string& a, const std::string& b) const;
  };

  static inline CloudSyncManager* Instance = nullptr;
  static constexpr std::string_view kFirstInstallKey = "CloudSync_FirstInstall";

  CloudSyncManager();
  ~CloudSyncManager();
  CloudSyncManager(const CloudSyncManager&) = delete;
  CloudSyncManager& operator=(const CloudSyncManager&) = delete;

  // The profile's tagged fields (none: the profile exchanges nothing field by field).
  static std::vector<SyncTag> LocalUserTags(LocalUser& user);
  void SetSyncLocalObject(LocalUser* localUser);
  // Registers an object with its table in order. A key already present stops the registration
  // there (logged); false then.
  bool SetSyncLocalObject(const void* localObject, std::vector<SyncTag> table);
  void SetSyncServerObject(std::shared_ptr<CloudUser> serverUser) { m_serverUser = std::move(serverUser); }
  // Throws std::invalid_argument for a key registered twice.
  void AddCustomerSyncMethod(const std::string& cloudkey, std::function<void(const std::string&)> toClient,
                             std::function<void(const std::string&)> toCloud);

  CloudJson GetNeedSyncData() const;
  void SyncDataToClient(const std::function<void()>& callback);
  // Failures pass to the caller.
  void SyncDataToCloud();
  std::vector<std::string> GetSyncKeys() const;

  static inline engine::Event<void()> OnSyncDataToClient;
  static inline engine::Event<void()> OnSyncDataToCloud;

 private:
  void MergeDown(const SyncTag& tag, int32_t first);
  void MergeUp(const SyncTag& tag);

  std::vector<std::string> m_order;  // keys in registration order
  std::map<std::string, SyncTag, std::less<>> m_cloudSyncFlagMap;
  std::map<std::string, std::function<void(const std::string&)>, std::less<>> m_customerSyncToClientMap;
  std::map<std::string, std::function<void(const std::string&)>, std::less<>> m_customerSyncToServerMap;
  const void* m_localUser = nullptr;
  std::shared_ptr<CloudUser> m_serverUser;
};

}  // namespace lk
