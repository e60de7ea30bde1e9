/*
 * Rates the device once, when the singleton is first asked for, from the hardware facts the engine
 * reports. The constructor sorts memory into a level, then InitAndroid picks a performance level
 * from the Adreno model number, or from GPU maker, processor, screen height and memory when there
 * is none. Brand rules may then raise that level, and low memory has the last word and forces it
 * to VeryLow. The string helpers compare in lower case, since device names vary in spelling.
 */
#include "framework/device_info.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/screen.h"

namespace lk {
namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // plain char can give for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}
// An absent value contains nothing, so build information missing on a desktop matches no model.
bool Contains(const std::optional<std::string>& s, std::string_view part) {
  return s && s->find(part) != std::string::npos;
}
}  // namespace

DeviceInfo& DeviceInfo::Instance() {
  if (!s_instance) s_instance = std::make_unique<DeviceInfo>();
  return *s_instance;
}

// References obtained from Instance() dangle after this; the next Instance() call runs the whole
// detection again.
void DeviceInfo::ResetInstance() { s_instance.reset(); }

std::string_view DeviceInfo::Name(PerformanceLevel level) {
  switch (level) {
    case PerformanceLevel::High:
      return "High";
    case PerformanceLevel::Medium:
      return "Medium";
    case PerformanceLevel::Low:
      return "Low";
    case PerformanceLevel::VeryLow:
      return "VeryLow";
  }
  return "High";
}

void DeviceInfo::Log(std::string_view str) { engine::Log::Info(str); }

DeviceInfo::DeviceInfo() {
  const auto& f = engine::Device::Facts();
  engine::Log::Info("processorType = " + f.processorType);
  engine::Log::Info("processorCount  = " + std::to_string(f.processorCount));
  engine::Log::Info("graphicsDeviceName  = " + f.graphicsDeviceName);
  engine::Log::Info("processorFrequency = " + std::to_string(f.processorFrequency));
  engine::Log::Info("operatingSystem  = " + f.operatingSystem);
  engine::Log::Info("systemMemorySize  = " + std::to_string(f.systemMemorySize));
  // Must precede InitAndroid, which reads Memory. A reported 2048 gives Medium, 1400 gives Low.
  Memory = f.systemMemorySize < 1500   ? MemoryLevel::Low
           : f.systemMemorySize < 2100 ? MemoryLevel::Medium
                                       : MemoryLevel::High;
  InitAndroid();
  if (Memory == MemoryLevel::Low && Performance != PerformanceLevel::VeryLow) Performance = PerformanceLevel::VeryLow;
  engine::Log::Info("Performance  = " + std::string(Name(Performance)));
}

// Takes the first run of digits anywhere after the prefix, ignoring case: "Adreno (TM) 640" with
// "Adreno" gives 640. A missing prefix gives defaultRet; a prefix with no digits after it, or a
// number too big for int32_t, gives kNoNumber.
int32_t DeviceInfo::GetNumInString(std::string_view str, std::string_view prefix, int32_t defaultRet) {
  const std::string s = Lower(str), p = Lower(prefix);
  const size_t at = s.find(p);
  if (at == std::string::npos) return defaultRet;
  size_t i = at + p.size();
  while (i < s.size() && !std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  size_t e = i;
  while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
  if (e == i) return kNoNumber;
  int32_t n = 0;
  auto r = std::from_chars(s.data() + i, s.data() + e, n);
  return r.ec == std::errc() ? n : kNoNumber;
}

int32_t DeviceInfo::GetAndroidAPILevel() { return GetNumInString(engine::Device::Facts().operatingSystem, "API", 30); }

int32_t DeviceInfo::GetArenoGpuNum() {
  const std::string& name = engine::Device::Facts().graphicsDeviceName;
  const int32_t n = GetNumInString(name, "Adreno", 0);
  if (n == kNoNumber) {
    // Keeps the unparsed name and answers 0, so the device is rated by the general hardware rules
    // instead of the Adreno table.
    adrenoGpuNameError = name;
    return 0;
  }
  return n;
}

DeviceInfo::GPUCompany DeviceInfo::GetGpuCompany() {
  const std::string n = Lower(engine::Device::Facts().graphicsDeviceName);
  auto has = [&](std::string_view w) { return n.find(w) != std::string::npos; };
  if (has("adreno")) return GPUCompany::Adreno;
  if (has("mali")) return GPUCompany::Mali;
  if (has("powervr")) return GPUCompany::PowerVR;
  if (has("intel")) return GPUCompany::Intel;
  if (has("amd") || has("radeon")) return GPUCompany::AMD;
  if (has("nvdia") || has("geforce")) return GPUCompany::Nvdia;
  return GPUCompany::Other;
}

void DeviceInfo::InitAndroid() {
  const auto& f = engine::Device::Facts();
  // The phone build information; absent on a desktop.
  if (f.model) model = Lower(*f.model);
  if (f.brand) brand = Lower(*f.brand);
  if (f.product) product = Lower(*f.product);
  processorFrequency = f.processorFrequency;
  systemMemorySize = f.systemMemorySize;
  processorCount = f.processorCount;
  adrenoGpu = GetArenoGpuNum();
  gpuCompany = GetGpuCompany();

  using P = PerformanceLevel;
  P level;
  const int32_t n = adrenoGpu;
  if (n > 0) {
    // From 600 up the last two digits decide, whatever the series: 640 gives High, 618 Medium, 605
    // Low.
    if (n >= 600)
      level = n % 100 >= 30 ? P::High : n % 100 >= 10 ? P::Medium : P::Low;
    else if (n >= 530)
      level = P::High;
    else if (n >= 510)
      level = P::Medium;
    else if (n >= 506)
      level = P::Low;
    else if (n >= 500)
      level = P::VeryLow;
    else if (n == 430)
      level = P::Medium;
    else if (n >= 410)
      level = P::Low;
    else if (n >= 400)
      level = P::VeryLow;
    else if (n == 330)
      level = P::Low;
    else
      level = P::VeryLow;
  } else if (gpuCompany == GPUCompany::Intel || gpuCompany == GPUCompany::AMD || gpuCompany == GPUCompany::Nvdia) {
    level = P::High;
  } else if (processorCount < 4) {
    // These tests run in order. Four cores at 1800 with a 1080-high screen and High memory miss
    // Medium on frequency, pass the VeryLow tests and end as Low.
    level = P::VeryLow;
  } else if (processorFrequency >= 1951 && engine::Screen::height() > 1000 && Memory == MemoryLevel::High) {
    level = P::Medium;
  } else if (processorFrequency < 1451) {
    level = P::VeryLow;
  } else if (engine::Screen::height() <= 700) {
    level = P::VeryLow;
  } else if (Memory == MemoryLevel::Low) {
    level = P::VeryLow;
  } else {
    level = P::Low;
  }

  const bool strong = systemMemorySize >= 3501 && processorFrequency >= 1951 && processorCount > 7;
  // An absent brand equals neither name. This branch applies with or without an Adreno number,
  // while the Samsung one needs n to be 0, so Samsung devices with an Adreno number keep their
  // table level.
  if (brand == "huawei" || brand == "honor") {
    if (Contains(model, "vtr") || Contains(model, "vky") || Contains(model, "duk") || Contains(model, "stf"))
      level = P::High;
    if (level == P::High) {
      expfHuawei = true;
    } else if (strong) {
      level = P::High;
      expfHuawei = true;
    }
  } else if (brand == "samsung" && n <= 0) {
    if (level == P::High) {
      expfSamsung = true;
    } else if (strong) {
      level = P::High;
      expfSamsung = true;
    }
  }
  Performance = level;
}

}  // namespace lk
