// The map screen's overlay: five full-screen pages side by side (0 shop, 1 menu, 2 main, 3 side
// games, 4 settings) that the player swipes between or picks from the tab bar. The HUD is built
// once per process from the template "UIHud", shown and hidden with the animations of its five
// parts, gates every one of its buttons (no tap while it animates, while input is locked, while
// the reward popup presents rewards or while a tutorial holds it), ticks the page on screen and
// carries the room scene along with the pages. The main page's start button enters the merge
// board; its build button shows the newest room's progress and leads to decorating it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace lk {

class PageView;
class PageSelector;
class UIAgileObject;

class HudManager {
 public:
  static constexpr const char* kTag = "HUD";
  static constexpr const char* kButtonSound = "sound_button1";

  enum class HudState : int32_t { Noane = 0, Show = 1, Hide = 2 };
  // The click trace codes; the tab buttons send their page index 0 to 4.
  enum class TraceBtnType : int32_t {
    Start = 5,
    Build = 6,
    Level = 7,
    Heart = 8,
    Coin = 9,
    Diamond = 10,
    Star = 11,
    InfiniteReward = 12,
    BP = 13,
    Piggy = 14,
    SPContainer = 15,
    ExtraStar = 16,
    ExchangeStar = 17,
    Mail = 18,
    Hat = 19,
    StarterGift = 20,
    EnergyGift = 21,
    Weekly = 22,
    Race = 23,
    NoviceGift = 24,
  };

  // Builds the HUD once; later calls do nothing.
  static void Create();
  // `callBack` runs once when the show completes, or at once when the HUD is not hidden.
  static void Show(std::function<void()> callBack);
  // `callBack` runs once when the hide completes, or at once when the HUD is not shown; in both
  // cases before the HUD object is deactivated.
  static void Hide(std::function<void()> callBack);
  static bool IsAcitve() { return hudState == HudState::Show; }
  static bool IsShowOver();
  static void Update();
  static void LockEvent();
  static void UnLockEvent();
  static void AddClickEvent(engine::Button* bt, std::function<void()> action, bool playSound);
  static void AddToggleEvent(engine::Toggle* toggle, std::function<void(bool)> clickFunction, bool playSound);
  static void TraceClick(TraceBtnType type) { TraceClick(static_cast<int32_t>(type)); }
  static void TraceClick(int32_t type);
  static void SetActive(bool active);
  static void ShowWithoutAnim();
  static void HideWithoutAnim();
  static void SetFtueLock(bool isLock) { m_lockFtueEvent = isLock; }
  static void OnPageChange(int32_t old, int32_t index);
  static void RefreshHudBottomBtn(int32_t newIndex);
  static void ResizeSlideBar();
  static void RefreshData();
  static void RefreshStaticData();

  // The start and build buttons.
  static void RefreshBuildBtn();
  static void PlayBuildProgress(bool finishRoom, std::function<void()> onComplete);
  static void InitPos();
  static void ResetPos();
  static void OnStartClick();
  static void OnBuildClick();

  // The slide bar under the pages: the size and position of its handle.
  static float SlideBarSize() { return m_slideBarSize; }
  static float SlideBarValue() { return m_slideBarValue; }

  // Back to the state before Create, the HUD object destroyed (tests).
  static void ResetForTests();

  static inline engine::Transform* shopBoard = nullptr;
  static inline engine::Transform* menuBoard = nullptr;
  static inline engine::Transform* mainBoard = nullptr;
  static inline engine::Transform* subGameBoard = nullptr;
  static inline engine::Transform* settingBoard = nullptr;
  static inline engine::GameObject* m_hud = nullptr;
  static inline UIAgileObject* m_left = nullptr;
  static inline UIAgileObject* m_right = nullptr;
  static inline UIAgileObject* m_top = nullptr;
  static inline UIAgileObject* m_mid = nullptr;
  static inline UIAgileObject* m_bottom = nullptr;
  static inline engine::Transform* m_canBuildRedDot = nullptr;
  static inline engine::Button* startBtn = nullptr;
  static inline engine::Button* buildBtn = nullptr;
  static inline engine::GameObject* newRoomEffect = nullptr;
  static inline engine::Text* m_startText = nullptr;
  static inline engine::Text* m_buildText = nullptr;
  static inline engine::Text* m_buildProgressText = nullptr;
  static inline engine::Text* m_canBuildCount = nullptr;
  static inline engine::Text* m_FinishText = nullptr;
  static inline engine::Image* m_buildProgressImg = nullptr;
  static inline engine::Transform* slideBar = nullptr;
  static inline engine::Transform* lockObj = nullptr;
  static inline bool isCreate = false;
  static inline HudState hudState = HudState::Noane;
  static inline engine::Transform* m_roomTrans = nullptr;
  static inline engine::Transform* m_content = nullptr;
  static inline PageView* pageView = nullptr;
  static inline PageSelector* m_pageSelector = nullptr;
  static inline bool m_lockEvent = false;
  static inline int32_t m_playingAgileCount = 0;
  static inline int32_t m_finishedAgileCount = 0;
  static inline bool initedPos = false;
  static inline engine::Vector3 itemPos{0, 0, 0};
  static inline engine::Vector3 btnStartAnchoredPos{0, 0, 0};
  static inline engine::Vector3 btnBuildAnchoredPos{0, 0, 0};
  static inline std::function<void()> m_onShowOver;
  static inline bool firstShow = true;
  static inline bool m_lockFtueEvent = false;
  static inline std::function<void()> m_onHideOver;

 private:
  static bool AnimationRunning();
  static bool ClickAllowed();
  // Plays one part's animation; a part whose animation cannot start counts as finished at once.
  static void PlayPart(UIAgileObject* part, const char* agile, std::function<void()> onEnd);
  static void SetSlideBarSize(float size);
  static void SetSlideBarValue(float value);
  static void PopWindow(const char* name);

  static inline float m_slideBarSize = 0;
  static inline float m_slideBarValue = 0;
};

}  // namespace lk
