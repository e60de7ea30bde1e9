// The stores of the whole-save blob: one opaque byte blob per player, kept either as the text field
// "SavedData" of the player's record in the cloud service (bucket "UserBigSave"), or as a file in
// the app-analytics family's cloud file store, named after the cloud account.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/file_store.h"

namespace lk {

enum class FailedResult : uint8_t { Failed = 0, EmptyData = 1 };
const char* FailedResultName(FailedResult result);

class ICloudSyncAdapter {
 public:
  using Done = std::function<void()>;
  using Bytes = std::vector<uint8_t>;
  virtual ~ICloudSyncAdapter() = default;
  virtual bool IsActive() = 0;
  virtual void SyncDataToCloud(const std::string& key, const Bytes& bytes, Done onSuccess,
                               std::function<void(const std::string&)> onFailed) = 0;
  virtual void SyncDataToClient(const std::string& key, std::function<void(const Bytes&)> onSuccess,
                                std::function<void(FailedResult)> onFailed) = 0;
  virtual void DeleteCloudData(const std::string& key, Done onSuccess, Done onFailed) = 0;
  virtual void LogEvent(const std::string& eventName) = 0;
};

// The cloud service's record; the key is not used (the record belongs to the logged-in account).
class KsCloudSyncAdapter : public ICloudSyncAdapter {
 public:
  bool IsActive() override;
  void SyncDataToCloud(const std::string& key, const Bytes& bytes, Done onSuccess,
                       std::function<void(const std::string&)> onFailed) override;
  void SyncDataToClient(const std::string& key, std::function<void(const Bytes&)> onSuccess,
                        std::function<void(FailedResult)> onFailed) override;
  void DeleteCloudData(const std::string& key, Done onSuccess, Done onFailed) override;
  void LogEvent(const std::string&) override {}
};

// The file store: the key is the file's path under the root.
class FileStoreSyncAdapter : public ICloudSyncAdapter {
 public:
  bool IsActive() override;
  void SyncDataToCloud(const std::string& key, const Bytes& bytes, Done onSuccess,
                       std::function<void(const std::string&)> onFailed) override;
  void SyncDataToClient(const std::string& key, std::function<void(const Bytes&)> onSuccess,
                        std::function<void(FailedResult)> onFailed) override;
  void DeleteCloudData(const std::string& key, Done onSuccess, Done onFailed) override;
  void LogEvent(const std::string& eventName) override;
};

struct FileStoreSyncManager {
  // The largest file a download accepts, and so the largest one worth uploading.
  static constexpr int64_t maxAllowedSize = 1'048'576;
  static void SyncDataToCloud(const std::string& key, const std::vector<uint8_t>& bytes,
                              std::function<void()> onSuccess, std::function<void()> onFailed);
  static void SyncDataToClient(const std::string& key, std::function<void(const std::vector<uint8_t>&)> onSuccess,
                               std::function<void(const engine::FileStore::Error&)> onFailed);
  static void DeleteCloudData(const std::string& key, std::function<void()> onSuccess, std::function<void()> onFailed);
};

}  // namespace lk
