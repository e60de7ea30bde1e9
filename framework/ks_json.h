// The framework's entry to both JSON serialisers: the engine's field serialiser (records listing
// their fields, containers through SerializableDictionary/SerializableArray/JsonTemplate) and the
// object model (adds maps and polymorphic fields; "$type" is written only where an object's actual
// type differs from the declared one and only names classes of the declared type's known table).
// Blank text reads as none.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/json_record.h"

namespace lk {

class KsJson {
 public:
  static constexpr const char* kNullObject = "序列化的对象是null";

  template <typename T>
  static std::string ToEngineJson(const T& obj, bool prettyPrint = false) {
    return engine::ToJsonText<engine::JsonMode::Engine>(obj, prettyPrint);
  }
  template <typename T>
  static std::string ToEngineJson(const T* obj, bool prettyPrint = false) {
    if (!obj) throw std::runtime_error(kNullObject);
    return ToEngineJson(*obj, prettyPrint);
  }
  template <typename T>
  static std::string ToEngineJson(const std::shared_ptr<T>& obj, bool prettyPrint = false) {
    return ToEngineJson(obj.get(), prettyPrint);
  }
  static std::string ToEngineJson(std::nullptr_t, bool = false) { throw std::runtime_error(kNullObject); }

  // nullptr for blank text; engine::RecordError for text that is not JSON or does not fit T.
  template <typename T>
  static std::shared_ptr<T> FromEngineJson(std::string_view content) {
    if (IsBlank(content)) return nullptr;
    auto obj = std::make_shared<T>();
    engine::FromJsonText<engine::JsonMode::Engine>(content, *obj);
    return obj;
  }

  template <typename T>
  static std::string ToObjectModelJson(const T& obj, bool prettyPrint = false) {
    return engine::ToJsonText<engine::JsonMode::ObjectModel>(obj, prettyPrint);
  }
  // Through a pointer the root itself gets "$type" when it is of a derived class.
  template <typename T>
  static std::string ToObjectModelJson(const std::shared_ptr<T>& obj, bool prettyPrint = false) {
    if (!obj) throw std::runtime_error(kNullObject);
    return engine::ToJsonText<engine::JsonMode::ObjectModel>(obj, prettyPrint);
  }
  template <typename T>
  static std::string ToObjectModelJson(const T* obj, bool prettyPrint = false) {
    if (!obj) throw std::runtime_error(kNullObject);
    return ToObjectModelJson(*obj, prettyPrint);
  }
  static std::string ToObjectModelJson(std::nullptr_t, bool = false) { throw std::runtime_error(kNullObject); }

  // nullptr for blank text; the object may be of a known derived class of T named by "$type".
  template <typename T>
  static std::shared_ptr<T> FromObjectModelJson(std::string_view content) {
    if (IsBlank(content)) return nullptr;
    std::shared_ptr<T> obj;
    engine::FromJsonText<engine::JsonMode::ObjectModel>(content, obj);
    return obj;
  }

  // The same operations under the names other callers use.
  template <typename T>
  static std::string ToObjectJson(const T& obj, bool prettyPrint = false) {
    return ToObjectModelJson(obj, prettyPrint);
  }
  template <typename T>
  static std::shared_ptr<T> FromObjectJson(std::string_view content) {
    return FromObjectModelJson<T>(content);
  }
  template <typename T>
  static std::shared_ptr<T> FromNewtonJson(std::string_view content) {
    return FromObjectModelJson<T>(content);
  }

  static bool IsBlank(std::string_view s) {
    for (char c : s)
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
  }
};

}  // namespace lk
