/*
 * Holds one process-wide lookup function and forwards each name search to it, answering none while
 * no function is installed.
 */
#include "framework/text_asset_source.h"

namespace lk {

void TextAssetSource::Install(Lookup lookup) {
  s_lookup = std::move(lookup);
  MarkChanged();
}

bool TextAssetSource::IsInstalled() { return static_cast<bool>(s_lookup); }

std::optional<TextAsset> TextAssetSource::Find(std::string_view shortName) {
  if (!s_lookup) return std::nullopt;
  return s_lookup(shortName);
}

}  // namespace lk
