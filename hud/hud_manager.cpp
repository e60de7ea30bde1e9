/*
 * Builds the map's HUD once from a template and drives it: five pages side by side, edge parts
 * that animate in and out, a slide bar, and the start and build buttons. Show and Hide lock input,
 * start the part animations and count them; Update must then keep running, because it is what
 * notices that the counts have met, unlocks input and calls the waiting callbacks. Taps pass one
 * gate that refuses them while something plays or a lock is set. The state is static and shared by
 * the methods, and outside features are reached through seams that are skipped when absent.
 */
#include "hud/hud_manager.h"
#include "hud/setting_board_windows.h"

#include <algorithm>
#include <exception>
#include <tuple>
#include <utility>

#include "board/merge_logic.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/flow_manager.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/scene_object_pool.h"
#include "framework/screen_adaption.h"
#include "framework/state.h"
#include "framework/timer.h"
#include "framework/ui_localization.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_feature_buttons.h"
#include "hud/hud_seams.h"
#include "hud/page_view.h"
#include "shell/global_vars.h"
#include "shell/larkespire_app.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/shell_seams.h"
#include "ui/agile_db.h"
#include "ui/game_audio_manager.h"
#include "ui/scroll_view_page_dragger.h"
#include "ui/ui_agile_object.h"
#include "ui/ui_window_manager.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Child;
using window_parts::ChildComponent;
using window_parts::SetText;

using AE = AppExtensions;

// What the reward road, the currency panel and the lists inside the pages ask of the HUD.
class HudScreen : public IHudScreen, public IHudPageView {
 public:
  void Show(std::function<void()> callBack) override { HudManager::Show(std::move(callBack)); }
  bool IsAcitve() override { return HudManager::IsAcitve(); }
  engine::Vector3 itemPos() override { return HudManager::itemPos; }
  engine::Transform* startBtn() override { return HudManager::startBtn ? HudManager::startBtn->transform() : nullptr; }
  void TraceClick(TraceBtnType type) override { HudManager::TraceClick(static_cast<int32_t>(type)); }
  void PageTo(int32_t index) override {
    if (HudManager::pageView) HudManager::pageView->pageTo(index);
  }
  PageViewDrag* PageView() override { return HudManager::pageView ? HudManager::pageView->DragHooks() : nullptr; }
};
// Holds no state of its own, so one instance serves both interfaces; Create installs it as its
// last step and ResetForTests withdraws it first.
HudScreen g_screen;

// Looked up again on each call and null while no provider is installed, so callers test the
// result.
IHudPages* Pages() { return Seam<IHudPages>::Find(); }

// A callback still waiting when a newer show or hide replaces it runs before the newer one: a
// caller waiting on the older one (a board opening after a hide) must not wait for ever.
std::function<void()> Chain(std::function<void()> pending, std::function<void()> next) {
  // With nothing pending, `next` is returned as it is, even when empty, so the result may be an
  // empty function.
  if (!pending) return next;
  // The new closure owns both functions. Chaining A, then B, then C nests them as ((A, B), C),
  // which still runs in the order A, B, C.
  return [pending = std::move(pending), next = std::move(next)] {
    pending();
    if (next) next();
  };
}

// Scales come out of animations as floats, so equality is a squared distance below 1e-10, that is
// a distance under 0.00001. A missing part matches no scale.
bool IsScale(UIAgileObject* part, float s) {
  if (!part) return false;
  const engine::Vector3 d = part->transform()->localScale() - engine::Vector3{s, s, s};
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

void SetScale(UIAgileObject* part, float s) {
  if (part) part->transform()->SetLocalScale({s, s, s});
}

bool CodeIs319Or3192() {
  const int64_t code = MergeProjectSetting::CurrentCode();
  return code == 319 || code == 3192;
}

// Kept between calls so that a new PlayBuildProgress, or a reset, can stop a fill that is still
// moving.
engine::Tween g_fillTween;

}  // namespace

// With 5 parts started and 3 ended this is true; at 5 of 5, or with none started, it is false. The
// counts stay at 5 of 5 until Update sets both back to zero.
bool HudManager::AnimationRunning() { return m_playingAgileCount > 0 && m_playingAgileCount != m_finishedAgileCount; }

// The gate for taps. Unlike IsShowOver it also honours m_lockFtueEvent, and it does not ask
// whether the HUD is in its Show state.
bool HudManager::ClickAllowed() {
  if (AnimationRunning() || m_lockEvent || m_lockFtueEvent) return false;
  return !(GameRewardManager::Instance && GameRewardManager::Instance->Flow() == RewardFlow::PlayAnimation);
}

bool HudManager::IsShowOver() {
  if (AnimationRunning() || m_lockEvent) return false;
  if (GameRewardManager::Instance && GameRewardManager::Instance->Flow() == RewardFlow::PlayAnimation) return false;
  return hudState == HudState::Show;
}

// Runs its work once. If the template is missing, isCreate stays false, so Update does nothing and
// Show only runs its callback.
void HudManager::Create() {
  if (isCreate) return;
  engine::GameObject* hud =
      SceneObjectPool::Instance()->CreatePrefab("UIHud", nullptr, SceneObjectPool::CacheLevel::NoCache, true);
  if (!hud) {
    GameDebug::LogError(kTag, "the HUD template UIHud is missing: the map has no HUD");
    return;
  }
  m_hud = hud;
  // The HUD is no window: its template's key texts are localised here, before its parts write.
  LocalizeTemplateTexts(hud);
  engine::Transform* root = hud->transform();
  if (UIWindowManager::Instance)
    root->SetParent(UIWindowManager::Instance->LayerRoot(IWindowAnimation::LayerType::Normal), false);
  root->SetLocalPosition({0, 0, 0});
  root->SetLocalEulerAngles({0, 0, 0});
  hud->SetActive(true);

  // Pages side by side, the main page in the middle.
  shopBoard = Child(root, "ShopBoard");
  menuBoard = Child(root, "MenuBoard");
  mainBoard = Child(root, "MainBoard");
  subGameBoard = Child(root, "SubGameBoard");
  settingBoard = Child(root, "SettingBoard");
  const float W = ScreenAdaption::Instance().GameWidth, H = ScreenAdaption::Instance().GameHeight;
  const std::array<engine::Transform*, 5> pages{shopBoard, menuBoard, mainBoard, subGameBoard, settingBoard};
  for (int i = 0; i < 5; ++i) {
    // A page missing from the template leaves its slot empty; the others keep their places.
    if (!pages[i]) continue;
    pages[i]->SetSizeWithCurrentAnchors(0, W);
    pages[i]->SetSizeWithCurrentAnchors(1, H);
    // Page 2 sits at the centre. With W = 1080 the five pages stand at x = -2160, -1080, 0, 1080
    // and 2160.
    pages[i]->SetLocalPosition({W * static_cast<float>(i - 2), 0, 0});
  }

  m_top = ChildComponent<UIAgileObject>(root, "Top");
  m_left = ChildComponent<UIAgileObject>(root, "Left");
  m_right = ChildComponent<UIAgileObject>(root, "Right");

  m_mid = ChildComponent<UIAgileObject>(root, "Mid");
  engine::Transform* mid = m_mid ? m_mid->transform() : nullptr;
  startBtn = ChildComponent<engine::Button>(mid, "ButtonStart");
  buildBtn = ChildComponent<engine::Button>(mid, "ButtonBuild");
  engine::Transform* start = startBtn ? startBtn->transform() : nullptr;
  engine::Transform* build = buildBtn ? buildBtn->transform() : nullptr;
  engine::Transform* effect = Child(build, "UIEffect_UnlockNewRoom");
  newRoomEffect = effect ? effect->gameObject() : nullptr;
  m_startText = ChildComponent<engine::Text>(start, "StartText");
  m_buildText = ChildComponent<engine::Text>(build, "BuildText");
  m_FinishText = ChildComponent<engine::Text>(build, "FinishText");
  m_buildProgressText = ChildComponent<engine::Text>(build, "ProgressText");
  m_canBuildCount = ChildComponent<engine::Text>(build, "CanBuildCount");
  m_buildProgressImg = ChildComponent<engine::Image>(build, "Progress");
  m_canBuildRedDot = Child(build, "RedDot");
  AddClickEvent(startBtn, OnStartClick, true);
  AddClickEvent(buildBtn, OnBuildClick, true);
  BindSettingBoardWindows(settingBoard);

  pageView = ChildComponent<PageView>(root, "HUDUIWindow");
  if (pageView) {
    // Hooked before the default index is set and Init runs, so a change reported by either reaches
    // OnPageChange, which copes with m_pageSelector not being looked up yet.
    pageView->onPageChange = [](int32_t old, int32_t index) { OnPageChange(old, index); };
    pageView->SetDefaultIndex(2);
    pageView->Init();
    // The slide bar follows the pages as the scroll view's own bar would.
    if (engine::ScrollRect* scroll = pageView->Scroll())
      scroll->onValueChanged.Add([](engine::Vector2 p) { SetSlideBarValue(p.x); });
  } else {
    GameDebug::LogError(kTag, "the HUD has no pager HUDUIWindow");
  }

  m_pageSelector = ChildComponent<PageSelector>(root, "BottomGroup");
  // The same object carries the tab selector and the animated part, so the tabs slide in and out
  // with the rest of the HUD.
  m_bottom = ChildComponent<UIAgileObject>(root, "BottomGroup");
  if (m_pageSelector) {
    // Must agree with the pager's default index above, or the tabs would mark another page than
    // the one shown.
    m_pageSelector->curIndex = 2;
    m_pageSelector->Init();
  }

  // Found in the scene, not under the HUD: Update copies the pager content's position onto it, so
  // the room moves along with the pages.
  engine::GameObject* room = engine::Scene::Main().FindByName("Room");
  m_roomTrans = room ? room->transform() : nullptr;
  m_content = Child(pageView ? pageView->transform() : nullptr, "Contents");
  slideBar = Child(root, "SlideBar");
  lockObj = Child(root, "LockObj");
  window_parts::SetActive(lockObj, false);

  if (m_pageSelector)
    for (int32_t i = 0; i < PageSelector::kTabCount; ++i)
      AddClickEvent(
          m_pageSelector->buttons[i],
          [i] {
            // A tap the selector refuses neither turns the page nor is traced.
            if (!m_pageSelector->CanClickBtn(i)) return;
            // Set before the page turns, so that code run by the page change already reads the new
            // source.
            if (i == 0) GlobalVars::PurchaseSource = "HUD";
            if (pageView) pageView->pageTo(i);
            TraceClick(i);
          },
          true);

  HudFeatureButtons::Create(root);

  hud->SetActive(false);
  // Hide, not the initial Noane: Show plays the parts and refreshes the live data only when it
  // starts from Hide.
  hudState = HudState::Hide;

  if (IHudPages* p = Pages()) {
    p->SettingBoardOnCreate();
    p->SubGameBoardOnCreate();
    p->HudShopBoardOnCreate();
    p->HudMenuBoardOnCreate();
  }
  // Set after the page hooks above, so a Show called from one of them would only run its callback.
  isCreate = true;
  Seam<IHudScreen>::Install(g_screen);
  Seam<IHudPageView>::Install(g_screen);
}

// Calls `onEnd` when the animation ends, or at once when it cannot start. `part` must not be null;
// both callers test it first.
void HudManager::PlayPart(UIAgileObject* part, const char* agile, std::function<void()> onEnd) {
  AgileDB* db = AgileDB::Instance();
  auto data = db ? db->GetAgile(agile) : nullptr;
  // A part that is mid-animation and does not allow repeats is treated like a missing animation:
  // its end is reported at once.
  const bool busy = part->State == UIAgileObject::AnimState::Playing && !part->m_enableRepeatPlay;
  if (!data || data->datas.empty() || busy) {
    // An animation that never starts never reports its end: counted as ended now, so the show or
    // hide still completes and the HUD does not stay locked.
    GameDebug::LogError(kTag, std::string("HUD animation ") + agile + " cannot play on " + part->gameObject()->name());
    onEnd();
    return;
  }
  part->OnAllComplete(std::move(onEnd)).Play(agile);
}

// From Hide it animates the parts in and leaves the end to Update; when already in Show it runs
// the callbacks straight away. The static data is refreshed either way.
void HudManager::Show(std::function<void()> callBack) {
  if (!isCreate) {
    // Nothing to show yet (a board view closing before the map built its HUD).
    GameDebug::Log(kTag, "Show before the HUD was built");
    if (callBack) callBack();
    return;
  }
  SetActive(true);
  ResetPos();
  std::function<void()> onShow = std::move(callBack);
  // Until the rest positions have been recorded, InitPos is added behind the caller's callback, so
  // it measures the start button once the show is over.
  if (!initedPos) onShow = Chain(std::move(onShow), [] { InitPos(); });
  m_onShowOver = Chain(std::move(m_onShowOver), std::move(onShow));
  if (hudState == HudState::Hide) {
    // Locked and zeroed before the loop, because PlayPart may report an end before it returns.
    LockEvent();
    m_playingAgileCount = m_finishedAgileCount = 0;
    const std::pair<UIAgileObject*, const char*> parts[] = {{m_left, "HUD_Left_Show"},
                                                            {m_right, "HUD_Right_Show"},
                                                            {m_top, "HUD_TopLeft_Show"},
                                                            {m_mid, "HUD_BottomLeft_Show"},
                                                            {m_bottom, "HUD_BottomLeft_Show"}};
    for (const auto& [part, agile] : parts) {
      // Only parts that a Hide shrank to scale 0 are played. If one of the five already stands at
      // scale 1, four are counted and Update waits for four.
      if (!part || !IsScale(part, 0)) continue;
      SetScale(part, 1);
      ++m_playingAgileCount;
      PlayPart(part, agile, [] { ++m_finishedAgileCount; });
    }
    // Update needs a finished count above zero, so with no part to play it would never end this
    // show; the unlock and the callbacks happen here instead.
    if (m_playingAgileCount == 0) {
      UnLockEvent();
      SafeCall::Call(m_onShowOver);
    }
    // Only the open page gets its own show call. When another page is open, the board is simply
    // made opaque again.
    if (pageView && pageView->curIndex == 3) {
      if (IHudPages* p = Pages()) p->SubGameBoardShow();
    } else if (subGameBoard) {
      if (auto* group = subGameBoard->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
    }
    RefreshData();
    hudState = HudState::Show;
  } else {
    SafeCall::Call(m_onShowOver);
  }
  RefreshStaticData();
  ResizeSlideBar();
  // These two pages are filled once here; later OnPageChange refreshes each of them when the
  // player enters it.
  if (firstShow) {
    firstShow = false;
    if (IHudPages* p = Pages()) {
      p->HudShopBoardRefresh();
      p->SubGameBoardRefresh();
    }
  }
}

// Animates the parts out and switches the HUD object off at the end. The caller's callback runs
// first, while the object is still active.
void HudManager::Hide(std::function<void()> callBack) {
  std::function<void()> onHide = [callBack = std::move(callBack)] {
    if (callBack) callBack();
    SetActive(false);
  };
  m_onHideOver = Chain(std::move(m_onHideOver), std::move(onHide));
  // A HUD that was never built or is already hidden has nothing to animate, so the callbacks run
  // now and no caller is left waiting.
  if (hudState != HudState::Show) {
    SafeCall::Call(m_onHideOver);
    return;
  }
  LockEvent();
  // Changed at the start, not at the end: IsShowOver turns false at once, and Update takes its
  // hide branch to finish the job.
  hudState = HudState::Hide;
  if (pageView && pageView->curIndex == 3)
    if (IHudPages* p = Pages()) p->SubGameBoardHide();
  m_playingAgileCount = m_finishedAgileCount = 0;
  const std::pair<UIAgileObject*, const char*> parts[] = {{m_left, "HUD_Left_Hide"},
                                                          {m_right, "HUD_Right_Hide"},
                                                          {m_top, "HUD_TopLeft_Hide"},
                                                          {m_mid, "HUD_BottomLeft_Hide"},
                                                          {m_bottom, "HUD_BottomLeft_Hide"}};
  for (const auto& [part, agile] : parts) {
    // The mirror of Show's test: only parts at full scale play, and each ends at scale 0, which is
    // what the next Show looks for.
    if (!part || !IsScale(part, 1)) continue;
    ++m_playingAgileCount;
    // A plain copy of the pointer, because a C++17 lambda cannot capture a structured binding and
    // this one outlives the loop.
    UIAgileObject* p = part;
    PlayPart(part, agile, [p] {
      SetScale(p, 0);
      ++m_finishedAgileCount;
    });
  }
  if (m_playingAgileCount == 0) {
    UnLockEvent();
    SafeCall::Call(m_onHideOver);
  }
}

void HudManager::Update() {
  if (!isCreate) return;
  // The test for more than zero keeps an idle HUD, at 0 of 0, from ending a show or hide again on
  // each frame.
  const bool settled = m_finishedAgileCount > 0 && m_finishedAgileCount == m_playingAgileCount;
  if (hudState == HudState::Show) {
    if (settled) {
      UnLockEvent();
      // Zeroed before the callbacks run: one of them may start a Hide, and clearing afterwards
      // would wipe the counts of that new animation.
      m_playingAgileCount = m_finishedAgileCount = 0;
      SafeCall::Call(m_onShowOver);
    }
    if (m_roomTrans && m_content) m_roomTrans->SetLocalPosition(m_content->localPosition());
    // Without a pager the main page counts as the open one.
    const int32_t page = pageView ? pageView->curIndex : 2;
    if (IHudPages* p = Pages()) {
      // Only the open page gets per-frame work; the settings page, index 4, has none.
      switch (page) {
        case 0:
          p->HudShopBoardOnUpdate();
          break;
        case 1:
          p->HudMenuBoardOnUpdate();
          break;
        case 2:
          p->UpdateMainPage();
          break;
        case 3:
          p->SubGameBoardOnUpdate();
          break;
        default:
          break;
      }
    }
    if (pageView && m_slideBarSize != pageView->slideBarSize) SetSlideBarSize(pageView->slideBarSize);
  } else if (hudState == HudState::Hide && settled) {
    // The state is already Hide here, so UnLockEvent skips the flow step it takes after a show.
    UnLockEvent();
    m_playingAgileCount = m_finishedAgileCount = 0;
    SafeCall::Call(m_onHideOver);
  }
}

// A flag, not a count: however many times it is locked, a single UnLockEvent releases it.
void HudManager::LockEvent() {
  m_lockEvent = true;
  window_parts::SetActive(lockObj, true);
  if (pageView) pageView->LockEvent();
}

void HudManager::UnLockEvent() {
  // Runs while m_lockEvent is still set, so anything this starts finds taps still refused. It
  // applies only in the Show state and when the app is a LarkespireApp.
  if (hudState == HudState::Show)
    if (auto* app = dynamic_cast<LarkespireApp*>(App::Instance)) app->ExecUpExceptFlow();
  m_lockEvent = false;
  if (pageView) pageView->UnLockEvent();
  ResizeSlideBar();
  window_parts::SetActive(lockObj, false);
}

void HudManager::AddClickEvent(engine::Button* bt, std::function<void()> action, bool playSound) {
  if (!bt) {
    GameDebug::LogError(kTag, "bt is null!");
    return;
  }
  // The gate is asked at the moment of the tap, not when the button is wired, and a refused tap
  // makes no sound.
  bt->onClick.Add([action = std::move(action), playSound] {
    if (!ClickAllowed()) return;
    if (playSound) GameAudioManager::PlaySound(kButtonSound);
    if (action) action();
  });
}

// Looser than AddClickEvent: only m_lockEvent stops the handler, not a running reward animation or
// m_lockFtueEvent.
void HudManager::AddToggleEvent(engine::Toggle* toggle, std::function<void(bool)> clickFunction, bool playSound) {
  if (!toggle) {
    GameDebug::LogError(kTag, "try append click event with null object!");
    return;
  }
  // Tested before its name is read below, since the handler that threw may already have destroyed
  // the toggle.
  engine::Ref<engine::GameObject> obj(toggle->gameObject());
  toggle->onValueChanged.Add([obj, clickFunction = std::move(clickFunction), playSound](bool value) {
    if (m_lockEvent) return;
    if (playSound) GameAudioManager::PlaySound(kButtonSound);
    if (!clickFunction) return;
    // Stops a failing handler here, so its exception is logged with the toggle's name instead of
    // passing into the code that raised the event.
    try {
      clickFunction(value);
    } catch (const std::exception& e) {
      const std::string name = obj ? obj->name() : std::string();
      GameDebug::LogError(kTag, "Click Event Error: EventObj:" + name + " ErrorMsg:" + e.what());
    } catch (...) {
      const std::string name = obj ? obj->name() : std::string();
      GameDebug::LogError(kTag, "Click Event Error: EventObj:" + name + " ErrorMsg:unknown exception");
    }
  });
}

// The button number is sent as text: a tap on tab 0 sends "0" under "UI". With no analytics
// provider nothing is sent.
void HudManager::TraceClick(int32_t type) {
  IShellAnalytics* analytics = Seam<IShellAnalytics>::Find();
  if (!analytics) return;
  analytics->TraceDictionary("T06", {{"U", analytics->TraceUID()}, {"UI", std::to_string(type)}});
}

void HudManager::SetActive(bool active) {
  if (m_hud && m_hud->activeSelf() != active) m_hud->SetActive(active);
}

// Changes only the object and the state. Part scales, page data and waiting callbacks stay as they
// are, so parts that an animated Hide left at scale 0 remain at 0.
void HudManager::ShowWithoutAnim() {
  if (hudState != HudState::Hide) return;
  SetActive(true);
  hudState = HudState::Show;
}

void HudManager::HideWithoutAnim() {
  SetActive(false);
  hudState = HudState::Hide;
}

// The way by which each page learns that it was entered. The shop is told it is closing first,
// before the tabs move and the new page is prepared.
void HudManager::OnPageChange(int32_t old, int32_t index) {
  IHudShopView* shop = Seam<IHudShopView>::Find();
  if (old == 0 && index != 0 && shop) shop->OnClosePage();
  if (m_pageSelector) {
    m_pageSelector->curIndex = index;
    m_pageSelector->StartMove();
  }
  IHudPages* p = Pages();
  switch (index) {
    case 0:
      if (p) {
        p->HudShopBoardRefresh();
        p->HudShopBoardOnShowPage();
      }
      if (shop) shop->OnShowPage();
      break;
    case 2:
      if (App::Instance && App::Instance->GlobalFlowManager) App::Instance->GlobalFlowManager->Resume("HUD_Effect");
      break;
    case 3:
      if (p) p->SubGameBoardRefresh();
      break;
    case 4:
      if (p) p->SettingBoardRefreshBtn();
      break;
    default:
      break;
  }
}

// Makes all tab images opaque, then the chosen one fully transparent. An index outside the tabs
// leaves them all opaque.
void HudManager::RefreshHudBottomBtn(int32_t newIndex) {
  if (!m_pageSelector) return;
  for (engine::Button* b : m_pageSelector->buttons)
    if (b)
      if (auto* img = b->gameObject()->GetComponent<engine::Image>()) AE::SetAlpha(img, 1);
  if (newIndex >= 0 && newIndex < PageSelector::kTabCount && m_pageSelector->buttons[newIndex])
    if (auto* img = m_pageSelector->buttons[newIndex]->gameObject()->GetComponent<engine::Image>())
      AE::SetAlpha(img, 0);
}

void HudManager::SetSlideBarSize(float size) {
  m_slideBarSize = size;
  SetSlideBarValue(m_slideBarValue);
}

void HudManager::SetSlideBarValue(float value) {
  // Clamped, so a scroll past either end cannot push the handle off the bar.
  m_slideBarValue = std::clamp(value, 0.0f, 1.0f);
  engine::Transform* handle = slideBar ? slideBar->Find("Handle") : nullptr;
  if (!handle) return;
  // The handle covers `size` of the bar and slides along the rest of it.
  const float from = m_slideBarValue * (1 - m_slideBarSize);
  // With size 0.2 and value 0.5, `from` is 0.5 * 0.8 = 0.4 and the handle spans 0.4 to 0.6; at
  // value 1 it spans 0.8 to 1.
  handle->SetAnchorMin({from, 0});
  handle->SetAnchorMax({from + m_slideBarSize, 1});
  // Zero size delta and offset make the handle fill exactly the span between its anchors.
  handle->SetSizeDelta({0, 0});
  handle->SetAnchoredPosition({0, 0});
}

void HudManager::ResizeSlideBar() {
  if (!pageView) return;
  SetSlideBarSize(pageView->slideBarSize);
  // The main page is the middle one of five, 2 / 4 = 0.5 of the way along.
  if (pageView->curIndex == 2) SetSlideBarValue(0.5f);
}

void HudManager::RefreshData() {
  if (IHudPages* p = Pages()) p->RefreshData();
}

void HudManager::RefreshStaticData() {
  if (IHudPages* p = Pages()) p->RefreshStaticData();
  RefreshBuildBtn();
  if (pageView) RefreshHudBottomBtn(pageView->curIndex);
  GlobalVars::TryLogPlayTimeEvent();
}

// The start and build buttons.

namespace {
// Where the start and build buttons rest, by product build.
std::pair<engine::Vector3, engine::Vector3> RestPositions() {
  // The first position is the start button's, the second the build button's. These two codes
  // centre the start button; other builds put the pair 270 to either side of the middle.
  if (CodeIs319Or3192()) return {{0, 115, 0}, {405, 115, 0}};
  return {{-270, 161, 0}, {270, 161, 0}};
}
}  // namespace

void HudManager::InitPos() {
  initedPos = true;
  // A world position, unlike the two rest positions below, which are anchored ones.
  if (startBtn) itemPos = startBtn->transform()->position();
  std::tie(btnStartAnchoredPos, btnBuildAnchoredPos) = RestPositions();
}

void HudManager::ResetPos() {
  // Until the first show has recorded them the rest positions read zero, which would stack both
  // buttons at the middle of their group: the buttons take the build's rest places meanwhile.
  const auto [startPos, buildPos] = initedPos ? std::pair{btnStartAnchoredPos, btnBuildAnchoredPos} : RestPositions();
  for (auto [button, pos] : {std::pair{startBtn, startPos}, std::pair{buildBtn, buildPos}}) {
    if (!button) continue;
    button->transform()->SetAnchoredPosition({pos.x, pos.y});
    button->transform()->SetLocalScale({1, 1, 1});
  }
}

// Picks one of three looks and sets every part that differs between them, so nothing is left over
// from the previous look.
void HudManager::RefreshBuildBtn() {
  LocalUser* user = LocalUser::Current;
  const int32_t A = user ? user->AvailableRoomIndex : 0;
  const int32_t F = user ? user->FixedViewRoomIndex() : -1;
  IHudRooms* rooms = Seam<IHudRooms>::Find();
  // The frame around the fill image, hidden together with it outside the Progress look.
  engine::Transform* frame = m_buildProgressImg ? m_buildProgressImg->transform()->parent() : nullptr;
  enum class Look { Progress, NewRoom, RoomList };
  Look look = Look::Progress;
  // A fixed view room wins over everything else. Otherwise an unfinished room, or no room
  // provider, shows progress; a finished one shows the new room if it is unlocked, else the room
  // list. So F = -1, finished and nothing unlocked gives RoomList.
  if (F >= 0)
    look = Look::NewRoom;
  else if (!rooms || !rooms->IsFinishedRoom(A))
    look = Look::Progress;
  else if (rooms->CheckNewRoomUnlock())
    look = Look::NewRoom;
  else
    look = Look::RoomList;

  window_parts::SetActive(newRoomEffect, look == Look::NewRoom);
  window_parts::SetActive(m_FinishText, look != Look::Progress);
  window_parts::SetActive(m_buildText, look == Look::Progress);
  window_parts::SetActive(frame, look == Look::Progress);
  switch (look) {
    case Look::Progress: {
      SetText(m_buildProgressText, rooms ? rooms->GetCurrentBuildProgressStr(A) : std::string());
      if (m_buildProgressImg) m_buildProgressImg->SetFillAmount(rooms ? rooms->GetCurrentBuildCountProgress(A) : 0);
      const int32_t c = rooms ? rooms->GetCanBuildCount(A) : 0;
      window_parts::SetActive(m_canBuildRedDot, c > 0);
      if (c > 0) SetText(m_canBuildCount, std::to_string(c));
      break;
    }
    case Look::NewRoom:
      SetText(m_FinishText, LocalizationManager::GetLocalizationStr("UI_BtnUnlockNewRoom"));
      window_parts::SetActive(m_canBuildRedDot, true);
      SetText(m_canBuildCount, "!");
      break;
    case Look::RoomList:
      SetText(m_FinishText, LocalizationManager::GetLocalizationStr("UI_BtnViewAreaList"));
      window_parts::SetActive(m_canBuildRedDot, false);
      break;
  }
}

void HudManager::PlayBuildProgress(bool finishRoom, std::function<void()> onComplete) {
  // Reads the user and rooms again when it runs, since the fill takes a third of a second and they
  // may have changed by then.
  auto end = [finishRoom, onComplete = std::move(onComplete)] {
    IHudRooms* rooms = Seam<IHudRooms>::Find();
    const int32_t A = LocalUser::Current ? LocalUser::Current->AvailableRoomIndex : 0;
    // Written here too, because RefreshBuildBtn sets this text only in the Progress look, which a
    // finished room leaves.
    SetText(m_buildProgressText, rooms ? rooms->GetCurrentBuildProgressStr(A) : std::string());
    RefreshBuildBtn();
    if (!onComplete) return;
    // After a finished room the caller waits another half second, with the button's new look
    // already on screen.
    if (finishRoom)
      Timer::AddDelayFunc(0.5f, onComplete);
    else
      onComplete();
  };
  if (!m_buildProgressImg) {
    end();
    return;
  }
  IHudRooms* rooms = Seam<IHudRooms>::Find();
  const int32_t A = LocalUser::Current ? LocalUser::Current->AvailableRoomIndex : 0;
  const float to = rooms ? rooms->GetCurrentBuildCountProgress(A) : 0;
  // Two tweens on one fill would fight over it, so the older is stopped; the new one starts from
  // wherever the fill stands now.
  if (g_fillTween.IsActive()) g_fillTween.Kill(false);
  engine::Image* img = m_buildProgressImg;
  g_fillTween = engine::TweenManager::Main()
                    .To([img] { return img->fillAmount(); }, [img](float v) { img->SetFillAmount(v); }, to, 0.334f)
                    .SetEase(engine::Ease::OutExpo)
                    .SetTarget(img->gameObject())
                    .OnComplete(std::move(end));
}

void HudManager::OnStartClick() {
  if (MergeLogic::Instance)
    MergeLogic::Instance->ShowMergeArea();
  else
    GameDebug::LogError(kTag, "the start button found no board");
  TraceClick(TraceBtnType::Start);
}

// Uses the window the manager already knows, and asks the maker only when there is none. Without a
// current state there is nothing to pop it on, which is logged with the same message.
void HudManager::PopWindow(const char* name) {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  UIWindowManager::UIWindow* w = UIWindowManager::Instance ? UIWindowManager::Instance->TryGetWindow(name) : nullptr;
  if (!w && state)
    if (IHudWindows* maker = Seam<IHudWindows>::Find()) w = maker->MakeWindow(name);
  if (!w || !state) {
    GameDebug::LogError(kTag, std::string("Window ") + name + " is not registered");
    return;
  }
  state->UI().Pop(w);
}

void HudManager::OnBuildClick() {
  TraceClick(TraceBtnType::Build);
  if (IHudBuildAnalytics* a = Seam<IHudBuildAnalytics>::Find()) a->Track_first_click_deco();
  LocalUser* user = LocalUser::Current;
  const int32_t A = user ? user->AvailableRoomIndex : 0;
  const int32_t F = user ? user->FixedViewRoomIndex() : -1;
  IHudRooms* rooms = Seam<IHudRooms>::Find();
  // The same test that gives the button its new-room look in RefreshBuildBtn.
  if (F >= 0) {
    if (IHudRoomDownload* d = Seam<IHudRoomDownload>::Find())
      d->OpenRoomIndex(A);
    else
      GameDebug::LogError(kTag, "no room download window for room " + std::to_string(A));
    return;
  }
  const int32_t viewed = user ? user->CurrentViewRoomIndex : A;
  // A player looking at another room, or at one still being built, gets the build window; the
  // unlock check below needs a finished room on view and a room provider.
  if (viewed != A || !rooms || !rooms->IsFinishedRoom(A)) {
    PopWindow("UIBuild");
    return;
  }
  PopWindow(rooms->CheckNewRoomUnlock() ? "UINextRoom" : "UIBuild");
}

void HudManager::ResetForTests() {
  // The seams go first, so no other code can reach the HUD while it is taken apart.
  Seam<IHudScreen>::Withdraw(&g_screen);
  Seam<IHudPageView>::Withdraw(&g_screen);
  // Stopped before the HUD is destroyed, because the tween's functions hold a raw pointer to the
  // progress image.
  if (g_fillTween.IsActive()) g_fillTween.Kill(false);
  g_fillTween = engine::Tween();
  HudFeatureButtons::ResetForTests();
  // The pointers cleared below lead mostly into this object's tree, so none of them may be used
  // once it is gone.
  if (m_hud) engine::Scene::Main().DestroyImmediate(m_hud);
  shopBoard = menuBoard = mainBoard = subGameBoard = settingBoard = nullptr;
  m_hud = nullptr;
  m_left = m_right = m_top = m_mid = m_bottom = nullptr;
  m_canBuildRedDot = nullptr;
  startBtn = buildBtn = nullptr;
  newRoomEffect = nullptr;
  m_startText = m_buildText = m_buildProgressText = m_canBuildCount = m_FinishText = nullptr;
  m_buildProgressImg = nullptr;
  slideBar = lockObj = nullptr;
  isCreate = false;
  hudState = HudState::Noane;
  m_roomTrans = m_content = nullptr;
  pageView = nullptr;
  m_pageSelector = nullptr;
  m_lockEvent = false;
  m_playingAgileCount = m_finishedAgileCount = 0;
  initedPos = false;
  itemPos = btnStartAnchoredPos = btnBuildAnchoredPos = {0, 0, 0};
  m_onShowOver = nullptr;
  // Back to true, so the next HUD fills its shop and sub game pages on its first show again.
  firstShow = true;
  m_lockFtueEvent = false;
  m_onHideOver = nullptr;
  m_slideBarSize = m_slideBarValue = 0;
}

}  // namespace lk
