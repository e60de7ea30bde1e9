/*
 * Gathers the machine facts from /proc, /sys, the environment and libc calls, and keeps them in
 * one function-local optional that stays empty until something asks. Reading, replacing and
 * resetting the facts all go through that optional. Network reachability has its own optional,
 * which holds only an override, so the system's answer is never cached.
 */
#include "engine/device.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace engine::Device {
namespace {
std::string Trim(std::string s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The value after "key :" of the first matching line of /proc/cpuinfo.
std::string CpuInfo(const std::string& key) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) {
      auto colon = line.find(':');
      if (colon != std::string::npos) return Trim(line.substr(colon + 1));
    }
  }
  return {};
}

// The sysfs value is in kHz, so 3600000 gives 3600. Where that file is missing or holds no
// positive number, the "cpu MHz" line of cpuinfo stands in, with its fraction cut off; 0 means
// neither source had a value.
int MaxFrequencyMHz() {
  std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");  // kHz
  long khz = 0;
  if (in >> khz && khz > 0) return static_cast<int>(khz / 1000);
  const std::string mhz = CpuInfo("cpu MHz");
  return mhz.empty() ? 0 : static_cast<int>(std::atof(mhz.c_str()));
}

std::string LanguageName() {
  const char* lang = std::getenv("LC_ALL");
  // An LC_ALL that is set but empty counts as unset, so LANG decides.
  if (!lang || !*lang) lang = std::getenv("LANG");
  const std::string l = lang ? lang : "";
  struct Pair {
    const char* prefix;
    const char* name;
  };
  // The first matching prefix wins, so zh_TW and zh_HK must stay ahead of the bare zh:
  // "zh_TW.UTF-8" gives ChineseTraditional, while "zh_CN.UTF-8" falls through to
  // ChineseSimplified.
  static const Pair kNames[] = {{"zh_TW", "ChineseTraditional"},
                                {"zh_HK", "ChineseTraditional"},
                                {"zh", "ChineseSimplified"},
                                {"en", "English"},
                                {"fr", "French"},
                                {"de", "German"},
                                {"es", "Spanish"},
                                {"it", "Italian"},
                                {"ja", "Japanese"},
                                {"ko", "Korean"},
                                {"pt", "Portuguese"},
                                {"ru", "Russian"},
                                {"th", "Thai"},
                                {"tr", "Turkish"},
                                {"vi", "Vietnamese"},
                                {"id", "Indonesian"},
                                {"nl", "Dutch"},
                                {"pl", "Polish"},
                                {"ar", "Arabic"},
                                {"sv", "Swedish"}};
  for (const auto& p : kNames)
    if (l.rfind(p.prefix, 0) == 0) return p.name;
  return l.empty() || l == "C" || l == "POSIX" ? "English" : "Unknown";
}

DeviceFacts ReadSystem() {
  DeviceFacts f;
  f.processorType = CpuInfo("model name");
  f.processorCount = static_cast<int>(std::thread::hardware_concurrency());
  f.processorFrequency = MaxFrequencyMHz();
  struct sysinfo si {};
  // totalram counts units of mem_unit bytes; widening before the multiplication avoids overflow,
  // and the shift by 20 turns bytes into MB (8589934592 becomes 8192). If the call fails, the
  // field keeps its default of 0.
  if (sysinfo(&si) == 0)
    f.systemMemorySize = static_cast<int>((static_cast<uint64_t>(si.totalram) * si.mem_unit) >> 20);
  struct utsname un {};
  if (uname(&un) == 0) f.operatingSystem = std::string(un.sysname) + " " + un.release + " " + un.machine;
  f.systemLanguage = LanguageName();
  return f;
}

NetworkReachability ReadReachability() {
  // Any interface other than loopback that is up counts as a local network.
  std::error_code ec;
  // With the error code, a directory that cannot be opened yields an empty loop and so
  // NotReachable, not an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec)) {
    if (entry.path().filename() == "lo") continue;
    std::ifstream in(entry.path() / "operstate");
    std::string state;
    // Some drivers never report a link state and stay at "unknown" while working, so that counts
    // as up.
    if (in >> state && (state == "up" || state == "unknown")) return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

std::optional<DeviceFacts>& Current() {
  static std::optional<DeviceFacts> facts;
  return facts;
}
std::optional<NetworkReachability>& Reach() {
  static std::optional<NetworkReachability> r;
  return r;
}
}  // namespace

// The reference points into the shared optional: ResetFacts ends its life, and SetFacts changes
// what it shows.
const DeviceFacts& Facts() {
  auto& f = Current();
  if (!f) f = ReadSystem();
  return *f;
}
void SetFacts(DeviceFacts facts) { Current() = std::move(facts); }
void SetGraphicsDeviceName(std::string name) {
  // Fills the optional first, so the dereference below is valid and the other facts are kept.
  Facts();
  Current()->graphicsDeviceName = std::move(name);
}
void ResetFacts() { Current().reset(); }

NetworkReachability InternetReachability() { return Reach() ? *Reach() : ReadReachability(); }
void SetInternetReachability(std::optional<NetworkReachability> value) { Reach() = value; }

}  // namespace engine::Device
