// The player's save: a static key-value store over the engine's save file. On top of the file it
// keeps a backup copy of the whole save in the preference store (and restores it at start-up when
// the file turns out older), a write lock for the time a cloud copy replaces the local one, change
// deltas of the tracked core resources for the cloud field merge, and raw access to whole images.
//
// Reads never fail: a missing key reads as the default. A number or text key holding another kind
// of value is damage (see StoredValue): kept aside under "<key>_Corrupt", logged, and read from the
// save backup, or as the default when the backup has none; other reads of a wrong kind give the
// default with a log line.
// Writes change memory only until Save().
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <stack>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math.h"
#include "engine/save_file.h"
#include "engine/sprite.h"

namespace lk {

class DB {
 public:
  DB() = delete;

  // Keys of the store itself.
  static constexpr std::string_view kBackUpTicks = "SaveBackUpTicks";
  static constexpr std::string_view kBackUpData = "SaveBackUpData";
  // The number of the save, one more at every DB::Save, in the save and beside its backup in the
  // preference store. It decides which of the two is newer: ticks follow the device's clock, which
  // the player may set back.
  static constexpr std::string_view kBackUpCount = "SaveBackUpCount";
  static constexpr std::string_view kChangeSuffix = "_Change";

  static inline bool m_lockWrite = false;
  static inline std::set<std::string, std::less<>> m_coreResourceKeys;

  // Opens the save and applies the backup rule. This is the start of the process for the store:
  // the lock and the tracked keys start afresh.
  static void Init();
  // Refreshes the backup copy in the preference store, then the save file: both images are built
  // here and written, in that order, by the writer thread, so the frame never waits for the disk.
  // Nothing while locked (true: there is nothing of this process to write). False when a write of
  // either file failed and none has succeeded since: the disk then still holds the last good files.
  static bool Save();
  // Waits until every save handed to the writer is on disk (pause, quit, a wipe). False when a
  // write failed.
  static bool Flush();
  // `done(true)` on the frame once the save file handed over by the last Save is on the disk,
  // `done(false)` when the disk refused it (see DurableFile::WhenWritten). What must not be told
  // before the save holds it (a paid order's confirmation) waits for this.
  static void WhenSaved(std::function<void(bool ok)> done);
  static void LockWrite() { m_lockWrite = true; }
  static void UnlockWrite() { m_lockWrite = false; }
  static bool GetLockState() { return m_lockWrite; }

  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static void SetInt(std::string_view key, int32_t value);
  static int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
  static void SetLong(std::string_view key, int64_t value);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool SetVector3(std::string_view key, engine::Vector3 vector);
  static engine::Vector3 GetVector3(std::string_view key);
  static void SetImage(std::string_view key, const engine::TextureData& img);
  static std::shared_ptr<engine::TextureData> GetImage(std::string_view key);

  // Arrays. Empty arrays are stored like any other; the setters answer false only while locked.
  static bool SetIntArray(std::string_view key, const std::vector<int32_t>& intArray);
  static std::vector<int32_t> GetIntArray(std::string_view key);
  // At least max(defaultSize, 1) elements: a stored array padded with zeros, or `defaultValue`s
  // when the key is missing.
  static std::vector<int32_t> GetIntArray(std::string_view key, int32_t defaultValue, int32_t defaultSize);
  static bool SetBoolArray(std::string_view key, const std::vector<bool>& boolArray);
  static std::vector<bool> GetBoolArray(std::string_view key);
  static bool SetFloatArray(std::string_view key, const std::vector<float>& floatArray);
  static std::vector<float> GetFloatArray(std::string_view key);
  static bool SetStringArray(std::string_view key, const std::vector<std::string>& stringArray);
  static std::vector<std::string> GetStringArray(std::string_view key);

  // Generic collections of any element kinds the save file can store.
  template <typename Map>
  static void SetDictionary(std::string_view key, const Map& value) {
    if (!m_lockWrite) File().SetDictionary(key, value);
  }
  template <typename Map>
  static Map GetDictionary(std::string_view key) {
    return Read<Map>(key, [&] { return File().GetDictionary<Map>(key); });
  }
  template <typename T>
  static void SetList(std::string_view key, const std::vector<T>& value) {
    if (!m_lockWrite) File().SetList(key, value);
  }
  template <typename T>
  static std::vector<T> GetList(std::string_view key) {
    return Read<std::vector<T>>(key, [&] { return File().GetList<T>(key); });
  }
  template <typename T>
  static void SetQueue(std::string_view key, const std::queue<T>& value) {
    if (!m_lockWrite) File().SetQueue(key, value);
  }
  template <typename T>
  static std::queue<T> GetQueue(std::string_view key) {
    return Read<std::queue<T>>(key, [&] { return File().GetQueue<T>(key); });
  }
  template <typename T>
  static void SetStack(std::string_view key, const std::stack<T>& value) {
    if (!m_lockWrite) File().SetStack(key, value);
  }
  template <typename T>
  static std::stack<T> GetStack(std::string_view key) {
    return Read<std::stack<T>>(key, [&] { return File().GetStack<T>(key); });
  }
  template <typename Set>
  static void SetHashSet(std::string_view key, const Set& value) {
    if (!m_lockWrite) File().SetHashSet(key, value);
  }
  template <typename Set>
  static Set GetHashSet(std::string_view key) {
    return Read<Set>(key, [&] { return File().GetHashSet<Set>(key); });
  }

  static bool HasKey(std::string_view key) { return File().HasKey(key); }
  // Not guarded by the lock.
  static void DeleteKey(std::string_view key) { File().DeleteKey(key); }
  // Wipes the save in memory and on disk; not guarded by the lock; the preference store is left
  // alone (callers that wipe the player clear it themselves).
  static void DeleteAll();

  static void InitCoreResourcesSyncField(const std::vector<std::string>& fields);
  static bool CheckSyncKey(std::string_view key);
  // Deletes the delta of a tracked key once the server has taken it; not guarded by the lock.
  static void ClearCoreResourceChange(std::string_view key);

  static std::string LoadStringData() { return File().RawText(); }
  static std::vector<uint8_t> LoadRawBytes();
  // Replaces the whole save by an image (a cloud copy). An unreadable image is logged and leaves
  // the live save untouched: the answer is then false. Not guarded by the lock.
  static bool AppendRaw(std::string_view data);
  static bool AppendRaw(const std::vector<uint8_t>& data);
  // One value out of an image that is not the live save; `defaultValue` when the image lacks the
  // key or cannot be read (logged).
  template <typename T>
  static T ReadFromRaw(std::string_view data, std::string_view key, const T& defaultValue) {
    try {
      return engine::SaveFile::ReadFromImage<T>(data, key, defaultValue);
    } catch (const engine::SaveFileError& e) {
      LogReadError(key, e.what());
      return defaultValue;
    }
  }
  template <typename T>
  static T ReadFromRaw(const std::vector<uint8_t>& data, std::string_view key, const T& defaultValue) {
    return ReadFromRaw<T>(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), key, defaultValue);
  }

  // The live save file (engine tests and the benchmark look at it directly).
  static engine::SaveFile& File();

 private:
  template <typename T, typename Fn>
  static T Read(std::string_view key, Fn&& fn, T fallback = T{}) {
    try {
      return fn();
    } catch (const engine::SaveFileError& e) {
      LogReadError(key, e.what());
      return fallback;
    }
  }
  static void LogReadError(std::string_view key, std::string_view what);
  static inline bool m_saveFailing = false;
  static std::string ChangeKey(std::string_view key);
};

}  // namespace lk
