// The per-frame cost of the tween manager at the load the game sizes its pools for: 200 running
// tweeners (half of them inside sequences) and 50 sequences, all on scene transforms.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/object.h"
#include "engine/tween.h"

namespace {

using namespace engine;

void BM_TweenUpdate(benchmark::State& state) {
  const int standalone = static_cast<int>(state.range(0));
  const int sequences = static_cast<int>(state.range(1));
  TweenManager tm;
  tm.SetCapacity(standalone + 2 * sequences, sequences);
  Scene scene;
  float sink = 0;
  for (int i = 0; i < standalone; ++i) {
    Transform* t = scene.Create("t")->transform();
    switch (i % 5) {
      case 0:
        tm.LocalMove(t, {100, 50, 0}, 0.7f).SetLoops(-1, LoopType::Yoyo);
        break;
      case 1:
        tm.LocalRotate(t, {0, 0, 400}, 0.9f, RotateMode::FastBeyond360).SetLoops(-1);
        break;
      case 2:
        tm.ShakePosition(t, 0.5f, {5, 5, 0}).SetLoops(-1);
        break;
      case 3:
        tm.LocalPath(t, {{10, 10, 0}, {20, 0, 0}, {30, 10, 0}}, 0.8f).SetLoops(-1);
        break;
      default:
        tm.To([&sink] { return sink; }, [&sink](float v) { sink = v; }, 1, 0.3f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1));
        break;
    }
  }
  for (int i = 0; i < sequences; ++i) {
    Transform* t = scene.Create("s")->transform();
    Sequence s = tm.NewSequence();
    s.Append(tm.LocalMoveX(t, 3, 0.2f)).Join(tm.LocalMoveY(t, 4, 0.3f)).AppendInterval(0.1f);
    s.SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) {
    tm.Update(0.016f, 0.016f);
    benchmark::DoNotOptimize(sink);
  }
  state.SetItemsProcessed(state.iterations() * (standalone + sequences));
  tm.Reset();
}
// 100 standalone tweens and 50 sequences of two: 200 tweeners and 50 sequences in all.
BENCHMARK(BM_TweenUpdate)->Args({100, 50})->Args({400, 200});

}  // namespace
