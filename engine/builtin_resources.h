// Resources shipped inside the build, readable before any bundle is loaded: the project record, the
// country table, the localisation settings, the bundle catalogue and the like. The content build
// copies them to <content dir>/builtin/; a resource is named without extension, folders with '/'
// ("CurrentProject", "Language/Local_English") and is the file "<name>.json", or the file "<name>"
// itself for resources that are not JSON (the bundle manifest, local packages).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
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

// A whole-file read whose progress moves one slice per engine::web::Poll() (once per frame), so a
// large local package can show a loading bar like a download and its handler runs on the main
// thread at the same point of the frame as a download's. The bytes are read (and, when asked, their
// MD5 taken) by a worker thread; the load ends at the poll its size gives. When the worker is behind
// by then, a run on fixed frames waits there for it (so it sees every load end on the same frame)
// and a run on the real clock ends the load at the first later poll that finds the worker done
// (Worker::LateAnswersWait), its progress meanwhile no more than what is really read. Loads at
// the default slice share that slice a poll between them, in the order they started (a package
// waits for the bytes started before it); a load given its own slice moves by itself.
class FileLoad : public AsyncOperation, public std::enable_shared_from_this<FileLoad> {
 public:
  // About what a phone reads and digests in a few milliseconds on a worker.
  static constexpr size_t kDefaultSlice = 1024 * 1024;
  // Starts reading `path` (any file; see Builtin::PathOf for resources). A missing or unreadable
  // file ends the load with an error at the next poll. With `digest` the worker also takes the
  // bytes' MD5 (digest()).
  static std::shared_ptr<FileLoad> Start(std::string path, size_t sliceBytes = kDefaultSlice, bool digest = false);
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
  uint64_t readBytes() const { return done_ ? bytes_.size() : shown_; }
  // The whole file once done; empty before.
  std::string_view bytes() const { return bytes_; }
  std::string TakeBytes() { return std::move(bytes_); }
  // The MD5 of the bytes as 32 lower-case hex digits, once done, when Start was asked for it.
  const std::string& digest() const { return digest_; }
  // Runs once from web::Poll() when the load ends (on the next poll when it has already ended).
  void SetCompleted(std::function<void(FileLoad&)> handler);

 private:
  FileLoad() = default;
  void Step();
  void Finish(std::string error);
  void RunCompletion();
  // What the worker hands back: the whole file (or why not) and its digest.
  struct Read {
    std::string bytes, digest, error;
  };
  // `readSoFar` (when given) follows the bytes read, for the progress of a real-time run.
  static Read ReadWhole(const std::string& path, bool digest, std::atomic<uint64_t>* readSoFar = nullptr);
  std::string path_;
  size_t slice_ = kDefaultSlice;
  std::shared_future<Read> answer_;
  std::shared_ptr<std::atomic<uint64_t>> readSoFar_;
  bool shared_ = false;     // paced with the other default loads
  uint64_t firstByte_ = 0;  // its place in the shared bytes: [firstByte_, firstByte_ + size)
  uint64_t duePoll_ = 0;    // the poll it ends at
  std::string bytes_;
  std::string digest_;
  uint64_t total_ = 0, shown_ = 0;
  uint64_t paced_ = 0;  // what the pace has reached; shown_ is that or less
  bool done_ = false;
  std::string error_;
  std::function<void(FileLoad&)> completed_;
};

}  // namespace engine
