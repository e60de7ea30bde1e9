// One test's own data folder: an empty folder under the temp dir as the data dir, the preference
// store kept in it and the virtual clock started at a fixed moment; Close puts all of it back.
// Header only, so tests/common builds no test binary of its own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/clock.h"
#include "engine/datetime.h"
#include "engine/durable_file.h"
#include "engine/paths.h"
#include "engine/prefs.h"

namespace lk_test {

class PrivateDataDir {
 public:
  // The folder is named by `prefix`, the process and the running test, so parallel test processes
  // and tests of one process never share it. Returns the folder.
  const std::filesystem::path& Open(std::string_view prefix, engine::DateTime start) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    oldDataDir_ = engine::Paths::DataDir();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string(prefix) + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Paths::SetDataDir(dir_.string());
    engine::Prefs::UseFile(PrefsPath());
    engine::Prefs::Get().DeleteAll();
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(start);
    return dir_;
  }
  void Close() {
    // Nothing the writer thread still holds may land in the next test's folder.
    engine::DurableFile::FlushWrites();
    engine::Prefs::Get().DeleteAll();
    engine::Prefs::UseFile("");
    engine::Clock::Get().Reset();
    engine::Paths::SetDataDir(oldDataDir_);
    std::filesystem::remove_all(dir_);
  }
  const std::filesystem::path& path() const { return dir_; }
  std::string PrefsPath() const { return (dir_ / "prefs.json").string(); }

 private:
  std::string oldDataDir_;
  std::filesystem::path dir_;
};

}  // namespace lk_test
