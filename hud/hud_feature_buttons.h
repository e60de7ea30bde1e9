// The main page's columns of live-feature buttons (offers, events, mail, race, ranking): looked up
// once when the HUD is built, refreshed on every show and when a feature says its state changed,
// and their countdowns ticked each frame while the main page is on screen. A button keeps what its
// last refresh set, even when its feature has moved on since.
#pragma once
#include <cstdint>

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class HudFeatureButtons {
 public:
  // Looks the buttons up under the HUD's "Left" and "Right" columns (the ranking button under
  // `hud`) and wires their taps through the HUD's click gate.
  static void Create(engine::Transform* hud);

  // Infinite reward, mail, hat lottery, starter gift and energy gift.
  static void RefreshData();
  // Every button that changes rarely, in a fixed order.
  static void RefreshStaticData();
  static void RefreshBPBtn();
  static void RefreshPiggyBtn();
  static void RefreshSpContainerBtn();
  static void RefreshRaceBtn();
  static void RefreshWeeklyBtn();
  static void RefreshExtraStarBtn();
  static void RefreshExchangeStarBtn();
  static void RefreshNoviceGiftBtn();
  static void RefreshDancingPartyBtn();
  static void RefreshDailyRewardBtn();
  static void RefreshRankingButton();
  // The countdown texts of the shown buttons; each frame on the main page.
  static void UpdateCountdowns();

  static void ResetForTests();

  static inline bool isCreate = false;
  static inline engine::Transform* m_bpRedDot = nullptr;
  static inline engine::Text* m_bpRedDotCount = nullptr;
  static inline engine::Button* m_infiniteRewardBtn = nullptr;
  static inline engine::Text* m_infiniteRewardTime = nullptr;
  static inline engine::Button* m_bpBtn = nullptr;
  static inline engine::Image* m_bpProgress = nullptr;
  static inline engine::Text* m_bpTime = nullptr;
  static inline engine::Button* m_piggyBtn = nullptr;
  static inline engine::Image* m_piggyProgress = nullptr;
  static inline engine::Text* m_piggyTime = nullptr;
  static inline engine::Image* m_piggyIcon = nullptr;
  static inline engine::Button* m_raceBtn = nullptr;
  static inline engine::Image* m_raceBG = nullptr;
  static inline engine::Text* m_raceRank = nullptr;
  static inline engine::Text* m_raceTime = nullptr;
  static inline engine::Text* m_raceOpen = nullptr;
  static inline engine::Button* m_weeklyBtn = nullptr;
  static inline engine::Text* m_weeklyTime = nullptr;
  static inline engine::Button* m_extraStarBtn = nullptr;
  static inline engine::Text* m_extraStarTime = nullptr;
  static inline engine::Text* m_extraStarCount = nullptr;
  static inline engine::Button* m_exchangeStarBtn = nullptr;
  static inline engine::Text* m_exchangeStarTime = nullptr;
  static inline engine::Button* m_dancingPartyBtn = nullptr;
  static inline engine::Transform* m_dpRedDot = nullptr;
  static inline engine::Text* m_dancingPartyTime = nullptr;
  static inline engine::Text* m_dpRedDotCount = nullptr;
  static inline engine::Button* m_mailBtn = nullptr;
  static inline engine::Transform* m_mailRedDot = nullptr;
  static inline engine::Text* m_mailCount = nullptr;
  static inline engine::Button* m_hatLotteryBtn = nullptr;
  static inline engine::Button* m_starterGiftBtn = nullptr;
  static inline engine::Button* m_energyGiftBtn = nullptr;
  static inline engine::Button* m_spContainerBtn = nullptr;
  static inline engine::Text* m_starterGiftText = nullptr;
  static inline engine::Text* m_energyGiftText = nullptr;
  static inline engine::Image* m_spContainerImg = nullptr;
  static inline engine::Text* m_spContainerText = nullptr;
  static inline engine::Button* m_noviceGiftBtn = nullptr;
  static inline engine::Button* m_buttonDailyReward = nullptr;
  static inline engine::Text* m_textDailyRewardTime = nullptr;
  static inline engine::Image* m_imageDailyRewardDot = nullptr;
  static inline engine::Text* m_textDailyRewardDot = nullptr;
  static inline engine::Button* m_rankingBtn = nullptr;
  static inline engine::Image* m_rankingBtnImg = nullptr;
  static inline engine::Image* m_rankingDot = nullptr;
  static inline engine::Text* m_rankingTime = nullptr;
  static inline engine::Text* m_rankingFinishText = nullptr;
};

}  // namespace lk
