// A window or effect template through the prefab loader, with every component type the game
// registers. Input: the template's JSON text.
//
// After any input: a template that does not build leaves nothing behind in the template scene; one
// that builds can be copied into the game scene, and the copy and the template go without a trace.
#include "engine/prefab.h"
#include "engine/object.h"
#include "fuzz/support.h"
#include "shell/larkespire_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  lk::LarkespireApp::RegisterComponents();
  engine::Scene& assets = engine::Prefab::AssetScene();
  engine::Scene& main = engine::Scene::Main();
  // The holder of the templates exists from the first load on; count from after it.
  static const bool warm = [] {
    engine::Prefab::Unload(engine::Prefab::Load("Warm", "{}"));
    return true;
  }();
  (void)warm;
  const size_t assetsBefore = assets.ObjectCount();
  const size_t mainBefore = main.ObjectCount();

  std::string error;
  engine::GameObject* tmpl =
      engine::Prefab::Load("FuzzTemplate", std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!tmpl) {
    lk::fuzz::Check(!error.empty(), "a template that did not build gave no reason");
    lk::fuzz::Check(assets.ObjectCount() == assetsBefore, "a template that did not build left objects behind");
    return 0;
  }
  // Copied below an inactive parent, as a pooled window is before it shows.
  engine::GameObject* parent = main.Create("FuzzParent");
  parent->SetActive(false);
  engine::GameObject* copy = main.Instantiate(tmpl, parent->transform());
  lk::fuzz::Check(copy != nullptr, "a built template could not be copied");
  main.DestroyImmediate(parent);
  main.FlushDestroyed();
  engine::Prefab::Unload(tmpl);
  lk::fuzz::Check(assets.ObjectCount() == assetsBefore, "an unloaded template left objects behind");
  lk::fuzz::Check(main.ObjectCount() == mainBefore, "a destroyed copy left objects behind");
  return 0;
}
