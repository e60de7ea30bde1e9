/*
 * Resolves a switch on its first query and caches the flag's integer in the item.
 */
#include "shell/module_switch.h"

#include "framework/cloud_flag.h"

namespace lk {

bool ModuleSwitch::SwitchItem::IsActive() {
  if (cloudKey.empty()) return false;
  if (m_active == -1) {
    std::string flag;
    flag.reserve(kFlagPrefix.size() + cloudKey.size());
    flag += kFlagPrefix;
    flag += cloudKey;
    m_active = CloudFlag::GetInt(flag, state ? 1 : 0);
  }
  // A cached 2 reads as off, just like 0.
  return m_active == 1;
}

}  // namespace lk
