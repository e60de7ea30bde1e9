// Shared fixture of the save-store tests: a private data folder, an empty preference store, the
// virtual clock and a captured log, all put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/private_data_dir.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/save_file.h"
#include "framework/db.h"

namespace lk_test {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = data_.Open("lk_store_", engine::DateTime(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view t) {
      if (level == engine::LogLevel::Error)
        errors_.emplace_back(t);
      else
        infos_.emplace_back(t);
    });
    lk::DB::Init();
  }
  void TearDown() override {
    lk::DB::Flush();  // the writer runs no hook of this test after it ended
    engine::SaveFile::SetBeforeWriteHook({});
    lk::DB::UnlockWrite();
    lk::DB::m_coreResourceKeys.clear();
    lk::DB::File().Clear();
    data_.Close();
    engine::Log::SetSink({});
  }
  std::string PrefsPath() const { return data_.PrefsPath(); }
  // A new process: the preference store is read back from its file and the save store reopened.
  void Restart() {
    engine::Prefs::UseFile(PrefsPath());
    lk::DB::Init();
  }
  // Writes a save file at the store's place, as an earlier run would have left it.
  static void WriteFile(const engine::SaveFile& content) {
    engine::SaveFile f(engine::SaveFile::DefaultPath());
    ASSERT_TRUE(f.ReplaceRaw(content.RawText()));
    ASSERT_TRUE(f.Write());
  }
  bool AnyErrorContains(std::string_view part) const {
    for (const auto& e : errors_)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  PrivateDataDir data_;
  std::filesystem::path dir_;
  std::vector<std::string> errors_, infos_;
};

}  // namespace lk_test
