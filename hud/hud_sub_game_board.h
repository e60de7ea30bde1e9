// The HUD's side-game page (page 3): the entries of the timed merge in its normal and challenge
// modes and of the two sub-game boards. Each entry shows whether it is open (else what opens it),
// what a play costs or how long it lasts, and starts its game; the tab's dot marks a free timed
// merge not yet played in its period. The games and their schedules live with their features.
#pragma once
#include <cstdint>
#include <string>

#include "framework/seams.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

// The timed merge: its two modes (0 normal, 1 challenge), their plays in the current free-play
// period and its runs. Unprovided: neither mode is open and nothing starts.
class ITimeMerge {
 public:
  virtual ~ITimeMerge() = default;
  virtual bool IsActive(int32_t mode) = 0;
  virtual int32_t GetPlayTime(int32_t mode) = 0;
  virtual void AddPlayTime(int32_t mode) = 0;
  virtual void InitCountDown(int32_t mode) = 0;
  // The time left until the mode's free play returns.
  virtual std::string GetTimeStr(int32_t mode) = 0;
  // Starts a run (the challenge carrying the diamonds paid for it) and shows its board.
  virtual void LoadSubMergeGame(bool challenge, int32_t diamonds) = 0;
  // Whether a run is open; the entry neither charges nor counts a play while one is.
  virtual bool RunOpen() = 0;
  // The merge level from which the timed merge opens.
  virtual int32_t OpenLevel() = 0;
  // The price of the challenge's play number `play` of the period (0 is free) and whether it is
  // paid in diamonds rather than coins.
  virtual int32_t GetChallengePlayCost(int32_t play) = 0;
  virtual bool IsMoneyRound(int32_t play) = 0;
};
LK_SEAM(ITimeMerge, "timed merge");

// The two sub-game boards (0 JewelMiner, 1 MasterBuilder): their days, level gates, finished
// state and closing countdowns, and their runs. Unprovided: no sub-game has its day.
class ISubGames {
 public:
  virtual ~ISubGames() = default;
  virtual bool InDay(int32_t subGame) = 0;
  virtual bool IsLevelEnough(int32_t subGame) = 0;
  virtual bool IsFinished(int32_t subGame) = 0;
  virtual void InitCountDown() = 0;
  virtual std::string GetTimeStr(int32_t subGame) = 0;
  // Creates the sub-game's rules and shows its board.
  virtual void Play(int32_t subGame) = 0;
};
LK_SEAM(ISubGames, "side boards");

// One entry each of the page (see SubGameBoard).
struct SubGameTimeMergeItem {
  engine::Transform* trans = nullptr;
  engine::Button* btnFree = nullptr;
  engine::Button* btnDisable = nullptr;
  engine::Transform* timeBoard = nullptr;
  engine::Text* freeTip = nullptr;
  engine::Text* unlockTip = nullptr;
  void Create(engine::Transform* entry);
  void Refresh();
  void Update();
  void OnPlay();
  void OnWaiting();
};
struct SubGameTimeMergeChallengeItem {
  engine::Transform* trans = nullptr;
  engine::Button* btnDiamond = nullptr;
  engine::Image* icon = nullptr;
  engine::Text* unlockTip = nullptr;
  engine::Text* cost = nullptr;
  engine::Text* score = nullptr;
  engine::Button* btnFree = nullptr;
  void Create(engine::Transform* entry);
  void Refresh();
  void OnPay();
  void OnFree();
};
struct SubGameEntryItem {
  int32_t game = 0;  // SubGameBoard::SubGame
  engine::Transform* trans = nullptr;
  engine::Button* btnPlay = nullptr;
  engine::Text* time = nullptr;
  engine::Transform* timeBoard = nullptr;
  engine::Text* tip = nullptr;
  void Create(engine::Transform* entry, int32_t subGame);
  void Refresh();
  void Update();
  void OnPlay();
};

class SubGameBoard {
 public:
  static constexpr const char* kTag = "SubGameBoard";
  enum GameType : int32_t { TimeMerge = 0, TimeMergeChallenge = 1 };
  enum SubGame : int32_t { JewelMiner = 0, MasterBuilder = 1 };

  using TimeMergeItem = SubGameTimeMergeItem;
  using TimeMergeChallengeItem = SubGameTimeMergeChallengeItem;
  using SubGameItem = SubGameEntryItem;

  // Once, when the HUD is built: `hud` is the HUD object, `board` the page.
  static void OnCreate(engine::Transform* hud, engine::Transform* board);
  static void Refresh();
  static void OnUpdate();
  static void Show();
  static void Hide();
  // Whether the challenge is open: the normal mode open, the activity "E002" open and a best
  // score above 0.
  static bool ChallengeOpen();
  static void ResetForTests();

  static inline engine::Transform* trans = nullptr;
  static inline TimeMergeItem timeMergeItem;
  static inline TimeMergeChallengeItem timeMergeChallengeItem;
  static inline engine::Transform* subGameDot = nullptr;
  static inline engine::Text* textSubGameDot = nullptr;
  static inline SubGameItem jewelMinerItem;
  static inline SubGameItem masterBuilderBoard;
};

}  // namespace lk
