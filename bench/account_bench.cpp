// The account's costs that grow with the data, paid on the frame thread when a reply arrives:
// reading the game information's body (Base64 of gzip of the operators' lists) with many notices
// and reward codes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "account/cloud_store.h"
#include "account/mail_manager.h"
#include "engine/prefs.h"
#include "framework/game_debug.h"
#include "framework/zip_helper.h"

namespace {

std::string Body(int n) {
  std::string s = R"({"RollBacks":[],"UserPrices":[{"campaignIds":["a","b"],"userType":2}],"Notices":[)";
  for (int i = 0; i < n; ++i) {
    if (i) s += ',';
    s +=
        R"({"Name":"notice)" + std::to_string(i) +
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

// The device's mail bookkeeping is rewritten whole at every change and only grows: a new mail's
// arrival (its expiry entry and its place in the received list) with `n` ids already kept.
void BM_MailUserDataArrival(benchmark::State& state) {
  lk::GameDebug::CloseLog = true;
  const std::string path = (std::filesystem::temp_directory_path() / "lk_bench_mail_prefs.json").string();
  engine::Prefs::UseFile(path);
  lk::MailManager::MailUserData data;
  for (int i = 0; i < state.range(0); ++i) {
    const std::string id = "6a4f2e0000000000" + std::to_string(10000000 + i);
    data.gotMailList.push_back(id);
    data.deleteMailList.push_back(id);
    data.mailExpireTime.keys.push_back(id);
    data.mailExpireTime.values.push_back(639000000000000000 + i);
  }
  int n = 0;
  for (auto _ : state) {
    const std::string id = "new" + std::to_string(n++);
    data.TrySetLocalExpireTime(id);
    data.AddGotMail(id);
    benchmark::DoNotOptimize(data.GetLeftTimeTicks(id));
  }
  engine::Prefs::UseFile("");
  std::filesystem::remove(path);
}
BENCHMARK(BM_MailUserDataArrival)->Arg(1000)->Unit(benchmark::kMicrosecond);
