// Parsing a scripted-input file: its cost must grow with the script's length, not its square
// (a recorded play session runs to thousands of lines).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input.h"

namespace {

// `lines` steps with times that fall back now and then, so steps land between earlier ones.
std::string Script(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const double t = (i % 7 == 0) ? i * 0.01 - 0.5 : i * 0.01;
    text += (i % 3 == 0 ? "drag " : "tap ") + std::to_string(t < 0 ? 0 : t) +
            (i % 3 == 0 ? " 100 100 400 400 0.2 4\n" : " 540 620\n");
  }
  return text;
}

void BM_GestureScriptParse(benchmark::State& state) {
  const std::string text = Script(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::ScriptedInput script;
    std::string error;
    benchmark::DoNotOptimize(engine::ScriptedInput::Parse(text, script, error));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GestureScriptParse)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
