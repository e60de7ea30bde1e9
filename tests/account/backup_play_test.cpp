// The whole-save backup played with the game binary against the local server: two devices signed
// in with the same Play Games player. The first signs in from the settings page and uploads its
// save; the second, behind it, gets the reload prompt before it uploads anything, reloads, and
// keeps the first device's level.
#include <gtest/gtest.h>

#include "tests/common/online_game_run.h"

namespace fs = std::filesystem;

namespace {

class BackupPlay : public testsupport::OnlineGameRunTest {
 protected:
  // A Sunday: on the race's days a player of these levels also gets the race's invitation, one more
  // window before the settings page the script swipes to.
  BackupPlay() : OnlineGameRunTest("backup_play") { startTime_ = "2026-12-27T10:00:00"; }
  // One session of `device` (its own data folder) signed in as the stand-in Play Games player.
  bool Session(const std::string& device, const std::string& gestures, int frames) {
    const fs::path data = dir_ / device;
    fs::create_directories(data);
    std::ofstream(dir_ / "gestures.txt") << gestures;
    const std::string cmd =
        testsupport::GameCommand(binary_, content_, data, frames, "--skip-intro --skip-tutorial", startTime_) +
        " --gestures " + (dir_ / "gestures.txt").string() + " " + CloudOptions() +
        " --social-id gp-robin --social-name Robin > " + (dir_ / (device + ".log")).string() + " 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  std::string DeviceLog(const std::string& device) const {
    std::ifstream in(dir_ / (device + ".log"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  nlohmann::json DeviceSave(const std::string& device) const {
    std::ifstream in(dir_ / device / "larkespire.save");
    return nlohmann::json::parse(in, nullptr, false);
  }
  int SavedInt(const std::string& device, const std::string& key) const {
    const auto save = DeviceSave(device);
    if (save.is_discarded() || !save["values"].contains(key)) return -1;
    return save["values"][key]["v"].get<int>();
  }
  void SetLevel(const std::string& device, int level) {
    auto save = DeviceSave(device);
    ASSERT_FALSE(save.is_discarded());
    save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", level}};
    // The weekly challenge's first invitation would stand before the offers the script closes.
    save["values"]["WeekChallenge_PopTip"] = {{"t", "i32"}, {"v", 1}};
    // The energy booster's introduction and its offer of the day would come after them.
    save["values"]["EnergyBoosterOpened"] = {{"t", "i32"}, {"v", 1}};
    save["values"]["EnergyBooster_PopTip"] = {{"t", "i32"}, {"v", 1}};
    std::ofstream(dir_ / device / "larkespire.save") << save.dump();
    fs::remove(dir_ / device / "larkespire.save.bak");
  }
  // Requests that write the save record.
  int BlobWrites() const {
    int n = 0;
    for (const auto& r : server_.Requests())
      n +=
          (r.method == "POST" || r.method == "PUT") && r.path.find("/buckets/UserBigSave/objects") != std::string::npos;
    return n;
  }
  // Headless frames run back to back while the server answers in real time: the steps wait long
  // enough in game time for the replies. The login, the back key for the sign-in calendar and for
  // the starter offer the popup queue brings next, two swipes to the settings page, its
  // save-progress button and the prompt's Google button.
  static std::string SignIn() {
    return "tap 1.0 540 620\nback 150.0\nback 170.0\ndrag 180.0 800 1300 300 1300 0.12 10\n"
           "drag 181.0 800 1300 300 1300 0.12 10\ntap 183.0 540 1340\ntap 185.0 540 960\n";
  }
};

TEST_F(BackupPlay, ASecondDeviceBehindTheCloudCopyReloadsItBeforeUploadingItsOwn) {
  // Device A: a first session makes its save, then at level 12 it signs in and uploads.
  ASSERT_TRUE(Session("a", testsupport::kLoginToMap, 400));
  SetLevel("a", 12);
  server_.ClearRequests();
  ASSERT_TRUE(Session("a", SignIn() + "back 200.0\n", 13000));
  const std::string logA = DeviceLog("a");
  EXPECT_NE(logA.find("Social login: signed in, cloud account gp-robin"), std::string::npos)
      << logA.substr(logA.size() > 4000 ? logA.size() - 4000 : 0);
  EXPECT_NE(logA.find("Cloud backup: SyncToClient:NotFound"), std::string::npos);
  EXPECT_NE(logA.find("Cloud backup: SyncToCloud:Success"), std::string::npos);
  EXPECT_EQ(BlobWrites(), 1);
  EXPECT_EQ(SavedInt("a", "LoginReward"), 1) << "no cloud copy yet: the login reward";
  auto user = server_.UserByLogin("gp-robin");
  ASSERT_TRUE(user);
  EXPECT_EQ((*user)["DisplayName"], "Robin");

  // Device B at level 11 signs in with the same player: the prompt comes before any upload.
  ASSERT_TRUE(Session("b", testsupport::kLoginToMap, 400));
  SetLevel("b", 11);
  server_.ClearRequests();
  // Back closes the sign-in window's success panel; the prompt's one button sits below its text.
  ASSERT_TRUE(Session("b", SignIn() + "back 200.0\ntap 230.0 540 920\n", 15000));
  const std::string logB = DeviceLog("b");
  EXPECT_NE(logB.find("Social login: signed in, cloud account gp-robin"), std::string::npos)
      << logB.substr(logB.size() > 4000 ? logB.size() - 4000 : 0);
  EXPECT_NE(logB.find("Cloud backup: the cloud copy is at level 12 "), std::string::npos);
  EXPECT_NE(logB.find("Cloud backup: SyncToClient:WaitChose"), std::string::npos);
  EXPECT_EQ(BlobWrites(), 0) << "nothing of device B went over the cloud copy";
  EXPECT_EQ(SavedInt("b", "MergeLevel"), 12) << "the reloaded save is device A's";
  EXPECT_EQ(SavedInt("b", "LoginReward"), 1) << "device A's save, which had the reward";
  // No error: the seeded server's file-server record names the server itself.
  std::istringstream lines(logB);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
}

}  // namespace
