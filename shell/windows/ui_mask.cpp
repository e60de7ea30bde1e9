#include "shell/windows/ui_mask.h"

#include "framework/scene_object_pool.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/ui_window_manager.h"

namespace lk {

void UIMask::Init() {
  engine::Transform* layer =
      UIWindowManager::Instance ? UIWindowManager::Instance->LayerRoot(IWindowAnimation::LayerType::PopUp) : nullptr;
  engine::GameObject* made =
      SceneObjectPool::Instance()->CreatePrefab("UIMask", layer, SceneObjectPool::CacheLevel::NoRelease, true);
  obj = made;
  if (made) made->SetActive(false);
}

void UIMask::Play(const char* agile, bool deactivateAfter) {
  engine::GameObject* o = obj.get();
  if (!o) return;
  if (!deactivateAfter) o->SetActive(true);
  if (!AgileDB::Instance() || !AgileDB::Instance()->Contains(agile)) {
    // Without its animation the mask still appears and goes at once.
    if (deactivateAfter) o->SetActive(false);
    return;
  }
  auto& mode = AgileManager::Mode2(agile, o).EnableRepeat();
  if (deactivateAfter)
    mode.OnAllComplete([] {
      if (engine::GameObject* m = obj.get()) m->SetActive(false);
    });
  mode.Play();
}

namespace {
// The mask dims what lies behind the popups: it goes just under the topmost popup that is up. Made
// or shown after that popup, it would otherwise sit over it and take its taps (the map's loading
// window, a popup, asks for the mask as it shows).
void PutUnderTopPopup(engine::GameObject* mask) {
  engine::Transform* t = mask ? mask->transform() : nullptr;
  engine::Transform* layer = t ? t->parent() : nullptr;
  if (!layer) return;
  for (int i = layer->childCount() - 1; i >= 0; --i) {
    engine::Transform* child = layer->GetChild(i);
    if (child == t || !child || !child->gameObject()->activeSelf()) continue;
    if (t->GetSiblingIndex() > i) t->SetSiblingIndex(i);
    return;
  }
}
}  // namespace

void UIMask::Show() {
  if (!obj.get()) Init();
  m_active = true;
  PutUnderTopPopup(obj.get());
  Play("Dialog_MaskShow", false);
}

void UIMask::Hide() {
  if (!obj.get()) Init();
  m_active = false;
  Play("Dialog_MaskHide", true);
}

void UIMask::Update() {
  if (m_needShow && !m_active)
    Show();
  else if (!m_needShow && m_active)
    Hide();
}

void UIMask::ResetState() {
  obj = nullptr;
  m_active = false;
  m_needShow = false;
}

}  // namespace lk
