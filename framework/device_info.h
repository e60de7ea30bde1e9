// Facts about the device, read once, and its performance level (High to VeryLow) from the graphics
// chip, processor and memory; the application decides from it whether this is a low device.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lk {

class DeviceInfo {
 public:
  enum class PerformanceLevel : int32_t { High = 0, Medium = 1, Low = 2, VeryLow = 3 };
  enum class MemoryLevel : int32_t { High = 0, Medium = 1, Low = 2 };
  enum class GPUCompany : int32_t { Adreno = 0, Mali = 1, PowerVR = 2, Intel = 3, AMD = 4, Nvdia = 5, Other = 6 };

  static constexpr int32_t kNoNumber = -9999;

  // Made on first use from the engine's device facts.
  static DeviceInfo& Instance();
  // Tests: the next Instance() reads the facts again.
  static void ResetInstance();

  // Reads the facts and rates the device, logging what it found.
  DeviceInfo();

  PerformanceLevel Performance = PerformanceLevel::High;
  MemoryLevel Memory = MemoryLevel::High;
  GPUCompany gpuCompany = GPUCompany::Other;
  std::optional<std::string> adrenoGpuNameError;
  int32_t adrenoGpu = 0;
  int processorFrequency = 0;
  int systemMemorySize = 0;
  int processorCount = 0;
  std::optional<std::string> model, brand, product;
  bool expfHuawei = false;
  bool expfSamsung = false;

  void InitAndroid();
  void InitIOS() {}
  static int32_t GetNumInString(std::string_view str, std::string_view prefix, int32_t defaultRet);
  static int32_t GetAndroidAPILevel();
  int32_t GetArenoGpuNum();
  static GPUCompany GetGpuCompany();
  static std::string GetIOSVersion() { return {}; }
  static int32_t GetIOSVersionID() { return 0; }
  static void Log(std::string_view str);

  static std::string_view Name(PerformanceLevel level);

 private:
  static inline std::unique_ptr<DeviceInfo> s_instance;
};

// The start-up workaround for stalls of the phone's preference writes. The bridge it calls ships
// only with the phone build; on this build there is nothing to work around.
class CrashANR {
 public:
  static void TrySolveSpANR() {}
};

}  // namespace lk
