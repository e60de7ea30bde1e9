/*
 * Asks for a rating on one of three boards, which OnPreShow picks from the module switches and the
 * stored stars. The first board collects one to five stars and shows its close button only after a
 * wait; the other two lead to the store, the third also granting coins. What is saved in DB
 * decides which board a later showing uses. Every way out but one goes through Leave, which may
 * open a reward instead of closing.
 */
#include "shell/windows/ui_rate_us.h"

#include "engine/clock.h"
#include "engine/url_opener.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/variant_atlas_utils.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "shell/windows/state_ui_access.h"
#include "ui/agile_manager.h"
#include "ui/ui_agile_object.h"

namespace lk {

namespace {
void SetActive(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}
double RealTime() { return engine::Clock::Get().RealtimeSinceStartup(); }
}  // namespace

void UIRateUs::OnCreate() {
  // The atlas is loaded first so that its sprites are available when the window's images are
  // reloaded on the next line.
  GameBundleManager::LoadBundleSpriteAtlas(kAtlasBundle);
  VariantAtlasUtils::ReloadAtlasSprites(transform());
  m_firstBoard = Find<engine::GameObject>("FirstBoard");
  m_secondBoard = Find<engine::GameObject>("SecondBoard");
  m_thirdBoard = Find<engine::GameObject>("ThirdBoard");
  m_idle = Find<engine::LegacyAnimation>("FirstBoard");
  m_hand = Find<engine::GameObject>("Hand");
  m_closeBtn1 = Find<engine::Button>("CloseBtn1");
  m_rateText1 = Find<engine::Text>("RateText1");
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    starBtns[i] = Find<engine::Button>("Star" + n);
    starBgs[i] = Find<engine::Button>("starbg" + n);
    starImgs[i] = starBtns[i] ? starBtns[i]->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (starBtns[i]) AddClickEvent(starBtns[i], [this, i] { OnClickStar(i); });
    // The background takes taps too, because OnClickStar hides the stars above the chosen one.
    // Without this, a player who tapped two stars could not go up to four.
    if (starBgs[i]) AddClickEvent(starBgs[i], [this, i] { OnClickStar(i); });
  }
  auto bind = [this](const char* name, std::function<void()> fn) {
    if (auto* b = Find<engine::Button>(name)) AddClickEvent(b, std::move(fn));
  };
  bind("RateBtn1", [this] { OnFirstClickRate(); });
  bind("CloseBtn1", [this] { OnFirstClickRate(); });
  bind("RateBtn2", [this] { OnSecondClickRate(); });
  bind("RateBtn3", [this] { OnThirdClickRate(); });
  bind("CloseBtn2", [] {
    DB::SetInt(kRatedUser, 1);
    CurrentStateUI().ClosePop();
  });
  bind("CloseBtn3", [this] {
    DB::SetInt(kRatedUser, 1);
    Leave();
  });
}

void UIRateUs::OnPreShow() {
  // Reset first, so a wait left over from an earlier showing cannot go on when another board is
  // chosen.
  m_countDown = false;
  if (!ModuleSwitch::IsOn(&ModuleSwitch::RateUs)) {
    SetActive(m_firstBoard, false);
    SetActive(m_secondBoard, true);
    SetActive(m_thirdBoard, false);
    return;
  }
  // The star board appears only while no stars are stored, and never for project code 319.
  // Otherwise the GoldRate switch picks the third board over the second.
  if (MergeProjectSetting::CurrentCode() != 319 && DB::GetInt(kRateStar, 0) == 0) {
    SetActive(m_firstBoard, true);
    SetActive(m_secondBoard, false);
    SetActive(m_thirdBoard, false);
    if (m_closeBtn1) m_closeBtn1->gameObject()->SetActive(false);
    // A point in real time, not a remaining duration, so OnUpdate only has to compare the clock
    // with it.
    m_time = RealTime() + kCloseButtonWait;
    m_countDown = true;
    // All stars are lit at the start although none is chosen yet; m_clickedStar and m_currentStar
    // hold the real state.
    for (engine::Image* star : starImgs) SetActive(star ? star->gameObject() : nullptr, true);
    m_clickedStar = false;
    m_currentStar = 0;
    return;
  }
  SetActive(m_firstBoard, false);
  const bool gold = ModuleSwitch::IsOn(&ModuleSwitch::GoldRate);
  SetActive(m_secondBoard, !gold);
  SetActive(m_thirdBoard, gold);
}

void UIRateUs::OnShowOver() {
  if (m_idle && m_firstBoard && m_firstBoard->activeSelf()) m_idle->Play();
}

void UIRateUs::OnUpdate() {
  if (!m_countDown || RealTime() < m_time) return;
  // Cleared before anything else, so the button is revealed once per showing.
  m_countDown = false;
  if (!m_closeBtn1) return;
  engine::GameObject* close = m_closeBtn1->gameObject();
  close->SetActive(true);
  // The template's own animation brings the button in; without one it simply appears.
  if (close->GetComponent<UIAgileObject>()) AgileManager::Mode2("ShowBlock", close).Play();
}

// The index counts from 0 and the stored rating from 1. Tapping index 2 lights stars 0 to 2, hides
// 3 and 4 and sets m_currentStar to 3. The first tap also ends the idle animation and its hand.
void UIRateUs::OnClickStar(int index) {
  if (m_idle && m_idle->isPlaying()) {
    m_idle->Stop();
    SetActive(m_hand, false);
  }
  m_clickedStar = true;
  if (m_rateText1) m_rateText1->color = engine::Color{1, 1, 1, 1};
  for (int i = 0; i < 5; ++i) {
    engine::Image* star = starImgs[i];
    if (!star) continue;
    star->color.a = 1;
    star->gameObject()->SetActive(i <= index);
  }
  m_currentStar = index + 1;
}

void UIRateUs::OnFirstClickRate() {
  // Without a chosen star, the first press only sets the flag and the board stays open. A second
  // press passes this test with m_currentStar still 0.
  if (!m_clickedStar) {
    m_clickedStar = true;
    return;
  }
  DB::SetInt(kRateStar, m_currentStar);
  // Five stars leave kRatedUser unset, while four or fewer set it.
  if (m_currentStar == 5) {
    // A happy player may be asked for a store rating at a later level-up.
    if (IRateUsNeighbours* n = Seam<IRateUsNeighbours>::Find()) n->ExtendInsertAdPlayTime();
  } else {
    DB::SetInt(kRatedUser, 1);
  }
  Leave();
}

void UIRateUs::OpenStore() {
  const auto project = MergeProjectSetting::GetCurrent();
  if (project && !project->rateUs_Url.empty()) engine::Url::Open(project->rateUs_Url);
}

void UIRateUs::OnSecondClickRate() {
  DB::SetInt(kRatedUser, 1);
  Leave();
  OpenStore();
}

void UIRateUs::OnThirdClickRate() {
  DB::SetInt(kRatedUser, 1);
  Leave();
  OpenStore();
  if (IRateUsNeighbours* n = Seam<IRateUsNeighbours>::Find()) n->GrantGoldRate(kGoldRateCoins);
}

// Nothing is stored on this way out, so the same board can come up again.
void UIRateUs::OnBackKey() { Leave(); }

void UIRateUs::Leave() {
  IRateUsNeighbours* n = Seam<IRateUsNeighbours>::Find();
  // A due reward takes the place of the plain close: ClosePop is not called in that case.
  if (n && n->InfiniteRewardDue()) {
    n->PopInfiniteReward();
    return;
  }
  CurrentStateUI().ClosePop();
}

}  // namespace lk
