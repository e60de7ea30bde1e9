/*
 * Stamps typed cloud records, saves the player's user record and runs the server-side clears of an
 * account. A record class with a type number gets it on construction and again after adopting an
 * object, if the field is absent. Saving and clearing both act on CloudLoginManager::Instance when
 * there is one: a finished save drops its upload flag, a successful clear logs it out.
 */
#include "account/cloud_records.h"

#include "account/cloud_login_manager.h"
#include "engine/device.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"

namespace lk {

void CloudTypedRecord::Stamp() {
  // A DataType already present is kept whatever its value, and a class without a number writes
  // nothing.
  if (auto number = DataTypeNumber(); number && !Has("DataType")) Set("DataType", *number);
}

void CloudTypedRecord::Adopt(const CloudObject& obj) {
  // Stamping follows the load, so an object that brought no DataType still ends up with one.
  LoadFromCloudObject(obj, true);
  Stamp();
}

void CloudUserUseCode::UseDate(engine::DateTime when) {
  // The ticks are relabelled as UTC, not converted: a value reading 10:00 is written as 10:00
  // whatever kind it had.
  Set("Value2",
      CloudJson(engine::DateTime(when.Ticks(), engine::DateTimeKind::Utc).ToString("yyyy-MM-ddTHH:mm:ss.fffZ")));
}

void CloudGameUser::SetShareDataBucket(std::shared_ptr<CloudBucket> shareBucket) {
  m_shareBucket = std::move(shareBucket);
  // Replaces any earlier PublicData with a new, unsaved record; a null bucket leaves it null.
  PublicData = CreatePublicData<CloudUserPublicData>();
}

void CloudGameUser::Save(Done onSuccess, Done onError) {
  Set("Device", engine::Device::Facts().platform);
  Set("ConfigVersion", GameBundleManager::LocalBundleVersionNum());
  const std::string name = DisplayName();
  // With number id 42 the name "User" becomes "User42"; an id below 1 leaves the name alone.
  if (name.find("User") != std::string::npos && NumberId() >= 1) DisplayName("User" + std::to_string(NumberId()));
  // The callback runs before the flag drops, so code inside it still sees IsUploadingUserData as
  // true.
  auto finish = [](const Done& callback) {
    if (callback) callback();
    if (CloudLoginManager::Instance) CloudLoginManager::Instance->IsUploadingUserData = false;
  };
  try {
    Update([onSuccess, onError, finish](CloudUser* user, CloudRequestState& state) {
      if (user && state.Result == CloudResult::Success) {
        GameDebug::Log("Cloud", "upload user data to server complete!");
        finish(onSuccess);
      } else {
        finish(onError);
      }
    });
  } catch (const std::exception& e) {
    // A record without an id has nothing to update on the server.
    GameDebug::LogError("Cloud", std::string("upload user data refused: ") + e.what());
    finish(onError);
  }
}

void CloudGameUser::RunClear(std::string_view entry, CloudJson paras, Done sucCallBack, Done failedCallBack) {
  CloudServerCodeEntry call;
  call.Execute(
      entry, &paras,
      [entry = std::string(entry), sucCallBack, failedCallBack](const CloudJson* result, CloudRequestState& state) {
        if (CloudServerCodeEntry::Succeeded(result, state)) {
          if (CloudLoginManager::Instance) CloudLoginManager::Instance->LogOut();
          if (sucCallBack) sucCallBack();
        } else {
          // Only the log tells a refused clear from a failed request; the caller keeps the device's data.
          if (result && state.Result == CloudResult::Success)
            GameDebug::LogError("CloudData", entry + " answered without clearing: " +
                                                 result->dump(-1, ' ', false, CloudJson::error_handler_t::replace));
          if (failedCallBack) failedCallBack();
        }
      });
  ClearCustomerData(true);
}

void CloudGameUser::Clear(Done sucCallBack, Done failedCallBack) {
  // A record without an id sends an empty userid.
  RunClear("clear_user", CloudJson{{"userid", UserId().value_or(std::string())}}, std::move(sucCallBack),
           std::move(failedCallBack));
}

void CloudGameUser::Clear1(const std::string& acount, Done sucCallBack, Done failedCallBack) {
  GameDebug::Log("CloudData", "Delete:" + acount);
  RunClear("clear_user1", CloudJson{{"loginName", acount}}, std::move(sucCallBack), std::move(failedCallBack));
}

}  // namespace lk
