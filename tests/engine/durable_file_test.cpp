/*
 * Checks that saved files survive failed writes, damage and competing threads. Direct writes go
 * through Write, while WriteLater queues an image for a background writer; FlushWrites waits for
 * that queue and RunFinished delivers the WhenWritten callbacks on the calling thread. Several
 * tests park the writer behind a Gate, queue more work while it is held, then open the gate and
 * look at what reached the disk. Each test works in its own temporary folder and collects the
 * Error log lines.
 */
#include "engine/durable_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace fs = std::filesystem;
namespace DF = engine::DurableFile;

namespace {

class DurableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test runs going on side by side out of each other's
    // folder.
    dir_ = fs::temp_directory_path() / ("lk_durable_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "larkespire.save").string();
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view t) {
      if (level == engine::LogLevel::Error) errors_.emplace_back(t);
    });
  }
  void TearDown() override {
    // The queue is drained first: a write still waiting could otherwise run after the folder is
    // deleted or the sink is gone.
    DF::FlushWrites();
    DF::SetCrashHook({});
    engine::Log::SetSink({});
    fs::remove_all(dir_);
  }
  static std::string Disk(const std::string& p) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  int ErrorsWith(std::string_view part) const {
    int n = 0;
    for (const auto& e : errors_) n += e.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> DamagedCopies() const {
    std::vector<std::string> out;
    // Damaged copies lie beside the save, under its name with a "damaged-" suffix.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("larkespire.save.damaged-", 0) == 0) out.push_back(e.path().string());
    return out;
  }
  fs::path dir_;
  std::string path_;
  std::vector<std::string> errors_;
};

// A disk that fills up part-way through the temp file: the write fails, the temp file goes, the
// last good file and its backup stay.
TEST_F(DurableFileTest, RefusedWritesKeepTheGoodFileAndBackupAndLeaveNoTempFile) {
  struct Case {
    const char* name;
    std::function<void()> arrange, undo;
  };
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  const std::string big(64 * 1024, 'x');
  const Case cases[] = {
      {"disk full in the temp file",
       [&] {
         // A write past the size limit raises SIGXFSZ, which by default ends the process. Ignored,
         // it turns into an ordinary write error.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit small = old;
         // Lowering just the soft limit lets undo raise it again. The limit covers the whole
         // process, so it is lifted right after the write.
         small.rlim_cur = 1024;
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] { ::setrlimit(RLIMIT_FSIZE, &old); }},
      {"a folder where the file should be",
       [&] {
         // The good file is moved aside, and a folder with something in it takes its name, so the
         // finished temp file can't be renamed into place.
         fs::rename(path_, path_ + ".kept");
         fs::create_directories(fs::path(path_) / "inside");
       },
       [&] {
         fs::remove_all(path_);
         fs::rename(path_ + ".kept", path_);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambdas reach path_ through the fixture, so changing it here also redirects arrange and
    // undo.
    path_ = (dir_ / c.name).string();
    ASSERT_TRUE(DF::Write(path_, "one"));
    ASSERT_TRUE(DF::Write(path_, "two"));  // "one" is the backup now
    errors_.clear();
    c.arrange();
    const bool ok = DF::Write(path_, big);
    // Undone before the checks, as the second case has to move the good file back before it can be
    // read.
    c.undo();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    EXPECT_EQ(Disk(path_), "two");
    EXPECT_EQ(Disk(path_ + ".bak"), "one");
    EXPECT_EQ(ErrorsWith("DurableFile"), 1);
  }
}

TEST_F(DurableFileTest, AFailureStreakIsLoggedOnceAndReportedUntilAWriteSucceeds) {
  fs::create_directories(fs::path(path_) / "inside");
  for (int i = 0; i < 3; ++i) {
    DF::WriteLater(path_, "x");
    EXPECT_FALSE(DF::FlushWrites());
    EXPECT_TRUE(DF::WriteFailing(path_));
  }
  EXPECT_EQ(ErrorsWith("DurableFile"), 1);
  fs::remove_all(path_);
  DF::WriteLater(path_, "y");
  EXPECT_TRUE(DF::FlushWrites());
  EXPECT_FALSE(DF::WriteFailing(path_));
  EXPECT_EQ(Disk(path_), "y");
  // This time the temp file's name is blocked. The successful "y" ended the first streak, so this
  // failure brings the count to 2.
  fs::create_directories(fs::path(path_ + ".tmp") / "inside");  // the next streak is logged again
  EXPECT_FALSE(DF::Write(path_, "z"));
  EXPECT_EQ(ErrorsWith("DurableFile"), 2);
}

TEST_F(DurableFileTest, ADamagedFileIsSetAsideBeforeItIsFirstWrittenOverAndTheBackupKept) {
  ASSERT_TRUE(DF::Write(path_, "{\"good\":1}"));
  ASSERT_TRUE(DF::Write(path_, "{\"good\":2}"));
  Put(path_, "{\"torn");
  // The emptiness test comes first because front and back need at least one character.
  const auto isJson = [](const std::string& t) { return !t.empty() && t.front() == '{' && t.back() == '}'; };
  auto text = DF::ReadFirstGood(path_, isJson);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "{\"good\":1}");
  ASSERT_TRUE(DF::Write(path_, "{\"new\":1}"));
  ASSERT_TRUE(DF::Write(path_, "{\"new\":2}"));
  // Two writes leave a single copy: the first finds the torn text and sets it aside, the second
  // finds a good file and makes it the backup.
  const auto copies = DamagedCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(Disk(copies[0]), "{\"torn");
  EXPECT_EQ(Disk(path_), "{\"new\":2}");
  EXPECT_EQ(Disk(path_ + ".bak"), "{\"new\":1}");

  // Damaged again and again: only the newest few copies are kept.
  for (int i = 0; i < 6; ++i) {
    Put(path_, "{\"torn " + std::to_string(i));
    ASSERT_TRUE(DF::ReadFirstGood(path_, isJson));
    ASSERT_TRUE(DF::Write(path_, "{\"ok\":1}"));
  }
  // Seven damaged texts have been set aside by now; at most three may remain, and "torn 5" must be
  // among them.
  const auto kept = DamagedCopies();
  EXPECT_GE(kept.size(), 1u);
  EXPECT_LE(kept.size(), 3u);
  bool newest = false;
  for (const auto& k : kept) newest = newest || Disk(k) == "{\"torn 5";
  EXPECT_TRUE(newest);
}

// Holds the writer inside its first write until released.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool entered = false, open = false;
  void Enter() {
    std::unique_lock lock(m);
    entered = true;
    cv.notify_all();
    // The flags are set under the lock and tested by the wait, so a notice sent before the wait
    // begins is not lost. Once open, the gate stays open.
    cv.wait(lock, [&] { return open; });
  }
  void WaitEntered() {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return entered; });
  }
  void Open() {
    std::lock_guard lock(m);
    open = true;
    cv.notify_all();
  }
};

TEST_F(DurableFileTest, TheWriterKeepsTheOrderAndWritesOnlyTheNewestWaitingImage) {
  const std::string other = (dir_ / "prefs.json").string();
  Gate gate;
  std::mutex m;
  std::vector<std::string> written;
  const auto record = [&](std::string what) {
    // The name is copied into the returned lambda, since the parameter is gone by the time the
    // writer calls it. The list is shared between threads, hence the lock.
    return [&, what] {
      std::lock_guard lock(m);
      written.push_back(what);
    };
  };
  DF::WriteLater(other, "p0", [&] {
    record("p0")();
    gate.Enter();
  });
  // Until the writer is known to be inside p0, a later image for the same file could replace p0
  // itself.
  gate.WaitEntered();
  DF::WriteLater(other, "p1", record("p1"));
  DF::WriteLater(path_, "s1", record("s1"));
  DF::WriteLater(other, "p2", record("p2"));  // replaces p1, keeps its place before s1
  DF::WriteLater(path_, "s2", record("s2"));
  gate.Open();
  EXPECT_TRUE(DF::FlushWrites());
  // The callbacks of p1 and s1 never ran: a replaced image takes its callback with it.
  EXPECT_EQ(written, (std::vector<std::string>{"p0", "p2", "s2"}));
  EXPECT_EQ(Disk(other), "p2");
  EXPECT_EQ(Disk(path_), "s2");
}

TEST_F(DurableFileTest, ReadsAndDirectWritesSeeWhatTheWriterStillHolds) {
  Gate gate;
  DF::WriteLater(path_, "later", [&] { gate.Enter(); });
  gate.WaitEntered();
  std::atomic<bool> read{false};
  std::optional<std::string> text;
  std::thread reader([&] {
    text = DF::Read(path_);
    read = true;
  });
  // Gives the reader time to reach Read. If it starts late the check below still holds, so a slow
  // machine can't fail the test.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(read);  // waits for the write in flight
  gate.Open();
  // The text is a plain variable written by the reader, so it may be looked at only after the
  // join.
  reader.join();
  EXPECT_EQ(text, "later");

  // A direct write carries a newer image than the one waiting: the waiting one never lands.
  Gate gate2;
  const std::string other = (dir_ / "other").string();
  // Holding the writer on another file leaves the image for path_ waiting in the queue, not in
  // flight.
  DF::WriteLater(other, "block", [&] { gate2.Enter(); });
  gate2.WaitEntered();
  DF::WriteLater(path_, "stale");
  // Runs on its own thread, so the test can still open the gate if the direct write has to wait
  // for the writer.
  std::thread direct([&] { EXPECT_TRUE(DF::Write(path_, "direct")); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  gate2.Open();
  direct.join();
  EXPECT_TRUE(DF::FlushWrites());
  EXPECT_EQ(Disk(path_), "direct");

  // Removing a file drops its waiting image too.
  Gate gate3;
  DF::WriteLater(other, "block", [&] { gate3.Enter(); });
  gate3.WaitEntered();
  DF::WriteLater(path_, "after the wipe");
  // Whether the removal or the opened gate comes first, no file may be left at the end.
  std::thread wipe([&] { DF::Remove(path_); });
  gate3.Open();
  wipe.join();
  EXPECT_TRUE(DF::FlushWrites());
  EXPECT_FALSE(fs::exists(path_));
}

// Who asks to hear of a write is told on the asking thread, from RunFinished, once the image (or
// a newer one that replaced it) is on the disk; a refused or removed file says false, and a write
// the process was killed in says nothing.
TEST_F(DurableFileTest, WhenWrittenTellsOnTheFrameOnceTheImageIsOnTheDisk) {
  const std::string other = (dir_ / "prefs.json").string();
  std::vector<std::string> told;
  const auto tell = [&](std::string who) {
    return [&, who](bool ok) {
      // Notes what is on the disk at the moment of the call, which proves the image landed before
      // the news. The type check is for the later step where a folder stands at this path.
      const std::string disk = fs::is_regular_file(path_) ? Disk(path_) : "";
      told.push_back(who + (ok ? ":ok" : ":failed") + (disk.empty() ? "" : ":" + disk));
    };
  };
  Gate gate;
  DF::WriteLater(other, "block", [&] { gate.Enter(); });
  gate.WaitEntered();
  DF::WriteLater(path_, "one");
  DF::WhenWritten(path_, tell("a"));
  DF::WriteLater(path_, "two");  // replaces "one": "a" hears of "two"
  DF::WhenWritten(path_, tell("b"));
  DF::RunFinished();
  EXPECT_TRUE(told.empty()) << "nothing is on the disk yet";
  gate.Open();
  ASSERT_TRUE(DF::FlushWrites());
  EXPECT_TRUE(told.empty()) << "the writer tells nobody itself";
  DF::RunFinished();
  EXPECT_EQ(told, (std::vector<std::string>{"a:ok:two", "b:ok:two"}));

  // Nothing waiting: the last write's outcome, at the next RunFinished.
  told.clear();
  DF::WhenWritten(path_, tell("c"));
  EXPECT_TRUE(told.empty());
  DF::RunFinished();
  EXPECT_EQ(told, (std::vector<std::string>{"c:ok:two"}));

  // A direct write over a waiting image tells with its own outcome; a removal says false.
  told.clear();
  Gate gate2;
  DF::WriteLater(other, "block", [&] { gate2.Enter(); });
  gate2.WaitEntered();
  DF::WriteLater(path_, "stale");
  DF::WhenWritten(path_, tell("d"));
  std::thread direct([&] { EXPECT_TRUE(DF::Write(path_, "direct")); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  gate2.Open();
  direct.join();
  DF::RunFinished();
  EXPECT_EQ(told, (std::vector<std::string>{"d:ok:direct"}));
  told.clear();
  Gate gate3;
  DF::WriteLater(other, "block", [&] { gate3.Enter(); });
  gate3.WaitEntered();
  DF::WriteLater(path_, "wiped");
  DF::WhenWritten(path_, tell("e"));
  // Called with the gate still shut, so Remove must return without waiting for another file's
  // write; otherwise the test would hang here.
  DF::Remove(path_);
  gate3.Open();
  ASSERT_TRUE(DF::FlushWrites());
  DF::RunFinished();
  EXPECT_EQ(told, (std::vector<std::string>{"e:failed"}));

  // Refused by the disk: false; killed part way: never told.
  told.clear();
  fs::create_directories(fs::path(path_) / "inside");
  DF::WriteLater(path_, "refused");
  DF::WhenWritten(path_, tell("f"));
  DF::FlushWrites();
  DF::RunFinished();
  fs::remove_all(path_);
  // Throwing from the hook breaks the write off part way, as a killed process would. The list is
  // not cleared after "f", so its single entry shows that "g" was never told.
  DF::SetCrashHook([](const char*) { throw std::runtime_error("killed"); });
  DF::WriteLater(path_, "killed");
  DF::WhenWritten(path_, tell("g"));
  DF::FlushWrites();
  DF::SetCrashHook({});
  DF::RunFinished();
  EXPECT_EQ(told, (std::vector<std::string>{"f:failed"}));
}

TEST_F(DurableFileTest, AppendCutsAHalfWrittenRecordBack) {
  ASSERT_TRUE(DF::Append(path_, "a\n", 0, false));
  // The number is the length the file should have before the record is added: 0 for a new file, 2
  // after "a\n", 4 after "b\n".
  ASSERT_TRUE(DF::Append(path_, "b\n", 2, true));
  EXPECT_EQ(Disk(path_), "a\nb\n");
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // With 4 bytes present, a limit of 16 lets in 12 of the record's 101 bytes. Append has to cut
  // the file back to 4, or the next record would follow a torn one.
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = DF::Append(path_, std::string(100, 'c') + "\n", 4, false);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Disk(path_), "a\nb\n");
}

}  // namespace
