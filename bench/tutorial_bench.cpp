// The tutorial engine's charge, run on every idle map frame: 50 unfinished tutorials of three
// triggers each, each trigger reading the window manager and the board before it fails, so every
// tutorial is walked and nothing is charged.
#include <benchmark/benchmark.h>

#include <string>

#include "tutorial/ftue_manager.h"

namespace {

void BM_FtueTryCharge50x3(benchmark::State& state) {
  std::string text = "{\"Ftues\": [";
  for (int i = 0; i < 50; ++i) {
    if (i) text += ",";
    text += "{\"id\": " + std::to_string(i) +
            ", \"Triggers\": [{\"class\": \"EnterBagTrigger\"}, {\"class\": \"ItemUnlockTrigger\", \"itemID\": 101},"
            " {\"class\": \"UITrigger\", \"WindowName\": \"UIBuild\"}],"
            " \"Behaviours\": [{\"class\": \"StartFtue\"}, {\"class\": \"EndFtue\"}]}";
  }
  text += "]}";
  lk::FtueManager engine;
  engine.LoadFromText(text);
  for (auto _ : state) {
    engine.TryCharge();
    benchmark::DoNotOptimize(engine.IsCharged());
  }
}
BENCHMARK(BM_FtueTryCharge50x3);

}  // namespace
