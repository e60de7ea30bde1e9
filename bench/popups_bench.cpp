// The calendar is built once at start-up from every row of its asset, and the popup queue walks
// its pending entries once a second: both grow with the data.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "hud/activity_manager.h"
#include "hud/hud_manager.h"
#include "hud/map_pop_manager.h"
#include "shell/global_vars.h"

namespace {

void BM_LoadCalendar(benchmark::State& state) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < state.range(0); ++i)
    rows.push_back({{"id", std::to_string(i)},
                    {"identifier", "X" + std::to_string(i)},
                    {"openDate", "2024.1.1"},
                    {"duration", 3},
                    {"interval", 7},
                    {"group", i % 10 == 0 ? 1 : 0},
                    {"group_order", i % 3},
                    {"byServerDate", i % 2 == 0},
                    {"openTime", 8},
                    {"endTime", 20}});
  const std::string text = nlohmann::json{{"values", rows}}.dump();
  lk::ActivityManager calendar(nullptr, [] {});
  for (auto _ : state) {
    calendar.LoadText(text);
    benchmark::DoNotOptimize(calendar.m_configItems.size());
  }
}
BENCHMARK(BM_LoadCalendar)->Arg(100);

// No entry's condition holds, so each attempt tests all of them.
void BM_PopWindowOverPending(benchmark::State& state) {
  lk::MapPopManager::Reset();
  lk::HudManager::hudState = lk::HudManager::HudState::Show;
  for (int i = 0; i < state.range(0); ++i)
    lk::MapPopManager::Add("Pop" + std::to_string(i)).SetOrder(i).SetCondition([] { return false; }).SetPop([] {});
  lk::MapPopManager::CheckPopWindow();
  for (auto _ : state) benchmark::DoNotOptimize(lk::MapPopManager::PopWindow());
  lk::MapPopManager::Reset();
  lk::HudManager::hudState = lk::HudManager::HudState::Noane;
}
BENCHMARK(BM_PopWindowOverPending)->Arg(30);

}  // namespace
