// Cloud reply costs that grow with the reply: the shape check and the parse of a leaderboard-sized
// query reply (300 records) and of the whole-save reply (one 4 MiB "SavedData" field), both paid
// on the frame thread when the reply arrives.
#include <benchmark/benchmark.h>

#include <string>

#include "cloud/cloud_query.h"
#include "cloud/cloud_request_state.h"
#include "framework/game_debug.h"

namespace {

std::string QueryReply(int records) {
  std::string s = "{\"results\":[";
  for (int i = 0; i < records; ++i) {
    if (i) s += ',';
    s += "{\"_id\":\"6b30d39000000000000" + std::to_string(10000 + i) +
         "\",\"rankingTag\":\"2026-12-27\",\"userScore\":" + std::to_string(5000 - i) + ",\"userName\":\"player" +
         std::to_string(i) +
         "\",\"headUrl\":\"\",\"_owner\":\"6b30d390000000000000abcd\",\"_created\":1798362000000,\"_modified\":"
         "1798362000000,\"_version\":1}";
  }
  return s + "]}";
}

std::string SaveReply(size_t bytes) {
  return "{\"results\":[{\"_id\":\"6b30d390000000000000abcd\",\"SavedData\":\"" + std::string(bytes, 'x') + "\"}]}";
}

// The states below are made without a request, which writes an info line: keep the log shut.
void Run(benchmark::State& state, const std::string& reply) {
  lk::GameDebug::CloseLog = true;
  for (auto _ : state) {
    lk::CloudRequestState s;
    bool ok = lk::CloudTool::ValidateJson(reply, s);
    auto j = lk::CloudJson::parse(reply);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}

void BM_CloudQueryReply(benchmark::State& state) { Run(state, QueryReply(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_CloudQueryReply)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_CloudSaveReply(benchmark::State& state) { Run(state, SaveReply(static_cast<size_t>(state.range(0)))); }
BENCHMARK(BM_CloudSaveReply)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_CloudShapeCheckOnly(benchmark::State& state) {
  const std::string reply = SaveReply(static_cast<size_t>(state.range(0)));
  lk::GameDebug::CloseLog = true;
  for (auto _ : state) {
    lk::CloudRequestState s;
    benchmark::DoNotOptimize(lk::CloudTool::ValidateJson(reply, s));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_CloudShapeCheckOnly)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
