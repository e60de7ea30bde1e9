// The engine's key-value preference store: small settings and bookkeeping the game keeps outside
// its save file (developer mode, bundle version lists, countdown texts). Values live in memory and
// reach the disk on Save() (and at quit) as one JSON file under the data dir, written durably by the
// writer thread (engine/durable_file.h), so a save never waits for the disk on the frame. Each
// value keeps its text in the file until it changes: a save joins the texts instead of writing
// every value again.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Prefs {
 public:
  // The process-wide store, loaded from <data dir>/prefs.json at first use.
  static Prefs& Get();
  // Points the process-wide store at another file (tests of code that uses Get()); the file is
  // loaded at once. An empty path goes back to the default file at next Get().
  static void UseFile(std::string path);
  // Saves the process-wide store if it was ever opened (the host calls this at quit).
  static bool SaveIfOpen();

  // A store of its own on `path`, loaded at once from the first of the file and its backup that
  // reads as a JSON object.
  explicit Prefs(std::string path);

  // Getters answer `defaultValue` when the key is absent or holds another type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, const std::string& defaultValue = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Hands the file's new image to the writer thread when something changed since the last save
  // (see DurableFile::WriteLater); returns at once. False when the last write of this file failed
  // and none has succeeded since; the store then writes again at the next call even if nothing
  // changed. Pausing and quitting wait for the writer.
  bool Save();
  // The same as Save (the name the save store uses).
  bool SaveLater() { return Save(); }
  // Writes the file durably on the calling thread and waits for the disk. False when it refused.
  // For tools and tests of the write itself; the game saves through Save.
  bool SaveNow();

  const std::string& path() const { return path_; }
  size_t size() const { return values_.size(); }

 private:
  using Value = std::variant<int, float, std::string>;
  struct Slot {
    Value value;
    // `"key": value` as the file holds it; empty until first needed after a change.
    mutable std::string text;
  };
  void Load();
  void Put(std::string_view key, Value value);
  std::string Image() const;
  std::string path_;
  std::map<std::string, Slot, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace engine
