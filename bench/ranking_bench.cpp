// The seasonal ranking's local leaderboard: every point the player earns and every name change
// re-sorts the loaded rows (at most 300) on the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "competition/ranking_manager.h"

namespace {

std::vector<lk::RankingManager::RankingUserPtr> Rows(int n) {
  std::vector<lk::RankingManager::RankingUserPtr> rows;
  std::mt19937 rng(7);
  for (int i = 0; i < n; ++i) {
    auto row = std::make_shared<lk::RankingManager::RankingUser>();
    row->rankingTag("20270101");
    row->userId("player" + std::to_string(i));
    row->userName("player" + std::to_string(i));
    row->userHead("portrait1");
    row->userScore(static_cast<int32_t>(rng() % 5000));
    rows.push_back(row);
  }
  return rows;
}

// A loaded list whose own row has just moved: sorted rows with one score changed, sorted again.
void BM_RankingSortAfterPoints(benchmark::State& state) {
  auto rows = Rows(static_cast<int>(state.range(0)));
  lk::RankingManager::SortByScore(rows);
  int32_t bonus = 0;
  for (auto _ : state) {
    rows.back()->userScore(rows.front()->userScore() + ++bonus);
    lk::RankingManager::SortByScore(rows);
    benchmark::DoNotOptimize(rows.front());
  }
}
BENCHMARK(BM_RankingSortAfterPoints)->Arg(300)->Unit(benchmark::kMicrosecond);

// A fresh list in no order.
void BM_RankingSortShuffled(benchmark::State& state) {
  const auto base = Rows(static_cast<int>(state.range(0)));
  std::mt19937 rng(11);
  for (auto _ : state) {
    state.PauseTiming();
    auto rows = base;
    std::shuffle(rows.begin(), rows.end(), rng);
    state.ResumeTiming();
    lk::RankingManager::SortByScore(rows);
    benchmark::DoNotOptimize(rows.front());
  }
}
BENCHMARK(BM_RankingSortShuffled)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
