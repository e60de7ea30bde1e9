#include "engine/builtin_resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/md5.h"
#include "engine/paths.h"
#include "engine/web.h"
#include "engine/worker.h"

namespace fs = std::filesystem;

namespace {

class BuiltinResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lk_builtin_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "builtin" / "Language");
    engine::Paths::SetContentDir(dir_.string());
    engine::Log::SetSink([this](engine::LogLevel, std::string_view t) { log_.emplace_back(t); });
  }
  void TearDown() override {
    while (engine::web::ActiveCount() > 0) engine::web::Poll();
    engine::Log::SetSink({});
    engine::Paths::SetContentDir("content");
    fs::remove_all(dir_);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(dir_ / "builtin" / rel, std::ios::binary) << text;
  }
  fs::path dir_;
  std::vector<std::string> log_;
};

TEST_F(BuiltinResourcesTest, NamesThatCouldLeaveTheFolderAreRefused) {
  for (const char* ok : {"CurrentProject", "Language/Local_English", "Android", "a.b"})
    EXPECT_TRUE(engine::Builtin::IsSafeName(ok)) << ok;
  for (const char* bad : {"", "/etc/passwd", "../secret", "Language/../../x", "a//b", "a/", "./a", "a\\b"})
    EXPECT_FALSE(engine::Builtin::IsSafeName(bad)) << bad;
  EXPECT_FALSE(engine::Builtin::IsSafeName(std::string_view("a\0b", 3)));
  Write("../outside.json", "{}");
  EXPECT_FALSE(engine::Builtin::LoadText("../outside"));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("refused"), std::string::npos);
}

TEST_F(BuiltinResourcesTest, ResourcesAreFoundByNameWithOrWithoutTheJsonExtension) {
  Write("CurrentProject.json", R"({"code":1})");
  Write("Language/Local_English.json", "hello");
  Write("Android", "manifest");
  EXPECT_EQ(engine::Builtin::LoadText("CurrentProject"), R"({"code":1})");
  EXPECT_EQ(engine::Builtin::LoadText("Language/Local_English"), "hello");
  EXPECT_EQ(engine::Builtin::LoadText("Android"), "manifest");
  EXPECT_TRUE(engine::Builtin::Exists("Android"));
  EXPECT_FALSE(engine::Builtin::LoadText("Missing"));
  EXPECT_FALSE(engine::Builtin::LoadText("Language"));  // a folder is no resource
  EXPECT_TRUE(log_.empty());
}

TEST_F(BuiltinResourcesTest, FileLoadMovesOneSlicePerPollAndReportsProgress) {
  Write("pack", "0123456789");
  auto load = engine::FileLoad::StartBuiltin("pack", 4);
  int completions = 0;
  load->SetCompleted([&](engine::FileLoad& l) {
    ++completions;
    EXPECT_TRUE(l.ok());
  });
  EXPECT_FALSE(load->IsDone());
  EXPECT_FLOAT_EQ(load->progress(), 0.0f);
  std::vector<float> seen;
  while (!load->IsDone()) {
    engine::web::Poll();
    seen.push_back(load->progress());
  }
  EXPECT_EQ(seen, (std::vector<float>{0.4f, 0.8f, 1.0f}));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(load->bytes(), "0123456789");
  EXPECT_EQ(load->totalBytes(), 10u);
  // A handler set after the end runs on the next poll.
  load->SetCompleted([&](engine::FileLoad&) { ++completions; });
  EXPECT_EQ(completions, 1);
  engine::web::Poll();
  EXPECT_EQ(completions, 2);
}

// A load asked for its digest hands the bytes' MD5 over with them (the worker that read them took
// it); one slice as big as the file ends at the next poll.
TEST_F(BuiltinResourcesTest, FileLoadTakesTheDigestOfWhatItRead) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7);
  Write("pack", bytes);
  auto load = engine::FileLoad::Start(engine::Builtin::PathOf("pack"), bytes.size(), true);
  EXPECT_FALSE(load->IsDone());
  engine::web::Poll();
  ASSERT_TRUE(load->ok());
  EXPECT_EQ(load->bytes(), bytes);
  EXPECT_EQ(load->digest(), engine::Md5::ToHex(engine::Md5::Of(bytes)));
  auto plain = engine::FileLoad::StartBuiltin("pack");
  engine::web::Poll();
  ASSERT_TRUE(plain->ok());
  EXPECT_EQ(plain->digest(), "");
}

// On the real clock a load whose poll comes before its worker has read the file does not wait
// for it: it moves on to a later poll, its progress no more than what is really read (nothing,
// while every worker is held), and ends at the first poll after the worker is done. On fixed
// frames (the default) the same load ends at its poll.
TEST_F(BuiltinResourcesTest, ARealTimeLoadWhoseWorkerIsLateEndsAtALaterPollWithoutWaiting) {
  Write("pack", "0123456789");
  engine::Worker::SetLateAnswersWait(false);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Every worker held; the file's read queues behind them. A bounded hold, so a load that did
  // wait would show as a failure rather than a hang.
  for (int i = 0; i < engine::Worker::ThreadCount(); ++i)
    engine::Worker::Post([released] { released.wait_for(std::chrono::seconds(30)); });
  auto load = engine::FileLoad::StartBuiltin("pack", 4);
  std::vector<float> seen;
  for (int poll = 0; poll < 6; ++poll) {
    engine::web::Poll();
    seen.push_back(load->progress());
  }
  EXPECT_FALSE(load->IsDone()) << "the load ended without its bytes";
  EXPECT_EQ(seen, std::vector<float>(6, 0.0f)) << "progress beyond what was read";
  EXPECT_EQ(load->readBytes(), 0u);
  release.set_value();
  for (int poll = 0; poll < 1000 && !load->IsDone(); ++poll) {
    engine::web::Poll();
    if (!load->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  engine::Worker::SetLateAnswersWait(true);
  ASSERT_TRUE(load->ok());
  EXPECT_EQ(load->bytes(), "0123456789");
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
}

TEST_F(BuiltinResourcesTest, MissingAndEmptyFilesEndAtTheNextPoll) {
  Write("empty", "");
  auto empty = engine::FileLoad::StartBuiltin("empty");
  auto missing = engine::FileLoad::StartBuiltin("nothing");
  auto refused = engine::FileLoad::StartBuiltin("../nothing");
  auto direct = engine::FileLoad::Start((dir_ / "nope.bin").string());
  int failed = 0;
  for (auto* l : {&missing, &refused, &direct}) (*l)->SetCompleted([&](engine::FileLoad& f) { failed += !f.ok(); });
  EXPECT_FALSE(empty->IsDone());
  engine::web::Poll();
  EXPECT_TRUE(empty->ok());
  EXPECT_FLOAT_EQ(empty->progress(), 1.0f);
  EXPECT_TRUE(missing->IsDone());
  EXPECT_FALSE(missing->ok());
  EXPECT_NE(missing->error().find("nothing"), std::string::npos);
  EXPECT_EQ(failed, 3);
  EXPECT_EQ(log_.size(), 3u);
}

}  // namespace
