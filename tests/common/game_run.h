// A fixture for play tests that run the real game binary headless on fixed frames: a private data
// folder, a gesture script, the log, the save the game wrote when it quit and the last frame's
// screenshot. Skips when the binary or its content is not built.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "tests/common/refused_port.h"

namespace testsupport {

// The calendar a run of the binary starts on when its options name no day of their own. CI runs
// the play tests a second time with LK_TEST_START_TIME set to a hard date (a leap day just before
// midnight that is also a race, dance and ranking day), so no test may lean on the default's day.
inline std::string DefaultStartTime() {
  const char* env = std::getenv("LK_TEST_START_TIME");
  return env && *env ? std::string(env) : std::string("2026-12-27T10:00:00");
}

// A pinned start time ("YYYY-MM-DDTHH:MM:SS", UTC; the game's local time is UTC on a pinned run):
// what a test derives saved ticks and dates from instead of the machine's clock.
struct StartTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

  static StartTime Parse(const std::string& text) {
    StartTime t;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) != 6)
      ADD_FAILURE() << "a start time wants YYYY-MM-DDTHH:MM:SS, not " << text;
    return t;
  }
  // Days since 1970-01-01 (the civil-from-days inverse, valid for every Gregorian date).
  int64_t UnixDays() const {
    const int y = year - (month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + doe - 719468;
  }
  int64_t UnixSeconds() const { return UnixDays() * 86400 + hour * 3600 + minute * 60 + second; }
  int64_t UnixMs() const { return UnixSeconds() * 1000; }
  // 100-ns ticks since 0001-01-01, the unit of the game's saved dates.
  int64_t Ticks() const { return (UnixSeconds() + 62'135'596'800LL) * 10'000'000LL; }
  static constexpr int64_t kTicksPerHour = 3600LL * 10'000'000LL;
};

// `options` with the default start time added when they name none: every run of the binary goes
// through here, so none runs on the wall clock.
inline std::string WithPinnedClock(const std::string& options, const std::string& startTime = DefaultStartTime()) {
  if (options.find("--start-time") != std::string::npos) return options;
  return options + " --start-time " + startTime;
}

// `options` with a content server that refuses every connection added when they name none of
// their own: no run depends on what answers at the shipped addresses.
inline std::string WithOwnContentServer(const std::string& options) {
  if (options.find("--content-server") != std::string::npos) return options;
  return options + " --content-server " + RefusedBaseUrl();
}

// The shell command of one headless run of the game on fixed frames. `extra` carries the run's own
// options and redirections.
inline std::string GameCommand(const std::filesystem::path& binary, const std::filesystem::path& content,
                               const std::filesystem::path& data, int frames, const std::string& options,
                               const std::string& startTime = DefaultStartTime()) {
  return binary.string() + " " + WithOwnContentServer(WithPinnedClock(options, startTime)) +
         " --headless --fixed-dt 0.0166667 --frames " + std::to_string(frames) + " --content " + content.string() +
         " --data-dir " + data.string();
}

// The login window's play button, and the back key that closes the sign-in calendar the map's
// popup queue opens on arrival (its first day still unsigned).
inline const std::string kLoginToMap = "tap 1.0 540 620\nback 4.5\n";

class GameRunTest : public ::testing::Test {
 protected:
  // `name` keeps the data folders of test binaries that run at once apart.
  explicit GameRunTest(std::string name) : name_(std::move(name)) {}

  void SetUp() override {
    binary_ = std::filesystem::path(LK_BUILD_DIR) / "app" / "larkespire";
    content_ = std::filesystem::path(LK_BUILD_DIR) / "content";
    if (!std::filesystem::exists(binary_) || !std::filesystem::exists(content_))
      GTEST_SKIP() << "the game binary is not built";
    dir_ = std::filesystem::temp_directory_path() / ("lk_" + name_ + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Where board cell (x, y) shows on the design screen (x right, y up): the board camera frames a
  // 1040-unit-wide view of the board, whose area sits 20 units above the camera's centre.
  static std::pair<float, float> CellOnScreen(int x, int y) {
    const float ppu = 2400.0f / 2311.111f;
    return {540 + (-405 + 135.0f * x) * ppu, 1200 + (560 - 135.0f * y) * ppu};
  }
  // Gesture script steps, times in seconds, points in design-screen pixels.
  static std::string Drag(double t, std::pair<float, float> from, std::pair<float, float> to, double duration = 0.5) {
    std::ostringstream s;
    s << "drag " << t << ' ' << from.first << ' ' << from.second << ' ' << to.first << ' ' << to.second << ' '
      << duration << " 10\n";
    return s.str();
  }
  static std::string Tap(double t, std::pair<float, float> at) {
    std::ostringstream s;
    s << "tap " << t << ' ' << at.first << ' ' << at.second << '\n';
    return s.str();
  }

  // Runs `frames` frames with the gestures and `options` (by default without the intro); false
  // when the game did not end normally. Options that name no start time run on the fixture's.
  bool Play(const std::string& gestures, int frames, const std::string& options = "--skip-intro") {
    const std::filesystem::path script = dir_ / "gestures.txt";
    std::ofstream(script) << gestures;
    // The shell becomes the game (exec), so the process id it writes first is the game's.
    const std::string cmd = "echo $$ > " + PidFile().string() + " && exec " +
                            GameCommand(binary_, content_, dir_ / "data", frames,
                                        options + (tutorials_ ? "" : " --skip-tutorial"), startTime_) +
                            " --gestures " + script.string() + " --screenshot " + (dir_ / "shot.png").string() + " > " +
                            (dir_ / "log.txt").string() + " 2>&1";
    const bool ok = std::system(cmd.c_str()) == 0;
    std::filesystem::remove(PidFile());
    return ok;
  }
  // Ends the running game at once, as a user or the system would (SIGKILL), and returns once it
  // is gone: a server's route hook calls it while the game waits for that route's reply. Counted
  // in kills_.
  void KillGame() {
    pid_t pid = 0;
    std::ifstream(PidFile()) >> pid;
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0) return;
    ++kills_;
    // Gone once only its exit status is left (or it was collected).
    for (int i = 0; i < 1000; ++i) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      if (!std::getline(stat, line)) return;
      const size_t end = line.rfind(')');
      if (end == std::string::npos || end + 2 >= line.size() || line[end + 2] == 'Z' || line[end + 2] == 'X') return;
      ::usleep(5000);
    }
  }
  // The start time of runs whose options name none.
  StartTime Start() const { return StartTime::Parse(startTime_); }
  std::string Log() const {
    std::ifstream in(dir_ / "log.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The log's error lines, one a line; "" when there are none.
  std::string ErrorLines() const {
    std::istringstream lines(Log());
    std::string line, errors;
    while (std::getline(lines, line))
      if (line.rfind("[error]", 0) == 0) errors += line + "\n";
    return errors;
  }
  // The save file of the data folder: the one the last run wrote when it quit, and the one the
  // next run starts from.
  std::filesystem::path SaveFile() const { return dir_ / "data" / "larkespire.save"; }
  // The whole save as the last run left it; a discarded value when there is none or it is damaged.
  nlohmann::json ReadSave() const {
    std::ifstream in(SaveFile());
    return nlohmann::json::parse(in, nullptr, false);
  }
  // Replaces the save the next run starts from.
  void WriteSave(const nlohmann::json& save) const { std::ofstream(SaveFile()) << save.dump(); }
  // Edits the save the next run starts from: `edit` gets its "values" object.
  template <typename Edit>
  void EditSave(Edit edit) {
    auto save = ReadSave();
    ASSERT_FALSE(save.is_discarded()) << "no save to edit";
    edit(save["values"]);
    WriteSave(save);
  }
  // A record the save keeps as JSON text ("UserMergeData", "CurrentTasks"), parsed; null when the
  // save has none, a discarded value when its text is damaged.
  static nlohmann::json Record(const nlohmann::json& save, const std::string& key) {
    if (!save.is_object() || !save.contains("values") || !save["values"].contains(key)) return nullptr;
    const auto& v = save["values"][key]["v"];
    if (!v.is_string()) return nlohmann::json::value_t::discarded;
    return nlohmann::json::parse(v.get<std::string>(), nullptr, false);
  }
  // Stores `record` as the JSON text record `key` of `save`.
  static void SetRecord(nlohmann::json& save, const std::string& key, const nlohmann::json& record) {
    save["values"][key] = {{"t", "str"}, {"v", record.dump()}};
  }
  // The saved board ("UserMergeData") of `save`, parsed.
  static nlohmann::json Board(const nlohmann::json& save) { return Record(save, "UserMergeData"); }
  // An integer value of `save`; the key must be there.
  static int Int(const nlohmann::json& save, const std::string& key) { return save["values"][key]["v"].get<int>(); }
  // A value of the save the game wrote when it quit, as text, or "".
  std::string Saved(const std::string& key) const {
    const auto save = ReadSave();
    if (save.is_discarded() || !save.contains("values") || !save["values"].contains(key)) return "";
    const auto& v = save["values"][key]["v"];
    return v.is_string() ? v.get<std::string>() : v.dump();
  }
  // The JSON text record `key` of the save the game wrote when it quit, parsed; a discarded value
  // when the save has none or its text is damaged.
  nlohmann::json SavedRecord(const std::string& key) const { return nlohmann::json::parse(Saved(key), nullptr, false); }
  // An integer value of the save the game wrote when it quit; -1 when it is not there.
  int SavedInt(const std::string& key) const {
    const std::string v = Saved(key);
    return v.empty() ? -1 : std::atoi(v.c_str());
  }
  // Writes an int value into the save the next run starts from.
  void SetSavedInt(const std::string& key, int value) {
    EditSave([&](nlohmann::json& values) { values[key] = {{"t", "i32"}, {"v", value}}; });
  }
  // Writes a text value into the save the next run starts from.
  void SetSavedString(const std::string& key, const std::string& value) {
    EditSave([&](nlohmann::json& values) { values[key] = {{"t", "str"}, {"v", value}}; });
  }
  // Every analytics line the game wrote (the event logs in the data folder).
  std::string Events() const {
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "data"))
      if (e.path().extension() == ".jsonl") {
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        all += ss.str();
      }
    return all;
  }
  // How often `part` occurs in `text`.
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // The last run's screenshot: the window's picture of the 1080 x 2400 design screen (at half
  // scale); false without one.
  bool Screenshot(engine::TextureData& shot) const {
    return engine::LoadImageFile((dir_ / "shot.png").string(), shot) && shot.width > 0 && shot.height > 0;
  }
  // The colour of the last screenshot at a design point (x right, y up); all -1 without one.
  std::array<int, 3> Pixel(float x, float y) const {
    engine::TextureData shot;
    if (!Screenshot(shot)) return {-1, -1, -1};
    return PixelOf(shot, x, y);
  }
  // The colour of `shot` at a design point (x right, y up).
  static std::array<int, 3> PixelOf(const engine::TextureData& shot, float x, float y) {
    const int px = static_cast<int>(x * shot.width / 1080);
    const int py = static_cast<int>((2400 - y) * shot.height / 2400);
    const uint8_t* p = &shot.rgba[(static_cast<size_t>(py) * shot.width + px) * 4];
    return {p[0], p[1], p[2]};
  }
  // The summed colour of the last screenshot at a design point; -3 without one.
  int Brightness(std::pair<float, float> design) const {
    const auto p = Pixel(design.first, design.second);
    return p[0] + p[1] + p[2];
  }

  std::filesystem::path PidFile() const { return dir_ / "game.pid"; }

  // One text a sampled frame showed (--sample-frames writes them beside the pictures): its box on
  // the screen (design points, y up), its font size, the size it lays out at and its words.
  struct ShownText {
    int frame = 0;
    float x = 0, y = 0, width = 0, height = 0, fontSize = 0, laidWidth = 0, laidHeight = 0;
    std::string text;
    // Laid out wider or taller than its box (beyond a pixel of slack).
    bool RunsOut() const { return laidWidth > width + 1 || laidHeight > height + 1; }
  };
  // Every text of the frames sampled into `dir`, frame by frame.
  static std::vector<ShownText> SampledTexts(const std::filesystem::path& dir) {
    std::vector<ShownText> out;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      const int frame = std::atoi(f.stem().string().substr(6).c_str());  // frame_NNNNNN
      std::ifstream in(f);
      std::string line;
      while (std::getline(in, line)) {
        ShownText t;
        t.frame = frame;
        std::istringstream fields(line);
        if (!(fields >> t.x >> t.y >> t.width >> t.height >> t.fontSize >> t.laidWidth >> t.laidHeight)) continue;
        std::getline(fields >> std::ws, t.text);
        out.push_back(std::move(t));
      }
    }
    return out;
  }

  std::filesystem::path binary_, content_, dir_;
  std::atomic<int> kills_{0};
  // Scripted runs skip the tutorials unless a test is about them.
  bool tutorials_ = false;
  // The calendar of runs whose options name no day; a test that needs its own day passes
  // --start-time in its options (or sets this before its first run).
  std::string startTime_ = DefaultStartTime();

 private:
  std::string name_;
};

}  // namespace testsupport
