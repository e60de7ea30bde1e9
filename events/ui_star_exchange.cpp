/*
 * Lets the player pick a number of diamonds and pay for them in stars. A press on the add or
 * reduce button changes count by one and marks that button as held; OnUpdate then repeats the
 * change in growing steps until release, hiding or a limit clears the mark. Each change keeps
 * count between 0 and what the player's stars can buy, and RefreshView writes it with its cost.
 * OnExchange hands count to StarExchangeManager and, on success, starts again from 0.
 */
#include "events/ui_star_exchange.h"

#include "board/config/merge_reward.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "events/star_exchange_manager.h"
#include "framework/timer.h"
#include "hud/ui_res_panel.h"
#include "shell/local_user.h"
#include "shell/windows/state_ui_access.h"
#include "ui/number_effect.h"
#include "ui/ui_button_tool.h"

namespace lk {

namespace {
using Manager = StarExchangeManager;
}

void UIStarExchange::OnCreate() {
  if (auto* b = Find<engine::Button>("UnderBtn")) AddClickEvent(b, [this] { OnBackKey(); });
  if (auto* b = Find<engine::Button>("CloseBtn")) AddClickEvent(b, [this] { OnBackKey(); });
  exchangeBtn = Find<engine::Button>("ExchangeBtn");
  if (exchangeBtn) AddClickEvent(exchangeBtn, [this] { OnExchange(); });
  if (auto* add = Find<UIButtonTool>("AddBtn")) {
    add->SetOnPointerDown([this] { StartAddLongPress(); });
    add->SetOnPointerUp([this] { StopAddLongPress(); });
  }
  if (auto* reduce = Find<UIButtonTool>("ReduceBtn")) {
    reduce->SetOnPointerDown([this] { StartReduceLongPress(); });
    reduce->SetOnPointerUp([this] { StopReduceLongPress(); });
  }
  starCost = Find<engine::Text>("StarCost");
  starCount = Find<engine::Text>("StarCount");
  diamondCount = Find<engine::Text>("DiamondCount");
  timeText = Find<engine::Text>("TimeText");
  if (engine::Transform* t = transform() ? Find("Diamond", transform()) : nullptr) diamond = t->gameObject();
  if (starCount) limitAnim = starCount->gameObject()->GetComponent<engine::LegacyAnimation>();
}

bool UIStarExchange::Affordable(int32_t diamonds) const {
  // Widened to 64 bits before multiplying, so a large count cannot overflow the product.
  return static_cast<int64_t>(diamonds) * Manager::StarToDiamond() <= LocalUser::Current->Star;
}

void UIStarExchange::OnPreShow() {
  Manager::OnPopWindow();
  // count survives from the last show and the stars may have been spent since, so a choice that is
  // now too dear is dropped before it is drawn.
  if (!Affordable(count)) count = 0;
  RefreshView(false);
  if (starCost) starCost->SetText(std::to_string(Manager::StarToDiamond()));
}

void UIStarExchange::OnPreHide() {
  // A button still held while the window hides must not go on stepping at the next show.
  m_addHeld = false;
  m_reduceHeld = false;
}

void UIStarExchange::RefreshView(bool animate) {
  if (diamondCount) diamondCount->SetText(std::to_string(count));
  const int32_t stars = count * Manager::StarToDiamond();
  if (!starCount) return;
  if (animate)
    GameExtensions::DONumber(starCount, static_cast<float>(stars), 0.27f);
  else
    starCount->SetText(std::to_string(stars));
}

void UIStarExchange::HitLimit() {
  ++limitPlays;
  if (limitAnim) limitAnim->Play();
}

int32_t UIStarExchange::GetCurCost(int32_t steps) { return steps < 4 ? 1 : (steps < 8 ? 3 : 5); }

void UIStarExchange::StartAddLongPress() {
  m_addHeld = true;
  m_reduceHeld = false;
  m_lastStep = Timer::GetGameTimeSinceStartUp();
  m_steps = 0;
  // With a price of 10 and 25 stars, going from 2 to 3 would need 30, so the hold ends and count
  // becomes 25 / 10 = 2.
  if (!Affordable(count + 1)) {
    m_addHeld = false;
    HitLimit();
    count = LocalUser::Current->Star / Manager::StarToDiamond();
  } else {
    count += 1;
  }
  RefreshView(true);
}

void UIStarExchange::StartReduceLongPress() {
  m_reduceHeld = true;
  m_addHeld = false;
  m_lastStep = Timer::GetGameTimeSinceStartUp();
  m_steps = 0;
  if (count < 1) {
    count = 0;
    HitLimit();
    m_reduceHeld = false;
  } else {
    count -= 1;
  }
  RefreshView(true);
}

void UIStarExchange::OnUpdate() {
  if (!Manager::IsActive()) return OnBackKey();
  if (exchangeBtn) exchangeBtn->interactable = count != 0;
  if (timeText) timeText->SetText(Manager::GetTimeString());
  if (!m_addHeld && !m_reduceHeld) return;
  const float now = Timer::GetGameTimeSinceStartUp();
  if (now - m_lastStep <= kStepSeconds) return;
  // Counted from now and not from the moment the step was due, so a slow frame gives one step with
  // no catching up.
  m_lastStep = now;
  m_steps += 1;
  // From 0 with enough stars, the press gives 1, three steps of 1 give 4, four steps of 3 give 16,
  // and from there it grows by 5.
  const int32_t step = GetCurCost(m_steps);
  if (m_addHeld) {
    count += step;
    if (!Affordable(count)) {
      m_addHeld = false;
      HitLimit();
      count = LocalUser::Current->Star / Manager::StarToDiamond();
    }
  } else {
    count -= step;
    if (count < 0) {
      count = 0;
      m_reduceHeld = false;
      HitLimit();
    }
  }
  RefreshView(true);
}

void UIStarExchange::OnExchange() {
  if (count == 0) return;
  const int32_t bought = count;
  // A refused exchange leaves the chosen count in place.
  if (!Manager::Exchange(bought)) return;
  UIWindowManager* ui = UIWindowManager::Instance;
  if (ui && ui->HasLoad<UIResPanel>() && diamond)
    ui->Get<UIResPanel>()->PlayCollectEffect(diamond->transform(), MergeReward::RewardType::Diamond, bought, nullptr,
                                             false, 0, false);
  count = 0;
  RefreshView(true);
}

void UIStarExchange::OnBackKey() { CurrentStateUI().ClosePop(); }

}  // namespace lk
