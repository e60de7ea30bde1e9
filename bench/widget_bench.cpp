// Costs of the small UI widgets that grow with their data: typing out a long rich text (each step
// rebuilds the text from the start, so a whole typing is quadratic in its length) and one tick of
// many counting number texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/ui_text.h"
#include "ui/number_effect.h"
#include "ui/text_mesh_writer_effect.h"

namespace {

std::string RichText(size_t plainChars) {
  std::string s;
  size_t n = 0;
  while (n < plainChars) {
    if (n % 40 == 10) {
      s += "<color=#FFCC00>";
      s += "gold coins";
      s += "</color>";
      n += 10;
    } else {
      s += static_cast<char>('a' + n % 26);
      ++n;
    }
  }
  return s;
}

void BM_TextWriterWholeTyping(benchmark::State& state) {
  engine::Clock::Get().Reset();
  engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1));
  const std::string text = RichText(static_cast<size_t>(state.range(0)));
  engine::Scene scene;
  engine::GameObject* g = scene.Create("Story");
  auto* t = g->AddComponent<engine::Text>();
  auto* w = g->AddComponent<lk::TextMeshWriterEffect>();
  w->charsPerSecond = 0.01f;
  for (auto _ : state) {
    t->SetText(text);
    w->StartEffect();
    while (w->isActive) {
      engine::Clock::Get().Advance(0.01);
      w->Update();
    }
    benchmark::DoNotOptimize(t->text().size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextWriterWholeTyping)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity();

void BM_NumberEffectTick(benchmark::State& state) {
  engine::Clock::Get().Reset();
  engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1));
  lk::NumberEffect::Reset();
  engine::Scene scene;
  std::vector<engine::Text*> texts;
  for (int i = 0; i < state.range(0); ++i) texts.push_back(scene.Create("N")->AddComponent<engine::Text>());
  for (auto _ : state) {
    // Retargeting every text keeps them all counting; the pool serves them without allocating.
    for (auto* t : texts) lk::NumberEffect::DONumber(t, 1e6f, 1000.0f);
    engine::Clock::Get().Advance(0.016);
    lk::NumberEffect::OnUpdate();
  }
  lk::NumberEffect::Reset();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NumberEffectTick)->Arg(8)->Arg(64)->Complexity();

}  // namespace
