// Reads of save keys whose value must be of one kind. A key holding a value of another kind (a
// changed type tag, a value written by a different build) is damage, not absence: the value is
// kept under "<key>_Corrupt" as its kind and text, the damage is logged, and the value comes from
// the backup copy of the save in the preference store, or when that holds none of the right kind
// (or is damaged itself) from the save file the last write replaced ("<save>.bak"); only when
// neither has it does the caller's default apply. The restored value is written back to the key, so the next
// save repairs the file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/save_file.h"
#include "framework/db.h"

namespace lk {

class StoredValue {
 public:
  static constexpr std::string_view kCorruptSuffix = "_Corrupt";

  // The backup images of the save, the newer first: the copy in the preference store, then the
  // save file the last write replaced. Missing or blank ones are left out.
  static std::vector<std::string> BackupImages();

  template <typename T>
  static T Get(std::string_view key, const T& fallback) {
    engine::SaveFile& file = DB::File();
    if (!file.HasKey(key)) return fallback;
    const std::string kind = engine::SaveCodec<T>::Kind();
    if (file.KindOf(key) == kind) {
      try {
        return file.Get<T>(key, fallback);
      } catch (const engine::SaveFileError& e) {
        SetAside(key, kind, e.what());
      }
    } else {
      SetAside(key, kind, "");
    }
    bool found = false;
    T value = FromBackup<T>(key, fallback, found);
    if (found && !DB::GetLockState()) file.Set<T>(key, value);
    return value;
  }

 private:
  // Keeps the damaged value and logs it.
  static void SetAside(std::string_view key, const std::string& expected, std::string_view why);
  static void LogRestored(std::string_view key, bool found);

  template <typename T>
  static T FromBackup(std::string_view key, const T& fallback, bool& found) {
    found = false;
    T value = fallback;
    for (const std::string& image : BackupImages()) {
      try {
        engine::SaveFile backup;
        if (backup.ReplaceRaw(image) && backup.KindOf(key) == engine::SaveCodec<T>::Kind()) {
          value = backup.Get<T>(key, fallback);
          found = true;
          break;
        }
      } catch (const engine::SaveFileError&) {
        found = false;
      }
    }
    LogRestored(key, found);
    return found ? value : fallback;
  }
};

}  // namespace lk
