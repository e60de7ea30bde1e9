// The first grey draw of N sprites of one atlas (the shipped item atlas is 2048 x 884): each needs
// its grey copy made on the frame that draws it, so this is what greying a board's locked items
// and buttons adds to that frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/material.h"

namespace {

void BM_GreyCopiesOfSprites(benchmark::State& state) {
  const int sprites = static_cast<int>(state.range(0));
  auto atlas = std::make_shared<engine::TextureData>();
  atlas->name = "bench_atlas";
  atlas->width = 2048;
  atlas->height = 884;
  atlas->rgba.resize(static_cast<size_t>(atlas->width) * atlas->height * 4);
  for (size_t i = 0; i < atlas->rgba.size(); ++i) atlas->rgba[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
  const int perRow = atlas->width / 128;
  for (auto _ : state) {
    state.PauseTiming();
    engine::ClearGreyTextures();
    state.ResumeTiming();
    for (int i = 0; i < sprites; ++i) {
      const float x = static_cast<float>((i % perRow) * 128), y = static_cast<float>(((i / perRow) % 6) * 128);
      benchmark::DoNotOptimize(engine::GreyCopyOf(atlas, engine::Rect{x + 2, y + 2, 120, 120}));
    }
  }
  engine::ClearGreyTextures();
  state.counters["sprites"] = sprites;
}
BENCHMARK(BM_GreyCopiesOfSprites)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
