// A run of the game in this process: what it does before its first frame (the binary passes
// Boot to engine::Launch) and, when it is destroyed, the stop that takes down everything the run
// made, so another run can start in the same process.
#pragma once
#include <memory>
#include <string>

#include "app/game_managers.h"

namespace app {

class Game {
 public:
  explicit Game(GameOptions options);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  void Boot();

 private:
  void LoadStart();
  void Stop();

  GameOptions m_options;
  std::unique_ptr<GameManagers> m_managers;
  uint64_t m_focusHandle = 0;
  bool m_focusHooked = false;
};

// Developer option: every bundle download, content upgrade and network check of the run goes to
// this one content server (base address) instead of the project's servers and ping sites.
void UseContentServer(std::string baseUrl);

}  // namespace app
