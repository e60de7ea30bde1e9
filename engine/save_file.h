// The save-file package: one file of typed values under text keys, held in memory once loaded and
// written whole, durably, on request. Every value remembers the kind it was written with and is
// only read back as that kind, so a key reused with another type is caught instead of being
// reinterpreted. The whole file is also available as one raw image (UTF-8 JSON text) so it can be
// copied into the preference store or the cloud and restored from there unchanged.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <queue>
#include <stack>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/sprite.h"

namespace engine {

// A value read with another kind than it was written with, a value whose stored form does not
// fit its kind, or an image that is not a save.
class SaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How one kind of value is stored: its kind name and its JSON form. Specialised for every type the
// package can store; containers compose the names of their elements.
template <typename T>
struct SaveCodec;

namespace save_detail {
using json = nlohmann::json;
[[noreturn]] void Malformed(std::string_view kind);
}  // namespace save_detail

template <>
struct SaveCodec<int32_t> {
  static std::string Kind() { return "i32"; }
  static void Put(nlohmann::json& j, int32_t v) { j = v; }
  static int32_t Take(const nlohmann::json& j) {
    if (j.is_number_integer()) {
      int64_t v = j.get<int64_t>();
      if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    }
    save_detail::Malformed(Kind());
  }
};

template <>
struct SaveCodec<int64_t> {
  static std::string Kind() { return "i64"; }
  static void Put(nlohmann::json& j, int64_t v) { j = v; }
  static int64_t Take(const nlohmann::json& j) {
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) save_detail::Malformed(Kind());
    if (j.is_number_integer()) return j.get<int64_t>();
    save_detail::Malformed(Kind());
  }
};

namespace save_detail {
// JSON has no NaN or infinities; they travel as text so a float always comes back as written.
void PutReal(nlohmann::json& j, double v);
double TakeReal(const nlohmann::json& j, std::string_view kind);
}  // namespace save_detail

template <>
struct SaveCodec<float> {
  static std::string Kind() { return "f32"; }
  static void Put(nlohmann::json& j, float v) { save_detail::PutReal(j, v); }
  static float Take(const nlohmann::json& j) { return static_cast<float>(save_detail::TakeReal(j, "f32")); }
};

template <>
struct SaveCodec<double> {
  static std::string Kind() { return "f64"; }
  static void Put(nlohmann::json& j, double v) { save_detail::PutReal(j, v); }
  static double Take(const nlohmann::json& j) { return save_detail::TakeReal(j, "f64"); }
};

template <>
struct SaveCodec<bool> {
  static std::string Kind() { return "bool"; }
  static void Put(nlohmann::json& j, bool v) { j = v; }
  static bool Take(const nlohmann::json& j) {
    if (!j.is_boolean()) save_detail::Malformed(Kind());
    return j.get<bool>();
  }
};

template <>
struct SaveCodec<std::string> {
  static std::string Kind() { return "str"; }
  static void Put(nlohmann::json& j, const std::string& v) { j = v; }
  static std::string Take(const nlohmann::json& j) {
    if (!j.is_string()) save_detail::Malformed(Kind());
    return j.get<std::string>();
  }
};

template <>
struct SaveCodec<Vector3> {
  static std::string Kind() { return "v3"; }
  static void Put(nlohmann::json& j, const Vector3& v) {
    j = nlohmann::json::object();
    save_detail::PutReal(j["x"], v.x);
    save_detail::PutReal(j["y"], v.y);
    save_detail::PutReal(j["z"], v.z);
  }
  static Vector3 Take(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("x") || !j.contains("y") || !j.contains("z")) save_detail::Malformed(Kind());
    return {static_cast<float>(save_detail::TakeReal(j["x"], "v3")),
            static_cast<float>(save_detail::TakeReal(j["y"], "v3")),
            static_cast<float>(save_detail::TakeReal(j["z"], "v3"))};
  }
};

// Arrays: "i32[]", "bool[]", "f32[]", "str[]" and so on.
template <typename T>
struct SaveCodec<std::vector<T>> {
  static std::string Kind() { return SaveCodec<T>::Kind() + "[]"; }
  static void Put(nlohmann::json& j, const std::vector<T>& v) {
    j = nlohmann::json::array();
    auto& arr = j.get_ref<nlohmann::json::array_t&>();
    arr.reserve(v.size());
    for (const auto& e : v) SaveCodec<T>::Put(arr.emplace_back(), static_cast<T>(e));
  }
  static std::vector<T> Take(const nlohmann::json& j) {
    if (!j.is_array()) save_detail::Malformed(Kind());
    std::vector<T> out;
    out.reserve(j.size());
    for (const auto& e : j) out.push_back(SaveCodec<T>::Take(e));
    return out;
  }
};

// Images are stored as their RGBA pixels in Base64.
template <>
struct SaveCodec<TextureData> {
  static std::string Kind() { return "img"; }
  static void Put(nlohmann::json& j, const TextureData& v);
  static TextureData Take(const nlohmann::json& j);
};

class SaveFile {
 public:
  SaveFile() = default;
  explicit SaveFile(std::string path) : path_(std::move(path)) {}

  // The one save of the game: "larkespire.save" in the data folder.
  static std::string DefaultPath();
  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& Path() const { return path_; }

  // Replaces the memory by the file (falling back to the last good copy when the file is damaged).
  // No usable file gives an empty save; a damaged one is logged. True when a save was read.
  bool Load();
  // Writes the whole save durably. False (logged) when the disk refuses.
  bool Write() const;
  // Builds the image here and hands it to the writer thread (see DurableFile::WriteLater). False
  // when the last write of this file failed and none has succeeded since.
  bool WriteLater() const;
  // Removes the file (and its backup copy) from disk; the memory is left alone.
  void DeleteFile() const;

  bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
  void DeleteKey(std::string_view key);
  void Clear() { values_.clear(); }
  size_t Count() const { return values_.size(); }
  // The kind name a key was written with, "" when missing.
  std::string KindOf(std::string_view key) const;
  // The stored value of a key as JSON text, whatever its kind; "" when missing.
  std::string ValueText(std::string_view key) const;

  // Scalars, arrays, 3-vectors and any type with a SaveCodec.
  template <typename T>
  void Set(std::string_view key, const T& value) {
    nlohmann::json j;
    SaveCodec<T>::Put(j, value);
    Put(key, SaveCodec<T>::Kind(), std::move(j));
  }
  // `fallback` when missing; SaveFileError when the key holds another kind or a malformed value.
  template <typename T>
  T Get(std::string_view key, const T& fallback) const {
    const Entry* e = Find(key, SaveCodec<T>::Kind());
    return e ? SaveCodec<T>::Take(e->value) : fallback;
  }

  void SetImage(std::string_view key, const TextureData& image) { Set(key, image); }
  // nullptr when missing.
  std::shared_ptr<TextureData> GetImage(std::string_view key) const {
    const Entry* e = Find(key, SaveCodec<TextureData>::Kind());
    return e ? std::make_shared<TextureData>(SaveCodec<TextureData>::Take(e->value)) : nullptr;
  }

  // Collections. A list and an array of the same elements are different kinds, as are a queue and
  // a stack. Missing keys give empty collections.
  template <typename T>
  void SetList(std::string_view key, const std::vector<T>& list) {
    PutSequence(key, "list<" + SaveCodec<T>::Kind() + ">", list.begin(), list.end());
  }
  template <typename T>
  std::vector<T> GetList(std::string_view key) const {
    std::vector<T> out;
    TakeSequence<T>(key, "list<" + SaveCodec<T>::Kind() + ">", [&](T&& v) { out.push_back(std::move(v)); });
    return out;
  }
  // Stored front to back.
  template <typename T>
  void SetQueue(std::string_view key, std::queue<T> queue) {
    std::vector<T> items;
    for (; !queue.empty(); queue.pop()) items.push_back(std::move(queue.front()));
    PutSequence(key, "queue<" + SaveCodec<T>::Kind() + ">", items.begin(), items.end());
  }
  template <typename T>
  std::queue<T> GetQueue(std::string_view key) const {
    std::queue<T> out;
    TakeSequence<T>(key, "queue<" + SaveCodec<T>::Kind() + ">", [&](T&& v) { out.push(std::move(v)); });
    return out;
  }
  // Stored bottom to top, so pushing back in order rebuilds the same stack.
  template <typename T>
  void SetStack(std::string_view key, std::stack<T> stack) {
    std::vector<T> items;
    for (; !stack.empty(); stack.pop()) items.push_back(std::move(stack.top()));
    PutSequence(key, "stack<" + SaveCodec<T>::Kind() + ">", items.rbegin(), items.rend());
  }
  template <typename T>
  std::stack<T> GetStack(std::string_view key) const {
    std::stack<T> out;
    TakeSequence<T>(key, "stack<" + SaveCodec<T>::Kind() + ">", [&](T&& v) { out.push(std::move(v)); });
    return out;
  }
  // Any set type (std::set, std::unordered_set).
  template <typename Set>
  void SetHashSet(std::string_view key, const Set& set) {
    using T = typename Set::value_type;
    PutSequence(key, "set<" + SaveCodec<T>::Kind() + ">", set.begin(), set.end());
  }
  template <typename Set>
  Set GetHashSet(std::string_view key) const {
    using T = typename Set::value_type;
    Set out;
    TakeSequence<T>(key, "set<" + SaveCodec<T>::Kind() + ">", [&](T&& v) { out.insert(std::move(v)); });
    return out;
  }
  // Any map type (std::map, std::unordered_map); stored as [key, value] pairs so keys of any kind
  // survive.
  template <typename Map>
  void SetDictionary(std::string_view key, const Map& map) {
    using K = typename Map::key_type;
    using V = typename Map::mapped_type;
    nlohmann::json j = nlohmann::json::array();
    for (const auto& [k, v] : map) {
      nlohmann::json pair = nlohmann::json::array();
      SaveCodec<K>::Put(pair.emplace_back(), k);
      SaveCodec<V>::Put(pair.emplace_back(), v);
      j.push_back(std::move(pair));
    }
    Put(key, DictKind<K, V>(), std::move(j));
  }
  template <typename Map>
  Map GetDictionary(std::string_view key) const {
    using K = typename Map::key_type;
    using V = typename Map::mapped_type;
    Map out;
    const std::string kind = DictKind<K, V>();
    const Entry* e = Find(key, kind);
    if (!e) return out;
    if (!e->value.is_array()) save_detail::Malformed(kind);
    for (const auto& pair : e->value) {
      if (!pair.is_array() || pair.size() != 2) save_detail::Malformed(kind);
      out.emplace(SaveCodec<K>::Take(pair[0]), SaveCodec<V>::Take(pair[1]));
    }
    return out;
  }

  // The whole save as one UTF-8 JSON text. Each record keeps its text until it changes, so this
  // costs about a copy of the image plus the records changed since the last call.
  std::string RawText() const;
  // Replaces the whole save by `image`. An image that is not a readable save leaves the memory
  // untouched and answers false with the reason in `error`.
  bool ReplaceRaw(std::string_view image, std::string* error = nullptr);
  // One value out of an image that is not the live save. SaveFileError when the image is
  // unreadable or the key holds another kind; `fallback` when the key is missing.
  template <typename T>
  static T ReadFromImage(std::string_view image, std::string_view key, const T& fallback) {
    SaveFile tmp;
    std::string error;
    if (!tmp.ReplaceRaw(image, &error)) throw SaveFileError(error);
    return tmp.Get<T>(key, fallback);
  }

  // Test hook: runs just before the file is written (on the writer thread for WriteLater), so a
  // test can throw there to stand for a process that dies before its save reached the disk.
  static void SetBeforeWriteHook(std::function<void()> hook);

 private:
  struct Entry {
    std::string kind;
    nlohmann::json value;
    // The record as the image holds it (`"key":{"t":kind,"v":value}`); empty until first needed
    // after a change, so an image joins the records that did not change instead of writing them
    // again.
    mutable std::string text;
  };
  using Values = std::map<std::string, Entry, std::less<>>;

  template <typename K, typename V>
  static std::string DictKind() {
    return "dict<" + SaveCodec<K>::Kind() + "," + SaveCodec<V>::Kind() + ">";
  }
  // nullptr when missing; throws when the key holds another kind.
  const Entry* Find(std::string_view key, const std::string& kind) const;
  void Put(std::string_view key, std::string kind, nlohmann::json&& value);
  template <typename It>
  void PutSequence(std::string_view key, std::string kind, It first, It last) {
    using T = std::decay_t<decltype(*first)>;
    nlohmann::json j = nlohmann::json::array();
    for (; first != last; ++first) SaveCodec<T>::Put(j.emplace_back(), *first);
    Put(key, std::move(kind), std::move(j));
  }
  template <typename T, typename Fn>
  void TakeSequence(std::string_view key, const std::string& kind, Fn&& add) const {
    const Entry* e = Find(key, kind);
    if (!e) return;
    if (!e->value.is_array()) save_detail::Malformed(kind);
    for (const auto& item : e->value) add(SaveCodec<T>::Take(item));
  }
  static bool Parse(std::string_view text, Values& out, std::string* error);

  std::string path_ = DefaultPath();
  Values values_;
};

}  // namespace engine
