// Every shipped record and every shipped bundle damaged in turn: the game binary starts headless on
// the damaged content, once with a save that already holds a played board and once as a fresh
// install (a French player's where the damage may stop the game), logs in and taps the map's
// Play. It must not abort, must name what is damaged in an error line when it reads it, must leave
// the saved board exactly as it was, and must either open the board or show the loading error
// dialog, whose text is a player's text in the player's language: a map whose Play does nothing is
// a dead end. A damaged bundle is also played against a content server that accepts and never
// answers: the fetch of its good copy is given up after the stall limit, as a refused one, and the
// start still ends on the map or the dialog.
//
// One gtest case per record or bundle runs all of its damages on both saves, so ctest spreads the
// cases over its jobs; the played save they start from is played once per build of the game and
// shared by every case (tests/app/damaged_records/ in the build folder).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle.h"
#include "engine/md5.h"
#include "tests/common/game_run.h"
#include "tests/common/hung_server.h"

namespace fs = std::filesystem;

namespace {

enum class Damage { Truncated, EmptyObject, WrongType, BrokenIndex, Null, NestedTooDeep };

const char* Name(Damage d) {
  switch (d) {
    case Damage::Truncated:
      return "truncated";
    case Damage::EmptyObject:
      return "{}";
    case Damage::WrongType:
      return "wrong type";
    case Damage::BrokenIndex:
      return "broken index";
    case Damage::Null:
      return "null";
    case Damage::NestedTooDeep:
      return "nested too deep";
  }
  return "";
}

// A record (`path` below content/ of the sources, or builtin/BundleStructure.json, which the build
// writes) or a bundle (`path` is its name, "ui/ui_login"; "Android" is the manifest bundle).
struct Target {
  std::string path;
  bool bundle = false;
};

std::string Stem(const Target& t) { return t.bundle ? t.path : fs::path(t.path).stem().string(); }

// What an error line or the dialog may name: a record by its name; a bundle by its name or the
// name of one of its assets (a window template that does not build, a missing atlas).
std::vector<std::string> Names(const Target& t) {
  if (!t.bundle) return {Stem(t)};
  if (t.path == "Android") return {"Manifest", "Android"};
  std::vector<std::string> names{t.path};
  auto packed = engine::AssetBundle::LoadFromFile((fs::path(LK_BUILD_DIR) / "content" / (t.path + ".bundle")).string());
  if (packed)
    for (const std::string& asset : packed->GetAllAssetNames())
      if (auto name = packed->DisplayName(asset); name && name->size() >= 4) names.push_back(*name);
  return names;
}

bool Listed(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// What these runs never read, so its damage goes unseen: the level table of the other A/B group,
// the demo record of the editor tooling and the side boards' layouts (read when a side board is
// entered); the intro scene (the runs skip the intro), the pre-game tips (shown only when the
// bundles cannot be had), the support addresses (read when the support window opens) and the
// font table (read when a template names a font, which none of the shipped ones does); the rooms
// after the first, the voices and story dialogs of other languages and later rooms, and the
// windows of features this player does not reach; the country table and the ping sites, which
// choose a content server, since every run is given its own.
bool NotReadByThisPlayer(const Target& t) {
  static const std::vector<std::string> kUnread = {"MergeLevel_1",
                                                   "DemoRecord",
                                                   "JewelMinerAreaData",
                                                   "MasterBuilderAreaData",
                                                   "DancePartyAreaData",
                                                   "Intro",
                                                   "UIPreGameTips",
                                                   "SupportSetting",
                                                   "FontAssets",
                                                   "CountrySettingData",
                                                   "PingSites",
                                                   "audio/aidialogde",
                                                   "audio/aidialogpt",
                                                   "dialogroom/room2",
                                                   "dialogroom/room3",
                                                   "room/room2",
                                                   "room/room2_initial",
                                                   "room/room3",
                                                   "room/room3_initial",
                                                   "ui/ui_balloon",
                                                   "ui/ui_dancingparty",
                                                   "ui/ui_demo",
                                                   "ui/ui_discount",
                                                   "ui/ui_energybooster",
                                                   "ui/ui_hatlottery",
                                                   "ui/ui_hudlanguages",
                                                   "ui/ui_infinitereward",
                                                   "ui/ui_jewelminer",
                                                   "ui/ui_linechangenotice",
                                                   "ui/ui_masterbuilder",
                                                   "ui/ui_notification",
                                                   "ui/ui_piggybank",
                                                   "ui/ui_ranking",
                                                   "ui/ui_spcontainer",
                                                   "ui/ui_taskdailyreward",
                                                   "ui/ui_timemerge",
                                                   "ui/ui_upgradegift",
                                                   "ui/ui_widgets"};
  return Listed(kUnread, Stem(t));
}

// What the game cannot run without: its damage may end in the loading error dialog instead of the
// board. The bundle catalogue (no bundle can be found), the manifest on a fresh install (no
// bundle's version is known), the records bundle, the room catalogue, the first room, the starting
// board of a new player, the item tables and the board's windows (the board cannot open), the
// shared windows, the login window with its play button, the HUD with its start button and the
// tutorial overlay.
bool MayStopTheGame(const Target& t, bool fresh) {
  static const std::vector<std::string> kVital = {
      "BundleStructure", "datas/gamedatas", "RoomSetting", "room/room1", "room/room1_initial", "MergeData",
      "ui/ui_game",      "ui/ui_common",    "ui/ui_login", "ui/ui_hud",  "ui/ui_ftue"};
  return Listed(kVital, Stem(t)) || (fresh && (Stem(t) == "MergeAreaData" || Stem(t) == "Android"));
}

// The French tables and voices are read by a French player: their targets start as one (the
// played save keeps its English).
std::string LocaleOf(const Target& t) {
  const std::string s = Stem(t);
  return s == "Local_French" || s == "language/lang_fr" || s == "audio/aidialogfr" ? "fr_FR.UTF-8" : "C";
}

bool FrenchTables(const Target& t) { return Stem(t) == "Local_French" || Stem(t) == "language/lang_fr"; }

// The language of one run: a fresh install takes the device's, and what may stop the game starts
// a fresh install as a French player, so the error dialog is seen in French as well as in the
// played save's English.
std::string LocaleOf(const Target& t, bool fresh) {
  return fresh && MayStopTheGame(t, fresh) ? "fr_FR.UTF-8" : LocaleOf(t);
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes `bytes` as the file `p` of a case's content, which until then may be a link into the
// built content.
void Replace(const fs::path& p, const std::string& bytes) {
  std::error_code ec;
  fs::remove(p, ec);
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The record's text with its first field given a value of another kind (a string where the record
// has anything else, a number where it has a string); a record that is not an object becomes one.
std::string WithWrongType(const std::string& text) {
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || j.empty()) return "[1]";
  auto& first = j.begin().value();
  first = first.is_string() ? nlohmann::ordered_json(7) : nlohmann::ordered_json("x");
  return j.dump();
}

// The record's text with its first field a list nested far past what any reader takes.
std::string WithDeepNesting(const std::string& text) {
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  if (j.is_discarded() || !j.is_object() || j.empty()) return deep;
  const std::string key = j.begin().key();
  j.erase(j.begin());
  std::string rest = j.dump();
  return "{" + nlohmann::json(key).dump() + ":" + deep + (rest == "{}" ? "}" : "," + rest.substr(1));
}

std::string DamagedRecord(const std::string& text, Damage d) {
  switch (d) {
    case Damage::Truncated:
      return text.substr(0, text.size() / 2);
    case Damage::EmptyObject:
      return "{}";
    case Damage::WrongType:
      return WithWrongType(text);
    case Damage::Null:
      return "null";
    case Damage::NestedTooDeep:
      return WithDeepNesting(text);
    case Damage::BrokenIndex:
      break;
  }
  return text;
}

// Each asset of the bundle under another kind: texts as images, images and sounds as texts,
// templates as plain texts, atlases and their sprites as opaque data.
std::string WithWrongKinds(const std::string& bundleName, const std::string& bytes) {
  auto packed = engine::AssetBundle::LoadFromMemory(bytes);
  if (!packed) return bytes;
  engine::BundleWriter w(bundleName);
  for (const std::string& asset : packed->GetAllAssetNames()) {
    const auto raw = packed->LoadBytes(asset);
    using K = engine::AssetKind;
    K kind = K::Bytes;
    switch (packed->KindOf(asset).value_or(K::Bytes)) {
      case K::Text:
      case K::Bytes:
        kind = K::Texture;
        break;
      case K::Texture:
      case K::Audio:
      case K::Prefab:
      case K::Manifest:
        kind = K::Text;
        break;
      case K::Atlas:
      case K::AtlasSprite:
        kind = K::Bytes;
        break;
    }
    w.Add(asset, packed->DisplayName(asset).value_or(engine::ShortAssetName(asset)), kind,
          raw ? std::string(reinterpret_cast<const char*>(raw->data()), raw->size()) : std::string());
  }
  return w.Build();
}

// The bundle with every index entry claiming half of its asset's bytes: the file still opens, and
// each asset reads cut short.
std::string WithBrokenIndex(std::string bytes) {
  size_t at = 8 + 4;  // magic, version
  auto u32 = [&](size_t pos) {
    uint32_t v = 0;
    if (pos + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + pos, 4);
    return v;
  };
  at += 4 + u32(at);  // the bundle's name
  const uint32_t count = u32(at);
  at += 4;
  for (uint32_t i = 0; i < count && at < bytes.size(); ++i) {
    at += 4 + u32(at);  // path
    at += 4 + u32(at);  // name
    at += 1 + 8;        // kind, offset
    if (at + 8 > bytes.size()) break;
    uint64_t size = 0;
    std::memcpy(&size, bytes.data() + at, 8);
    size /= 2;
    std::memcpy(bytes.data() + at, &size, 8);
    at += 8;
  }
  return bytes;
}

std::string DamagedBundle(const std::string& name, const std::string& bytes, Damage d) {
  switch (d) {
    case Damage::Truncated:
      return bytes.substr(0, bytes.size() / 2);
    case Damage::EmptyObject:
      return "{}";
    case Damage::WrongType:
      return WithWrongKinds(name, bytes);
    case Damage::BrokenIndex:
      return WithBrokenIndex(bytes);
    case Damage::Null:
    case Damage::NestedTooDeep:
      break;
  }
  return bytes;
}

std::vector<Target> Targets() {
  std::vector<Target> targets;
  const fs::path src = fs::path(LK_SOURCE_DIR) / "content";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(src / "datas" / "gamedatas", ec))
    if (e.path().extension() == ".json") targets.push_back({"datas/gamedatas/" + e.path().filename().string()});
  for (const auto& e : fs::recursive_directory_iterator(src / "builtin", ec))
    if (e.is_regular_file() && e.path().extension() == ".json")
      targets.push_back({fs::relative(e.path(), src).generic_string()});
  targets.push_back({"builtin/BundleStructure.json"});
  const fs::path built = fs::path(LK_BUILD_DIR) / "content";
  for (const auto& e : fs::recursive_directory_iterator(built, ec))
    if (e.is_regular_file() && e.path().extension() == ".bundle") {
      const std::string rel = fs::relative(e.path(), built).generic_string();
      targets.push_back({rel.substr(0, rel.size() - std::string(".bundle").size()), true});
    }
  targets.push_back({"Android", true});
  std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.path < b.path; });
  return targets;
}

// A record read as null or nested too deep is the records loader's unit tests' to check; here
// only the project record and the room catalogue, read by readers of their own, take those runs.
std::vector<Damage> DamagesOf(const Target& t) {
  if (t.bundle) return {Damage::Truncated, Damage::EmptyObject, Damage::WrongType, Damage::BrokenIndex};
  if (Stem(t) == "CurrentProject" || Stem(t) == "RoomSetting")
    return {Damage::Truncated, Damage::EmptyObject, Damage::WrongType, Damage::Null, Damage::NestedTooDeep};
  return {Damage::Truncated, Damage::EmptyObject, Damage::WrongType};
}

// Runs the game on `content` with the data folder `data`, writing its log to `log`; false when the
// process did not end normally.
bool Play(const fs::path& content, const fs::path& data, const fs::path& dir, const std::string& gestures, int frames,
          const fs::path& log, const std::string& locale = "C", const std::string& options = "") {
  const fs::path script = dir / "gestures.txt";
  std::ofstream(script) << gestures;
  // Every run starts on the same calendar, the played save's included.
  const std::string cmd = "LC_ALL=" + locale + " " +
                          testsupport::GameCommand(fs::path(LK_BUILD_DIR) / "app" / "larkespire", content, data, frames,
                                                   "--skip-intro --skip-tutorial " + options) +
                          " --gestures " + script.string() + " > " + log.string() + " 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Log in, close the sign-in calendar the map opens on arrival, tap the HUD's start button (the
// map's Play). The login window may come up late: a bundle that does not read is first asked of
// the servers.
const std::string kToTheBoard = "tap 2.0 540 620\nback 5.5\ntap 8.0 540 345\n";
// A project record that does not read leaves the rules of no particular build, whose map rests
// Play at the left of the build button instead of in the middle.
const std::string kToTheBoardOnDefaultRules = "tap 2.0 540 620\nback 5.5\ntap 8.0 270 391\n";

// The starter pack and the energy booster read as their defaults open from the first level, so
// their offer window follows the calendar on arrival and covers Play: the back key closes it.
const std::string kToTheBoardPastAnOffer = "tap 2.0 540 620\nback 5.5\nback 7.0\ntap 8.0 540 345\n";

const std::string& ToTheBoard(const Target& t) {
  if (Stem(t) == "CurrentProject") return kToTheBoardOnDefaultRules;
  if (Stem(t) == "StartGiftSettingData" || Stem(t) == "EnergyBoosterSettingData") return kToTheBoardPastAnOffer;
  return kToTheBoard;
}
constexpr int kFrames = 660;

std::string SavedBoard(const fs::path& data) {
  const auto save = nlohmann::json::parse(Read(data / "larkespire.save"), nullptr, false);
  if (save.is_discarded() || !save.contains("values") || !save["values"].contains("UserMergeData")) return "";
  return save["values"]["UserMergeData"].dump();
}

// The stamp of the game binary, its content and the calendar the runs start on: a played save
// made by another build or on another day is played again.
std::string BuildStamp() {
  std::ostringstream s;
  s << testsupport::DefaultStartTime() << '\n';
  for (const fs::path& p :
       {fs::path(LK_BUILD_DIR) / "app" / "larkespire", fs::path(LK_BUILD_DIR) / "content" / ".stamp"}) {
    std::error_code ec;
    s << p.filename().string() << ' ' << fs::file_size(p, ec) << ' '
      << fs::last_write_time(p, ec).time_since_epoch().count() << '\n';
  }
  return s.str();
}

// The data folder of one good game on the shipped content that moved an item on its board; made
// once per build under a lock, so cases running at once wait for the first to make it. Empty when
// it could not be made.
fs::path PlayedSave(std::string& why) {
  const fs::path root = fs::path(LK_BUILD_DIR) / "tests" / "app" / "damaged_records";
  fs::create_directories(root);
  const int lock = ::open((root / "lock").c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    why = "cannot lock " + (root / "lock").string();
    if (lock >= 0) ::close(lock);
    return {};
  }
  const fs::path played = root / "played";
  const std::string stamp = BuildStamp();
  if (Read(root / "stamp") != stamp || SavedBoard(played).empty()) {
    fs::remove_all(played);
    fs::remove(root / "stamp");
    fs::create_directories(played);
    // An item dragged to the empty cell beside it, so the board is no longer the starting one.
    const std::string gestures = kToTheBoard + "drag 10.0 400 1221 260 1221 0.5 10\n";
    const fs::path work = root / "work";
    fs::create_directories(work);
    if (!Play(fs::path(LK_BUILD_DIR) / "content", played, work, gestures, kFrames + 120, work / "played.log") ||
        SavedBoard(played).empty()) {
      why = "the good game saved no board:\n" + Read(work / "played.log").substr(0, 4000);
      fs::remove_all(played);
    } else {
      std::ofstream(root / "stamp") << stamp;
    }
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return SavedBoard(played).empty() ? fs::path() : played;
}

// Lines of `log` that start with `prefix` and contain `part`.
bool HasLine(const std::string& log, std::string_view prefix, std::string_view part) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos) return true;
  return false;
}

// The error dialog's line names `part`.
bool DialogNames(const std::string& log, std::string_view part) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("[error]", 0) == 0 && line.find("error dialog:") != std::string::npos &&
        line.find(part) != std::string::npos)
      return true;
  return false;
}

// What the dialog showed the player, as the end of its line in the log says (a report of several
// lines ends on a later one); "" when nothing says it.
std::string DialogSays(const std::string& log) {
  constexpr std::string_view kSays = "; the player reads: ";
  const size_t at = log.find(kSays);
  if (at == std::string::npos) return "";
  const size_t from = at + kSays.size();
  return log.substr(from, log.find('\n', from) - from);
}

// Whether `said` is one of the dialog's texts of the table `table` (below content/language): one
// sentence of what is damaged, one of what to do; never a developer's name or a Chinese text.
bool IsPlayerText(const std::string& said, const std::string& table) {
  const auto j = nlohmann::json::parse(Read(fs::path(LK_SOURCE_DIR) / "content" / "language" / table), nullptr, false);
  std::vector<std::string> texts;
  for (const auto& item : j.value("LocalizationItems", nlohmann::json::array()))
    if (item.value("Key", "").rfind("UILoadError_", 0) == 0) texts.push_back(item.value("Value", ""));
  for (const std::string& what : texts)
    for (const std::string& todo : texts)
      if (said == what + " " + todo) return true;
  return false;
}

// The built content as links, so a case writes only the files it damages.
void LinkContent(const fs::path& from, const fs::path& to) {
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    const fs::path rel = fs::relative(e.path(), from);
    if (e.is_directory())
      fs::create_directories(to / rel);
    else
      fs::create_symlink(e.path(), to / rel);
  }
}

// Gives the bundle file `bundle` of `content` the bytes `built`, with the manifest's hash and the
// catalogue's size to match, as a broken content pipeline would ship it.
::testing::AssertionResult Ship(const fs::path& content, const std::string& bundle, const std::string& built) {
  if (bundle == "Android") {
    Replace(content / bundle, built);
    return ::testing::AssertionSuccess();
  }
  Replace(content / (bundle + ".bundle"), built);
  auto manifestBundle = engine::AssetBundle::LoadFromFile((content / "Android").string());
  auto manifest = manifestBundle ? manifestBundle->LoadManifest() : std::nullopt;
  if (!manifest) return ::testing::AssertionFailure() << "no manifest";
  manifest->Set(bundle, engine::Md5::ToHex(engine::Md5::Of(built)), manifest->GetDirectDependencies(bundle));
  engine::BundleWriter m("Android");
  m.Add("assetbundlemanifest", "AssetBundleManifest", engine::AssetKind::Manifest, manifest->ToJson());
  Replace(content / "Android", m.Build());

  auto catalogue = nlohmann::ordered_json::parse(Read(content / "BundleStructure.json"), nullptr, false);
  if (catalogue.is_discarded()) return ::testing::AssertionFailure() << "no catalogue";
  for (auto& list : catalogue)
    if (list.is_array())
      for (auto& b : list)
        if (b.is_object() && b.value("name", "") == bundle) b["fileSize"] = built.size();
  const std::string text = catalogue.dump(1, '\t');
  Replace(content / "BundleStructure.json", text);
  Replace(content / "builtin" / "BundleStructure.json", text);
  return ::testing::AssertionSuccess();
}

// The packed bundle `bundle` of `content` with the asset `path` holding `bytes` (the content build
// itself refuses text that is not JSON).
::testing::AssertionResult Repack(const fs::path& content, const std::string& bundle, const std::string& path,
                                  const std::string& bytes) {
  const fs::path file = content / (bundle + ".bundle");
  auto packed = engine::AssetBundle::LoadFromFile(file.string());
  if (!packed) return ::testing::AssertionFailure() << "cannot open " << file;
  engine::BundleWriter w(bundle);
  bool found = false;
  for (const std::string& asset : packed->GetAllAssetNames()) {
    const auto kind = packed->KindOf(asset);
    const auto raw = packed->LoadBytes(asset);
    if (!kind || !raw) return ::testing::AssertionFailure() << "cannot read " << asset;
    std::string data(reinterpret_cast<const char*>(raw->data()), raw->size());
    if (asset == path) {
      data = bytes;
      found = true;
    }
    w.Add(asset, packed->DisplayName(asset).value_or(engine::ShortAssetName(asset)), *kind, std::move(data));
  }
  if (!found) return ::testing::AssertionFailure() << path << " is not in " << bundle;
  return Ship(content, bundle, w.Build());
}

// Makes `content` the built content with `target` damaged by `d`.
::testing::AssertionResult DamageContent(const fs::path& content, const Target& target, Damage d) {
  const fs::path built = fs::path(LK_BUILD_DIR) / "content";
  LinkContent(built, content);
  if (target.bundle) {
    const fs::path file = built / (target.path == "Android" ? target.path : target.path + ".bundle");
    const std::string bytes = DamagedBundle(target.path, Read(file), d);
    if (bytes.empty()) return ::testing::AssertionFailure() << "no bytes for " << target.path;
    return Ship(content, target.path, bytes);
  }
  const fs::path record(target.path);
  const bool builtin = record.begin()->string() == "builtin";
  const std::string damaged = DamagedRecord(Read((builtin ? built : fs::path(LK_SOURCE_DIR) / "content") / record), d);
  if (builtin) {
    Replace(content / record, damaged);
    return ::testing::AssertionSuccess();
  }
  const std::string bundle = record.parent_path().generic_string();
  return Repack(content, bundle, bundle + "/" + engine::ToLowerAscii(record.filename().string()), damaged);
}

class DamagedContent : public ::testing::TestWithParam<Target> {};

TEST_P(DamagedContent, NeverStallsOrAbortsNamesTheDamageAndKeepsTheSavedBoard) {
  if (!fs::exists(fs::path(LK_BUILD_DIR) / "app" / "larkespire")) GTEST_SKIP() << "the game binary is not built";
  std::string why;
  const fs::path played = PlayedSave(why);
  ASSERT_FALSE(played.empty()) << why;
  const std::string board = SavedBoard(played);

  const Target& t = GetParam();
  const std::vector<std::string> names = Names(t);
  const fs::path root = fs::temp_directory_path() / ("lk_damaged_" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (Damage d : DamagesOf(t)) {
    for (bool fresh : {false, true}) {
      const std::string what = t.path + " " + Name(d) + (fresh ? " on a fresh install" : " on a played save");
      SCOPED_TRACE(what);
      const fs::path dir = root / "case";
      fs::remove_all(dir);
      fs::create_directories(dir);
      ASSERT_TRUE(DamageContent(dir / "content", t, d));
      if (fresh)
        fs::create_directories(dir / "data");
      else
        fs::copy(played, dir / "data", fs::copy_options::recursive);

      const std::string locale = LocaleOf(t, fresh);
      ASSERT_TRUE(Play(dir / "content", dir / "data", dir, ToTheBoard(t), kFrames, dir / "log.txt", locale,
                       "--frame-times " + (dir / "times.txt").string()))
          << Read(dir / "log.txt");
      const std::string log = Read(dir / "log.txt");
      if (!fresh) EXPECT_EQ(SavedBoard(dir / "data"), board) << "the saved board changed";
      // A record that does not read is named; "{}" reads as the record's defaults, but for the
      // project record (it names no build) and the room catalogue (it holds no room).
      // The played save keeps the language it was played in.
      const bool read = !NotReadByThisPlayer(t) && (fresh || LocaleOf(t) == "C");
      const bool emptyIsDamage = Stem(t) == "CurrentProject" || Stem(t) == "RoomSetting";
      if (read && (t.bundle || d != Damage::EmptyObject || emptyIsDamage))
        EXPECT_TRUE(
            std::any_of(names.begin(), names.end(), [&](const std::string& n) { return HasLine(log, "[error]", n); }))
            << "no error line names " << names.front() << ":\n"
            << log.substr(0, 4000);
      const bool dialog = HasLine(log, "[error]", "error dialog:");
      // The map alone is no success: its Play must open the board (the frame notes say when the
      // board is shown) or say why it cannot.
      const bool board = Read(dir / "times.txt").find("board:shown") != std::string::npos;
      EXPECT_TRUE(board || dialog) << "Play opened neither the board nor the error dialog"
                                   << (HasLine(log, "", "the map is loaded") ? " on the map" : "") << ":\n"
                                   << log.substr(0, 4000);
      if (dialog) {
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) { return DialogNames(log, n); }))
            << "the dialog does not name " << names.front() << ":\n"
            << log.substr(0, 4000);
        EXPECT_TRUE(MayStopTheGame(t, fresh)) << "the game stopped on what it can run without:\n"
                                              << log.substr(0, 4000);
        // The detail above is the log's; the player reads what it means to them, in their
        // language (in English when the French tables are what is damaged).
        const std::string said = DialogSays(log);
        const bool french = fresh && locale != "C";
        EXPECT_TRUE(IsPlayerText(said, french ? "lang_fr/French.txt" : "lang_en/English.txt") ||
                    (FrenchTables(t) && IsPlayerText(said, "lang_en/English.txt")))
            << "the dialog shows \"" << said << "\" to " << (french ? "a French" : "an English") << " player";
      }
    }
  }
  if (t.bundle) {
    SCOPED_TRACE(t.path + " truncated, with a content server that never answers");
    static lktest::HungServer hung;
    ASSERT_FALSE(hung.Base().empty());
    const fs::path dir = root / "case";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(DamageContent(dir / "content", t, Damage::Truncated));
    fs::copy(played, dir / "data", fs::copy_options::recursive);
    // Each give-up takes the first try and its retries at the stall limit of real time, while the
    // frames run on: the login window may come up seconds late.
    ASSERT_TRUE(Play(dir / "content", dir / "data", dir, "tap 5.0 540 620\n", 900, dir / "log.txt", LocaleOf(t),
                     "--stall-timeout 0.05 --content-server " + hung.Base()))
        << Read(dir / "log.txt");
    const std::string log = Read(dir / "log.txt");
    EXPECT_EQ(SavedBoard(dir / "data"), board) << "the saved board changed";
    const bool dialog = HasLine(log, "[error]", "error dialog:");
    EXPECT_TRUE(HasLine(log, "", "the map is loaded") || dialog) << "neither the map nor the error dialog:\n"
                                                                 << log.substr(0, 4000);
    if (dialog) {
      EXPECT_TRUE(MayStopTheGame(t, false)) << log.substr(0, 4000);
      EXPECT_TRUE(IsPlayerText(DialogSays(log), "lang_en/English.txt"))
          << "the dialog shows \"" << DialogSays(log) << "\"";
    }
  }
  fs::remove_all(root);
}

nlohmann::json SavedValues(const fs::path& data) {
  const auto save = nlohmann::json::parse(Read(data / "larkespire.save"), nullptr, false);
  return save.is_discarded() || !save.contains("values") ? nlohmann::json::object() : save["values"];
}

// The item table does not read: the item of sign-in day 1 waits in the save, since the board is
// not saved without its table, and joins the board's reward queue once the table reads again.
TEST(DamagedItemTable, AnItemRewardWaitsInTheSaveUntilTheTableReads) {
  if (!fs::exists(fs::path(LK_BUILD_DIR) / "app" / "larkespire")) GTEST_SKIP() << "the game binary is not built";
  const fs::path dir = fs::temp_directory_path() / ("lk_damaged_item_table_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  ASSERT_TRUE(DamageContent(dir / "content", Target{"datas/gamedatas/MergeData.json"}, Damage::Truncated));

  // A new player logs in on the damaged content and signs in for day 1 (50 coins and item 401).
  ASSERT_TRUE(Play(dir / "content", dir / "data", dir, "tap 1.0 540 620\ntap 5.0 370 640\n", 700, dir / "damaged.log",
                   "C", "--start-time 2027-03-01T09:00:00"))
      << Read(dir / "damaged.log");
  auto values = SavedValues(dir / "data");
  EXPECT_EQ(values["UserCoin"]["v"], 1050) << "the coins are paid at once";
  ASSERT_TRUE(values.contains("UserMergeData_PendingRewards")) << Read(dir / "damaged.log").substr(0, 4000);
  EXPECT_NE(values["UserMergeData_PendingRewards"]["v"].get<std::string>().find("\"mergeId\":401"), std::string::npos);

  // The next start reads the table: the item is on the board's reward queue, once.
  ASSERT_TRUE(Play(fs::path(LK_BUILD_DIR) / "content", dir / "data", dir, "tap 1.0 540 620\ntap 7.0 540 345\n", 600,
                   dir / "good.log", "C", "--start-time 2027-03-01T10:00:00"))
      << Read(dir / "good.log");
  values = SavedValues(dir / "data");
  EXPECT_FALSE(values.contains("UserMergeData_PendingRewards"));
  const auto board = nlohmann::json::parse(values["UserMergeData"]["v"].get<std::string>(), nullptr, false);
  ASSERT_FALSE(board.is_discarded());
  int items = 0;
  for (const auto& r : board["rewardItems"]) items += r.is_object() && r.value("mergeId", 0) == 401;
  EXPECT_EQ(items, 1);
  fs::remove_all(dir);
}

std::string CaseName(const ::testing::TestParamInfo<Target>& info) {
  std::string n = info.param.path;
  if (!info.param.bundle) n = fs::path(n).parent_path().filename().string() + "_" + fs::path(n).stem().string();
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

void PrintTo(const Target& t, std::ostream* os) { *os << t.path; }

INSTANTIATE_TEST_SUITE_P(Shipped, DamagedContent, ::testing::ValuesIn(Targets()), CaseName);

}  // namespace
