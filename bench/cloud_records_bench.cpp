// Record costs that grow with the data, paid on the frame thread: loading a leaderboard-sized
// query reply (300 records) into record objects, and the delta of a save of a record holding one
// 4 MiB "SavedData" text (unchanged, so every field is compared, and once after a small change).
#include <benchmark/benchmark.h>

#include <string>

#include "cloud/cloud_bucket.h"
#include "cloud/cloud_object.h"
#include "framework/game_debug.h"

namespace {

std::string Records(int n) {
  std::string s = "{\"results\":[";
  for (int i = 0; i < n; ++i) {
    if (i) s += ',';
    s += "{\"_id\":\"6b30d39000000000000" + std::to_string(10000 + i) +
         "\",\"rankingTag\":\"2026-12-27\",\"userScore\":" + std::to_string(5000 - i) + ",\"userName\":\"player" +
         std::to_string(i) +
         "\",\"_owner\":\"6b30d390000000000000abcd\",\"_created\":1798362000000,\"_modified\":1798362000000,\"_"
         "version\":1}";
  }
  return s + "]}";
}

void BM_CloudRecordsLoad(benchmark::State& state) {
  lk::GameDebug::CloseLog = true;
  const std::string reply = Records(static_cast<int>(state.range(0)));
  auto bucket = lk::CloudBucket::Make("RankingDataTable", lk::BucketScope::Application);
  for (auto _ : state) {
    lk::CloudRequestState s;
    s.Result = lk::CloudResult::Success;
    auto objects = lk::CloudBucket::ReadQueryReply(bucket, reply, s);
    benchmark::DoNotOptimize(objects);
  }
  lk::GameDebug::CloseLog = false;
}
BENCHMARK(BM_CloudRecordsLoad)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_CloudDeltaSave(benchmark::State& state) {
  const bool changed = state.range(1) != 0;
  auto bucket = lk::CloudBucket::Make("UserBigSave", lk::BucketScope::Application);
  lk::CloudObject obj;
  obj.LoadFromJson(std::make_shared<lk::CloudJson>(lk::CloudJson{{"_id", "6b30d390000000000000abcd"},
                                                                 {"SavedData", std::string(state.range(0), 'x')},
                                                                 {"BuildNum", 120},
                                                                 {"_modified", 1798362000000}}),
                   bucket);
  int build = 120;
  for (auto _ : state) {
    if (changed) obj.Set("BuildNum", ++build);
    auto delta = obj.BuildDelta(false);
    benchmark::DoNotOptimize(delta);
  }
}
BENCHMARK(BM_CloudDeltaSave)->Args({4 << 20, 0})->Args({4 << 20, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
