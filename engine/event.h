// Multicast callbacks with removable handles: the C++ form of the event fields and delegates the
// game's managers expose. Handlers added during an Invoke do not run in that Invoke; handlers
// removed during it are skipped if they have not run yet.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename Sig>
class Event;

template <typename... Args>
class Event<void(Args...)> {
 public:
  using Handler = std::function<void(Args...)>;
  using Handle = uint64_t;

  Handle Add(Handler h) {
    Handle id = ++next_;
    entries_.push_back({id, std::make_shared<Handler>(std::move(h))});
    return id;
  }
  Handle operator+=(Handler h) { return Add(std::move(h)); }
  void Remove(Handle id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        it->fn.reset();
        entries_.erase(it);
        return;
      }
  }
  void Clear() {
    for (auto& e : entries_) e.fn.reset();
    entries_.clear();
  }
  bool Empty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }

  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    // Snapshot so handlers may add or remove handlers while we walk.
    std::vector<std::weak_ptr<Handler>> snapshot;
    snapshot.reserve(entries_.size());
    for (const auto& e : entries_) snapshot.push_back(e.fn);
    for (auto& w : snapshot)
      if (auto fn = w.lock()) (*fn)(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Handle id;
    std::shared_ptr<Handler> fn;
  };
  std::vector<Entry> entries_;
  Handle next_ = 0;
};

}  // namespace engine
