// The preference file and its backup copy, through the engine's preference store. Input: up to
// two parts, "prefs.json" and "prefs.json.bak"; an empty part is a missing file.
//
// After any input: the store holds the first copy that is a JSON object (the file, else its
// backup), every value it kept reads back as its own type, and a save and reload gives the same
// values.
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/prefs.h"
#include "fuzz/support.h"

namespace {
using lk::fuzz::Check;

bool IsObject(const std::string& text) {
  if (text.empty()) return false;
  auto j = nlohmann::json::parse(text, nullptr, false);
  return !j.is_discarded() && j.is_object();
}

// Every key of the chosen copy the store kept, with what each getter answers.
std::string Snapshot(const engine::Prefs& p, const nlohmann::json& doc) {
  std::string out;
  for (const auto& [key, v] : doc.items()) {
    if (!p.HasKey(key)) continue;
    const float f = p.GetFloat(key, -1.5f);
    out += key + '\x1f' + std::to_string(p.GetInt(key, -7)) + '\x1f' + (std::isnan(f) ? "nan" : std::to_string(f)) +
           '\x1f' + p.GetString(key, "\x01") + '\x1e';
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  const auto parts = lk::fuzz::SplitParts(data, size, 2);
  const std::string file = parts[0];
  const std::string bak = parts.size() > 1 ? parts[1] : std::string();
  lk::fuzz::ScratchDir dir;
  if (!file.empty()) dir.Put("prefs.json", file);
  if (!bak.empty()) dir.Put("prefs.json.bak", bak);

  engine::Prefs prefs(dir.File("prefs.json"));
  const std::string* chosen = IsObject(file) ? &file : IsObject(bak) ? &bak : nullptr;
  if (!chosen) {
    Check(prefs.size() == 0, "no readable copy, yet preferences were kept");
    return 0;
  }
  const auto doc = nlohmann::json::parse(*chosen);
  for (const auto& [key, v] : doc.items()) {
    if (!prefs.HasKey(key)) continue;
    if (v.is_string()) Check(prefs.GetString(key, "\x01") == v.get<std::string>(), "a text preference changed on load");
    if (v.is_number_integer())
      Check(prefs.GetInt(key, 0) == v.get<int64_t>(), "a whole-number preference changed on load");
  }
  Check(prefs.size() <= doc.size(), "more preferences than keys in the file");

  const std::string before = Snapshot(prefs, doc);
  prefs.SetInt("\x01touch", 1);  // makes the store dirty so Save writes
  prefs.DeleteKey("\x01touch");
  Check(prefs.Save(), "the preference file could not be written");
  engine::Prefs again(dir.File("prefs.json"));
  Check(again.size() == prefs.size(), "a save and reload changed the number of preferences");
  Check(Snapshot(again, doc) == before, "a save and reload changed a preference");
  return 0;
}
