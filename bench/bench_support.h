// Fixtures shared by the benchmarks: a private save folder, and the board's tables built from
// records in code so a benchmark never depends on the shipped content.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/config/merge_data_manager.h"
#include "board/user_merge_data.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace benchsupport {

// Data folder, preference file and save store of a fixture's own; everything is put back and the
// folder removed when it goes. Declare it first in a fixture so it outlives what saves into it.
// Logging is off meanwhile: a line per operation would be measured with it.
struct SaveFolder {
  std::filesystem::path dir;
  std::string oldDataDir;

  explicit SaveFolder(std::string_view name) {
    lk::GameDebug::CloseLog = true;
    oldDataDir = engine::Paths::DataDir();
    dir = std::filesystem::temp_directory_path() / ("lk_" + std::string(name) + "_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Paths::SetDataDir(dir.string());
    engine::Prefs::UseFile((dir / "prefs.json").string());
    lk::DB::Init();
  }
  ~SaveFolder() {
    lk::DB::Flush();
    lk::DB::File().Clear();
    engine::Prefs::UseFile("");
    engine::Paths::SetDataDir(oldDataDir);
    std::filesystem::remove_all(dir);
    lk::GameDebug::CloseLog = false;
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;
};

// Every board area starts from an empty record while it lives.
struct EmptyAreas {
  EmptyAreas() {
    lk::UserMergeData::AreaTextLoader = [](std::string_view) -> std::optional<std::string> {
      return lk::UserMergeData().ToJson();
    };
  }
  ~EmptyAreas() { lk::UserMergeData::AreaTextLoader = nullptr; }
  EmptyAreas(const EmptyAreas&) = delete;
  EmptyAreas& operator=(const EmptyAreas&) = delete;
};

// The board's tables from `data`, with an empty bag table.
inline std::unique_ptr<lk::MergeDataManager> BoardTables(const lk::MergeData& data) {
  const std::string tables = lk::KsJson::ToEngineJson(data);
  const std::string bag = lk::KsJson::ToEngineJson(lk::MergeBagConfig());
  return std::make_unique<lk::MergeDataManager>([tables, bag](std::string_view name) -> std::optional<std::string> {
    return name == "MergeData" ? tables : bag;
  });
}

// A generator of twelve charges in three parts of 900 s, producing item 101.
inline lk::MergeData::ContainerItem Generator() {
  lk::MergeData::ContainerItem gen;
  gen.times = 12;
  gen.cd = 900;
  gen.cdPart = 3;
  auto p = std::make_shared<lk::MergeData::ProductItem>();
  p->mergeId = 101;
  p->value = 1;
  gen.products = {p};
  return gen;
}

}  // namespace benchsupport
