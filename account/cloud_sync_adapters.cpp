/*
 * Carries a player's whole-save blob to and from the cloud through two adapters that share one
 * interface. The first hands its work to CloudLoginManager, looked up again on each call; the
 * second passes it to FileStoreSyncManager, which talks to the engine's file store, checks the
 * size before an upload and logs errors. Results come back through callbacks, and on the way up an
 * error is narrowed to what the caller can take: a message, a FailedResult or nothing. The
 * transfer methods don't consult IsActive, so asking it first is up to the caller.
 */
#include "account/cloud_sync_adapters.h"

#include "account/cloud_login_manager.h"
#include "framework/game_debug.h"
#include "services/kestrova_plugin.h"

namespace lk {

namespace {
constexpr const char* kFileTag = "FileStoreSyncManager";
// The instance is tested first because it can be null; any state other than LoginSuccess counts as
// logged out.
bool CloudLoggedIn() {
  return CloudLoginManager::Instance && CloudLoginManager::Instance->CurrLoginState == CloudLoginState::LoginSuccess;
}
}  // namespace

const char* FailedResultName(FailedResult result) { return result == FailedResult::EmptyData ? "EmptyData" : "Failed"; }

// ---- Cloud service record

bool KsCloudSyncAdapter::IsActive() { return CloudLoggedIn(); }

void KsCloudSyncAdapter::SyncDataToCloud(const std::string&, const Bytes& bytes, Done onSuccess,
                                         std::function<void(const std::string&)> onFailed) {
  // Without a login manager the failure is reported before the call returns, so a caller must be
  // ready for onFailed to run synchronously.
  if (!CloudLoginManager::Instance) {
    if (onFailed) onFailed("Not Login!");
    return;
  }
  // The blob is copied byte for byte; zero bytes survive because the string's length comes from
  // the iterators, not from a terminator.
  CloudLoginManager::Instance->UploadSave(std::string(bytes.begin(), bytes.end()), std::move(onSuccess),
                                          [onFailed](const std::string& message) {
                                            if (onFailed) onFailed(message);
                                          });
}

void KsCloudSyncAdapter::SyncDataToClient(const std::string&, std::function<void(const Bytes&)> onSuccess,
                                          std::function<void(FailedResult)> onFailed) {
  if (!CloudLoginManager::Instance) {
    if (onFailed) onFailed(FailedResult::Failed);
    return;
  }
  CloudLoginManager::Instance->DownLoadSave(
      [onSuccess](const std::string& text) {
        if (onSuccess) onSuccess(Bytes(text.begin(), text.end()));
      },
      [onFailed](const std::string& message) {
        // The message is compared exactly. If its wording changed in the login manager, an empty
        // record would be reported as Failed instead of EmptyData.
        if (onFailed) onFailed(message == "NoData" ? FailedResult::EmptyData : FailedResult::Failed);
      });
}

void KsCloudSyncAdapter::DeleteCloudData(const std::string&, Done onSuccess, Done onFailed) {
  if (!CloudLoginManager::Instance) {
    if (onFailed) onFailed();
    return;
  }
  // Done takes no argument, so the message of a failed delete is dropped here.
  CloudLoginManager::Instance->DeleteOwnSave(std::move(onSuccess), [onFailed](const std::string&) {
    if (onFailed) onFailed();
  });
}

// ---- File store

bool FileStoreSyncAdapter::IsActive() {
  // The order matters: Active is called only once the pointer is known to be set.
  return KestrovaPlugin::AppAnalytics && KestrovaPlugin::AppAnalytics->Active() && CloudLoggedIn();
}

void FileStoreSyncAdapter::SyncDataToCloud(const std::string& key, const Bytes& bytes, Done onSuccess,
                                           std::function<void(const std::string&)> onFailed) {
  // The manager has already logged the reason, so an empty message is passed just to fit the
  // interface.
  FileStoreSyncManager::SyncDataToCloud(key, bytes, std::move(onSuccess), [onFailed] {
    if (onFailed) onFailed("");
  });
}

void FileStoreSyncAdapter::SyncDataToClient(const std::string& key, std::function<void(const Bytes&)> onSuccess,
                                            std::function<void(FailedResult)> onFailed) {
  FileStoreSyncManager::SyncDataToClient(key, std::move(onSuccess), [onFailed](const engine::FileStore::Error& e) {
    // A missing file becomes EmptyData, so a player without a backup can be told apart from a
    // failed download.
    if (onFailed)
      onFailed(e.code == engine::FileStore::kObjectNotFound ? FailedResult::EmptyData : FailedResult::Failed);
  });
}

void FileStoreSyncAdapter::DeleteCloudData(const std::string& key, Done onSuccess, Done onFailed) {
  FileStoreSyncManager::DeleteCloudData(key, std::move(onSuccess), std::move(onFailed));
}

void FileStoreSyncAdapter::LogEvent(const std::string& eventName) {
  // With no analytics object the event is dropped.
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(eventName);
}

// The limit is inclusive: 1,048,576 bytes are uploaded, while 1,048,577 are refused before any
// request is made, with onFailed run before the call returns.
void FileStoreSyncManager::SyncDataToCloud(const std::string& key, const std::vector<uint8_t>& bytes,
                                           std::function<void()> onSuccess, std::function<void()> onFailed) {
  // A file the download would refuse is a backup that can never come back.
  if (static_cast<int64_t>(bytes.size()) > maxAllowedSize) {
    GameDebug::LogError(kFileTag, "SyncDataToCloud the save of " + std::to_string(bytes.size()) +
                                      " bytes is larger than a download may be; it is not uploaded");
    if (onFailed) onFailed();
    return;
  }
  // The callbacks are copied into the lambda, so they stay valid even if the reply comes after
  // this function has returned.
  engine::FileStore::Get().Put(key, bytes, [onSuccess, onFailed](bool ok, const engine::FileStore::Error& e) {
    if (!ok) {
      GameDebug::LogError(kFileTag, "SyncDataToCloud " + e.message);
      if (onFailed) onFailed();
    } else if (onSuccess) {
      onSuccess();
    }
  });
}

void FileStoreSyncManager::SyncDataToClient(const std::string& key,
                                            std::function<void(const std::vector<uint8_t>&)> onSuccess,
                                            std::function<void(const engine::FileStore::Error&)> onFailed) {
  engine::FileStore::Get().Get(
      key, maxAllowedSize,
      [onSuccess, onFailed](const std::optional<std::vector<uint8_t>>& bytes, const engine::FileStore::Error& e) {
        // An absent value is what marks failure here; an empty file still counts as a success with
        // zero bytes.
        if (!bytes) {
          GameDebug::LogError(kFileTag, "SyncDataToClient " + e.message);
          if (onFailed) onFailed(e);
        } else if (onSuccess) {
          onSuccess(*bytes);
        }
      });
}

void FileStoreSyncManager::DeleteCloudData(const std::string& key, std::function<void()> onSuccess,
                                           std::function<void()> onFailed) {
  // The error code is not examined, unlike in the download's adapter: whatever the store reports
  // as not ok ends in onFailed.
  engine::FileStore::Get().Delete(key, [onSuccess, onFailed](bool ok, const engine::FileStore::Error& e) {
    if (!ok) {
      GameDebug::LogError(kFileTag, "DeleteCloudData " + e.message);
      if (onFailed) onFailed();
      return;
    }
    GameDebug::Log(kFileTag, "DeleteCloudData success!");
    if (onSuccess) onSuccess();
  });
}

}  // namespace lk
