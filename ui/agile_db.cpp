/*
 * Turns JSON text tables into shared records, indexes them by key and answers lookups and time
 * queries on them. Loading runs one way: a table is parsed into a list, its tweener times are
 * bounded, the list is indexed into a map, and finally the animation records are linked to the
 * tweeners that bear their name. That linking needs the five tweener maps built and the null
 * records dropped first. Damaged data is logged and left out instead of stopping the load. The
 * loaded database is one static object, and lookups before the load find no instance.
 */
#include "ui/agile_db.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "framework/game_debug.h"
#include "framework/text_asset_source.h"

namespace lk {

namespace {

constexpr const char* kTag = "Agile";

// True for an empty string too, since all_of holds over an empty range.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; });
}

// A tween's times are a fraction of a second to a few seconds; a time past this bound is damage,
// and played it would hold its window (and every tap it takes) for that long.
constexpr float kMaxTweenSeconds = 60;

// A time of the tweener that is negative or beyond the bound is logged with the table and the
// tweener's id and reads as its default, 0.
void BoundTime(const char* table, const TweenerData& t, const char* field, float& value) {
  // Both ends are allowed: 0 and 60 pass, while -0.1, 60.5, infinity and NaN go on to be logged
  // and zeroed.
  if (std::isfinite(value) && value >= 0 && value <= kMaxTweenSeconds) return;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%g", value);
  GameDebug::LogError(kTag, std::string("table ") + table + " tweener " + t.id + ": " + field + " " + shown +
                                " s is outside 0 to " + std::to_string(static_cast<int>(kMaxTweenSeconds)) +
                                " s; 0 is used");
  value = 0;
}

// Each time is judged by itself, so a bad delay leaves a good duration alone. Afterwards the delay
// plus duration of a tweener read from a table is at most 120 seconds.
void BoundTimes(const char* table, TweenerData& t) {
  BoundTime(table, t, "duration", t.duration);
  BoundTime(table, t, "dely", t.dely);
  BoundTime(table, t, "effect delay", t.effect.delay);
}

// Reads one table's records. A table that is missing or not JSON reads as empty; a record that
// does not fit its type is skipped; either way the error names the table and start-up goes on.
template <typename T>
std::vector<std::shared_ptr<T>> ReadTable(const char* table) {
  std::vector<std::shared_ptr<T>> out;
  auto asset = TextAssetSource::Find(table);
  if (!asset) {
    GameDebug::LogError(kTag, std::string("table ") + table + " is missing");
    return out;
  }
  // Declared outside the branch because `j` may refer to it until the end of the function. A table
  // that was already parsed is used in place, without parsing again.
  engine::RecordInput own;
  // With exceptions turned off, bad text gives a discarded value, which the check below catches.
  if (!asset->parsed) own = engine::RecordInput::parse(asset->text, nullptr, false);
  const engine::RecordInput& j = asset->parsed ? *asset->parsed : own;
  if (j.is_discarded() || !j.is_object()) {
    GameDebug::LogError(kTag, std::string("table ") + table + " is not valid JSON");
    return out;
  }
  auto values = j.find("values");
  // A missing or null "values" counts as an empty table and is not logged, unlike one of the wrong
  // kind.
  if (values == j.end() || values->is_null()) return out;
  if (!values->is_array()) {
    GameDebug::LogError(kTag, std::string("table ") + table + ": \"values\" is not a list");
    return out;
  }
  out.reserve(values->size());
  size_t index = 0;
  for (const auto& item : *values) {
    // A fresh record per item means that one left half filled by an error is dropped whole and
    // cannot leak values into the next.
    auto rec = std::make_shared<T>();
    try {
      engine::FromRecordJson(item, *rec);
      // Only tweener records carry these times; for the other record types this line compiles to
      // nothing.
      if constexpr (std::is_base_of_v<TweenerData, T>) BoundTimes(table, *rec);
      out.push_back(std::move(rec));
    } catch (const engine::RecordError& e) {
      GameDebug::LogError(kTag,
                          std::string("table ") + table + " record " + std::to_string(index) + " skipped: " + e.what());
    }
    // Counts skipped records as well, so the number in an error is the zero-based place in the
    // table: if record 1 fails, the one after it is still 2.
    ++index;
  }
  return out;
}

// Keyed by `key`; a blank or repeated key is logged and the first entry kept.
template <typename T, typename Key>
void BuildMap(const char* table, const std::vector<std::shared_ptr<T>>& list,
              std::unordered_map<std::string, std::shared_ptr<T>>& map, Key key) {
  map.clear();
  map.reserve(list.size());
  for (const auto& rec : list) {
    const std::string& k = key(*rec);
    if (k.empty()) {
      GameDebug::LogError(kTag, std::string("table ") + table + ": a record without key is ignored");
      continue;
    }
    // emplace leaves an existing entry untouched. The later duplicate stays in the list, but no
    // lookup by key reaches it.
    if (!map.emplace(k, rec).second)
      GameDebug::LogError(kTag, std::string("table ") + table + ": repeated key " + k + ", the first is kept");
  }
}

// Without a match the field keeps what it held, so a channel absent from its table stays null
// after loading.
template <typename T>
void Fill(const std::unordered_map<std::string, std::shared_ptr<T>>& map, const std::string& name,
          std::shared_ptr<T>& field) {
  auto it = map.find(name);
  if (it != map.end()) field = it->second;
}

}  // namespace

// The bound is on the square, so points closer than 0.00001 are equal: a gap of 0.000005 gives
// 2.5e-11 and passes, a gap of 0.00002 gives 4e-10 and does not.
bool AgileVecEquals(engine::Vector3 a, engine::Vector3 b) { return (a - b).SqrMagnitude() < 1e-10f; }

bool AgileColorEquals(engine::Color a, engine::Color b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

bool TweenerData_Pos::IsEmpty() const {
  // This also catches a duration that loading rejected and set to 0.
  if (duration == 0) return true;
  // Zero vectors mean no movement only for a relative move; with any other move type they are real
  // values, so the tweener counts as filled.
  return posType == MoveType::MoveToRelativePos && AgileVecEquals(from, engine::Vector3::zero()) &&
         AgileVecEquals(to, engine::Vector3::zero());
}

bool TweenerData_Scale::IsEmpty() const {
  if (duration == 0) return true;
  return scaleType == ScaleType::ScaleToRelativeValue && AgileVecEquals(from, engine::Vector3::zero()) &&
         AgileVecEquals(to, engine::Vector3::zero());
}

bool TweenerData_Rotation::IsEmpty() const {
  if (duration == 0) return true;
  return rotateType == RotateType::RotateToRelativeValue && AgileVecEquals(from, engine::Vector3::zero()) &&
         AgileVecEquals(to, engine::Vector3::zero());
}

// Only 0 to 0, the default pair, is empty; a constant 1 to 1 is not.
bool TweenerData_Alpha::IsEmpty() const { return duration == 0 || (from == 0 && to == 0); }

bool TweenerData_Color::IsEmpty() const {
  return duration == 0 ||
         (AgileColorEquals(from, engine::Color::white()) && AgileColorEquals(to, engine::Color::white()));
}

// Does nothing while no database is loaded.
void AnimationData::FillData() {
  if (AgileDB* db = AgileDB::Instance()) db->FillTweenerData(*this);
}

bool AnimationData::Valid() const {
  if (!usePos && !useScale && !useAlpha && !useRotation && !useColor) return false;
  if (!posData || !posData->IsEmpty()) return true;
  if (scaleData && !scaleData->IsEmpty()) return true;
  if (alphaData && !alphaData->IsEmpty()) return true;
  if (rotateData && !rotateData->IsEmpty()) return true;
  return colorData && !colorData->IsEmpty();
}

// A channel needs both its use flag and a linked tweener to be visited, so the time queries below
// give 0 when none qualifies.
template <typename F>
void AnimationData::ForEachUsedTweener(F&& f) const {
  if (useAlpha && alphaData) f(*alphaData);
  if (useColor && colorData) f(*colorData);
  if (usePos && posData) f(*posData);
  if (useRotation && rotateData) f(*rotateData);
  if (useScale && scaleData) f(*scaleData);
}

float AnimationData::GetMaxTime(bool skiploop) const {
  float best = 0;
  ForEachUsedTweener([&](const TweenerData& t) {
    // With `skiploop`, a loop of delay 0.5 and duration 2 counts 0.5 instead of 2.5; beside an
    // alpha channel of 0.2 + 0.4 the result is 0.6.
    float v = (skiploop && t.type == Style::Loop) ? t.dely : t.dely + t.duration;
    best = std::max(best, v);
  });
  return best;
}

// Leaves delays out, and counts a loop as one pass.
float AnimationData::GetMaxPlayTime() const {
  float best = 0;
  ForEachUsedTweener([&](const TweenerData& t) { best = std::max(best, t.duration); });
  return best;
}

float AnimationData::GetMaxDelyTime() const {
  float best = 0;
  ForEachUsedTweener([&](const TweenerData& t) { best = std::max(best, t.dely); });
  return best;
}

std::shared_ptr<AgileData> Agile::GetData(std::string_view dataName) const {
  for (const auto& d : datas)
    if (d && d->name == dataName) return d;
  return nullptr;
}

void AgileDB::Load() { AgileDBRuntime::Load(); }

AgileDB* AgileDB::Instance() {
  // Refreshed from the runtime instance on every call, so a pointer stored in m_instance by hand
  // does not outlast the next call.
  m_instance = AgileDBRuntime::Instance();
  return m_instance;
}

std::shared_ptr<Agile> AgileDB::GetAgile(std::string_view name) const {
  if (IsBlank(name)) return nullptr;
  auto it = m_agileMap.find(std::string(name));
  return it == m_agileMap.end() ? nullptr : it->second;
}

bool AgileDB::Contains(std::string_view agileName) const { return GetAgile(agileName) != nullptr; }

const UIWindowSchema* AgileDB::GetWindowSchema(std::string_view objectId) const {
  // The result points into m_windows, so it is good only while that vector is unchanged and the
  // database exists.
  for (const auto& w : m_windows)
    if (w.objectId == objectId) return &w;
  return nullptr;
}

std::shared_ptr<AgileComplex> AgileDB::GetComplex(std::string_view name) const {
  auto it = m_complexMap.find(std::string(name));
  return it == m_complexMap.end() ? nullptr : it->second;
}

void AgileDB::FillTweenerData() {
  // Dereferences without checks: neither list may hold a null. Repeated agiles are linked as well,
  // because this walks the list and not the map.
  for (const auto& agile : m_agiles)
    for (const auto& data : agile->datas) FillTweenerData(*data);
}

// All five tables are searched whatever the use flags say; the flags matter only when the channels
// are read.
void AgileDB::FillTweenerData(AnimationData& anim) const {
  Fill(m_posMap, anim.name, anim.posData);
  Fill(m_alphaMap, anim.name, anim.alphaData);
  Fill(m_scaleMap, anim.name, anim.scaleData);
  Fill(m_rotateMap, anim.name, anim.rotateData);
  Fill(m_colorMap, anim.name, anim.colorData);
}

const std::vector<std::string>& AgileDB::TableNames() {
  // Load spells these names out itself, so a table added to one place has to be added to the
  // other.
  static const std::vector<std::string> names = {"TweenerPos",   "TweenerScale", "TweenerRotate", "TweenerAlpha",
                                                 "TweenerColor", "WindowSchema", "Agile"};
  return names;
}

void AgileDBRuntime::Load() {
  // The instance exists from the next line on, so even a load that found no tables counts as done
  // and is not repeated.
  if (m_runtimeInstance) return;
  m_runtimeInstance = std::make_unique<AgileDBRuntime>();
  AgileDBRuntime& db = *m_runtimeInstance;
  auto byId = [](const TweenerData& t) -> const std::string& { return t.id; };

  db.m_tweenerPosList = ReadTable<TweenerData_Pos>("TweenerPos");
  BuildMap("TweenerPos", db.m_tweenerPosList, db.m_posMap, byId);
  db.m_tweenerScaleList = ReadTable<TweenerData_Scale>("TweenerScale");
  BuildMap("TweenerScale", db.m_tweenerScaleList, db.m_scaleMap, byId);
  db.m_tweenerRotateList = ReadTable<TweenerData_Rotation>("TweenerRotate");
  BuildMap("TweenerRotate", db.m_tweenerRotateList, db.m_rotateMap, byId);
  db.m_tweenerAlphaList = ReadTable<TweenerData_Alpha>("TweenerAlpha");
  BuildMap("TweenerAlpha", db.m_tweenerAlphaList, db.m_alphaMap, byId);
  db.m_tweenerColorList = ReadTable<TweenerData_Color>("TweenerColor");
  BuildMap("TweenerColor", db.m_tweenerColorList, db.m_colorMap, byId);

  // The schemas are kept by value, so each is moved out of its temporary shared record.
  for (auto& w : ReadTable<UIWindowSchema>("WindowSchema")) db.m_windows.push_back(std::move(*w));
  db.m_agiles = ReadTable<Agile>("Agile");
  // A null record in a list reads as nothing; dropping it here spares every player the check.
  for (auto& agile : db.m_agiles) {
    auto& d = agile->datas;
    size_t before = d.size();
    d.erase(std::remove(d.begin(), d.end(), nullptr), d.end());
    if (d.size() != before) GameDebug::LogError(kTag, "table Agile: empty records of " + agile->Name + " are ignored");
  }
  if (!db.m_agiles.empty())
    BuildMap("Agile", db.m_agiles, db.m_agileMap, [](const Agile& a) -> const std::string& { return a.Name; });

  // Complex animations are optional content: no table means none, not an error.
  if (TextAssetSource::Find("AgileComplex")) {
    db.m_complexList = ReadTable<AgileComplex>("AgileComplex");
    BuildMap("AgileComplex", db.m_complexList, db.m_complexMap,
             [](const AgileComplex& c) -> const std::string& { return c.name; });
  }

  // Must come after the five tweener maps are built and the null records erased, since it looks up
  // in the former and would dereference the latter.
  db.FillTweenerData();
  AgileDB::m_instance = &db;
  GameDebug::Log(kTag, "装载Runtime AgileDB数据完毕");
}

// Lets the next Load read the tables again. Raw pointers into the old database dangle after this,
// while records held through shared pointers live on.
void AgileDBRuntime::ResetForTests() {
  m_runtimeInstance.reset();
  AgileDB::m_instance = nullptr;
}

}  // namespace lk
