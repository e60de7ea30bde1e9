// The plugin layer's own settings: the store and privacy links, the service addresses and ids, and
// the event log's limits. Needed before any bundle is loaded, so it is a built-in resource. An
// empty address means the local provider answers instead of a server. Addresses, the app id and
// the store's signing key are never written to a log.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

class KestrovaPluginSetting : public KsSetting {
 public:
  static inline std::shared_ptr<KestrovaPluginSetting> Instance;

  std::string packageName;
  std::string userServiceUrl;
  std::string privacyPolicyUrl;
  // Receipt validation: POST {"storedata", "appid"}; empty: the store's signature is checked here.
  std::string validationUrl;
  std::string appId;
  // Exchange rates: GET {"rates": {code: units per US dollar}}; empty: the currency-price record.
  std::string exchangeRateUrl;
  // IP country: GET {"countryCode", "region"}; empty: no lookup, the system language decides.
  std::string ipUrl;
  // Remote flags: GET a JSON object; empty: <data dir>/remote_flags.json.
  std::string flagUrl;
  double requestTimeoutSeconds = 10;
  // The local store signs its receipts with this key.
  std::string storeSigningKey;
  // The analytics event log: bytes per file and files kept (the current one included).
  int32_t eventLogMaxBytes = 512 * 1024;
  int32_t eventLogFileCount = 4;
  // The simulated ad provider's answer for a completed show.
  double localAdRevenue = 0;
  std::string localAdMedia = "local";

  LK_JSON_FIELDS(KestrovaPluginSetting, packageName, userServiceUrl, privacyPolicyUrl, validationUrl, appId,
                 exchangeRateUrl, ipUrl, flagUrl, requestTimeoutSeconds, storeSigningKey, eventLogMaxBytes,
                 eventLogFileCount, localAdRevenue, localAdMedia)

  const std::string& GetPackageName() const { return packageName; }
  const std::string& GetUserServiceUrl() const { return userServiceUrl; }
  const std::string& GetPrivacyPolicyUrl() const { return privacyPolicyUrl; }

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BuiltinTextAsset(assetName); }
};

}  // namespace lk
