// The one owner of what the binary makes for a run of the game: the managers the start state and
// the map state ask for in their named slots, made in the order the slots run and destroyed newest
// first, and the seam providers of app/, which provide their seams while they live. Every feature
// registers its own slots and providers from its folder when the owner is made; the owner's end
// withdraws the providers and empties the slots, so a second owner starts from nothing.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/seams.h"

namespace app {

// What the command line sets for a run.
struct GameOptions {
  bool skipIntro = false;     // straight to the start scene, without the first launch's intro video
  bool skipTutorial = false;  // no tutorial is charged, as if every one had been played
  bool enterBoard = false;    // enter the main board once the map state has first loaded
  // The cloud server's base URL and application id (empty: the deployment settings' own).
  std::string cloudUrl;
  std::string cloudAppId;
};

// Managers in the order they were made; the newest is destroyed first.
class ManagerStack {
 public:
  ManagerStack() = default;
  ManagerStack(const ManagerStack&) = delete;
  ManagerStack& operator=(const ManagerStack&) = delete;
  ~ManagerStack() { Clear(); }

  template <class T, class... Args>
  T& Make(Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *made;
    m_made.emplace_back(made.release(), [](void* p) { delete static_cast<T*>(p); });
    return ref;
  }
  void Clear() {
    while (!m_made.empty()) m_made.pop_back();
  }
  size_t Count() const { return m_made.size(); }

 private:
  std::vector<std::unique_ptr<void, void (*)(void*)>> m_made;
};

// Seam providers the owner holds: each set provides its seams for as long as it lives.
class ProviderSet {
 public:
  virtual ~ProviderSet() = default;

 protected:
  template <class I>
  void Provide(I& provider) {
    m_tokens.push_back(lk::Seam<I>::Provide(provider));
  }

 private:
  std::vector<lk::SeamToken> m_tokens;
};

class GameManagers {
 public:
  // Registers every feature's slots, questions and providers.
  explicit GameManagers(GameOptions options);
  // Destroys the managers newest first, then withdraws the providers and empties the slots.
  ~GameManagers();
  GameManagers(const GameManagers&) = delete;
  GameManagers& operator=(const GameManagers&) = delete;

  const GameOptions& Options() const { return m_options; }
  ManagerStack& Made() { return m_made; }

 private:
  void RegisterMainBoard();

  GameOptions m_options;
  bool m_enterBoard = false;
  std::vector<std::unique_ptr<ProviderSet>> m_providers;
  ManagerStack m_made;
};

}  // namespace app
