/*
 * Builds and runs a message box that needs no window manager. The first Instance call loads the
 * template, clones it and wires the three buttons; the setters then fill in texts and actions and
 * return the box for chaining, and Show makes it visible. A press hides the box before it runs
 * anything. Unload destroys the object and the instance, after which Instance builds a new one.
 */
#include "shell/windows/ui_pre_game_tips.h"

#include "engine/builtin_resources.h"
#include "engine/prefab.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"
#include "shell/windows/ui_message_box.h"

namespace lk {
namespace {
constexpr std::string_view kTag = "UIPreGameTips";

engine::Text* ChildText(engine::Button* button) {
  return button ? AppExtensions::FindComponent<engine::Text>(button->transform(), "Text") : nullptr;
}
}  // namespace

UIPreGameTips* UIPreGameTips::Instance() {
  if (!s_instance) s_instance.reset(new UIPreGameTips());
  return s_instance.get();
}

// An early return leaves an instance without an object. Show, Hide and Unload each test m_obj for
// that case.
UIPreGameTips::UIPreGameTips() {
  Unloaded = false;
  engine::GameObject* parent = engine::Scene::Main().FindByName("PopUp");
  m_parent = parent ? parent->transform() : nullptr;
  auto text = engine::Builtin::LoadText(kTemplate);
  if (!text) {
    GameDebug::LogError(kTag, std::string("The built-in template ") + kTemplate + " is missing");
    return;
  }
  std::string error;
  engine::GameObject* tmpl = engine::Prefab::Load(kTemplate, *text, &error);
  if (!tmpl) {
    GameDebug::LogError(kTag, std::string("The built-in template ") + kTemplate + " is unreadable: " + error);
    return;
  }
  // Kept apart from the clone so that Unload can release the template as well.
  m_template = tmpl;
  engine::GameObject* obj = SceneObjectPool::Instance()->CreateObject(tmpl, SceneObjectPool::CacheLevel::NoCache);
  if (!obj) return;
  m_obj = obj;
  if (m_parent) obj->transform()->SetParent(m_parent, false);
  // The clone stays hidden while the setters fill it, until Show is called.
  obj->SetActive(false);
  engine::Transform* root = obj->transform();
  m_title = AppExtensions::FindComponent<engine::Text>(root, "TextTitle");
  m_tips = AppExtensions::FindComponent<engine::Text>(root, "TextTips");
  DialogButtons& b = m_buttons;
  b.left = AppExtensions::FindComponent<engine::Button>(root, "ButtonLeft");
  b.right = AppExtensions::FindComponent<engine::Button>(root, "ButtonRight");
  b.center = AppExtensions::FindComponent<engine::Button>(root, "ButtonCenter");
  b.leftText = ChildText(b.left);
  b.rightText = ChildText(b.right);
  b.centerText = ChildText(b.center);
  if (b.left) AppExtensions::AddListener(b.left, [this] { Press(onLeftClick, false); });
  if (b.right) AppExtensions::AddListener(b.right, [this] { Press(onRightClick, false); });
  if (b.center) AppExtensions::AddListener(b.center, [this] { Press(onCenterClick, true); });
}

// Hiding comes first, so an action that fills and shows the box again is not undone by a late
// Hide. With extras "a" and "b" added, a centre press runs onCenterClick, then a, then b; a left
// press runs onLeftClick alone and keeps both for a later centre press.
void UIPreGameTips::Press(std::function<void()>& action, bool runCallbacks) {
  Hide();
  // Taken first: the action may unload the box.
  decltype(callbackMap) callbacks;
  if (runCallbacks) {
    callbacks = std::move(callbackMap);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. Extras that the
    // action adds go into this fresh list and wait for the next centre press.
    callbackMap.clear();
  }
  SafeCall::Call(action);
  for (auto& [key, cb] : callbacks) SafeCall::Call(cb);
}

void UIPreGameTips::Show() {
  // Set whether or not there is an object, so it tells that Show was called, not that something is
  // visible.
  IsShowing = true;
  if (engine::GameObject* g = m_obj.get()) {
    g->transform()->SetAsLastSibling();
    g->SetActive(true);
  }
}

void UIPreGameTips::Hide() {
  IsShowing = false;
  if (engine::GameObject* g = m_obj.get()) g->SetActive(false);
}

void UIPreGameTips::Unload() {
  Unloaded = true;
  if (engine::GameObject* g = m_obj.get()) engine::Scene::Main().Destroy(g);
  if (engine::GameObject* t = m_template.get()) engine::Prefab::Unload(t);
  // This deletes the object the method is running on, so it must stay the last statement. Pointers
  // obtained earlier from Instance are invalid afterwards.
  s_instance.reset();
}

UIPreGameTips* UIPreGameTips::SetTitle(std::string_view title) {
  SetTextIfChanged(m_title, DialogCaption(title, "UI_Message"));
  return this;
}

UIPreGameTips* UIPreGameTips::SetTips(std::string_view tips) {
  SetTextIfChanged(m_tips, tips);
  return this;
}

UIPreGameTips* UIPreGameTips::SetLeftButton(std::function<void()> action, std::string_view text) {
  onLeftClick = std::move(action);
  // Only this button passes blankIsEmpty: a caption of spaces becomes the default here, while the
  // right and centre buttons keep it as given.
  m_buttons.ShowLeft(DialogCaption(text, "UI_Btn_Cancel", true));
  return this;
}

UIPreGameTips* UIPreGameTips::SetRightButton(std::function<void()> action, std::string_view text) {
  onRightClick = std::move(action);
  m_buttons.ShowRight(DialogCaption(text, "UI_Btn_OK"));
  return this;
}

UIPreGameTips* UIPreGameTips::SetCenterButton(std::function<void()> action, std::string_view text) {
  onCenterClick = std::move(action);
  m_buttons.ShowCenter(DialogCaption(text, "UI_Btn_OK"));
  return this;
}

UIPreGameTips* UIPreGameTips::SetNoButton() {
  m_buttons.ShowNone();
  return this;
}

UIPreGameTips* UIPreGameTips::AddCallback(std::string_view key, std::function<void()> callback) {
  AddDialogCallback(callbackMap, key, std::move(callback));
  return this;
}

}  // namespace lk
