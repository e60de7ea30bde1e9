// Registering a bundle's atlas: reading its sprite list and decoding its image, by atlas size (the
// shipped item atlas is 2048 x 884). Decodes are spread one per frame, so this is one frame's share.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/bundle.h"
#include "engine/render_target.h"

namespace {

std::string AtlasBundleOf(int side, int sprites) {
  engine::TextureData picture;
  picture.width = side;
  picture.height = side;
  picture.rgba.resize(static_cast<size_t>(side) * side * 4);
  // A pattern that compresses like placeholder art: flat shapes, not noise.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * side + x) * 4];
      p[0] = static_cast<uint8_t>((x / 64) * 37);
      p[1] = static_cast<uint8_t>((y / 64) * 53);
      p[2] = static_cast<uint8_t>(((x + y) / 96) * 29);
      p[3] = ((x % 64) < 60 && (y % 64) < 60) ? 255 : 0;
    }
  std::string list = R"({"sprites": [)";
  const int perRow = side / 64;
  for (int i = 0; i < sprites; ++i) {
    const int cx = (i % perRow) * 64, cy = ((i / perRow) % perRow) * 64;
    if (i) list += ",";
    list += R"({"name": "s)" + std::to_string(i) + R"(", "rect": [)" + std::to_string(cx) + "," + std::to_string(cy) +
            ",60,60]}";
  }
  list += "]}";
  engine::BundleWriter w("ui/ui_bench");
  w.AddAtlas("ui/ui_bench/benchatlas.atlas", "BenchAtlas", list, engine::EncodePng(picture));
  return w.Build();
}

void BM_AtlasRegister(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int sprites = (side / 64) * (side / 64);
  const std::string bytes = AtlasBundleOf(side, sprites);
  for (auto _ : state) {
    state.PauseTiming();
    auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
    state.ResumeTiming();
    auto atlas = bundle->LoadAtlas("BenchAtlas");
    benchmark::DoNotOptimize(atlas);
  }
  state.counters["sprites"] = sprites;
}
BENCHMARK(BM_AtlasRegister)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
