// The built-in table from country code to continent code that the content-server choice reads.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

class CountrySettingData : public KsSetting {
 public:
  struct Country {
    std::string country_code;    // as the IP detector reports it ("US")
    std::string continent_code;  // "AF", "OC" or a continent name of KsProject ("NA", "EU"...)
    LK_JSON_FIELDS(Country, country_code, continent_code)
  };

  static inline std::shared_ptr<CountrySettingData> Instance;

  std::vector<Country> countrys;
  LK_JSON_FIELDS(CountrySettingData, countrys)

  DataMode GetMode() override { return DataMode::Engine; }
  // Needed before any bundle is loaded, so it is a built-in resource.
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BuiltinTextAsset(assetName); }
};

}  // namespace lk
