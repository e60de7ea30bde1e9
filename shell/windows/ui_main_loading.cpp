#include "shell/windows/ui_main_loading.h"

#include <algorithm>
#include <string>

#include "engine/launch.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/game_debug.h"
#include "framework/timer.h"
#include "shell/game_services.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"

namespace lk {

namespace {
constexpr const char* kErrorDialog = "LoadError";
// An exception's text may carry a whole parser report; the dialog shows its start.
constexpr size_t kShownReason = 400;

engine::Transform* Part(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                        engine::Vector2 anchorMax) {
  engine::Transform* t = engine::Scene::Main().Create(name, parent)->transform();
  t->SetIsRect(true);
  t->SetAnchorMin(anchorMin);
  t->SetAnchorMax(anchorMax);
  t->SetSizeDelta({0, 0});
  return t;
}

engine::Text* Label(engine::Transform* t, std::string_view text, int size) {
  auto* label = t->gameObject()->AddComponent<engine::Text>();
  label->richText = false;
  label->fontSize = size;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->SetColor(engine::Color{0.2f, 0.14f, 0.08f, 1});
  label->SetText(text);
  return label;
}
}  // namespace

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

namespace lk {

engine::GameObject* UIMainLoading::ErrorDialog() {
  engine::GameObject* ui = engine::Scene::Main().Find("UI");
  engine::Transform* t = ui ? ui->transform()->Find(kErrorDialog) : nullptr;
  return t ? t->gameObject() : nullptr;
}

void UIMainLoading::ShowError(std::string_view what) {
  if (ErrorDialog()) {
    GameDebug::LogError("UIMainLoading", "the error dialog is already up; also: " + std::string(what));
    return;
  }
  GameDebug::LogError("UIMainLoading", "error dialog: the game cannot go on: " + std::string(what));
  std::string reason(what);
  if (reason.size() > kShownReason) {
    // Cut where a character starts, not inside one.
    size_t cut = kShownReason;
    while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
    reason = reason.substr(0, cut) + "...";
  }
  engine::GameObject* ui = engine::Scene::Main().Find("UI");
  if (!ui) return;
  // The last child of the canvas draws over the windows and takes every tap.
  engine::Transform* root = Part(kErrorDialog, ui->transform(), {0, 0}, {1, 1});
  root->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0, 0, 0, 0.75f});
  engine::Transform* panel = Part("Panel", root, {0.08f, 0.3f}, {0.92f, 0.7f});
  panel->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0.96f, 0.91f, 0.78f, 1});
  Label(Part("Title", panel, {0.05f, 0.78f}, {0.95f, 0.95f}), "The game cannot start", 52);
  Label(Part("Message", panel, {0.06f, 0.3f}, {0.94f, 0.76f}),
        "Part of the game's content is damaged:\n" + reason + "\n\nReinstalling the game will repair it.", 34)
      ->alignment = engine::TextAnchor::UpperCenter;
  engine::Transform* quit = Part("QuitBtn", panel, {0.3f, 0.06f}, {0.7f, 0.22f});
  quit->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0.36f, 0.72f, 0.38f, 1});
  quit->gameObject()->AddComponent<engine::Button>()->onClick.Add([] { engine::RequestQuit(); });
  Label(Part("Text", quit, {0, 0}, {1, 1}), "Quit", 44)->SetColor(engine::Color{1, 1, 1, 1});
}

}  // namespace lk
