/*
 * Turns a record type's mangled name into the short name that RuntimeLoad uses for both its asset
 * and its remote flag, words the failures, and wraps the two text sources in one optional result.
 * The message functions only return text for the exceptions RuntimeLoad throws; the Report
 * functions log and return, so loading can go on with a fallback.
 */
#include "framework/ks_setting.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/builtin_resources.h"
#include "framework/game_debug.h"

namespace lk {

// Demangles, cuts the template arguments, then the scope: "lk::Box<a::B>" becomes "lk::Box", then
// "Box".
std::string KsSetting::ShortTypeName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string full = status == 0 && demangled ? demangled : mangled;
  // The demangler's buffer is malloc'd and owned here; `full` already holds a copy, and free
  // accepts the null of a failed call.
  std::free(demangled);
  // Template arguments may hold "::" of their own; the class name ends before them.
  if (auto lt = full.find('<'); lt != std::string::npos) full.erase(lt);
  if (auto sep = full.rfind("::"); sep != std::string::npos) full.erase(0, sep + 2);
  return full;
}

std::string KsSetting::MissingAssetMessage(std::string_view name) {
  return "资源" + std::string(name) + ".json找不到！请检查路径是否正确！ ";
}

std::string KsSetting::BlankAssetMessage(std::string_view name) {
  return "资源" + std::string(name) + ".json内容为空！";
}

void KsSetting::ReportUnreadable(std::string_view name, std::string_view reason) {
  GameDebug::LogError("KsSetting", "The record " + std::string(name) + " could not be read (" + std::string(reason) +
                                       "); its defaults are used");
}

void KsSetting::ReportDefaults(std::string_view name, std::string_view reason) {
  GameDebug::LogError("KsSetting",
                      "The record " + std::string(name) + " reads as its defaults (" + std::string(reason) + ")");
}

void KsSetting::ReportRemoteUnreadable(std::string_view name, std::string_view reason) {
  GameDebug::LogError("KsSetting", "The remote record " + std::string(name) + " could not be read (" +
                                       std::string(reason) + "); the built-in one is used");
}

std::optional<TextAsset> KsSetting::BundleTextAsset(std::string_view assetName) {
  return TextAssetSource::Find(assetName);
}

std::optional<TextAsset> KsSetting::BuiltinTextAsset(std::string_view assetName) {
  auto text = engine::Builtin::LoadText(assetName);
  if (!text) return std::nullopt;
  return TextAsset{std::string(assetName), std::move(*text)};
}

}  // namespace lk
