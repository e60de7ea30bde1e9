// What the main page's feature buttons ask of the live features. Each feature is a neighbour above
// this layer; an unprovided seam reads as a feature that is closed for the player, so its button
// stays hidden and its tap is never wired to anything that could open.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/datetime.h"
#include "framework/seams.h"

namespace lk {

// The shop's offers that carry a button: infinite reward, battle pass, piggy bank, starter,
// energy, weekly and novice gifts.
class IHudFeatureOffers {
 public:
  virtual ~IHudFeatureOffers() = default;
  virtual bool InfiniteRewardActive() = 0;
  virtual std::string InfiniteRewardCountDown() = 0;
  virtual bool BattlePassActive() = 0;
  virtual int32_t BattlePassWaitingRewards() = 0;
  virtual float BattlePassLevelProgress() = 0;
  virtual std::string BattlePassDeltaTime() = 0;
  virtual bool PiggyBankActive() = 0;
  virtual int32_t PiggyBankLevel() = 0;
  virtual float PiggyBankProgress() = 0;
  virtual std::string PiggyBankTime() = 0;
  virtual bool StarterGiftCanBuy() = 0;
  virtual std::string StarterGiftTime() = 0;
  virtual bool EnergyGiftCanBuy() = 0;
  virtual std::string EnergyGiftTime() = 0;
  virtual bool WeeklyGiftActive() = 0;
  virtual bool WeeklyGiftBoughtToday() = 0;
  virtual std::string WeeklyGiftTime() = 0;
  virtual void WeeklyGiftPop() = 0;
  virtual bool NoviceGiftActive() = 0;
  // Opens one of the offers' windows by name ("UIBattlePass", "UIPiggyBank", ...).
  virtual void PopOffer(std::string_view window) = 0;
};
LK_SEAM(IHudFeatureOffers, "shop and offers");

class IHudMail {
 public:
  virtual ~IHudMail() = default;
  virtual bool IsOpenAble() = 0;
  virtual int32_t GetNoReadCount() = 0;
  virtual void PopMailList() = 0;
};
LK_SEAM(IHudMail, "mail");

class IHudMergeRace {
 public:
  virtual ~IHudMergeRace() = default;
  virtual bool IsJoiningState() = 0;
  virtual bool IsRacingState() = 0;
  // The race's finish is being worked out.
  virtual bool IsProcessing() = 0;
  // The player's place (the player is the race's first player).
  virtual int32_t GetPlayerRank() = 0;
  virtual std::string GetCountdownStr() = 0;
  virtual void PopRaceTip() = 0;  // UIMergeRaceTip
  virtual void PopRace() = 0;     // UIMergeRace
};
LK_SEAM(IHudMergeRace, "merge race");

class IHudRanking {
 public:
  virtual ~IHudRanking() = default;
  // Active, the player's record of the season is active and the season has not finished.
  virtual bool ShowsButton() = 0;
  virtual std::string GetCurrentIdentifier() = 0;
  virtual bool IsNeedClaimProgressReward() = 0;
  virtual bool IsNeedClaimRankingRewards() = 0;
  virtual engine::TimeSpan GetLeftTime() = 0;
  virtual void TryShowUIRanking() = 0;
};
LK_SEAM(IHudRanking, "season ranking");

class IHudExtraStar {
 public:
  virtual ~IHudExtraStar() = default;
  // The event runs: the currency panel's star button opens its window.
  virtual bool IsActive() = 0;
  // The HUD's button shows.
  virtual bool IsTimeActive() = 0;
  virtual std::string GetTimeStr() = 0;
  virtual void Pop() = 0;  // UIExtraStar
};
LK_SEAM(IHudExtraStar, "extra star");

class IHudStarExchange {
 public:
  virtual ~IHudStarExchange() = default;
  virtual bool IsActive() = 0;
  virtual std::string GetTimeString() = 0;
  virtual void Pop() = 0;  // UIStarExchange
};
LK_SEAM(IHudStarExchange, "star exchange");

class IHudHatLottery {
 public:
  virtual ~IHudHatLottery() = default;
  virtual bool IsActive() = 0;
  virtual void PopEntry() = 0;  // UIHatLotteryEntry
};
LK_SEAM(IHudHatLottery, "hat lottery");

// Unprovided the manager does not exist: the button is hidden (while its switch is on).
class IHudDanceParty {
 public:
  virtual ~IHudDanceParty() = default;
  virtual bool IsActive() = 0;
  // Dance items waiting in the store.
  virtual int32_t GetStoreCount() = 0;
  virtual std::string GetCountdownStr() = 0;
  // Enters the party and marks it opened from the HUD.
  virtual void EnterFromHud() = 0;
};
LK_SEAM(IHudDanceParty, "dance party");

class IHudSpContainer {
 public:
  virtual ~IHudSpContainer() = default;
  virtual bool IsPlaying() = 0;
  virtual std::string GetHudImgStr() = 0;
  virtual std::string GetHudNameStr() = 0;
  virtual void PopWindow() = 0;
};
LK_SEAM(IHudSpContainer, "special container");

class IHudRewardCalender {
 public:
  virtual ~IHudRewardCalender() = default;
  virtual bool IsActive() = 0;
  virtual bool IsClaimToday() = 0;
  virtual bool IsNeedShow() = 0;
  virtual std::string GetCountDownStr() = 0;
  virtual int32_t GetRewardCount() = 0;
  // The button's tap: UIRewardCalender, its bundle asked for again when it is not loaded.
  virtual void PopFromButton() = 0;
};
LK_SEAM(IHudRewardCalender, "reward calendar");

}  // namespace lk
