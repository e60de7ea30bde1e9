/*
 * Holds one process-wide setting that is parsed from a built-in resource on first use and served
 * from memory afterwards. A failed read leaves an empty setting in the slot, so the failure is
 * logged once and not retried until Reset.
 */
#include "shell/windows/support_setting.h"

#include <memory>
#include <optional>

#include "engine/builtin_resources.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk {

namespace {
std::optional<SupportSetting>& Current() {
  static std::optional<SupportSetting> setting;
  return setting;
}
}  // namespace

const SupportSetting& SupportSetting::Get() {
  auto& s = Current();
  if (s) return *s;
  // The empty setting goes in before the read, so both failure paths below still have an object to
  // return.
  s.emplace();
  auto text = engine::Builtin::LoadText("SupportSetting");
  if (!text) {
    GameDebug::LogError("SupportSetting", "the support setting is missing: no support address or developer code");
    return *s;
  }
  try {
    if (auto read = KsJson::FromEngineJson<SupportSetting>(*text)) *s = *read;
  } catch (const std::exception& e) {
    GameDebug::LogError("SupportSetting", std::string("the support setting is unreadable: ") + e.what());
  }
  return *s;
}

// Destroys the stored object: a reference taken from Get must not be kept across this call.
void SupportSetting::Reset() { Current().reset(); }
void SupportSetting::Set(SupportSetting setting) { Current() = std::move(setting); }

std::string SupportSetting::SupportAddress(int64_t projectCode) const {
  return projectCode == 319 || projectCode == 3192 ? supportMail319 : supportMail;
}

std::string SupportSetting::DeveloperCodeOf(int64_t projectCode) const {
  // With duplicate codes the first entry in the list wins.
  for (const DeveloperCode& c : developerCodes)
    if (c.code == projectCode) return c.value;
  return "";
}

}  // namespace lk
