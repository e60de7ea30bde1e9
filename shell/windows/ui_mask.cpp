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

void UIMask::Show() {
  if (!obj.get()) Init();
  m_active = true;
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
