#include "engine/builtin_resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/web.h"

namespace engine {

namespace {
bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

namespace Builtin {

std::string Folder() { return Paths::Join(Paths::ContentDir(), "builtin"); }

bool IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  size_t start = 0;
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
  if (std::string json = base + ".json"; IsRegularFile(json)) return json;
  if (IsRegularFile(base)) return base;
  return {};
}

bool Exists(std::string_view name) { return !PathOf(name).empty(); }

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

struct FileLoad::Reader {
  std::ifstream in;
};

std::shared_ptr<FileLoad> FileLoad::Start(std::string path, size_t sliceBytes) {
  std::shared_ptr<FileLoad> load(new FileLoad());
  load->path_ = std::move(path);
  load->slice_ = std::max<size_t>(1, sliceBytes);
  std::error_code ec;
  auto size = std::filesystem::file_size(load->path_, ec);
  if (ec || !IsRegularFile(load->path_)) {
    std::string error = "File not found: " + load->path_;
    web::RunOnNextPoll([load, error] { load->Finish(error); });
    return load;
  }
  load->total_ = size;
  load->reader_ = std::make_shared<Reader>();
  load->reader_->in.open(load->path_, std::ios::binary);
  if (!load->reader_->in) {
    std::string error = "File unreadable: " + load->path_;
    web::RunOnNextPoll([load, error] { load->Finish(error); });
    return load;
  }
  load->bytes_.reserve(static_cast<size_t>(size));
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
  size_t want = slice_;
  if (total_ > bytes_.size()) want = static_cast<size_t>(std::min<uint64_t>(slice_, total_ - bytes_.size()));
  size_t old = bytes_.size();
  bytes_.resize(old + want);
  reader_->in.read(bytes_.data() + old, static_cast<std::streamsize>(want));
  size_t got = static_cast<size_t>(reader_->in.gcount());
  bytes_.resize(old + got);
  if (reader_->in.bad()) {
    Finish("File unreadable: " + path_);
    return;
  }
  // The file is taken as it is when its end is reached, even if it changed size meanwhile.
  if (got < want || bytes_.size() >= total_) {
    if (reader_->in.peek() == std::char_traits<char>::eof()) {
      total_ = bytes_.size();
      Finish({});
      return;
    }
    reader_->in.clear();
    total_ = bytes_.size() + slice_;
  }
  auto self = shared_from_this();
  web::RunOnNextPoll([self] { self->Step(); });
}

void FileLoad::Finish(std::string error) {
  if (done_) return;
  done_ = true;
  error_ = std::move(error);
  reader_.reset();
  if (!error_.empty()) {
    bytes_.clear();
    Log::Error(error_);
  }
  RunCompletion();
}

void FileLoad::RunCompletion() {
  if (!done_ || !completed_) return;
  auto handler = std::move(completed_);
  completed_ = nullptr;
  handler(*this);
}

float FileLoad::progress() const {
  if (done_) return 1.0f;
  if (total_ == 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(bytes_.size()) / static_cast<double>(total_)));
}

void FileLoad::SetCompleted(std::function<void(FileLoad&)> handler) {
  completed_ = std::move(handler);
  if (done_) {
    auto self = shared_from_this();
    web::RunOnNextPoll([self] { self->RunCompletion(); });
  }
}

}  // namespace engine
