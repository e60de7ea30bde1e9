/*
 * Checks the static facade lk::CloudFlag against a provider that records its calls. Reads and
 * commands go to the object held in m_instance, and with none installed they answer defaults or do
 * nothing. That state is static and outlives a test, so the fixture clears m_instance and
 * m_updateSource before and after each one. Counters belong to the provider object, so their
 * values also show whether Load kept it or made a new one.
 */
#include "framework/cloud_flag.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Records what the facade forwards.
class CountingFlags : public lk::CloudFlagInterface {
 public:
  int ticks = 0, loads = 0, clears = 0, completes = 0;
  int lastDefault = 0;
  std::string lastKey;
  void LoadServerFlag(std::string_view) override { ++loads; }
  void SetLoadCondition(std::function<bool()>) override {}
  int32_t GetIntFlag(std::string_view key) override {
    lastKey = key;
    // The two overloads answer 41 and 42, so a result tells which one the facade picked.
    return 41;
  }
  int32_t GetIntFlag(std::string_view key, int32_t d) override {
    lastKey = key;
    lastDefault = d;
    return 42;
  }
  std::string GetStringFlag(std::string_view key) override {
    lastKey = key;
    return "held";
  }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return false; }
  void Update() override { ++ticks; }
  void ClearCache() override { ++clears; }
  void OnComplete(std::function<void()> cb) override {
    ++completes;
    // Runs the callback before returning, so a test can check its effect right after the facade
    // call.
    if (cb) cb();
  }
};
// Sibling types with no members of their own: each is a CountingFlags, but neither casts to the
// other, which is what Load's type check is tested with.
class DerivedFlags : public CountingFlags {};
class OtherFlags : public CountingFlags {};

class CloudFlagTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
  }
  // Needs an installed CountingFlags or subclass: the pointer is dereferenced and cast without a
  // check.
  static CountingFlags& Provider() { return static_cast<CountingFlags&>(*lk::CloudFlag::m_instance); }
};

TEST_F(CloudFlagTest, WithoutProviderReadsAnswerDefaultsAndCommandsAreDropped) {
  EXPECT_EQ(lk::CloudFlag::GetInt("AnyKey", 5), 5);
  EXPECT_EQ(lk::CloudFlag::GetInt("AnyKey"), 0);
  EXPECT_EQ(lk::CloudFlag::GetString("AnyKey"), "");
  bool ran = false;
  lk::CloudFlag::OnComplete([&] { ran = true; });
  lk::CloudFlag::LoadServerData();
  lk::CloudFlag::ClearCache();
  lk::CloudFlag::Update(1);
  EXPECT_FALSE(ran);
  // The callback was dropped, not kept for a provider installed later.
  lk::CloudFlag::Load<CountingFlags>();
  EXPECT_FALSE(ran);
  EXPECT_EQ(Provider().completes, 0);
}

TEST_F(CloudFlagTest, EveryReadAndCommandReachesTheProvider) {
  lk::CloudFlag::Load<CountingFlags>();
  EXPECT_EQ(lk::CloudFlag::GetInt("A", 5), 42);
  EXPECT_EQ(Provider().lastDefault, 5);
  EXPECT_EQ(lk::CloudFlag::GetInt("B"), 41);
  EXPECT_EQ(Provider().lastKey, "B");
  EXPECT_EQ(lk::CloudFlag::GetString("C"), "held");
  lk::CloudFlag::LoadServerData();
  lk::CloudFlag::ClearCache();
  bool ran = false;
  lk::CloudFlag::OnComplete([&] { ran = true; });
  EXPECT_EQ(Provider().loads, 1);
  EXPECT_EQ(Provider().clears, 1);
  EXPECT_TRUE(ran);
}

TEST_F(CloudFlagTest, SourceBelowOneIsAnError) {
  lk::CloudFlag::Load<CountingFlags>();
  for (int source : {0, -1}) {
    try {
      lk::CloudFlag::Update(source);
      FAIL() << "no error for " << source;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "source 必须大于0,source仅为了标记update来源!");
    }
  }
  // A refused source neither ticks the provider nor claims the driver's place, which stays at 0.
  EXPECT_EQ(Provider().ticks, 0);
  EXPECT_EQ(lk::CloudFlag::m_updateSource, 0);
}

TEST_F(CloudFlagTest, TheFirstCallerDrivesTheProviderForGood) {
  lk::CloudFlag::Load<CountingFlags>();
  lk::CloudFlag::Update(999);
  lk::CloudFlag::Update(1);
  // Source 999 came first and ticked; source 1 was ignored.
  EXPECT_EQ(Provider().ticks, 1);
  for (int frame = 0; frame < 3; ++frame) {
    lk::CloudFlag::Update(1);
    lk::CloudFlag::Update(999);
  }
  // Each of the three frames adds one tick, 1 + 3 = 4, although source 1 calls first in each.
  EXPECT_EQ(Provider().ticks, 4);
  EXPECT_EQ(lk::CloudFlag::m_updateSource, 999);

  // The driver is fixed even by ticks made while no provider was installed.
  Reset();
  // Claims the place for source 1 with nothing to tick, so the later 999 is ignored and only the
  // last call counts.
  lk::CloudFlag::Update(1);
  lk::CloudFlag::Load<CountingFlags>();
  lk::CloudFlag::Update(999);
  lk::CloudFlag::Update(1);
  EXPECT_EQ(Provider().ticks, 1);
}

TEST_F(CloudFlagTest, LoadKeepsAProviderOfTheAskedTypeAndReplacesAnyOther) {
  lk::CloudFlag::Load<DerivedFlags>();
  auto* first = lk::CloudFlag::m_instance.get();
  lk::CloudFlag::Update(1);
  lk::CloudFlag::Load<DerivedFlags>();
  lk::CloudFlag::Load<CountingFlags>();  // a DerivedFlags is a CountingFlags
  EXPECT_EQ(lk::CloudFlag::m_instance.get(), first);
  // The tick made before the two repeated Loads is still counted, so the object and its state
  // survived.
  EXPECT_EQ(Provider().ticks, 1);
  lk::CloudFlag::Load<OtherFlags>();
  EXPECT_NE(dynamic_cast<OtherFlags*>(lk::CloudFlag::m_instance.get()), nullptr);
  EXPECT_EQ(Provider().ticks, 0);
}

}  // namespace
