// Every shipped record damaged in turn: the game binary starts headless on the damaged content
// with a save that already holds a played board, logs in and taps start. It must not abort, must
// name the record in a log line when the record cannot be read, and must leave the saved board
// exactly as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle.h"
#include "engine/bundle_build.h"
#include "engine/md5.h"
#include "tests/common/game_run.h"

namespace fs = std::filesystem;

namespace {

enum class Damage { Truncated, EmptyObject, WrongType };

struct Case {
  std::string record;  // path below content/
  Damage damage;
};

// Records a start with a played board does not read: the layout of a new board (read on a fresh
// install instead, with no board to keep), the level table of the other A/B group and the demo
// record of the editor tooling.
bool ReadOnlyOnAFreshBoard(const std::string& stem) { return stem == "MergeAreaData"; }
// The side boards' layouts are read when a side board is entered, which this player never does.
bool NotReadByThisPlayer(const std::string& stem) {
  return stem == "MergeLevel_1" || stem == "DemoRecord" || stem == "JewelMinerAreaData" || stem == "MasterBuilderAreaData" ||
         stem == "DancePartyAreaData";
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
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

std::string Damaged(const std::string& text, Damage d) {
  switch (d) {
    case Damage::Truncated: return text.substr(0, text.size() / 2);
    case Damage::EmptyObject: return "{}";
    case Damage::WrongType: return WithWrongType(text);
  }
  return text;
}

const char* Name(Damage d) {
  switch (d) {
    case Damage::Truncated: return "Truncated";
    case Damage::EmptyObject: return "EmptyObject";
    case Damage::WrongType: return "WrongType";
  }
  return "";
}

std::vector<Case> Cases() {
  std::vector<std::string> records;
  const fs::path data = fs::path(LK_SOURCE_DIR) / "content" / "datas" / "gamedatas";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(data, ec))
    if (e.path().extension() == ".json") records.push_back("datas/gamedatas/" + e.path().filename().string());
  std::sort(records.begin(), records.end());
  records.push_back("builtin/CurrentProject.json");
  std::vector<Case> cases;
  for (const auto& r : records)
    for (Damage d : {Damage::Truncated, Damage::EmptyObject, Damage::WrongType}) cases.push_back({r, d});
  return cases;
}

std::string Stem(const std::string& record) { return fs::path(record).stem().string(); }

// Log in, then tap the HUD's start button.
const char kLoginAndStart[] = "tap 1.0 540 620\ntap 7.0 540 345\n";

// Runs the game on `content` with the data folder `data`; false when the process did not end
// normally.
bool Play(const fs::path& content, const fs::path& data, const fs::path& dir, const std::string& log,
          const std::string& gestures = kLoginAndStart, int frames = 600, const std::string& options = "") {
  const fs::path script = dir / "gestures.txt";
  std::ofstream(script) << gestures;
  const fs::path binary = fs::path(LK_BUILD_DIR) / "app" / "larkespire";
  const std::string cmd = testsupport::GameCommand(binary, content, data, frames, "--skip-intro --skip-tutorial " + options) +
                          " --gestures " + script.string() + " > " + (dir / log).string() + " 2>&1";
  return std::system(cmd.c_str()) == 0;
}

std::string SavedBoard(const fs::path& data) {
  const auto save = nlohmann::json::parse(Read(data / "larkespire.save"), nullptr, false);
  if (save.is_discarded() || !save.contains("values") || !save["values"].contains("UserMergeData")) return "";
  return save["values"]["UserMergeData"].dump();
}

// Rewrites the packed bundle `bundle` of `content` with the asset `path` holding `bytes`, and the
// manifest and catalogue to match, as a broken content pipeline would ship it (the content build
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
  const std::string built = w.Build();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << built;

  auto manifestBundle = engine::AssetBundle::LoadFromFile((content / "Android").string());
  auto manifest = manifestBundle ? manifestBundle->LoadManifest() : std::nullopt;
  if (!manifest) return ::testing::AssertionFailure() << "no manifest";
  manifest->Set(bundle, engine::Md5::ToHex(engine::Md5::Of(built)), manifest->GetDirectDependencies(bundle));
  engine::BundleWriter m("Android");
  m.Add("assetbundlemanifest", "AssetBundleManifest", engine::AssetKind::Manifest, manifest->ToJson());
  std::ofstream(content / "Android", std::ios::binary | std::ios::trunc) << m.Build();

  auto catalogue = nlohmann::ordered_json::parse(Read(content / "BundleStructure.json"), nullptr, false);
  if (catalogue.is_discarded()) return ::testing::AssertionFailure() << "no catalogue";
  for (auto& list : catalogue)
    if (list.is_array())
      for (auto& b : list)
        if (b.is_object() && b.value("name", "") == bundle) b["fileSize"] = built.size();
  std::ofstream(content / "BundleStructure.json", std::ios::trunc) << catalogue.dump(1, '\t');
  return ::testing::AssertionSuccess();
}

// The content as the build packs it into `out`, then the one record damaged: a built-in file in
// place, a record of a bundle inside its packed bundle.
::testing::AssertionResult PackDamaged(const fs::path& out, const std::string& record, Damage damage) {
  const fs::path src = fs::path(LK_SOURCE_DIR) / "content";
  const std::string damaged = Damaged(Read(src / record), damage);
  engine::BundleBuild::Options options;
  options.roots = {src.string(), (fs::path(LK_BUILD_DIR) / "gen_content").string()};
  options.outDir = out.string();
  const auto packed = engine::BundleBuild::Pack(options);
  if (!packed.ok) return ::testing::AssertionFailure() << packed.error;
  fs::copy(src / "builtin", out / "builtin", fs::copy_options::recursive);
  const fs::path path(record);
  if (path.begin()->string() == "builtin") {
    std::ofstream(out / record, std::ios::binary | std::ios::trunc) << damaged;
  } else {
    const std::string bundle = path.parent_path().string();
    const std::string asset = bundle + "/" + engine::ToLowerAscii(path.filename().string());
    if (auto repacked = Repack(out, bundle, asset, damaged); !repacked) return repacked;
  }
  fs::copy_file(out / "BundleStructure.json", out / "builtin" / "BundleStructure.json",
                fs::copy_options::overwrite_existing);
  return ::testing::AssertionSuccess();
}

nlohmann::json SavedValues(const fs::path& data) {
  const auto save = nlohmann::json::parse(Read(data / "larkespire.save"), nullptr, false);
  return save.is_discarded() || !save.contains("values") ? nlohmann::json::object() : save["values"];
}

class DamagedRecord : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    const fs::path binary = fs::path(LK_BUILD_DIR) / "app" / "larkespire";
    if (!fs::exists(binary)) return;
    root_ = fs::temp_directory_path() / ("lk_damaged_records_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "played");
    // One good game whose board the damaged runs must keep.
    if (Play(fs::path(LK_BUILD_DIR) / "content", root_ / "played", root_, "played.log")) board_ = SavedBoard(root_ / "played");
  }
  static void TearDownTestSuite() {
    if (!root_.empty()) fs::remove_all(root_);
  }

  static inline fs::path root_;
  static inline std::string board_;
};

TEST_P(DamagedRecord, NeverAbortsNamesTheRecordAndKeepsTheSavedBoard) {
  if (root_.empty()) GTEST_SKIP() << "the game binary is not built";
  ASSERT_FALSE(board_.empty()) << "the good game saved no board";
  const Case& c = GetParam();
  const fs::path dir = root_ / (Stem(c.record) + "_" + Name(c.damage));
  fs::remove_all(dir);
  fs::create_directories(dir);

  ASSERT_TRUE(PackDamaged(dir / "content", c.record, c.damage));

  const bool fresh = ReadOnlyOnAFreshBoard(Stem(c.record));
  if (fresh) fs::create_directories(dir / "data");
  else fs::copy(root_ / "played", dir / "data", fs::copy_options::recursive);
  ASSERT_TRUE(Play(dir / "content", dir / "data", dir, "log.txt")) << Read(dir / "log.txt");
  const std::string log = Read(dir / "log.txt");

  if (!fresh) EXPECT_EQ(SavedBoard(dir / "data"), board_) << "the saved board changed";
  // A record that does not read is named; "{}" reads as the record's defaults.
  if (c.damage != Damage::EmptyObject && !NotReadByThisPlayer(Stem(c.record))) {
    bool named = false;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind("[error]", 0) == 0 && line.find(Stem(c.record)) != std::string::npos) named = true;
    EXPECT_TRUE(named) << "no error line names " << Stem(c.record) << ":\n" << log.substr(0, 4000);
  }
  fs::remove_all(dir);
}

// The item table does not read: the item of sign-in day 1 waits in the save, since the board is
// not saved without its table, and joins the board's reward queue once the table reads again.
TEST(DamagedItemTable, AnItemRewardWaitsInTheSaveUntilTheTableReads) {
  const fs::path binary = fs::path(LK_BUILD_DIR) / "app" / "larkespire";
  if (!fs::exists(binary)) GTEST_SKIP() << "the game binary is not built";
  const fs::path dir = fs::temp_directory_path() / ("lk_damaged_item_table_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  ASSERT_TRUE(PackDamaged(dir / "content", "datas/gamedatas/MergeData.json", Damage::Truncated));

  // A new player logs in on the damaged content and signs in for day 1 (50 coins and item 401).
  ASSERT_TRUE(Play(dir / "content", dir / "data", dir, "damaged.log", "tap 1.0 540 620\ntap 5.0 370 640\n", 700,
                   "--start-time 2027-03-01T09:00:00"))
      << Read(dir / "damaged.log");
  auto values = SavedValues(dir / "data");
  EXPECT_EQ(values["UserCoin"]["v"], 1050) << "the coins are paid at once";
  ASSERT_TRUE(values.contains("UserMergeData_PendingRewards")) << Read(dir / "damaged.log").substr(0, 4000);
  EXPECT_NE(values["UserMergeData_PendingRewards"]["v"].get<std::string>().find("\"mergeId\":401"), std::string::npos);

  // The next start reads the table: the item is on the board's reward queue, once.
  ASSERT_TRUE(Play(fs::path(LK_BUILD_DIR) / "content", dir / "data", dir, "good.log", kLoginAndStart, 600,
                   "--start-time 2027-03-01T10:00:00"));
  values = SavedValues(dir / "data");
  EXPECT_FALSE(values.contains("UserMergeData_PendingRewards"));
  const auto board = nlohmann::json::parse(values["UserMergeData"]["v"].get<std::string>(), nullptr, false);
  ASSERT_FALSE(board.is_discarded());
  int items = 0;
  for (const auto& r : board["rewardItems"]) items += r.is_object() && r.value("mergeId", 0) == 401;
  EXPECT_EQ(items, 1);
  fs::remove_all(dir);
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.record << " " << Name(c.damage); }

INSTANTIATE_TEST_SUITE_P(Shipped, DamagedRecord, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string n = Stem(info.param.record) + "_" + Name(info.param.damage);
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
