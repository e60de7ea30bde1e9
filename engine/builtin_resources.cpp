/*
 * Finds shipped resources by name and loads whole files on a worker thread while the polls pace
 * the progress. Start hands the read to the worker and queues Step, which queues itself again
 * until the pace has reached the file's size and the answer can be taken; Finish then stores the
 * outcome and runs the handler. The queued callbacks hold a shared pointer, so a load lives on
 * until it ends even when its caller lets go of it. During the read the two threads share only the
 * atomic byte count.
 */
#include "engine/builtin_resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/frame_notes.h"
#include "engine/log.h"
#include "engine/md5.h"
#include "engine/paths.h"
#include "engine/web.h"
#include "engine/worker.h"

namespace engine {

namespace {
bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  // With an error code a failed lookup gives false instead of throwing.
  return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

namespace Builtin {

std::string Folder() { return Paths::Join(Paths::ContentDir(), "builtin"); }

bool IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  size_t start = 0;
  // The `<=` allows one more round after a trailing slash: for "a/" the start becomes 2, the part
  // is empty and the name is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string PathOf(std::string_view name) {
  if (!IsSafeName(name)) return {};
  std::string base = Paths::Join(Folder(), std::string(name));
  // The JSON file wins when both forms exist.
  if (std::string json = base + ".json"; IsRegularFile(json)) return json;
  if (IsRegularFile(base)) return base;
  return {};
}

bool Exists(std::string_view name) { return !PathOf(name).empty(); }

// A missing resource gives nullopt without a log line, so callers can probe for it. An empty file
// gives an empty string, not nullopt.
std::optional<std::string> LoadText(std::string_view name) {
  if (!IsSafeName(name)) {
    Log::Error("Built-in resource name refused: \"" + std::string(name) + "\"");
    return std::nullopt;
  }
  std::string path = PathOf(name);
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Log::Error("Built-in resource unreadable: " + path);
    return std::nullopt;
  }
  return text;
}

}  // namespace Builtin

// Start runs this on the worker, so it touches nothing of the load itself, only its arguments.
FileLoad::Read FileLoad::ReadWhole(const std::string& path, bool digest, std::atomic<uint64_t>* readSoFar) {
  Read r;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.error = "File unreadable: " + path;
    return r;
  }
  Md5 md5;
  // The file is taken as it is when its end is reached, even if it changed size meanwhile.
  constexpr size_t kChunk = 256 * 1024;
  while (in) {
    const size_t old = r.bytes.size();
    // Grows by a full chunk, then shrinks to what arrived. A 300 KiB file takes 256 KiB and then
    // 44 KiB, and that short read ends the loop.
    r.bytes.resize(old + kChunk);
    in.read(r.bytes.data() + old, static_cast<std::streamsize>(kChunk));
    const size_t got = static_cast<size_t>(in.gcount());
    r.bytes.resize(old + got);
    if (digest && got > 0) md5.Update(std::string_view(r.bytes.data() + old, got));
    // Relaxed order is enough because this is only a number for the progress; the bytes themselves
    // are handed over through the future.
    if (readSoFar) readSoFar->store(r.bytes.size(), std::memory_order_relaxed);
  }
  if (in.bad()) {
    r.error = "File unreadable: " + path;
    r.bytes.clear();
    return r;
  }
  if (digest) r.digest = Md5::ToHex(md5.Final());
  return r;
}

std::shared_ptr<FileLoad> FileLoad::Start(std::string path, size_t sliceBytes, bool digest) {
  std::shared_ptr<FileLoad> load(new FileLoad());
  load->path_ = std::move(path);
  // A slice of zero would never move the pace, so it is at least one byte.
  load->slice_ = std::max<size_t>(1, sliceBytes);
  std::error_code ec;
  auto size = std::filesystem::file_size(load->path_, ec);
  if (ec || !IsRegularFile(load->path_)) {
    std::string error = "File not found: " + load->path_;
    // Ending at the next poll instead of here gives the caller time to set its handler.
    web::RunOnNextPoll([load, error] { load->Finish(error); });
    return load;
  }
  load->total_ = size;
  load->readSoFar_ = std::make_shared<std::atomic<uint64_t>>(0);
  load->answer_ = Worker::Run(
      [path = load->path_, digest, read = load->readSoFar_] { return ReadWhole(path, digest, read.get()); });
  if (load->slice_ == kDefaultSlice) {
    // Poll p reads the shared bytes [(p - 1) * slice, p * slice); this load's come after those of
    // the loads started before it, from the next poll on.
    static uint64_t sharedEnd = 0;
    // Example in MiB, which is one slice: at poll count 10 a file of 1.5 gets first byte 10 and
    // end 11.5, so it is due at poll 12. A file of 0.25 started right after it takes 11.5 to 11.75
    // and is due at poll 12 too. The max keeps polls that passed without loads from being credited
    // to a new one.
    const uint64_t next = web::PollCount() + 1;
    load->shared_ = true;
    load->firstByte_ = std::max(sharedEnd, (next - 1) * kDefaultSlice);
    // An empty file takes up one byte, so that it too is due no earlier than the next poll.
    sharedEnd = load->firstByte_ + std::max<uint64_t>(size, 1);
    load->duePoll_ = (sharedEnd + kDefaultSlice - 1) / kDefaultSlice;
  }
  web::RunOnNextPoll([load] { load->Step(); });
  return load;
}

std::shared_ptr<FileLoad> FileLoad::StartBuiltin(std::string_view name, size_t sliceBytes) {
  std::string path = Builtin::PathOf(name);
  if (path.empty()) {
    std::shared_ptr<FileLoad> load(new FileLoad());
    load->path_ = std::string(name);
    std::string error = Builtin::IsSafeName(name) ? "Built-in resource not found: " + std::string(name)
                                                  : "Built-in resource name refused: \"" + std::string(name) + "\"";
    web::RunOnNextPoll([load, error] { load->Finish(error); });
    return load;
  }
  return Start(std::move(path), sliceBytes);
}

void FileLoad::Step() {
  if (done_) return;
  auto again = [this] {
    auto self = shared_from_this();
    web::RunOnNextPoll([self] { self->Step(); });
  };
  if (shared_) {
    const uint64_t poll = web::PollCount(), read = poll * kDefaultSlice;
    // Checked before subtracting, since the numbers are unsigned and would wrap while earlier
    // loads still have their turn.
    paced_ = read <= firstByte_ ? 0 : std::min<uint64_t>(total_, read - firstByte_);
    if (poll >= duePoll_) paced_ = total_;
  } else {
    paced_ = std::min<uint64_t>(total_, paced_ + slice_);
  }
  // Asked once, so the progress, the decision below and the frame note all rest on the same
  // answer.
  const bool ready = Worker::IsReady(answer_);
  const bool wait = Worker::LateAnswersWait();
  // On fixed frames the pace alone moves the bar, so a run repeats itself; on the real clock the
  // bar shows no more than the worker has really read.
  shown_ = wait || ready ? paced_ : std::min<uint64_t>(paced_, readSoFar_->load(std::memory_order_relaxed));
  if (paced_ < total_) {
    again();
    return;
  }
  // Its poll has come. On fixed frames the worker's answer is taken now, waited for when it is
  // late; on the real clock a late answer is taken at a later poll instead.
  if (!ready && !wait) {
    again();
    return;
  }
  if (FrameNotes::Enabled() && !ready) FrameNotes::Add("wait", "file");
  // Blocks only on fixed frames, because a late answer on the real clock has returned above.
  Read r = answer_.get();
  answer_ = {};
  bytes_ = std::move(r.bytes);
  digest_ = std::move(r.digest);
  // The file may have changed size since Start measured it, so the real count replaces that one.
  total_ = bytes_.size();
  Finish(std::move(r.error));
}

void FileLoad::Finish(std::string error) {
  if (done_) return;
  done_ = true;
  error_ = std::move(error);
  if (!error_.empty()) {
    bytes_.clear();
    Log::Error(error_);
  } else {
    FrameNotes::Add("file", std::filesystem::path(path_).filename().string());
  }
  RunCompletion();
}

void FileLoad::RunCompletion() {
  if (!done_ || !completed_) return;
  // Taken out before the call, so it runs once and may itself set a new handler, which then runs
  // at the next poll.
  auto handler = std::move(completed_);
  completed_ = nullptr;
  handler(*this);
}

float FileLoad::progress() const {
  if (done_) return 1.0f;
  // Until the load is done an empty file shows 0, which also avoids dividing by zero.
  if (total_ == 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(shown_) / static_cast<double>(total_)));
}

void FileLoad::SetCompleted(std::function<void(FileLoad&)> handler) {
  // Replaces a handler that has not run yet. If two polls are queued by then, the later one finds
  // none and does nothing.
  completed_ = std::move(handler);
  if (done_) {
    auto self = shared_from_this();
    web::RunOnNextPoll([self] { self->RunCompletion(); });
  }
}

}  // namespace engine
