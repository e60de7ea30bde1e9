// The synchronous, name-keyed broadcast of the game: a send runs every handler registered for the
// name at once, on the sender's stack. Nothing is queued and nothing is kept for late listeners.
//
// A handler is its function together with its target, so one member function registered on two
// objects is two handlers, and removal finds the registration by the same pair:
//   MessageCenter::AddListener(MessageName::ON_COIN_ADD, {this, &CoinView::OnCoinAdd});
//   MessageCenter::RemoveListener(MessageName::ON_COIN_ADD, {this, &CoinView::OnCoinAdd});
// A lambda is identified by its owner and its type (each lambda expression is its own type); keep
// the handler object to remove it later:
//   m_onLanguage = MessageCenter::MessageNoParam(this, [this] { Refresh(); });
//   MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE, m_onLanguage);
#pragma once
#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace lk {

class MessageCenter {
 public:
  // The values of a message: boxed values of any type (32-bit integers in practice).
  using Values = std::vector<std::any>;

  // What makes two registrations the same handler.
  struct Identity {
    const void* target = nullptr;
    std::type_index type = typeid(void);
    std::array<unsigned char, 16> fn{};
    bool operator==(const Identity& o) const { return target == o.target && type == o.type && fn == o.fn; }
  };

  template <typename Sig>
  class Handler {
    template <typename F, typename... Pre>
    struct Callable {
      static constexpr bool value = std::is_same_v<Sig, void(const Values&)>
                                        ? std::is_invocable_v<F, Pre..., const Values&>
                                        : std::is_invocable_v<F, Pre...>;
    };

   public:
    Handler() = default;
    // A free function: no target.
    Handler(Sig* fn) : call_(fn) {  // NOLINT(google-explicit-constructor)
      id_.type = typeid(Sig*);
      StoreBytes(fn);
    }
    // A member function on an object.
    template <typename T, typename M,
              typename = std::enable_if_t<std::is_member_function_pointer_v<M> && Callable<M, T*>::value>>
    Handler(T* target, M method) {
      id_.target = target;
      id_.type = typeid(M);
      StoreBytes(method);
      call_ = Bind(target, method);
    }
    // Any other callable owned by `owner`; its type stands for the function.
    template <typename F, typename = std::enable_if_t<!std::is_member_function_pointer_v<std::decay_t<F>> &&
                                                      Callable<std::decay_t<F>>::value>>
    Handler(const void* owner, F&& fn) : call_(std::forward<F>(fn)) {
      id_.target = owner;
      id_.type = typeid(std::decay_t<F>);
    }

    const Identity& Id() const { return id_; }
    explicit operator bool() const { return static_cast<bool>(call_); }
    template <typename... A>
    void operator()(A&&... a) const {
      call_(std::forward<A>(a)...);
    }

   private:
    template <typename P>
    void StoreBytes(const P& p) {
      static_assert(sizeof(P) <= 16, "function pointer too large");
      std::memcpy(id_.fn.data(), &p, sizeof(P));
    }
    template <typename T, typename M>
    static std::function<Sig> Bind(T* target, M method) {
      if constexpr (std::is_same_v<Sig, void(const Values&)>) {
        return [target, method](const Values& v) { (target->*method)(v); };
      } else {
        return [target, method]() { (target->*method)(); };
      }
    }
    std::function<Sig> call_;
    Identity id_;
  };

  using Message = Handler<void(const Values&)>;
  using MessageNoParam = Handler<void()>;

  static void AddListener(std::string_view key, Message message);
  static void AddListener(std::string_view key, MessageNoParam message);
  static void RemoveListener(std::string_view key, const Message& message);
  static void RemoveListener(std::string_view key, const MessageNoParam& message);
  static void SendMessage(std::string_view key, const Values& value = {});
  static void ClearMessage();

  // Registrations currently held for a name (both kinds); for diagnostics and tests.
  static size_t ListenerCount(std::string_view key);

 private:
  // One registration. A removal marks it before taking it out of the chain: a send that is
  // running still holds it and skips it, so a handler whose object an earlier handler destroyed is
  // never called.
  template <typename H>
  struct Entry {
    H handler;
    bool removed = false;
  };
  // A send holds its own reference to the chain it runs; a change made meanwhile copies the chain
  // first, so a handler added meanwhile waits for the next send, and a send without changes
  // allocates nothing.
  template <typename H>
  using Chain = std::shared_ptr<std::vector<std::shared_ptr<Entry<H>>>>;
  template <typename H>
  using Registry = std::map<std::string, Chain<H>, std::less<>>;

  static Registry<Message>& dictMessage();
  static Registry<MessageNoParam>& dictMessageNoParam();
  template <typename H>
  static void Add(Registry<H>& reg, std::string_view key, H handler);
  template <typename H>
  static void Remove(Registry<H>& reg, std::string_view key, const H& handler);
  template <typename H>
  static void Run(const Chain<H>& chain, const auto&... values);
  template <typename H>
  static void Clear(Registry<H>& reg);
};

}  // namespace lk
