/*
 * Holds two process-wide registries, one for handlers that take values and one for handlers that
 * take none, and sends a name to both. Each name maps to a shared chain of shared entries. A send
 * pins the chain it runs, and registration or removal copies a pinned chain before changing it. No
 * lock guards the registries, so all calls belong on one thread.
 */
#include "framework/message_center.h"

namespace lk {

MessageCenter::Registry<MessageCenter::Message>& MessageCenter::dictMessage() {
  static Registry<Message> reg;
  return reg;
}

MessageCenter::Registry<MessageCenter::MessageNoParam>& MessageCenter::dictMessageNoParam() {
  static Registry<MessageNoParam> reg;
  return reg;
}

namespace {
// The chain to change: copied first when a running send still reads it.
template <typename V>
V& Writable(std::shared_ptr<V>& chain) {
  // A null chain is the placeholder Add puts in for a new name. A use count of 1 means the
  // registry alone holds the chain, so it can be changed in place.
  if (!chain) {
    chain = std::make_shared<V>();
  } else if (chain.use_count() > 1) {
    // Copies the entry pointers, not the entries, so a removal mark is seen through the old chain
    // and the new one.
    chain = std::make_shared<V>(*chain);
  }
  return *chain;
}
}  // namespace

template <typename H>
void MessageCenter::Add(Registry<H>& reg, std::string_view key, H handler) {
  auto it = reg.find(key);
  if (it == reg.end()) it = reg.emplace(std::string(key), nullptr).first;
  Writable(it->second).push_back(std::make_shared<Entry<H>>(Entry<H>{std::move(handler)}));
}

template <typename H>
void MessageCenter::Remove(Registry<H>& reg, std::string_view key, const H& handler) {
  auto it = reg.find(key);
  if (it == reg.end() || !it->second) return;
  const auto& chain = *it->second;
  // The last registration of the handler goes.
  for (size_t i = chain.size(); i-- > 0;) {
    if (chain[i]->handler.Id() == handler.Id()) {
      chain[i]->removed = true;
      // The index found in the old chain still fits here, because a copy keeps the order.
      auto& w = Writable(it->second);
      w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

template <typename H>
void MessageCenter::Run(const Chain<H>& chain, const auto&... values) {
  if (!chain || chain->empty()) return;
  // This extra reference lifts the use count above 1, which makes Writable copy. It also keeps the
  // chain alive if a handler clears the registry.
  const Chain<H> own = chain;  // this send's own view of the chain
  for (const auto& entry : *own)
    if (!entry->removed && entry->handler) entry->handler(values...);
}

template <typename H>
void MessageCenter::Clear(Registry<H>& reg) {
  // Marking comes first because a running send keeps its chain past the clear; the marks stop its
  // remaining handlers.
  for (auto& [key, chain] : reg)
    if (chain)
      for (const auto& entry : *chain) entry->removed = true;
  reg.clear();
}

void MessageCenter::AddListener(std::string_view key, Message message) { Add(dictMessage(), key, std::move(message)); }
void MessageCenter::AddListener(std::string_view key, MessageNoParam message) {
  Add(dictMessageNoParam(), key, std::move(message));
}
void MessageCenter::RemoveListener(std::string_view key, const Message& message) {
  Remove(dictMessage(), key, message);
}
void MessageCenter::RemoveListener(std::string_view key, const MessageNoParam& message) {
  Remove(dictMessageNoParam(), key, message);
}

void MessageCenter::SendMessage(std::string_view key, const Values& value) {
  {
    auto& reg = dictMessage();
    if (auto it = reg.find(key); it != reg.end()) Run<Message>(it->second, value);
  }
  // Taken only now: a handler without values registered by one with values runs in this send.
  auto& reg = dictMessageNoParam();
  if (auto it = reg.find(key); it != reg.end()) Run<MessageNoParam>(it->second);
}

void MessageCenter::ClearMessage() {
  Clear(dictMessage());
  Clear(dictMessageNoParam());
}

// Two handlers with values and one without give 3. A name whose handlers were all removed keeps an
// empty chain and counts 0.
size_t MessageCenter::ListenerCount(std::string_view key) {
  size_t n = 0;
  if (auto it = dictMessage().find(key); it != dictMessage().end() && it->second) n += it->second->size();
  if (auto it = dictMessageNoParam().find(key); it != dictMessageNoParam().end() && it->second) n += it->second->size();
  return n;
}

}  // namespace lk
