/*
 * Draws the offer to start a hat lottery play and turns a tap on it into a charge, a log entry and
 * the play window. OnCreate looks up the controls and wires the taps once; OnPreShow then picks
 * the free, the paid or the limit-reached look from the manager's price and play counts. The tap
 * handlers ask the manager for the price again instead of keeping the one OnPreShow read, so the
 * window holds no play state of its own.
 */
#include "events/ui_hat_lottery_entry.h"

#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "events/hat_lottery_manager.h"
#include "events/ui_hat_lottery.h"
#include "framework/localization_manager.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/windows/state_ui_access.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;
using window_parts::SetActive;

engine::Transform* Of(engine::Button* b) { return b ? b->gameObject()->transform() : nullptr; }

// Fills the first {0} with the plays and the first {1} with the limit: a text "{0}/{1}" with 2 and
// 3 becomes "2/3". A placeholder the translation lacks is skipped, because replace would throw on
// npos.
std::string LimitFormat(int32_t plays, int32_t limit) {
  std::string s = LocalizationManager::GetLocalizationStr("UIHatLottery_DailyLimit");
  auto fill = [&s](std::string_view key, const std::string& value) {
    const size_t at = s.find(key);
    if (at != std::string::npos) s.replace(at, key.size(), value);
  };
  fill("{0}", std::to_string(plays));
  fill("{1}", std::to_string(limit));
  return s;
}

// The template's fixed labels name their text keys.
void LocalizeLabels(engine::GameObject* root) {
  if (!root) return;
  // rfind from position 0 matches a prefix alone, so labels whose text doesn't begin with the key
  // prefix keep what they have.
  for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(true))
    if (t->text().rfind("UIHatLottery_", 0) == 0) t->SetText(LocalizationManager::GetLocalizationStr(t->text()));
}

}  // namespace

// A control missing from the template stays null and is skipped here and in OnPreShow. The
// limit-reached button gets no click handler, so tapping it starts nothing.
void UIHatLotteryEntry::OnCreate() {
  LocalizeLabels(gameObject());
  btnPlay = Find<engine::Button>("DiamondBtn");
  btnFree = Find<engine::Button>("FreeBtn");
  btnClose = Find<engine::Button>("CloseBtn");
  underBtn = Find<engine::Button>("UnderBtn");
  btnBUser = Find<engine::Button>("DiamondBtnBUser");
  btnLimited = Find<engine::Button>("BUserLimit");
  costText = Part<engine::Text>(Of(btnPlay), "DiamondCount");
  costTextBUser = Part<engine::Text>(Of(btnBUser), "DiamondCount");
  limitText = Part<engine::Text>(Of(btnBUser), "LimitText");
  limitText2 = Part<engine::Text>(Of(btnLimited), "LimitText");
  timeBg = transform() ? Find("TimeBg", transform()) : nullptr;
  time = Find<engine::Text>("Time");
  if (underBtn) AddClickEvent(underBtn, [this] { OnBackKey(); });
  if (btnClose) AddClickEvent(btnClose, [] { CurrentStateUI().ClosePop(); });
  if (btnFree) AddClickEvent(btnFree, [this] { OnClickFree(); });
  if (btnPlay) AddClickEvent(btnPlay, [this] { OnClickPay(); });
  if (btnBUser) AddClickEvent(btnBUser, [this] { OnClickPay(); });
}

// Each path sets all four buttons, so a look left from an earlier show can't remain beside the new
// one. The countdown is hidden for a free play alone.
void UIHatLotteryEntry::OnPreShow() {
  using M = HatLotteryManager;
  const int32_t price = M::GetPrice();
  auto showTime = [this](bool on) {
    if (timeBg) timeBg->gameObject()->SetActive(on);
  };
  if (M::IsBUser()) {
    const int32_t limit = M::GetPlayLimit();
    const int32_t plays = M::GetPlayCount();
    SetActive(btnPlay, false);
    engine::Text* limitLine = nullptr;
    // With a limit of 3, the third play can still be started at 2 plays; at 3 the limit button
    // takes over.
    if (plays < limit) {
      SetActive(btnLimited, false);
      if (price < 1) {
        showTime(false);
        SetActive(btnFree, true);
        SetActive(btnBUser, false);
        // This early return skips the call at the end of the method, so the popup has to be marked
        // here too.
        M::SetPopedToday(true);
        return;
      }
      SetActive(btnFree, false);
      SetActive(btnBUser, true);
      showTime(true);
      if (costTextBUser) costTextBUser->SetText(std::to_string(price));
      limitLine = limitText;
    } else {
      SetActive(btnLimited, true);
      showTime(true);
      SetActive(btnFree, false);
      SetActive(btnBUser, false);
      limitLine = limitText2;
    }
    if (limitLine) limitLine->SetText(LimitFormat(plays, limit));
  } else {
    SetActive(btnBUser, false);
    SetActive(btnLimited, false);
    if (price < 1) {
      showTime(false);
      SetActive(btnFree, true);
      SetActive(btnPlay, false);
    } else {
      SetActive(btnFree, false);
      SetActive(btnPlay, true);
      showTime(true);
      if (costText) costText->SetText(std::to_string(price));
    }
  }
  M::SetPopedToday(true);
}

void UIHatLotteryEntry::OnUpdate() {
  if (time) time->SetText(HatLotteryManager::GetCountDown());
}

void UIHatLotteryEntry::OnBackKey() { CurrentStateUI().ClosePop(); }

void UIHatLotteryEntry::OnClickFree() {
  HatLotteryManager::LogPlay(HatLotteryManager::GetPrice());
  CurrentStateUI().Pop<UIHatLottery>();
}

void UIHatLotteryEntry::OnClickPay() {
  // One read serves both the charge and the log, so the logged price is the one paid. The play is
  // logged and opened only after UseDiamond succeeds; otherwise this window closes and the
  // purchase source is set before the page changes.
  const int32_t price = HatLotteryManager::GetPrice();
  if (LocalUser::Current->UseDiamond(price, "StartHatLottery")) {
    HatLotteryManager::LogPlay(price);
    CurrentStateUI().Pop<UIHatLottery>();
    return;
  }
  OnBackKey();
  GlobalVars::PurchaseSource = "HatLotteryEntry";
  if (HudManager::pageView) HudManager::pageView->pageTo(0);
}

}  // namespace lk
