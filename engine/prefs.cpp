/*
 * Keeps typed values in memory and writes them out as one JSON object. Setters go through Put,
 * which drops the entry's kept text and raises the dirty flag; Image rebuilds only the missing
 * texts, and a save lowers the flag. Get opens one process-wide store on demand, and stores
 * constructed directly are independent of it.
 */
#include "engine/prefs.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/durable_file.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace engine {
namespace {
std::unique_ptr<Prefs>& Global() {
  static std::unique_ptr<Prefs> p;
  return p;
}
}  // namespace

Prefs& Prefs::Get() {
  auto& p = Global();
  // The data dir is read only when the store is created, so SetDataDir has to come before the
  // first Get to decide the path.
  if (!p) p = std::make_unique<Prefs>(Paths::Join(Paths::DataDir(), "prefs.json"));
  return *p;
}

// Replaces the store without saving it: unsaved changes are lost, and references from an earlier
// Get no longer hold.
void Prefs::UseFile(std::string path) {
  if (path.empty()) {
    Global().reset();
    return;
  }
  Global() = std::make_unique<Prefs>(std::move(path));
}

bool Prefs::SaveIfOpen() {
  auto& p = Global();
  // A store that was never opened counts as saved and is not loaded just for this.
  return !p || p->Save();
}

Prefs::Prefs(std::string path) : path_(std::move(path)) { Load(); }

void Prefs::Load() {
  values_.clear();
  dirty_ = false;
  nlohmann::json doc;
  // The check keeps its parse in `doc`, so the accepted text is not parsed twice. Text such as
  // "[1]" parses but is refused, as it is not an object.
  auto text = DurableFile::ReadFirstGood(path_, [&](const std::string& t) {
    doc = nlohmann::json::parse(t, nullptr, false);
    return !doc.is_discarded() && doc.is_object();
  });
  if (!text) return;
  for (auto& [key, v] : doc.items()) {
    if (v.is_number_integer()) {
      const auto i = v.get<int64_t>();
      // 3000000000 fits int64_t but not a 32-bit int, so it is dropped rather than cut to a wrong
      // number.
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
        Log::Error("Prefs: value of " + key + " is out of range, dropped");
        continue;
      }
      values_.emplace(key, Slot{static_cast<int>(i), {}});
    } else if (v.is_number_float()) {
      // The number's form picks the type: 2 loads as an int and 2.0 as a float. Getters do not
      // convert, so GetFloat on the former answers its default.
      values_.emplace(key, Slot{static_cast<float>(v.get<double>()), {}});
    } else if (v.is_string()) {
      values_.emplace(key, Slot{v.get<std::string>(), {}});
    } else {
      Log::Error("Prefs: value of " + key + " is not a number or text, dropped");
    }
  }
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<int>(&it->second.value)) return *v;
  return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<float>(&it->second.value)) return *v;
  return defaultValue;
}

std::string Prefs::GetString(std::string_view key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<std::string>(&it->second.value)) return *v;
  return defaultValue;
}

void Prefs::Put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), Slot{std::move(value), {}});
  } else {
    it->second.value = std::move(value);
    // The kept text includes the value, so it would put the old one in the next image.
    it->second.text.clear();
  }
  dirty_ = true;
}

void Prefs::SetInt(std::string_view key, int value) { Put(key, value); }

void Prefs::SetFloat(std::string_view key, float value) {
  // JSON has no NaN or infinity: such a value could not be read back, keep the file loadable.
  if (!std::isfinite(value)) {
    Log::Error("Prefs: " + std::string(key) + " is not a finite number, stored as 0");
    value = 0.0f;
  }
  Put(key, value);
}

void Prefs::SetString(std::string_view key, std::string value) { Put(key, std::move(value)); }

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

std::string Prefs::Image() const {
  // The layout of a JSON dump with one tab of indent, built from each value's kept text.
  if (values_.empty()) return "{}";
  // Each entry adds 3 for ",\n\t", and 4 covers the braces and the last newline. One entry `"a":
  // 1` reserves 4 + 6 + 3 = 13 for 11 characters written.
  size_t size = 4;
  for (const auto& [key, slot] : values_) {
    if (slot.text.empty()) {
      std::string& t = slot.text;
      AppendJsonString(t, key);
      t += ": ";
      std::visit(
          [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // A float widens to double exactly, so casting back on load gives the same float. The
            // dump writes 2 as "2.0", which keeps its type.
            if constexpr (std::is_same_v<T, std::string>)
              AppendJsonString(t, x);
            else if constexpr (std::is_same_v<T, float>)
              t += nlohmann::json(static_cast<double>(x)).dump();
            else
              t += std::to_string(x);
          },
          slot.value);
    }
    size += slot.text.size() + 3;
  }
  std::string out;
  out.reserve(size);
  out += '{';
  bool first = true;
  for (const auto& [key, slot] : values_) {
    out += first ? "\n\t" : ",\n\t";
    first = false;
    out += slot.text;
  }
  out += "\n}";
  return out;
}

bool Prefs::Save() {
  if (!dirty_ && !DurableFile::WriteFailing(path_)) return true;
  DurableFile::WriteLater(path_, Image());
  // Lowered at the hand-over, before the write's outcome is known; a later failure shows through
  // WriteFailing, which makes the next Save write again.
  dirty_ = false;
  return !DurableFile::WriteFailing(path_);
}

bool Prefs::SaveNow() {
  if (!dirty_ && !DurableFile::WriteFailing(path_)) return true;
  // On failure dirty_ keeps its value, so unsaved changes stay marked for the next try.
  if (!DurableFile::Write(path_, Image())) return false;
  dirty_ = false;
  return true;
}

}  // namespace engine
