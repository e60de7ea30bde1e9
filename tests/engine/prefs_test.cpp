/*
 * Exercises the key-value store kept in a JSON file: typed values, saving, reloading, and recovery
 * after a broken write or a damaged file. Save queues an image for a writer thread, while SaveNow
 * writes on the calling thread. Tests that look at the disk itself, or need one write finished
 * before the next, therefore call DurableFile::FlushWrites first. Crash hooks throw at named steps
 * of a write to imitate a process that dies there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/durable_file.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name make the directory unique, so test runs in parallel do not touch
    // each other's files.
    dir_ = fs::temp_directory_path() / ("lk_prefs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "prefs.json").string();
    engine::Log::SetSink([this](engine::LogLevel, std::string_view t) { log_ += std::string(t) + "\n"; });
  }
  // The hook and the sink refer to objects of the test and must go before those do. The global
  // store leaves the test's file before the directory is deleted.
  void TearDown() override {
    engine::DurableFile::SetCrashHook({});
    engine::Log::SetSink({});
    Prefs::UseFile("");
    fs::remove_all(dir_);
  }
  void WriteRaw(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  fs::path dir_;
  std::string path_;
  std::string log_;
};

TEST_F(PrefsTest, ValuesSurviveSaveAndReload) {
  {
    Prefs p(path_);
    p.SetInt("OpenAppCount", 42);
    p.SetInt("Negative", -7);
    p.SetFloat("Volume", 0.1f);
    p.SetFloat("Whole", 3.0f);
    p.SetString("LocalBundleVersions", "{\"values\":[]}");
    p.SetString("Chinese", "已经装载成功");
    ASSERT_TRUE(p.Save());
  }
  Prefs p(path_);
  EXPECT_EQ(p.GetInt("OpenAppCount"), 42);
  EXPECT_EQ(p.GetInt("Negative"), -7);
  // Compared exactly: the text in the file must have enough digits to give back the same float.
  EXPECT_EQ(p.GetFloat("Volume"), 0.1f);
  // A whole float must come back as a float. If it were reloaded as the int 3, GetFloat would
  // answer its default, as it does for any int key.
  EXPECT_EQ(p.GetFloat("Whole"), 3.0f);
  EXPECT_EQ(p.GetString("LocalBundleVersions"), "{\"values\":[]}");
  EXPECT_EQ(p.GetString("Chinese"), "已经装载成功");
  EXPECT_EQ(p.size(), 6u);
}

// A save only hands the image over: the disk is written by the writer thread. A write killed there
// (the crash hook throws on that thread) leaves the last good file; the caller never sees it.
TEST_F(PrefsTest, SaveHandsTheImageToTheWriterThread) {
  Prefs p(path_);
  p.SetInt("Level", 1);
  ASSERT_TRUE(p.Save());
  // Level 1 must be on disk before the hook is set, or the hook would kill that first write and
  // leave no good file to fall back on.
  ASSERT_TRUE(engine::DurableFile::FlushWrites());
  std::thread::id writer;
  engine::DurableFile::SetCrashHook([&](const char* step) {
    writer = std::this_thread::get_id();
    if (std::string(step) == "temp-written") throw std::runtime_error("killed");
  });
  p.SetInt("Level", 2);
  EXPECT_NO_THROW(p.Save());
  // Waits for the writer thread, so the hook has run and writer can be read here without a race.
  engine::DurableFile::FlushWrites();
  engine::DurableFile::SetCrashHook({});
  EXPECT_NE(writer, std::thread::id());
  EXPECT_NE(writer, std::this_thread::get_id());
  EXPECT_EQ(Prefs(path_).GetInt("Level"), 1);
}

// Values keep their text in the file until they change: a changed value, a removed one and a new
// one all reach the next image, texts that need escaping included.
TEST_F(PrefsTest, EachSaveCarriesTheChangedValuesAndKeepsTheOthers) {
  Prefs p(path_);
  p.SetString("Backup", "{\"a\":\"x\\ny\"}\t\x01");
  p.SetInt("Count", 1);
  p.SetString("Gone", "soon");
  ASSERT_TRUE(p.Save());
  p.SetInt("Count", 2);
  p.DeleteKey("Gone");
  p.SetFloat("New", 0.5f);
  // 0xff and 0xfe are not valid UTF-8. Each turns into the three-byte replacement character, so
  // the four bytes come back as eight.
  p.SetString("Bad", std::string("ok\xff\xfe"));
  ASSERT_TRUE(p.Save());
  // Opened without a flush while p is still alive: a new store must see the image Save handed
  // over, even if it is not on disk yet.
  Prefs reloaded(path_);
  EXPECT_EQ(reloaded.GetString("Backup"), "{\"a\":\"x\\ny\"}\t\x01");
  EXPECT_EQ(reloaded.GetInt("Count"), 2);
  EXPECT_FALSE(reloaded.HasKey("Gone"));
  EXPECT_EQ(reloaded.GetFloat("New"), 0.5f);
  EXPECT_EQ(reloaded.GetString("Bad"), "ok\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(reloaded.size(), 4u);
}

TEST_F(PrefsTest, GettersAnswerDefaultForMissingKeyOrOtherType) {
  Prefs p(path_);
  p.SetInt("i", 5);
  p.SetFloat("f", 2.5f);
  p.SetString("s", "x");
  EXPECT_EQ(p.GetInt("missing", 9), 9);
  EXPECT_EQ(p.GetInt("s", 9), 9);
  // A float is not cut down to an int: 2.5 gives the default 9, not 2.
  EXPECT_EQ(p.GetInt("f", 9), 9);
  EXPECT_EQ(p.GetFloat("i", 1.5f), 1.5f);
  EXPECT_EQ(p.GetString("i", "d"), "d");
  EXPECT_TRUE(p.HasKey("s"));
  // Setting another type replaces the value.
  p.SetString("i", "now text");
  EXPECT_EQ(p.GetString("i"), "now text");
  EXPECT_EQ(p.GetInt("i", -1), -1);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllReachTheFileOnSave) {
  {
    Prefs p(path_);
    p.SetInt("a", 1);
    p.SetInt("b", 2);
    p.Save();
    p.DeleteKey("a");
    EXPECT_FALSE(p.HasKey("a"));
    p.Save();
  }
  {
    Prefs p(path_);
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_EQ(p.GetInt("b"), 2);
    p.DeleteAll();
    EXPECT_EQ(p.size(), 0u);
    p.Save();
  }
  EXPECT_EQ(Prefs(path_).size(), 0u);
}

TEST_F(PrefsTest, UnsavedChangesStayInMemory) {
  Prefs p(path_);
  p.SetInt("a", 1);
  EXPECT_EQ(Prefs(path_).GetInt("a", -1), -1);
}

TEST_F(PrefsTest, CrashDuringWriteKeepsOldFileAndTempIsIgnored) {
  for (const char* crashStep : {"temp-written", "backup-made"}) {
    SCOPED_TRACE(crashStep);
    // Starts each step from an empty directory, so files left by the first crash cannot make the
    // second one pass.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      Prefs p(path_);
      p.SetInt("Level", 1);
      ASSERT_TRUE(p.SaveNow());
      p.SetInt("Level", 2);
      engine::DurableFile::SetCrashHook([&](const char* step) {
        if (std::string(step) == crashStep) throw std::runtime_error("crash");
      });
      EXPECT_THROW(p.SaveNow(), std::runtime_error);
      engine::DurableFile::SetCrashHook({});
    }
    EXPECT_TRUE(fs::exists(path_ + ".tmp"));
    Prefs reloaded(path_);
    EXPECT_EQ(reloaded.GetInt("Level"), 1);
  }
}

TEST_F(PrefsTest, DamagedMainFileFallsBackToBackup) {
  {
    Prefs p(path_);
    p.SetString("k", "first");
    p.Save();
    // The first version must be a finished file before the second is written, since that file is
    // what becomes the backup.
    engine::DurableFile::FlushWrites();
    p.SetString("k", "second");
    p.Save();  // the first version is now the backup
    engine::DurableFile::FlushWrites();
  }
  WriteRaw(path_, "{\"k\": \"trunc");
  Prefs p(path_);
  EXPECT_EQ(p.GetString("k"), "first");
  EXPECT_NE(log_.find("damaged"), std::string::npos);
}

TEST_F(PrefsTest, UnreadableFilesGiveAnEmptyStore) {
  // The last two are valid JSON but not objects, so they hold no keys to load.
  const std::string cases[] = {"", "not json", "[1,2,3]", "42"};
  for (const auto& text : cases) {
    WriteRaw(path_, text);
    // Without this a backup could supply values and hide how the main file was handled.
    fs::remove(path_ + ".bak");
    Prefs p(path_);
    EXPECT_EQ(p.size(), 0u) << text;
  }
}

TEST_F(PrefsTest, ValuesOfUnknownShapeAreDroppedOthersKept) {
  // 99999999999 is above 2147483647, the largest 32-bit int; the key is dropped, not clamped.
  WriteRaw(path_, R"({"ok": 3, "arr": [1], "obj": {}, "big": 99999999999, "flag": true, "s": "t"})");
  Prefs p(path_);
  EXPECT_EQ(p.GetInt("ok"), 3);
  EXPECT_EQ(p.GetString("s"), "t");
  EXPECT_FALSE(p.HasKey("arr"));
  EXPECT_FALSE(p.HasKey("obj"));
  EXPECT_FALSE(p.HasKey("big"));
  EXPECT_FALSE(p.HasKey("flag"));
}

TEST_F(PrefsTest, NonFiniteFloatKeepsFileLoadable) {
  {
    Prefs p(path_);
    p.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    p.SetInt("other", 4);
    p.Save();
  }
  Prefs p(path_);
  // JSON has no NaN. The key survives with the value 0, which is why the default of -1 is not
  // returned.
  EXPECT_EQ(p.GetFloat("nan", -1), 0.0f);
  EXPECT_EQ(p.GetInt("other"), 4);
}

TEST_F(PrefsTest, HostQuitSavesTheOpenStore) {
  engine::Host::Get().SetCallbacks({});
  Prefs::UseFile(path_);
  Prefs::Get().SetString("CountDownString", "{}");
  // The test never calls Save itself, so the value can reach the file only through Quit.
  engine::Host::Get().Quit();
  EXPECT_EQ(Prefs(path_).GetString("CountDownString"), "{}");
}

TEST_F(PrefsTest, GlobalStoreUsesDataDirOrChosenFile) {
  // The data directory is global to the process, so it is put back at the end for later tests.
  const std::string oldData = engine::Paths::DataDir();
  engine::Paths::SetDataDir(dir_.string());
  Prefs::UseFile("");
  Prefs::Get().SetInt("DevelopMode", 1);
  ASSERT_TRUE(Prefs::Get().Save());
  // fs::exists looks at the disk, not at queued images, so the write has to finish first.
  engine::DurableFile::FlushWrites();
  EXPECT_TRUE(fs::exists(dir_ / "prefs.json"));
  Prefs::UseFile((dir_ / "other.json").string());
  EXPECT_FALSE(Prefs::Get().HasKey("DevelopMode"));
  engine::Paths::SetDataDir(oldData);
}

}  // namespace
