/*
 * Supports typed save reads when a stored value turns out damaged. The read template first has the
 * value set aside, then walks the backup images, then logs whether one of them supplied a
 * replacement.
 */
#include "framework/stored_value.h"

#include "engine/durable_file.h"
#include "engine/prefs.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
constexpr const char* kTag = "DB";
}

void StoredValue::SetAside(std::string_view key, const std::string& expected, std::string_view why) {
  engine::SaveFile& file = DB::File();
  const std::string kind = file.KindOf(key);
  const std::string corrupt = std::string(key) + std::string(kCorruptSuffix);
  // Must run before the reader writes a restored value over the key, since kind and text are taken
  // from the live entry.
  DB::SetString(corrupt, kind + ":" + file.ValueText(key));
  GameDebug::LogError(kTag, "save key \"" + std::string(key) + "\" holds a " + kind + " where a " + expected +
                                " belongs" + (why.empty() ? std::string() : " (" + std::string(why) + ")") +
                                "; the value is kept under " + corrupt);
}

std::vector<std::string> StoredValue::BackupImages() {
  std::vector<std::string> images;
  // Pushed first because the search stops at the first image holding the key in the right kind.
  std::string copy = engine::Prefs::Get().GetString(std::string(DB::kBackUpData), "");
  if (!copy.empty()) images.push_back(std::move(copy));
  // Read only when damage was found, which is rare: the frame may wait for it.
  if (auto file = engine::DurableFile::Read(DB::File().Path() + ".bak"); file && !file->empty())
    images.push_back(std::move(*file));
  return images;
}

void StoredValue::LogRestored(std::string_view key, bool found) {
  // Not found also covers a backup entry of the wrong kind or an unreadable image.
  GameDebug::LogError(kTag, found ? "\"" + std::string(key) + "\" is restored from the save backup"
                                  : "the save backup holds no \"" + std::string(key) + "\"; its default is used");
}

}  // namespace lk
