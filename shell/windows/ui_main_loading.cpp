#include "shell/windows/ui_main_loading.h"

#include <algorithm>

#include "framework/timer.h"
#include "shell/game_services.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"

namespace lk {

UIMainLoading::UIMainLoading() {
  isShow = true;
  if (!Instance) Instance = this;
}

void UIMainLoading::Release() {
  if (Instance) delete Instance;
  Instance = nullptr;
}

UIMainLoading::~UIMainLoading() {
  if (Instance == this) Instance = nullptr;
}

void UIMainLoading::Init() {
  engine::GameObject* ui = engine::Scene::Main().Find("UI");
  engine::Transform* t = ui ? ui->transform()->Find("UIMainLoading") : nullptr;
  transform = t ? t->gameObject() : nullptr;
  if (!t) return;
  if (engine::Transform* p = t->Find("Progress")) m_progress = p->gameObject()->GetComponent<engine::Image>();
  if (engine::Transform* p = t->Find("ProgressBg")) m_progressBg = p->gameObject();
  if (engine::Transform* p = t->Find("Logo")) m_logo = p->gameObject();
  if (engine::Image* img = m_progress.get()) img->SetFillAmount(0);
  t->gameObject()->SetActive(true);
}

void UIMainLoading::Show() {
  if (isShow) return;
  engine::GameObject* obj = transform.get();
  if (!obj || !AgileDB::Instance() || !AgileDB::Instance()->Contains("MainLoading_Show")) {
    isShow = true;
    return;
  }
  AgileManager::Mode2("MainLoading_Show", obj).OnAllComplete([this] { isShow = true; }).Play();
}

void UIMainLoading::SetProcess(float value) {
  engine::Image* img = m_progress.get();
  if (img && img->fillAmount() != value) img->SetFillAmount(value);
}

float UIMainLoading::Progress() const {
  engine::Image* img = m_progress.get();
  return img ? img->fillAmount() : 0.0f;
}

UIMainLoading& UIMainLoading::SetDuration(float seconds) {
  m_endTime = Timer::GetGameTimeSinceStartUp() + std::max(seconds, 1.0f);
  return *this;
}

void UIMainLoading::OnLoadComplete() {
  m_endTime = 0;
  if (engine::GameObject* logo = m_logo.get()) logo->SetActive(false);
}

void UIMainLoading::Destory() {
  isShow = false;
  GameServices::Get<IGameRewards>().HudUnLockEvent();
  engine::GameObject* obj = transform.get();
  transform = nullptr;
  m_progress = nullptr;
  m_progressBg = nullptr;
  m_logo = nullptr;
  if (obj) engine::Scene::Main().Destroy(obj);
  if (Instance == this) Instance = nullptr;
  delete this;
}

}  // namespace lk
