// Resources shipped inside the build, readable before any bundle is loaded: the project record, the
// country table, the localisation settings, the bundle catalogue and the like. The content build
// copies them to <content dir>/builtin/; a resource is named without extension, folders with '/'
// ("CurrentProject", "Language/Local_English") and is the file "<name>.json", or the file "<name>"
// itself for resources that are not JSON (the bundle manifest, local packages).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/task.h"

namespace engine {

namespace Builtin {
// <content dir>/builtin.
std::string Folder();
// Names come from code and data; anything that could point outside the folder (an absolute path,
// a ".." or empty component, a backslash, a NUL) is refused.
bool IsSafeName(std::string_view name);
// The file behind a name, or "" when the name is refused or no such resource exists.
std::string PathOf(std::string_view name);
bool Exists(std::string_view name);
// The whole text of a resource; nullopt (with an error line for a refused name or a read failure)
// when there is none.
std::optional<std::string> LoadText(std::string_view name);
}  // namespace Builtin

// A whole-file read that moves one slice per engine::web::Poll() (once per frame), so a large
// local package can show a loading bar like a download and its handler runs on the main thread at
// the same point of the frame as a download's.
class FileLoad : public AsyncOperation, public std::enable_shared_from_this<FileLoad> {
 public:
  static constexpr size_t kDefaultSlice = 256 * 1024;
  // Starts reading `path` (any file; see Builtin::PathOf for resources). A missing or unreadable
  // file ends the load with an error at the next poll.
  static std::shared_ptr<FileLoad> Start(std::string path, size_t sliceBytes = kDefaultSlice);
  // The built-in resource `name`; a refused or missing name fails like a missing file.
  static std::shared_ptr<FileLoad> StartBuiltin(std::string_view name, size_t sliceBytes = kDefaultSlice);

  bool IsDone() const override { return done_; }
  bool isDone() const { return done_; }
  // True once the whole file has been read.
  bool ok() const { return done_ && error_.empty(); }
  // Empty while running and on success.
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }
  // 0..1: bytes read / file size; 1 once done (also for an empty file).
  float progress() const;
  uint64_t totalBytes() const { return total_; }
  uint64_t readBytes() const { return bytes_.size(); }
  std::string_view bytes() const { return bytes_; }
  std::string TakeBytes() { return std::move(bytes_); }
  // Runs once from web::Poll() when the load ends (on the next poll when it has already ended).
  void SetCompleted(std::function<void(FileLoad&)> handler);

 private:
  FileLoad() = default;
  void Step();
  void Finish(std::string error);
  void RunCompletion();
  struct Reader;
  std::string path_;
  size_t slice_ = kDefaultSlice;
  std::shared_ptr<Reader> reader_;
  std::string bytes_;
  uint64_t total_ = 0;
  bool done_ = false;
  std::string error_;
  std::function<void(FileLoad&)> completed_;
};

}  // namespace engine
