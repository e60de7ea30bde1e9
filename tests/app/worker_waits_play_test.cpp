// Where the frame may wait for a worker thread. On the real clock (a player's run) no frame does:
// a load whose frame comes before its worker is done is taken on a later frame. On fixed frames a
// run must repeat itself, so there the frame an answer is due waits for it, and two runs of one
// script load the same things on the same frames and show the same pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/common/game_run.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string FramePath() { return (fs::path(LK_SOURCE_DIR) / "scripts" / "frame-report.gestures").string(); }

class WorkerWaitsPlay : public testsupport::GameRunTest {
 protected:
  WorkerWaitsPlay() : GameRunTest("worker_waits") {}

  // What each frame of a --frame-times file loaded (its words after the milliseconds), one line a
  // frame: the milliseconds and whether a worker was late (wait:) differ from run to run, the
  // loads of a repeating run do not.
  static std::string LoadsByFrame(const fs::path& times) {
    std::ifstream in(times);
    std::string line, out;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string ms, word;
      words >> ms;
      while (words >> word)
        if (word.rfind("wait:", 0) != 0) out += word + ' ';
      out += '\n';
    }
    return out;
  }
  // Every sampled picture and texts dump of a run, by file name.
  static std::map<std::string, std::string> Samples(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = ReadAll(e.path());
    return out;
  }
};

// The frame report's path (login, map, board, a few moves) on the real clock: the report counts
// the frames that noted a wait for a worker, whatever the machine's speed, and finds none.
TEST_F(WorkerWaitsPlay, NoFrameOfARealTimeRunWaitsForAWorker) {
  const fs::path out = dir_ / "report.txt";
  const std::string cmd = "bash " + (fs::path(LK_SOURCE_DIR) / "scripts" / "frame-report").string() +
                          " --runs 1 --real-time --build-dir " + std::string(LK_BUILD_DIR) + " -- --content-server " +
                          testsupport::RefusedBaseUrl() + " > " + out.string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(out);
  const std::string report = ReadAll(out);
  EXPECT_NE(report.find("on the real clock"), std::string::npos) << report;
  EXPECT_NE(report.find("Frames that waited: 0\n"), std::string::npos) << report;
}

// Two runs of one script on fixed frames: every load, atlas and template lands on the same frame
// (the fixed frame waits for a late worker), and the sampled frames are the same pictures.
TEST_F(WorkerWaitsPlay, TwoRunsOnFixedFramesLoadAndShowTheSame) {
  const std::string gestures = ReadAll(FramePath());
  ASSERT_FALSE(gestures.empty());
  std::string loads[2];
  std::map<std::string, std::string> samples[2];
  for (int run = 0; run < 2; ++run) {
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    const fs::path sampleDir = dir_ / ("samples" + std::to_string(run));
    const fs::path times = dir_ / ("times" + std::to_string(run));
    ASSERT_TRUE(Play(gestures, 780,
                     "--skip-intro --start-time 2026-12-27T10:00:00 --sample-frames 60 --sample-dir " +
                         sampleDir.string() + " --frame-times " + times.string()))
        << Log();
    EXPECT_EQ(ErrorLines(), "");
    loads[run] = LoadsByFrame(times);
    samples[run] = Samples(sampleDir);
  }
  EXPECT_NE(loads[0].find("board:shown"), std::string::npos) << "the path never reached the board";
  EXPECT_EQ(loads[0], loads[1]);
  ASSERT_EQ(samples[0].size(), 26u);  // 13 sampled frames, a picture and a texts dump each
  for (const auto& [name, bytes] : samples[0]) {
    auto other = samples[1].find(name);
    ASSERT_NE(other, samples[1].end()) << name;
    EXPECT_TRUE(bytes == other->second) << name << " differs between the two runs";
  }
}

}  // namespace
