#include "framework/db.h"
#include "framework/stored_value.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/prefs.h"
#include "framework/game_debug.h"

namespace lk {
namespace {
constexpr std::string_view kTag = "DB";

bool IsBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

// A decimal 64-bit number (ticks, the save's number) as the invariant culture writes and reads it
// (surrounding white space and a leading sign allowed). Blank counts as 0 silently; anything else
// that does not parse counts as 0 with an error line.
int64_t ParseNumber(std::string_view text, std::string_view what = "ticks") {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text.substr(b, 1))) ++b;
  while (e > b && IsBlank(text.substr(e - 1, 1))) --e;
  if (b == e) return 0;
  std::string_view t = text.substr(b, e - b);
  if (t.front() == '+') t.remove_prefix(1);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) {
    GameDebug::LogError(
        kTag, "Cannot read the save " + std::string(what) + " \"" + std::string(text) + "\" as a number: counted as 0");
    return 0;
  }
  return v;
}
}  // namespace

engine::SaveFile& DB::File() {
  static engine::SaveFile file;
  return file;
}

void DB::LogReadError(std::string_view key, std::string_view what) {
  GameDebug::LogError(kTag, "Cannot read \"" + std::string(key) + "\": " + std::string(what));
}

std::string DB::ChangeKey(std::string_view key) {
  std::string k;
  k.reserve(key.size() + kChangeSuffix.size());
  k += key;
  k += kChangeSuffix;
  return k;
}

void DB::Init() {
  m_lockWrite = false;
  m_saveFailing = false;
  m_coreResourceKeys.clear();
  auto& file = File();
  file.SetPath(engine::SaveFile::DefaultPath());
  file.Load();

  auto& prefs = engine::Prefs::Get();
  const std::string pc = prefs.GetString(kBackUpCount, ""), sc = GetString(kBackUpCount, "");
  if (!IsBlank(pc)) {
    // Only a backup of a later save wins over the file; a file without a number (lost, replaced,
    // or older than counting) counts 0.
    if (ParseNumber(sc, "number") >= ParseNumber(pc, "number")) return;
  } else {
    // A backup written before saves were counted: its ticks decide, unless the file is counted
    // and so newer than it.
    if (!IsBlank(sc)) return;
    const std::string p = prefs.GetString(kBackUpTicks, "");
    const std::string s = GetString(kBackUpTicks, "");
    if (IsBlank(p) || p == s) return;
    // Only a strictly later backup wins over the file.
    if (ParseNumber(s) >= ParseNumber(p)) return;
  }
  const std::string d = prefs.GetString(kBackUpData, "");
  if (IsBlank(d)) return;
  std::string why;
  if (!file.ReplaceRaw(d, &why)) {
    GameDebug::LogError(kTag,
                        "The backup copy in the preference store is unreadable (" + why + "); keeping the save file");
    return;
  }
  GameDebug::LogError(kTag,
                      "The save file was older than its backup: restored the backup copy from the preference store");
}

bool DB::Save() {
  if (m_lockWrite) return true;
  auto& file = File();
  auto& prefs = engine::Prefs::Get();
  const std::string ticks = std::to_string(engine::Clock::Get().UtcNow().Ticks());
  // The next number after both copies: a save restored from the backup, or a cloud image, may
  // carry a smaller one than the preference store.
  const int64_t last = std::max(ParseNumber(prefs.GetString(kBackUpCount, ""), "number"),
                                ParseNumber(GetString(kBackUpCount, ""), "number"));
  const std::string count = std::to_string(last < 0 ? 1 : last == INT64_MAX ? last : last + 1);
  // The backup carries the number and ticks of the save before this one, so once this save
  // reaches the disk the next start sees equal numbers and keeps the file. The writer keeps the
  // order: the preference store is on disk before the file is replaced.
  prefs.SetString(kBackUpTicks, ticks);
  prefs.SetString(kBackUpCount, count);
  prefs.SetString(kBackUpData, file.RawText());
  const bool prefsOk = prefs.SaveLater();
  file.Set<std::string>(kBackUpTicks, ticks);
  file.Set<std::string>(kBackUpCount, count);
  const bool fileOk = file.WriteLater();
  const bool ok = prefsOk && fileOk;
  if (!ok && !m_saveFailing) GameDebug::LogError(kTag, "The save did not reach the disk; the last good save is kept");
  m_saveFailing = !ok;
  return ok;
}

bool DB::Flush() {
  engine::DurableFile::FlushWrites();
  return !engine::DurableFile::WriteFailing(engine::Prefs::Get().path()) &&
         !engine::DurableFile::WriteFailing(File().Path());
}

void DB::WhenSaved(std::function<void(bool)> done) { engine::DurableFile::WhenWritten(File().Path(), std::move(done)); }

int32_t DB::GetInt(std::string_view key, int32_t defaultValue) {
  return Read<int32_t>(
      key, [&] { return StoredValue::Get<int32_t>(key, defaultValue); }, defaultValue);
}

void DB::SetInt(std::string_view key, int32_t value) {
  if (m_lockWrite) return;
  if (CheckSyncKey(key)) {
    const std::string k = ChangeKey(key);
    const uint32_t old = static_cast<uint32_t>(GetInt(key));
    const uint32_t d = static_cast<uint32_t>(GetInt(k));
    File().Set<int32_t>(k, static_cast<int32_t>(static_cast<uint32_t>(value) + d - old));
  }
  File().Set<int32_t>(key, value);
}

int64_t DB::GetLong(std::string_view key, int64_t defaultValue) {
  return Read<int64_t>(
      key, [&] { return StoredValue::Get<int64_t>(key, defaultValue); }, defaultValue);
}

void DB::SetLong(std::string_view key, int64_t value) {
  if (m_lockWrite) return;
  if (CheckSyncKey(key)) {
    const std::string k = ChangeKey(key);
    const uint64_t old = static_cast<uint64_t>(GetLong(key));
    const uint64_t d = static_cast<uint64_t>(GetLong(k));
    File().Set<int64_t>(k, static_cast<int64_t>(static_cast<uint64_t>(value) + d - old));
  }
  File().Set<int64_t>(key, value);
}

float DB::GetFloat(std::string_view key, float defaultValue) {
  return Read<float>(
      key, [&] { return StoredValue::Get<float>(key, defaultValue); }, defaultValue);
}

void DB::SetFloat(std::string_view key, float value) {
  if (m_lockWrite) return;
  if (CheckSyncKey(key)) {
    const std::string k = ChangeKey(key);
    File().Set<float>(k, GetFloat(k) + value - GetFloat(key));
  }
  File().Set<float>(key, value);
}

std::string DB::GetString(std::string_view key, std::string_view defaultValue) {
  return Read<std::string>(
      key,
      [&] {
        // Avoids building the default text when the key exists.
        if (!File().HasKey(key)) return std::string(defaultValue);
        return StoredValue::Get<std::string>(key, std::string(defaultValue));
      },
      std::string(defaultValue));
}

void DB::SetString(std::string_view key, std::string_view value) {
  if (m_lockWrite) return;
  File().Set<std::string>(key, std::string(value));
}

bool DB::SetVector3(std::string_view key, engine::Vector3 vector) {
  if (m_lockWrite) return false;
  File().Set(key, vector);
  return true;
}

engine::Vector3 DB::GetVector3(std::string_view key) {
  return Read<engine::Vector3>(key, [&] { return File().Get<engine::Vector3>(key, engine::Vector3::zero()); });
}

void DB::SetImage(std::string_view key, const engine::TextureData& img) {
  if (m_lockWrite) return;
  File().SetImage(key, img);
}

std::shared_ptr<engine::TextureData> DB::GetImage(std::string_view key) {
  return Read<std::shared_ptr<engine::TextureData>>(key, [&] { return File().GetImage(key); });
}

bool DB::SetIntArray(std::string_view key, const std::vector<int32_t>& intArray) {
  if (m_lockWrite) return false;
  if (CheckSyncKey(key)) {
    const std::vector<int32_t> old = GetIntArray(key);
    // The first write of a tracked array leaves no delta.
    if (!old.empty()) {
      const size_t n = std::max(old.size(), intArray.size());
      const std::string k = ChangeKey(key);
      std::vector<int32_t> delta = GetIntArray(k, 0, static_cast<int32_t>(n));
      for (size_t i = 0; i < n; ++i) {
        const bool inNew = i < intArray.size(), inOld = i < old.size();
        uint32_t di = static_cast<uint32_t>(delta[i]);
        if (inNew && inOld)
          di += static_cast<uint32_t>(intArray[i]) - static_cast<uint32_t>(old[i]);
        else if (inNew)
          di = static_cast<uint32_t>(intArray[i]);
        else
          di -= static_cast<uint32_t>(old[i]);
        delta[i] = static_cast<int32_t>(di);
      }
      File().Set(k, delta);
    }
  }
  File().Set(key, intArray);
  return true;
}

std::vector<int32_t> DB::GetIntArray(std::string_view key) {
  return Read<std::vector<int32_t>>(key, [&] { return File().Get<std::vector<int32_t>>(key, {}); });
}

std::vector<int32_t> DB::GetIntArray(std::string_view key, int32_t defaultValue, int32_t defaultSize) {
  const size_t size = defaultSize > 1 ? static_cast<size_t>(defaultSize) : 1;
  if (!HasKey(key)) return std::vector<int32_t>(size, defaultValue);
  std::vector<int32_t> a = GetIntArray(key);
  if (a.size() < size) a.resize(size, 0);
  return a;
}

bool DB::SetBoolArray(std::string_view key, const std::vector<bool>& boolArray) {
  if (m_lockWrite) return false;
  File().Set(key, boolArray);
  return true;
}

std::vector<bool> DB::GetBoolArray(std::string_view key) {
  return Read<std::vector<bool>>(key, [&] { return File().Get<std::vector<bool>>(key, {}); });
}

bool DB::SetFloatArray(std::string_view key, const std::vector<float>& floatArray) {
  if (m_lockWrite) return false;
  File().Set(key, floatArray);
  return true;
}

std::vector<float> DB::GetFloatArray(std::string_view key) {
  return Read<std::vector<float>>(key, [&] { return File().Get<std::vector<float>>(key, {}); });
}

bool DB::SetStringArray(std::string_view key, const std::vector<std::string>& stringArray) {
  if (m_lockWrite) return false;
  File().Set(key, stringArray);
  return true;
}

std::vector<std::string> DB::GetStringArray(std::string_view key) {
  return Read<std::vector<std::string>>(key, [&] { return File().Get<std::vector<std::string>>(key, {}); });
}

void DB::DeleteAll() {
  File().Clear();
  // Drops the images still waiting for the writer too: nothing of the wiped save comes back.
  File().DeleteFile();
}

void DB::InitCoreResourcesSyncField(const std::vector<std::string>& fields) {
  for (const auto& f : fields) m_coreResourceKeys.insert(f);
}

bool DB::CheckSyncKey(std::string_view key) {
  if (m_coreResourceKeys.empty()) return false;
  return m_coreResourceKeys.find(key) != m_coreResourceKeys.end();
}

void DB::ClearCoreResourceChange(std::string_view key) {
  if (CheckSyncKey(key)) DeleteKey(ChangeKey(key));
}

std::vector<uint8_t> DB::LoadRawBytes() {
  const std::string text = File().RawText();
  return std::vector<uint8_t>(text.begin(), text.end());
}

bool DB::AppendRaw(std::string_view data) {
  std::string why;
  if (!File().ReplaceRaw(data, &why)) {
    GameDebug::LogError(kTag, "AppendRaw refused an unreadable save image (" + why + "); the save is unchanged");
    return false;
  }
  return true;
}

bool DB::AppendRaw(const std::vector<uint8_t>& data) {
  return AppendRaw(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

}  // namespace lk
