/*
 * Shows which extra-star sources are giving their star now and sends the player on to the board or
 * to the battle pass window. OnCreate looks up the parts and wires the buttons, and OnPreShow
 * reads ExtraStarManager afresh at each showing. Parts the template lacks stay null and are
 * skipped.
 */
#include "events/ui_extra_star.h"

#include "board/board_seams.h"
#include "board/merge_logic.h"
#include "economy/offer_windows.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "events/extra_star_manager.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "shell/windows/state_ui_access.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::SetActive;

// Overload for a child found by name; a missing parent or child is passed over.
void SetActive(engine::Transform* t, std::string_view child, bool on) {
  engine::Transform* c = t ? UIWindow::Find(child, t) : nullptr;
  if (c) c->gameObject()->SetActive(on);
}
void Lit(engine::Transform* tip, bool on) {
  SetActive(tip, "Green", on);
  SetActive(tip, "Normal", !on);
}

}  // namespace

void UIExtraStar::OnCreate() {
  btnPlay = Find<engine::Button>("PlayBtn");
  btnClose = Find<engine::Button>("CloseBtn");
  underBtn = Find<engine::Button>("UnderBtn");
  btnBp = Find<engine::Button>("BpBtn");
  addCount = Find<engine::Text>("Count");
  for (size_t i = 0; i < tipTrans.size(); ++i)
    tipTrans[i] = transform() ? Find("Tip_" + std::to_string(i + 1), transform()) : nullptr;
  if (btnClose) AddClickEvent(btnClose, [] { CurrentStateUI().ClosePop(); });
  if (underBtn) AddClickEvent(underBtn, [] { CurrentStateUI().ClosePop(); });
  if (btnPlay) AddClickEvent(btnPlay, [this] { OnPlay(); });
  if (btnBp) AddClickEvent(btnBp, [] { CurrentStateUI().Pop<UIBattlePassTicket>(); });
}

void UIExtraStar::OnPreShow() {
  if (HudManager::pageView) HudManager::pageView->pageTo(2);
  if (addCount) addCount->SetText("+" + std::to_string(ExtraStarManager::AddCount()));
  Lit(tipTrans[0], ExtraStarManager::IsTimeActive());
  const bool paid = ExtraStarManager::IsBpActive();
  Lit(tipTrans[1], paid);
  // One of the two buttons shows: play once the pass is active, otherwise the way to the pass
  // window.
  SetActive(btnPlay, paid);
  SetActive(btnBp, !paid);
}

void UIExtraStar::OnPlay() {
  IBoardSideBoards* side = Seam<IBoardSideBoards>::Find();
  // While a side game runs the window just closes, and neither the window stack nor the board is
  // touched.
  if (side && side->SubGamePlaying()) return CurrentStateUI().ClosePop();
  CurrentStateUI().ClearWindowStack();
  CurrentStateUI().ClosePop();
  if (MergeLogic::Instance) MergeLogic::Instance->ShowMergeArea();
}

void UIExtraStar::OnBackKey() { CurrentStateUI().ClosePop(); }

}  // namespace lk
