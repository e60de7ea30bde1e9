#include "ui/ui_window_animation.h"

#include <set>
#include <stdexcept>

#include "engine/component_registry.h"
#include "framework/game_debug.h"

namespace lk {

std::unique_ptr<engine::Component> UIWindowAnimation::Clone() const {
  auto c = std::make_unique<UIWindowAnimation>();
  c->fixOriginal = fixOriginal;
  c->id = id;
  c->enabled = enabled;
  c->layerType = layerType;
  c->IsTestMode = IsTestMode;
  c->UseDefaultAnimation = UseDefaultAnimation;
  return c;
}

void UIWindowAnimation::RegisterComponent() {
  UIAgileObject::RegisterComponent();
  engine::ComponentRegistry::Get().Register(
      "UIWindowAnimation",
      [](const nlohmann::json& j, engine::PrefabContext&) -> std::unique_ptr<engine::Component> {
        auto c = std::make_unique<UIWindowAnimation>();
        c->fixOriginal = engine::PrefabField::Bool(j, "fixOriginal", false);
        c->id = engine::PrefabField::String(j, "id", "");
        c->layerType = static_cast<LayerType>(engine::PrefabField::Enum(j, "layerType", 0, {"Normal", "PopUp"}));
        c->IsTestMode = engine::PrefabField::Bool(j, "IsTestMode", false);
        c->UseDefaultAnimation = engine::PrefabField::Bool(j, "UseDefaultAnimation", false);
        return c;
      },
      [](const engine::Component& comp) {
        const auto& c = static_cast<const UIWindowAnimation&>(comp);
        return nlohmann::json{{"type", "UIWindowAnimation"},
                              {"fixOriginal", c.fixOriginal},
                              {"id", c.id},
                              {"layerType", static_cast<int>(c.layerType)},
                              {"IsTestMode", c.IsTestMode},
                              {"UseDefaultAnimation", c.UseDefaultAnimation}};
      });
  engine::ComponentRegistry::Get().Register(
      "UILayerCheck",
      [](const nlohmann::json&, engine::PrefabContext&) -> std::unique_ptr<engine::Component> {
        return std::make_unique<UILayerCheck>();
      },
      [](const engine::Component&) {
        return nlohmann::json{{"type", "UILayerCheck"}};
      });
}

void UIWindowAnimation::BindWindow() {
  if (m_bound) return;
  if (UseDefaultAnimation) id = DefaultAnimation;
  std::map<std::string, engine::Ref<UIAgileObject>> agiles;
  for (UIAgileObject* a : gameObject()->GetComponentsInChildren<UIAgileObject>(true)) {
    if (a->id.empty() || a->id.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    if (!agiles.emplace(a->id, engine::Ref<UIAgileObject>(a)).second)
      throw std::runtime_error("An item with the same key has already been added. Key: " + a->id);
  }
  m_agiles = std::move(agiles);
  m_bound = true;
}

void UIWindowAnimation::Play(UIWindowAnimationType type) {
  if (!m_windowData) {
    AgileDB* db = AgileDB::Instance();
    const UIWindowSchema* schema = db ? db->GetWindowSchema(id) : nullptr;
    if (!schema) {
      // A window whose animation record is missing (or whose WindowSchema table did not read)
      // shows and hides at once in its template's layout, so its buttons still come up.
      static std::set<std::string> reported;
      if (reported.insert(id).second)
        GameDebug::LogError(DebugTag, "WindowSchema has no window schema " + id + " for " + gameObject()->name() +
                                          "; it shows without animation");
      OnWindowPlayOver.Invoke();
      return;
    }
    // The database owns its records as mutable values; removals below are meant to change the
    // shared record for every window that uses it.
    m_windowData = const_cast<UIWindowSchema*>(schema);
  }
  m_playingCount = 0;
  m_playedCount = 0;
  m_rootPlays = false;
  switch (type) {
    case UIWindowAnimationType::Show:
      PlayType(m_windowData->Show, m_windowData->ShowSubs);
      break;
    case UIWindowAnimationType::Hide:
      PlayType(m_windowData->Hide, m_windowData->HideSubs);
      break;
    case UIWindowAnimationType::Idle:
      PlayType(m_windowData->Idle, m_windowData->IdleSubs);
      break;
    default:
      OnWindowPlayOver.Invoke();
      break;
  }
}

void UIWindowAnimation::PlayType(const std::string& main, std::vector<UIWindowSchema::SubSchema>& subs) {
  AgileDB* db = AgileDB::Instance();
  if (!main.empty() && db && db->Contains(main)) {
    m_rootPlays = true;
    UIAgileObject::Play(main);
    if (State != AnimState::Looping) ++m_playingCount;
  }
  for (size_t i = 0; i < subs.size();) {
    // Copies: a sub-animation that completes at once may re-enter and replay this window.
    const std::string objectId = subs[i].objectId;
    const std::string agile = subs[i].agile;
    auto it = m_agiles.find(objectId);
    UIAgileObject* sub = it == m_agiles.end() ? nullptr : it->second.get();
    if (!sub) {
      GameDebug::LogError(DebugTag, gameObject()->name() + " lose agile " + agile + " objectId:" + objectId);
      subs.erase(subs.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
    if (!sub->gameObject()->activeInHierarchy()) continue;
    engine::Ref<UIAgileObject> ref(sub);
    // A looping agile reports completion inside its Play; it is not counted, so neither is that.
    sub->OnAllComplete([this, ref] {
      if (UIAgileObject* s = ref.get(); s && s->State == AnimState::Looping) return;
      CountPlayedAgiles();
    });
    sub->Play(agile);
    if (sub->State != AnimState::Looping) ++m_playingCount;
  }
  if (m_playingCount == 0) OnWindowPlayOver.Invoke();
}

void UIWindowAnimation::OnComplete() {
  UIAgileObject::OnComplete();
  // The end of a root agile that this play did not count (one left over from an earlier play
  // of a type without a root agile) says nothing about this play.
  if (!m_rootPlays) return;
  ++m_playedCount;
  CheckOver();
}

void UIWindowAnimation::CountPlayedAgiles() {
  ++m_playedCount;
  CheckOver();
}

void UIWindowAnimation::CheckOver() {
  if (m_playedCount != m_playingCount) return;
  // With a root agile, the root must have ended too; without one the root's state says nothing
  // about this play, and waiting on it would leave the window in Showing or Hiding for good.
  if (m_rootPlays && State != AnimState::Played) return;
  OnWindowPlayOver.Invoke();
}

}  // namespace lk
