// The save file, its backup copy and the preference file, through the store's loader as the game
// starts it (DB::Init on a data folder made from the input). Input: up to three parts, the save,
// "larkespire.save.bak" and "prefs.json"; an empty part is a missing file.
//
// After any input: the store answers every read with a value or its default; the save it chose is
// the first good copy (the file, else its backup) unless the preference store holds a readable
// backup image; and what it holds survives a save and a restart unchanged.
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/prefs.h"
#include "engine/save_file.h"
#include "framework/db.h"
#include "fuzz/support.h"

namespace {
using lk::fuzz::Check;

bool Readable(const std::string& text) {
  engine::SaveFile probe;
  return !text.empty() && probe.ReplaceRaw(text);
}

std::string Canonical(const std::string& text) {
  engine::SaveFile f;
  f.ReplaceRaw(text);
  return f.RawText();
}

void ReadEveryKey() {
  const auto doc = nlohmann::json::parse(lk::DB::File().RawText());
  for (const auto& [key, entry] : doc["values"].items()) {
    (void)lk::DB::GetInt(key);
    (void)lk::DB::GetLong(key);
    (void)lk::DB::GetFloat(key);
    (void)lk::DB::GetString(key);
    (void)lk::DB::GetVector3(key);
    (void)lk::DB::GetImage(key);
    (void)lk::DB::GetIntArray(key);
    (void)lk::DB::GetIntArray(key, 0, 4);
    (void)lk::DB::GetBoolArray(key);
    (void)lk::DB::GetFloatArray(key);
    (void)lk::DB::GetStringArray(key);
    (void)lk::DB::GetList<int32_t>(key);
    (void)lk::DB::GetList<std::string>(key);
    (void)lk::DB::GetDictionary<std::map<std::string, int32_t>>(key);
    (void)lk::DB::GetDictionary<std::map<int32_t, std::string>>(key);
    (void)lk::DB::GetHashSet<std::set<int32_t>>(key);
    (void)lk::DB::GetQueue<int64_t>(key);
    (void)lk::DB::GetStack<float>(key);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  const auto parts = lk::fuzz::SplitParts(data, size, 3);
  const std::string save = parts[0];
  const std::string bak = parts.size() > 1 ? parts[1] : std::string();
  const std::string prefs = parts.size() > 2 ? parts[2] : std::string();
  lk::fuzz::ScratchDir dir;
  if (!save.empty()) dir.Put("larkespire.save", save);
  if (!bak.empty()) dir.Put("larkespire.save.bak", bak);
  if (!prefs.empty()) dir.Put("prefs.json", prefs);
  engine::Prefs::UseFile(dir.File("prefs.json"));

  lk::DB::Init();

  // The backup rule: the preference image may win over the file; otherwise the first good copy.
  const std::string image = engine::Prefs::Get().GetString(std::string(lk::DB::kBackUpData), "");
  if (!Readable(image)) {
    const std::string loaded = lk::DB::File().RawText();
    if (Readable(save))
      Check(loaded == Canonical(save), "a readable save file was not chosen");
    else if (Readable(bak))
      Check(loaded == Canonical(bak), "the good backup copy was not chosen over a damaged file");
    else
      Check(lk::DB::File().Count() == 0, "no readable copy, yet the save is not empty");
  }

  ReadEveryKey();

  // What was read survives a save and a restart.
  lk::DB::Save();
  const std::string written = lk::DB::File().RawText();
  lk::DB::File().Clear();
  engine::Prefs::UseFile(dir.File("prefs.json"));
  lk::DB::Init();
  Check(lk::DB::File().RawText() == written, "the save did not come back as written");

  lk::DB::File().Clear();
  engine::Prefs::UseFile("");
  return 0;
}
