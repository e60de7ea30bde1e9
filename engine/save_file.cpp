/*
 * Keeps the save as a map of typed records and turns it into one JSON image and back. Set goes
 * through a SaveCodec into Put, which marks the record's cached text as stale; RawText rebuilds
 * stale records and joins them, and both write calls send that text to DurableFile. On the way in,
 * Load and ReplaceRaw share Parse, which checks the shape of the image and its records. Whether a
 * value fits its kind is checked only when it is read.
 */
#include "engine/save_file.h"

#include "engine/durable_file.h"
#include "engine/json_depth.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace engine {
namespace {
using json = nlohmann::json;

// Marks the image as a save of this package, so an unrelated JSON text is never taken for one.
constexpr std::string_view kFormat = "larkespire-save/1";

// One hook shared by all SaveFile objects, created empty on first use.
std::function<void()>& BeforeWriteHook() {
  static std::function<void()> hook;
  return hook;
}

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(const std::vector<uint8_t>& in) {
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    uint32_t n = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += kB64[(n >> 6) & 63];
    out += kB64[n & 63];
  }
  // One or two bytes are left over. The single byte 0x4D gives the six-bit values 19 and 16, so it
  // ends as "TQ==".
  if (i < in.size()) {
    uint32_t n = uint32_t(in[i]) << 16;
    if (i + 1 < in.size()) n |= uint32_t(in[i + 1]) << 8;
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += i + 1 < in.size() ? kB64[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool FromBase64(std::string_view in, std::vector<uint8_t>& out) {
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // Padding is required, so the length has to be a multiple of four. Empty text passes and yields
  // no bytes.
  if (in.size() % 4 != 0) return false;
  out.clear();
  out.reserve(in.size() / 4 * 3);
  for (size_t i = 0; i < in.size(); i += 4) {
    int a = val(in[i]), b = val(in[i + 1]);
    bool pad2 = in[i + 2] == '=', pad3 = in[i + 3] == '=';
    if (pad2 && !pad3) return false;
    // Padding may only end the text; a padded group with more behind it is refused.
    if ((pad2 || pad3) && i + 4 != in.size()) return false;
    int c = pad2 ? 0 : val(in[i + 2]), d = pad3 ? 0 : val(in[i + 3]);
    // Checked before the shifts, as -1 would otherwise turn into set bits. This also refuses '='
    // in the first two places, where val finds no digit for it.
    if (a < 0 || b < 0 || c < 0 || d < 0) return false;
    uint32_t n = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    out.push_back(uint8_t(n >> 16));
    if (!pad2) out.push_back(uint8_t(n >> 8));
    if (!pad3) out.push_back(uint8_t(n));
  }
  return true;
}

// Texts that are not valid UTF-8 cannot be part of a UTF-8 image; their bad bytes become U+FFFD
// rather than making the whole save unwritable.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }
}  // namespace

namespace save_detail {
void Malformed(std::string_view kind) { throw SaveFileError("save value does not hold a valid " + std::string(kind)); }
void PutReal(json& j, double v) {
  if (std::isnan(v))
    j = "NaN";
  else if (std::isinf(v))
    j = v > 0 ? "Infinity" : "-Infinity";
  else
    j = v;
}
double TakeReal(const json& j, std::string_view kind) {
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN") return std::nan("");
    if (s == "Infinity") return HUGE_VAL;
    if (s == "-Infinity") return -HUGE_VAL;
  }
  // Malformed throws and does not return, so other texts and JSON types end here without a return
  // value.
  Malformed(kind);
}
}  // namespace save_detail

void SaveCodec<TextureData>::Put(json& j, const TextureData& v) {
  j = json{{"name", v.name}, {"w", v.width}, {"h", v.height}, {"rgba", ToBase64(v.rgba)}};
}

TextureData SaveCodec<TextureData>::Take(const json& j) {
  TextureData t;
  // The keys are checked first because operator[] on a const JSON object must not be used with a
  // missing key.
  if (!j.is_object() || !j.contains("w") || !j.contains("h") || !j.contains("rgba") || !j["rgba"].is_string())
    save_detail::Malformed(Kind());
  t.width = SaveCodec<int32_t>::Take(j["w"]);
  t.height = SaveCodec<int32_t>::Take(j["h"]);
  if (j.contains("name") && j["name"].is_string()) t.name = j["name"].get<std::string>();
  // The pixels must match the size exactly: 2 x 3 needs 2 * 3 * 4 = 24 bytes. Negative sizes are
  // ruled out before the casts to size_t, which would make them huge.
  if (!FromBase64(j["rgba"].get_ref<const std::string&>(), t.rgba) || t.width < 0 || t.height < 0 ||
      t.rgba.size() != static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
    save_detail::Malformed(Kind());
  return t;
}

std::string SaveFile::DefaultPath() { return Paths::Join(Paths::DataDir(), "larkespire.save"); }

void SaveFile::SetBeforeWriteHook(std::function<void()> hook) { BeforeWriteHook() = std::move(hook); }

bool SaveFile::Parse(std::string_view text, Values& out, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // A save nests a few levels; a deeper image is damaged and would overflow the stack of the writer.
  if (JsonNestedDeeperThan(text))
    return fail("the save image is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  // Parsing with exceptions off gives a discarded value for bad JSON, which the next line turns
  // into a plain failure.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) return fail("the save image is not valid JSON");
  if (!doc.is_object() || doc.value("format", std::string()) != kFormat || !doc.contains("values") ||
      !doc["values"].is_object())
    return fail("the save image is not a save of this game");
  // Collected on the side, so a damaged record halfway through leaves `out` as it was.
  Values values;
  for (auto& [key, item] : doc["values"].items()) {
    if (!item.is_object() || !item.contains("t") || !item["t"].is_string() || !item.contains("v"))
      return fail("the save image holds a damaged value under \"" + key + "\"");
    values.emplace(key, Entry{item["t"].get<std::string>(), std::move(item["v"])});
  }
  out = std::move(values);
  return true;
}

bool SaveFile::Load() {
  // Cleared before reading, so a failed load leaves an empty save and not the previous values.
  values_.clear();
  std::string why;
  auto text = DurableFile::ReadFirstGood(path_, [&](const std::string& t) {
    Values probe;
    return Parse(t, probe, &why);
  });
  if (!text) {
    // `why` is set only when some text was read and refused; with no file to check it stays empty
    // and nothing is logged.
    if (!why.empty()) Log::Error("SaveFile: " + path_ + " is unreadable (" + why + "); starting an empty save");
    return false;
  }
  Parse(*text, values_, nullptr);
  return true;
}

bool SaveFile::Write() const {
  std::string text = RawText();
  // The image is finished by now, and a hook that throws leaves before DurableFile::Write is
  // reached.
  if (auto& hook = BeforeWriteHook()) hook();
  return DurableFile::Write(path_, text);
}

bool SaveFile::WriteLater() const {
  // The writer gets finished text rather than values_, so the save may be changed as soon as this
  // returns.
  DurableFile::WriteLater(path_, RawText(), BeforeWriteHook());
  return !DurableFile::WriteFailing(path_);
}

void SaveFile::DeleteFile() const { DurableFile::Remove(path_); }

void SaveFile::DeleteKey(std::string_view key) {
  // Looks the key up first because find takes a string_view through the map's transparent
  // comparison, so no string is built.
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::string SaveFile::KindOf(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second.kind;
}

std::string SaveFile::ValueText(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second.value.dump();
}

const SaveFile::Entry* SaveFile::Find(std::string_view key, const std::string& kind) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  // Kinds must match exactly: a vector stored with Set is "i32[]" and with SetList "list<i32>",
  // and reading one as the other throws. A missing key is no error and lets Get use its fallback.
  if (it->second.kind != kind)
    throw SaveFileError("save key \"" + std::string(key) + "\" holds a " + it->second.kind + ", read as " + kind);
  return &it->second;
}

void SaveFile::Put(std::string_view key, std::string kind, json&& value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), Entry{std::move(kind), std::move(value), {}});
  } else {
    if (it->second.kind != kind) it->second.kind = std::move(kind);
    it->second.value = std::move(value);
    // Without this RawText would go on writing the old value, since it rebuilds only records whose
    // text is empty.
    it->second.text.clear();
  }
}

// Although const, this fills the cached texts, so two threads must not call it on the same
// SaveFile at once.
std::string SaveFile::RawText() const {
  // Written by hand rather than through one big JSON tree, so a large text value is copied once.
  size_t size = 64;
  // First pass: rebuilds stale records and adds up the size, one extra per record for its comma. A
  // key gold with the i32 value 5 becomes "gold":{"t":"i32","v":5}.
  for (const auto& [k, e] : values_) {
    if (e.text.empty()) {
      std::string& t = e.text;
      AppendJsonString(t, k);
      t += ":{\"t\":";
      AppendJsonString(t, e.kind);
      t += ",\"v\":";
      if (e.value.is_string())
        AppendJsonString(t, e.value.get_ref<const std::string&>());
      else
        t += Dump(e.value);
      t += '}';
    }
    size += e.text.size() + 1;
  }
  std::string out;
  // Reserved in full, so the joining below does not have to reallocate as it grows.
  out.reserve(size);
  out += "{\"format\":\"";
  out += kFormat;
  out += "\",\"values\":{";
  bool first = true;
  for (const auto& [k, e] : values_) {
    if (!first) out += ',';
    first = false;
    out += e.text;
  }
  out += "}}";
  return out;
}

bool SaveFile::ReplaceRaw(std::string_view image, std::string* error) {
  Values parsed;
  if (!Parse(image, parsed, error)) return false;
  // Keys absent from the image are gone after this. Only the memory changes; the file keeps its
  // old contents until a write.
  values_ = std::move(parsed);
  return true;
}

}  // namespace engine
