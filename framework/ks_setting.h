// The base of every configuration record. A record is a plain class whose public fields are filled
// from a JSON text asset named after the class; a remote flag of the same name may replace that
// text, so any record can be changed without a new build.
//
//   struct HeartConfig : lk::KsSetting {
//     static inline std::shared_ptr<HeartConfig> Instance;
//     int maxCount = 5;
//     LK_JSON_FIELDS(HeartConfig, maxCount)
//     DataMode GetMode() override { return DataMode::Engine; }
//     std::optional<TextAsset> GetTextAsset(std::string_view n) override { return BundleTextAsset(n); }
//   };
//   HeartConfig::Instance = lk::KsSetting::RuntimeLoad<HeartConfig>();
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include "framework/cloud_flag.h"
#include "framework/ks_json.h"
#include "framework/record_text.h"
#include "framework/text_asset_source.h"

namespace lk {

class KsSetting {
 public:
  // A record holding what only the object model can read (maps) declares
  //   static constexpr bool ObjectModelOnly = true;
  // so that the engine serialiser is never compiled for it.
  template <typename T>
  static constexpr bool ObjectModelOnly = requires {
    requires T::ObjectModelOnly;
  };

  enum class DataMode : int32_t { Engine = 0, ObjectModel = 1 };

  // Marks record classes for the editor tooling; nothing reads it at run time.
  struct SettingAttribute {
    enum class Range : int32_t { Play = 0, Editor = 1 };
    int32_t order = 0;
    std::string editorName;
    bool autoGenCode = true;
    bool hideInPublicEditor = false;
  };

  virtual ~KsSetting() = default;

  // Which serialiser reads this record's text.
  virtual DataMode GetMode() = 0;
  // Where the record's built-in text comes from; none when it has none.
  virtual std::optional<TextAsset> GetTextAsset(std::string_view assetName) = 0;
  // Runs once on the freshly loaded record (lookup maps, derived values).
  virtual void OnRuntimeLoadComplete() {}

  // Makes and fills one T from its text asset, or from the remote flag named after T when that
  // holds a record. The remote text replaces the whole record: its absent fields keep T's declared
  // defaults, not the asset's values. Throws when the asset is missing, when the text it falls back
  // to is blank, and with the serialiser's error when the asset text does not read as a T.
  template <typename T>
  static std::shared_ptr<T> RuntimeLoad() {
    const std::string name = ClassName<T>();
    T probe;
    KsSetting& hooks = probe;
    std::optional<TextAsset> asset = hooks.GetTextAsset(name);
    if (!asset) throw std::runtime_error(MissingAssetMessage(name));
    const std::string remote = CloudFlag::GetString(name);
    const DataMode mode = hooks.GetMode();
    if (mode != DataMode::Engine && mode != DataMode::ObjectModel) return nullptr;
    if constexpr (ObjectModelOnly<T>) {
      if (mode == DataMode::Engine) throw std::logic_error(name + " reads only with the object model");
    }
    const bool engineMode = mode == DataMode::Engine;
    auto parse = [engineMode](std::string_view text) -> std::shared_ptr<T> {
      if constexpr (!ObjectModelOnly<T>) {
        if (engineMode) return KsJson::FromEngineJson<T>(text);
      }
      return KsJson::FromObjectModelJson<T>(text);
    };
    // The asset's text as a worker parsed it ahead, when one did, filled as parse fills.
    auto parseAsset = [engineMode, &asset, &parse]() -> std::shared_ptr<T> {
      if (!asset->parsed) return parse(asset->text);
      if constexpr (!ObjectModelOnly<T>) {
        if (engineMode) {
          auto obj = std::make_shared<T>();
          engine::FromRecordJson<engine::JsonMode::Engine>(*asset->parsed, *obj);
          return obj;
        }
      }
      std::shared_ptr<T> obj;
      engine::FromRecordJson<engine::JsonMode::ObjectModel>(*asset->parsed, obj);
      return obj;
    };
    // The asset's own text: "null" reads as T's defaults, named, so that the record's hooks still
    // run on something and no caller holds none.
    auto readAsset = [&]() -> std::shared_ptr<T> {
      if (asset->parsed ? asset->parsed->is_null() : record_text::IsNull(asset->text)) {
        ReportDefaults(name, "its text is null");
        return std::make_shared<T>();
      }
      if (record_text::TooDeep(asset->text)) throw std::runtime_error(record_text::TooDeepMessage(name));
      return parseAsset();
    };
    std::shared_ptr<T> record;
    if (remote.empty()) {
      record = readAsset();
    } else {
      // A remote text that is not a record of T is named and the built-in record stands.
      std::string why;
      if (const char* notRecord = record_text::NotARecord(remote)) {
        why = notRecord;
      } else if (record_text::TooDeep(remote)) {
        why = record_text::TooDeepMessage(name);
      } else {
        try {
          record = parse(remote);
        } catch (const std::exception& e) {
          why = e.what();
        }
      }
      if (!why.empty()) ReportRemoteUnreadable(name, why);
      if (!record) record = readAsset();
    }
    // A blank asset text reads as no record: no hook can run on it and every caller would hold
    // none, so the load fails like a missing asset does.
    if (!record) throw std::runtime_error(BlankAssetMessage(name));
    static_cast<KsSetting&>(*record).OnRuntimeLoadComplete();
    return record;
  }

  // RuntimeLoad for a record the game can run without: a record that is missing, blank or does
  // not read is logged with its name and the reason, and T's declared defaults stand in, so one
  // damaged record turns its feature off instead of ending the game.
  template <typename T>
  static std::shared_ptr<T> RuntimeLoadOrDefaults() {
    try {
      return RuntimeLoad<T>();
    } catch (const std::exception& e) {
      ReportUnreadable(ClassName<T>(), e.what());
    }
    auto defaults = std::make_shared<T>();
    try {
      static_cast<KsSetting&>(*defaults).OnRuntimeLoadComplete();
    } catch (const std::exception& e) {
      ReportUnreadable(ClassName<T>(), e.what());
    }
    return defaults;
  }
  // The error line of a record that could not be read.
  static void ReportUnreadable(std::string_view name, std::string_view reason);
  // The error line of a record whose text reads as its defaults.
  static void ReportDefaults(std::string_view name, std::string_view reason);
  // The error line of a remote text that is not a record of that name.
  static void ReportRemoteUnreadable(std::string_view name, std::string_view reason);

  // The class name of T without namespace or enclosing class ("CountrySettingData").
  template <typename T>
  static std::string ClassName() {
    return ShortTypeName(typeid(T).name());
  }
  static std::string ShortTypeName(const char* mangled);

  static std::string MissingAssetMessage(std::string_view name);
  static std::string BlankAssetMessage(std::string_view name);

  // The two sources a record's GetTextAsset picks from: the loaded asset bundles (game records),
  // and the engine's built-in resources (records needed before any bundle is loaded).
  static std::optional<TextAsset> BundleTextAsset(std::string_view assetName);
  static std::optional<TextAsset> BuiltinTextAsset(std::string_view assetName);
};

}  // namespace lk
