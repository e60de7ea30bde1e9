// How a lower folder reaches a feature above it. The lower side declares a small interface and,
// beside it, `LK_SEAM(IFoo, "owning feature")`; the feature (or app/) provides an object for it
// while it exists; callers ask `Seam<IFoo>::Find()` and take the neutral answer documented on the
// interface when nobody provides one. Every declared seam is listed in one registry, so the game
// can say at start-up which seams nobody provides (see app/seam_plan.cpp) instead of a built but
// unconnected feature answering silently.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lk {

// One declared seam, as the registry lists it.
struct SeamInfo {
  std::string_view name;   // the interface's name
  std::string_view owner;  // the feature that provides it
  bool (*has)();
  void (*clear)();
  void* (*get)();
  void (*restore)(void*);
};

class SeamRegistry {
 public:
  // Every seam declared by a header of this program, in no particular order.
  static const std::vector<const SeamInfo*>& All();
  static const SeamInfo* Find(std::string_view name);
  // Withdraws every provider. For tests, between cases; the game never calls it.
  static void ResetAll();
  // Used by LK_SEAM.
  static bool Add(const SeamInfo* info);
};

// Withdraws its provider when destroyed, unless another provider took the seam over since.
// Movable, so a provider can keep its tokens in a member or a list.
class [[nodiscard]] SeamToken {
 public:
  SeamToken() = default;
  SeamToken(const SeamInfo* info, void* provider) : info_(info), provider_(provider) {}
  SeamToken(SeamToken&& other) noexcept : info_(other.info_), provider_(other.provider_) { other.info_ = nullptr; }
  SeamToken& operator=(SeamToken&& other) noexcept {
    if (this != &other) {
      Withdraw();
      info_ = other.info_;
      provider_ = other.provider_;
      other.info_ = nullptr;
    }
    return *this;
  }
  SeamToken(const SeamToken&) = delete;
  SeamToken& operator=(const SeamToken&) = delete;
  ~SeamToken() { Withdraw(); }

  void Withdraw() {
    if (info_ && info_->get() == provider_) info_->clear();
    info_ = nullptr;
  }
  bool Held() const { return info_ != nullptr; }

 private:
  const SeamInfo* info_ = nullptr;
  void* provider_ = nullptr;
};

// Restores every seam to what it was when the scope began; fixtures hold one so that what a test
// provides never leaks into the next.
class SeamScope {
 public:
  SeamScope();
  ~SeamScope();
  SeamScope(const SeamScope&) = delete;
  SeamScope& operator=(const SeamScope&) = delete;

 private:
  std::vector<std::pair<const SeamInfo*, void*>> saved_;
};

template <class I>
class Seam {
 public:
  // The provider, or null: the caller then gives the neutral answer the interface documents.
  static I* Find() { return current_; }
  static bool Has() { return current_ != nullptr; }

  // Makes `provider` the seam's provider until the token goes away.
  static SeamToken Provide(I& provider) {
    current_ = &provider;
    return SeamToken(&Info(), static_cast<void*>(&provider));
  }

  // For providers that manage their own lifetime (objects of static lifetime, managers that
  // withdraw in their destructor): provides without a token.
  static void Install(I& provider) { current_ = &provider; }
  // Withdraws `provider` if it is still the one in place.
  static void Withdraw(const I* provider) {
    if (current_ == provider) current_ = nullptr;
  }

  // Puts a provider (or none) in place for one scope and brings the previous one back after it.
  class Override {
   public:
    explicit Override(I* provider) : previous_(current_) { current_ = provider; }
    ~Override() { current_ = previous_; }
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

   private:
    I* previous_;
  };

  // Tests only: sets the provider without a token, for fixtures that hold a SeamScope (or call
  // SeamRegistry::ResetAll) to undo it.
  static void Replace(I* provider) { current_ = provider; }

  static const SeamInfo& Info();

 private:
  static inline I* current_ = nullptr;
};

template <class I>
struct SeamName;  // specialised by LK_SEAM

template <class I>
const SeamInfo& Seam<I>::Info() {
  static const SeamInfo info{SeamName<I>::name,
                             SeamName<I>::owner,
                             [] { return current_ != nullptr; },
                             [] { current_ = nullptr; },
                             [] { return static_cast<void*>(current_); },
                             [](void* p) { current_ = static_cast<I*>(p); }};
  return info;
}

}  // namespace lk

// Declares a seam beside its interface, at namespace scope of lk: its name and the feature that
// provides it. The registry learns of it when the program starts.
#define LK_SEAM(Interface, Owner)                        \
  template <>                                            \
  struct SeamName<Interface> {                           \
    static constexpr std::string_view name = #Interface; \
    static constexpr std::string_view owner = Owner;     \
  };                                                     \
  inline const bool lk_seam_declared_##Interface = ::lk::SeamRegistry::Add(&::lk::Seam<Interface>::Info())
