/*
 * Forwards each static call to the installed provider. With none installed, reads answer the
 * caller's default, 0 or an empty string, while load requests and completion callbacks are
 * dropped, not queued for a later provider.
 */
#include "framework/cloud_flag.h"

#include <stdexcept>

namespace lk {

void CloudFlag::LoadServerData(std::string_view data) {
  if (m_instance) m_instance->LoadServerFlag(data);
}

void CloudFlag::OnComplete(std::function<void()> onComplete) {
  if (m_instance) m_instance->OnComplete(std::move(onComplete));
}

std::string CloudFlag::GetString(std::string_view key) {
  return m_instance ? m_instance->GetStringFlag(key) : std::string();
}

int32_t CloudFlag::GetInt(std::string_view key, int32_t defaultValue) {
  return m_instance ? m_instance->GetIntFlag(key, defaultValue) : defaultValue;
}

int32_t CloudFlag::GetInt(std::string_view key) { return m_instance ? m_instance->GetIntFlag(key) : 0; }

void CloudFlag::Update(int32_t source) {
  if (source < 1) throw std::runtime_error(kBadSource);
  // The first valid source claims ticking even with no provider installed: after Update(2),
  // Update(1) returns here.
  if (m_updateSource == 0)
    m_updateSource = source;
  else if (source != m_updateSource)
    return;
  if (m_instance) m_instance->Update();
}

void CloudFlag::ClearCache() {
  if (m_instance) m_instance->ClearCache();
}

}  // namespace lk
