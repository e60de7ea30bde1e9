// The account's costs that grow with the data, paid on the frame thread when a reply arrives:
// reading the game information's body (Base64 of gzip of the operators' lists) with many notices
// and reward codes.
#include <benchmark/benchmark.h>

#include <string>

#include "account/cloud_store.h"
#include "framework/game_debug.h"
#include "framework/zip_helper.h"

namespace {

std::string Body(int n) {
  std::string s = R"({"RollBacks":[],"UserPrices":[{"campaignIds":["a","b"],"userType":2}],"Notices":[)";
  for (int i = 0; i < n; ++i) {
    if (i) s += ',';
    s += R"({"Name":"notice)" + std::to_string(i) +
         R"(","StartDate":"2026-12-01T00:00:00Z","EndDate":"2027-01-01T00:00:00Z","DialogContent":"Welcome back to the home","Frequency":1})";
  }
  s += R"(],"RewardCodes":[)";
  for (int i = 0; i < n; ++i) {
    if (i) s += ',';
    s += R"({"RewardCode":"CODE)" + std::to_string(i) + R"(","CodeType":1,"UserIds":["4711","4712"],"UseVersion":120})";
  }
  return lk::ZipHelper::GZipCompressString(s + "]}");
}

void BM_GameInfoReadBody(benchmark::State& state) {
  lk::GameDebug::CloseLog = true;
  const std::string body = Body(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto lists = lk::GameInfo::ReadBody(body);
    benchmark::DoNotOptimize(lists);
  }
  lk::GameDebug::CloseLog = false;
}
BENCHMARK(BM_GameInfoReadBody)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
