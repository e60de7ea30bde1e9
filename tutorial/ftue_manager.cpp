/*
 * Picks, starts and runs tutorials one at a time. TryCharge makes a tutorial current, TryStart
 * puts its id in the finished list and queues its steps on flowManager, and Update then moves the
 * sequencer and the steps on. A step ends by calling the shared goOn callback, and the end of the
 * run comes back to OnRunComplete, which frees the place for the next one. Taps go to the current
 * step. The helpers at the end mark and find the scene objects that steps point at.
 */
#include "tutorial/ftue_manager.h"

#include <algorithm>

#include "engine/collider2d.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "framework/text_asset_source.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "tutorial/ftue_factory.h"
#include "tutorial/ftue_steps.h"

namespace lk {

EmptyBehaviour EmptyBehaviour::Empty;

bool FtueManager::Ftue::Validate() const {
  if (Triggers.empty() || Behaviours.empty()) return false;
  for (const auto& trigger : Triggers)
    if (!trigger || !trigger->Validate()) return false;
  return true;
}

void FtueManager::Ftue::Start(FlowManager& flows, std::function<void()> onComplete) {
  if (m_start) return;
  m_start = true;
  const std::string context = "Ftue" + std::to_string(id);
  // One callback for every step of the run: it ends whichever step is running.
  auto goOn = [this, &flows] {
    // Finished steps stay in this list until the run ends, because Update keeps calling them.
    if (m_behaviour) m_completeBehaviours.push_back(m_behaviour);
    flows.GoToNextFlow();
  };
  auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
  flows.Begin(context, FlowManager::ContextPriority::High, [this, done] {
    m_behaviour = nullptr;
    m_completeBehaviours.clear();
    SafeCall::Call(*done);
    m_start = false;
  });
  for (size_t i = 0; i < Behaviours.size(); ++i) {
    IFtueBehaviour* step = Behaviours[i].get();
    // Skipped separators still use up their index: with id 4 and a separator first, the first
    // queued flow is Ftue4_1.
    if (dynamic_cast<FTUESeparator*>(step)) continue;
    flows.Charge(context + "_" + std::to_string(i)).Then([this, step, goOn] {
      // Must be set before Execute: a step may call goOn inside that call, and goOn files whatever
      // m_behaviour points at.
      m_behaviour = step;
      step->Execute(goOn);
    });
  }
  flows.End();
}

// A step that ends in its own Update is appended and so updated a second time in the same call;
// steps must bear updates after their end.
void FtueManager::Ftue::Update() {
  if (m_behaviour) m_behaviour->Update();
  // A step may complete (and be appended) while the list is walked: walk by index.
  for (size_t i = 0; i < m_completeBehaviours.size(); ++i) m_completeBehaviours[i]->Update();
}

FtueManager::FtueManager() {
  if (!Instance) Instance = this;
}

FtueManager::~FtueManager() {
  // The tap handler holds this object's address and must not outlive it.
  if (m_tapHandle) engine::Input::Get().onSimpleTap.Remove(m_tapHandle);
  if (Instance == this) Instance = nullptr;
}

void FtueManager::LoadData() {
  std::shared_ptr<const TextAsset> asset = GameBundleManager::GetTextAsset(kAssetName);
  if (!asset) {
    GameDebug::LogError(TAG, std::string("tutorial asset ") + kAssetName + " is missing: no tutorial runs");
    m_ftues.clear();
  } else {
    LoadFromText(asset->text);
  }
  m_finishedIdList = DB::GetIntArray(kFinishedKey);
  // Subscribes once, however often the data is loaded; a zero handle means not yet subscribed.
  if (!m_tapHandle) m_tapHandle = engine::Input::Get().onSimpleTap.Add([this](const engine::Gesture& g) { OnTap(g); });
}

void FtueManager::LoadFromText(std::string_view text) {
  // m_currentFtue points into m_ftues, so a new list would leave it dangling.
  if (m_currentFtue) {
    GameDebug::LogError(TAG, "the tutorial list is not replaced while a tutorial is charged");
    return;
  }
  m_ftues = FtueFactory::ParseTutorials(text);
}

void FtueManager::ReloadOnSyncToClient() { m_finishedIdList = DB::GetIntArray(kFinishedKey); }

bool FtueManager::IsFinishedFTUE(int32_t id) const {
  return std::find(m_finishedIdList.begin(), m_finishedIdList.end(), id) != m_finishedIdList.end();
}

void FtueManager::TryCharge() {
  if (m_currentFtue) return;
  if (m_ftues.empty()) {
    GameDebug::LogError(TAG, "m_ftue.Count = 0");
    return;
  }
  const bool closeFtue = LocalUser::Current && LocalUser::Current->CloseFTUE;
  // List order is priority. The triggers are asked last, only for tutorials that are neither
  // finished nor shut off: with 1 finished and CloseFTUE set, a 2 without saveFtue is passed over
  // and 3 is charged if its triggers hold.
  for (const auto& ftue : m_ftues) {
    if (IsFinishedFTUE(ftue->id)) continue;
    if (closeFtue && !ftue->saveFtue) continue;
    if (!ftue->Validate()) continue;
    m_currentFtue = ftue.get();
    return;
  }
}

void FtueManager::TryStart() {
  if (!m_currentFtue) return;
  if (App::Flow() != App::AppFlow::Normal) {
    GameDebug::LogError(TAG, "App Flow is not normal!");
    return;
  }
  if (!App::Instance || !App::Instance->CurentState()) {
    GameDebug::LogError(TAG, "App State is null!");
    return;
  }
  if (m_currentFtue->m_start) {
    GameDebug::LogError(TAG, "FTUE is runing!");
    return;
  }
  OnFtueStart.Invoke();
  const int32_t id = m_currentFtue->id;
  // Recorded before the first step runs, so a run that is cut short is not offered again once the
  // write below has gone through.
  m_finishedIdList.push_back(id);
  // Refused while store writes are locked (a cloud reload); the run goes on and the reload
  // replaces the list.
  DB::SetIntArray(kFinishedKey, m_finishedIdList);
  m_currentFtue->Start(flowManager, [this, id] { OnRunComplete(id); });
}

void FtueManager::OnRunComplete(int32_t id) {
  IShellAnalytics* analytics = Seam<IShellAnalytics>::Find();
  if (analytics) {
    if (id == 4) {
      analytics->TraceDictionary("T0A_F", {{"U", analytics->TraceUID()}});
      analytics->AFLogEvent("af_tutorial_complete");
      analytics->AppLogEvent("tutorial_complete", {});
    }
    analytics->GALogEvent("FinishFTUE:" + std::to_string(id));
    analytics->AppLogEvent("FinishFTUE_" + std::to_string(id), {});
  }
  // Cleared before the event, so a listener finds no charged tutorial and may charge the next. The
  // stored step pointers belong to this run and go with it.
  m_currentFtue = nullptr;
  m_dynamic.clear();
  OnFtueComplete.Invoke();
}

void FtueManager::Update() {
  flowManager.Update();
  if (m_currentFtue) m_currentFtue->Update();
}

FtueManager::IFtueBehaviour* FtueManager::GetCurrentBehaviour() const {
  if (IsRunning() && m_currentFtue->m_behaviour) return m_currentFtue->m_behaviour;
  return &EmptyBehaviour::Empty;
}

void FtueManager::OnTap(const engine::Gesture& gesture) {
  IFtueBehaviour* step = GetCurrentBehaviour();
  if (step != &EmptyBehaviour::Empty) step->OnTap(gesture);
}

FtueObjectTag* FtueObjectTag::Add(engine::GameObject* obj) {
  if (!obj) return nullptr;
  FtueObjectTag* tag = obj->GetComponent<FtueObjectTag>();
  const bool had = tag != nullptr;
  if (!tag) tag = obj->AddComponent<FtueObjectTag>();
  engine::Transform* t = obj->transform();
  // Window templates of this game carry no layer; a UI rectangle is on the interface layer.
  const bool uiLayer = obj->layer == engine::LayerMask::NameToLayer("UI") ||
                       obj->layer == engine::LayerMask::NameToLayer("MapUI") || t->isRect();
  engine::BoxCollider2D* box = obj->GetComponent<engine::BoxCollider2D>();
  if (!box) box = obj->AddComponent<engine::BoxCollider2D>();
  if (uiLayer) {
    engine::Vector2 wh = t->sizeDelta();
    if (wh.x == 0 && wh.y == 0) wh = t->rectSize();
    // The box is twice the rectangle and grows from the pivot in height: 100 by 40 gives 200 by
    // 80, moved up 40 for a pivot y of 0 and not at all for 0.5.
    box->size = {2 * wh.x, 2 * wh.y};
    box->offset = {0, (0.5f - t->rect().pivot.y) * box->size.y};
  }
  // A marker is switched off once pressed, so a reused object needs it switched on again.
  if (had && !tag->enabled) tag->SetEnabled(true);
  return tag;
}

// The nearest marker wins even when it is disabled; callers test enabled themselves.
FtueObjectTag* FtueObjectTag::FindInParents(engine::GameObject* obj) {
  for (engine::Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent())
    if (FtueObjectTag* tag = t->gameObject()->GetComponent<FtueObjectTag>()) return tag;
  return nullptr;
}

engine::GameObject* FindSceneObject(std::string_view pathOrName) {
  if (pathOrName.empty()) return nullptr;
  engine::Scene& scene = engine::Scene::Main();
  if (engine::GameObject* o = scene.Find(pathOrName)) return o;
  if (pathOrName.find('/') == std::string_view::npos) return scene.FindByName(pathOrName);
  // A path that does not start at a root: find its first name anywhere, then walk the rest.
  const size_t slash = pathOrName.find('/');
  // "View/Slot/Btn" becomes an object named View anywhere, then Slot/Btn below it; other objects
  // named View are not tried.
  engine::GameObject* first = scene.FindByName(pathOrName.substr(0, slash));
  if (!first) return nullptr;
  engine::Transform* t = first->transform()->Find(pathOrName.substr(slash + 1));
  return t ? t->gameObject() : nullptr;
}

std::string GetFullName(const engine::GameObject* obj) {
  if (!obj) return {};
  const engine::Transform* parent = obj->transform()->parent();
  return parent ? GetFullName(parent->gameObject()) + "/" + obj->name() : obj->name();
}

}  // namespace lk
