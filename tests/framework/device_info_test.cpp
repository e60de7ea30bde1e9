/*
 * Feeds made-up hardware facts to DeviceInfo and checks the performance level, vendor flags, GPU
 * company, API level and start-up lines it derives from them. Facts and screen size are
 * process-wide, so a test sets them first, then builds a DeviceInfo or asks a static method, then
 * compares. The rating table runs one test per row, and the fixture puts the shared state back
 * after each.
 */
#include "framework/device_info.h"

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/screen.h"

namespace {
using lk::DeviceInfo;
using P = DeviceInfo::PerformanceLevel;

class DeviceInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink holds this fixture's pointer, so TearDown has to replace it before lines_ is
    // destroyed.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view t) { lines_.emplace_back(t); });
  }
  void TearDown() override {
    engine::Log::SetSink({});
    engine::Device::ResetFacts();
    engine::Screen::Reset();
    DeviceInfo::ResetInstance();
  }
  std::vector<std::string> lines_;
};

struct Case {
  // Becomes the gtest name suffix, so it must be unique in the table and hold only letters, digits
  // and underscores.
  const char* name;
  const char* gpu;
  int cpus, mhz, memory, screenHeight;
  const char* brand;
  const char* model;
  P expect;
  bool huawei;
};

class DeviceRating : public DeviceInfoTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DeviceRating, RatesTheDevice) {
  const Case& c = GetParam();
  engine::DeviceFacts f;
  f.graphicsDeviceName = c.gpu;
  f.processorCount = c.cpus;
  f.processorFrequency = c.mhz;
  f.systemMemorySize = c.memory;
  // A null brand or model leaves the fact unset, so no string is built from a null pointer.
  if (c.brand) f.brand = c.brand;
  if (c.model) f.model = c.model;
  engine::Device::SetFacts(f);
  engine::Screen::SetSize(1080, c.screenHeight);
  // The rating is read straight after construction, so facts and screen size must be in place
  // before this line.
  DeviceInfo info;
  EXPECT_EQ(info.Performance, c.expect);
  EXPECT_EQ(info.expfHuawei, c.huawei);
}

// Neighbouring rows mostly differ in one fact, which shows what moves the level. Adreno numbers do
// not rank by size alone: 430 gives Medium but 605 gives Low. At 8 cores, Mali-G76 drops from
// Medium at 2000 to Low at 1800. Memory of 1400 forces VeryLow even on Adreno 650 or a listed
// HUAWEI model, while GeForce stays High with weak values elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceRating,
    ::testing::Values(
        Case{"Adreno640", "Adreno (TM) 640", 8, 2800, 6000, 2400, nullptr, nullptr, P::High, false},
        Case{"Adreno610", "Adreno (TM) 610", 8, 2000, 4000, 2400, nullptr, nullptr, P::Medium, false},
        Case{"Adreno605", "Adreno (TM) 605", 8, 2000, 4000, 2400, nullptr, nullptr, P::Low, false},
        Case{"Adreno506", "Adreno (TM) 506", 8, 2000, 4000, 2400, nullptr, nullptr, P::Low, false},
        Case{"Adreno505", "Adreno (TM) 505", 8, 2000, 4000, 2400, nullptr, nullptr, P::VeryLow, false},
        Case{"Adreno430", "Adreno (TM) 430", 8, 2000, 4000, 2400, nullptr, nullptr, P::Medium, false},
        Case{"Adreno330", "Adreno (TM) 330", 8, 2000, 4000, 2400, nullptr, nullptr, P::Low, false},
        Case{"Adreno650LowMemory", "Adreno (TM) 650", 8, 2800, 1400, 2400, nullptr, nullptr, P::VeryLow, false},
        Case{"Mali8x2000", "Mali-G76", 8, 2000, 4096, 2400, nullptr, nullptr, P::Medium, false},
        Case{"Mali8x1800", "Mali-G76", 8, 1800, 4096, 2400, nullptr, nullptr, P::Low, false},
        Case{"MaliSlow", "Mali-G52", 8, 1400, 4096, 2400, nullptr, nullptr, P::VeryLow, false},
        Case{"MaliSmallScreen", "Mali-G52", 8, 1800, 4096, 700, nullptr, nullptr, P::VeryLow, false},
        Case{"ThreeCores", "Mali-G52", 3, 2500, 4096, 2400, nullptr, nullptr, P::VeryLow, false},
        Case{"AdrenoWithoutNumber", "Adreno (TM)", 8, 1800, 4096, 2400, nullptr, nullptr, P::Low, false},
        Case{"GeForce", "NVIDIA GeForce RTX", 2, 1000, 1600, 600, nullptr, nullptr, P::High, false},
        Case{"HuaweiVtr", "Mali-G71", 8, 1800, 4096, 2400, "HUAWEI", "VTR-L09", P::High, true},
        Case{"HuaweiVtrLowMemory", "Mali-G71", 8, 1800, 1400, 2400, "HUAWEI", "VTR-L09", P::VeryLow, true},
        Case{"HonorStrong", "Mali-G76", 8, 2000, 4096, 2400, "honor", "x", P::High, true},
        Case{"BrandUnknown", "Mali-G76", 8, 2000, 4096, 2400, nullptr, "vtr", P::Medium, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceInfoTest, SamsungRuleAndCompanyNames) {
  engine::DeviceFacts f;
  f.graphicsDeviceName = "Mali-G76";
  f.processorCount = 8;
  f.processorFrequency = 2000;
  f.systemMemorySize = 4096;
  // The same GPU, cores, frequency and memory rate Medium in the Mali8x2000 row, so the brand
  // alone lifts this to High. The mixed-case input also shows that brand is stored in lower case.
  f.brand = "Samsung";
  engine::Device::SetFacts(f);
  DeviceInfo info;
  EXPECT_EQ(info.Performance, P::High);
  EXPECT_TRUE(info.expfSamsung);
  EXPECT_EQ(info.gpuCompany, DeviceInfo::GPUCompany::Mali);
  EXPECT_EQ(info.brand, "samsung");
  for (auto [gpu, company] : std::initializer_list<std::pair<const char*, DeviceInfo::GPUCompany>>{
           {"PowerVR Rogue", DeviceInfo::GPUCompany::PowerVR},
           {"Intel(R) UHD", DeviceInfo::GPUCompany::Intel},
           {"AMD Radeon", DeviceInfo::GPUCompany::AMD},
           {"llvmpipe", DeviceInfo::GPUCompany::Other}}) {
    f.graphicsDeviceName = gpu;
    engine::Device::SetFacts(f);
    // GetGpuCompany is static and follows the facts set last, not the info object built above from
    // Mali-G76.
    EXPECT_EQ(DeviceInfo::GetGpuCompany(), company) << gpu;
  }
}

TEST_F(DeviceInfoTest, ApiLevelAndAdrenoNameWithoutNumber) {
  engine::DeviceFacts f;
  // Three outcomes: digits after "API-" are the level, a text without "API-" gives 30, and "API-"
  // with no digits gives -9999.
  for (auto [os, level] : std::initializer_list<std::pair<const char*, int>>{
           {"Android OS 11 / API-30 (RP1A)", 30}, {"Linux 6.1.0 x86_64", 30}, {"Android OS 12 / API-", -9999}}) {
    f.operatingSystem = os;
    engine::Device::SetFacts(f);
    EXPECT_EQ(DeviceInfo::GetAndroidAPILevel(), level) << os;
  }
  f.graphicsDeviceName = "Adreno (TM)";
  engine::Device::SetFacts(f);
  DeviceInfo info;
  EXPECT_EQ(info.adrenoGpu, 0);
  EXPECT_EQ(info.adrenoGpuNameError, "Adreno (TM)");
}

TEST_F(DeviceInfoTest, StartUpLinesAndDesktopFacts) {
  engine::DeviceFacts f;
  f.processorType = "Test CPU";
  f.processorCount = 8;
  f.processorFrequency = 2000;
  f.systemMemorySize = 4096;
  f.graphicsDeviceName = "Mali-G76";
  f.operatingSystem = "Linux";
  engine::Device::SetFacts(f);
  DeviceInfo& info = DeviceInfo::Instance();
  // The second call must return the same object and write nothing: lines_ is compared afterwards
  // and still holds one set of seven lines.
  EXPECT_EQ(&DeviceInfo::Instance(), &info);
  EXPECT_EQ(lines_, (std::vector<std::string>{"processorType = Test CPU", "processorCount  = 8",
                                              "graphicsDeviceName  = Mali-G76", "processorFrequency = 2000",
                                              "operatingSystem  = Linux", "systemMemorySize  = 4096",
                                              "Performance  = Medium"}));
  EXPECT_FALSE(info.model.has_value());
  EXPECT_FALSE(info.product.has_value());
  lk::CrashANR::TrySolveSpANR();  // nothing to do on this build

  engine::Device::ResetFacts();
  const auto& real = engine::Device::Facts();
  EXPECT_GT(real.processorCount, 0);
  EXPECT_GT(real.systemMemorySize, 0);
  EXPECT_FALSE(real.model.has_value());
  engine::Device::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(engine::Device::InternetReachability(), engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  // Drops the forced value here, because TearDown makes no reachability call of its own.
  engine::Device::SetInternetReachability(std::nullopt);
}

}  // namespace
