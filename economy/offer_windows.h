// The offer windows. They share one base that shows the offer's goods, its price and its timer
// and sends its buy button to the shop; each offer adds what it needs on top.
//
// Template parts (all optional): "BtnBuy", "BtnClose", "TxtPrice", "TxtTime", "TxtGoods", and a
// DiscountGroup (around "TxtPrice") that shows the discounted price instead to a discount user.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/object.h"
#include "engine/ui_text.h"
#include "ui/discount_group.h"
#include "ui/ui_window.h"

namespace lk {

// Closes a window of the shop and offer families. Each is opened as a popup, so it leaves through
// the popup stack: a bare hide would keep it as the current popup, and the map's popup queue and
// the board would wait on it for the rest of the session (a window it was stacked over would
// never come back). A window that is not the current popup just hides.
void CloseShopPopup(UIWindow& window);

class UIOfferWindow : public UIWindow {
 public:
  // The store product the buy button orders; empty for a window without one.
  virtual std::string ProductId() { return std::string(); }
  virtual std::string TimeText() { return std::string(); }
  // The purchase source the order is made under.
  virtual std::string PurchaseSource() { return GetUIName(); }
  virtual void OnBuy();

  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;
  void OnBackKey() override;

  const std::string& ShownTime() const { return m_time; }
  const std::string& ShownPrice() const { return m_price; }
  const std::string& ShownGoods() const { return m_goods; }
  // The row of goods pictures and counts; none for an offer without goods.
  engine::GameObject* GoodsRow() const { return m_goodsRow.get(); }

 protected:
  void Fill();
  void FillGoodsRow(const std::string& productId);
  void FillGoodsRow(const MergeRewardList& goods);
  engine::Ref<engine::GameObject> m_goodsRow;
  engine::Text* m_txtTime = nullptr;
  engine::Text* m_txtPrice = nullptr;
  engine::Text* m_txtGoods = nullptr;
  engine::Ref<DiscountGroup> m_discount;
  std::string m_time, m_price, m_goods;
};

class UIStarterGift : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIStarterGift"; }
  std::string ProductId() override;
  std::string TimeText() override;
  void OnPreShow() override;
};

class UINoviceGift : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UINoviceGift"; }
  std::string ProductId() override;
};

class UIEnergyGift : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIEnergyGift"; }
  std::string ProductId() override;
  std::string TimeText() override;
};

class UIDiscountTip : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIDiscountTip"; }
  std::string ProductId() override;
};

class UIWeeklyGift : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIWeeklyGift"; }
  std::string ProductId() override;
  std::string TimeText() override;
};

// The pass's level and experience, three of its levels with their free and paid rewards (from the
// level climbed), and the ticket's price on the buy button until the ticket is bought.
// Template parts: "TxtLevel", "ExpBar" (with "Fill" and "TxtExp"), "Rows" (holding the inactive
// "LevelRow": "TxtLv", "Free" and "Paid" reward boxes, "Lock", "TickFree", "TickPaid").
class UIBattlePass : public UIOfferWindow {
 public:
  static constexpr int kRowsShown = 3;
  std::string GetUIName() override { return "UIBattlePass"; }
  std::string ProductId() override;
  std::string TimeText() override;
  void OnPreShow() override;
  void OnUpdate() override;
  // The first level row shown (0-based), from the level climbed.
  static int32_t FirstRowShown(int32_t levelsDone);

 private:
  void Refresh();
  int32_t m_shownLevel = -1, m_shownExp = -1;
  bool m_shownPaid = false;
};

class UIBattlePassTicket : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIBattlePassTicket"; }
  std::string ProductId() override;
  std::string TimeText() override;
};

class UIPiggyBank : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIPiggyBank"; }
  std::string ProductId() override;
  std::string TimeText() override;
  void OnPreShow() override;
};

class UIPiggyBankBuy : public UIPiggyBank {
 public:
  std::string GetUIName() override { return "UIPiggyBankBuy"; }
};

class UIPiggyBankFull : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIPiggyBankFull"; }
  // Runs when the window opened after this one has hidden.
  std::function<void()> nextWindowHideOver;
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;
  void CloseToNext();
};

// The ladder of steps with their rewards, the step to take (its rewards large, "Step 2 of 5", a
// tick on the steps taken) and on the button what taking it asks: nothing, an advert or the price.
// Template parts: "Steps" (holding the inactive "StepCell": "Mark", "AdMark", "Rewards", "Tick"),
// "BtnBuy/AdIcon".
class UIInfiniteReward : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIInfiniteReward"; }
  std::string TimeText() override;
  void OnPreShow() override;
  void OnUpdate() override;
  void OnBuy() override;

 private:
  void Refresh();
  int32_t m_shownStep = -2;
};

// The booster's state, its picture and what it does (from its settings), and a switch that says
// which way it turns. Template parts: "TxtState", "Picture", "TxtDesc", "BtnBuy/TxtBuy".
class UIEnergyBooster : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIEnergyBooster"; }
  void OnPreShow() override;
  void OnBuy() override;
  void OnBackKey() override;

 private:
  void Refresh();
};

// Lays copies of `box`'s inactive child `cell` side by side over its width (`across`) or one under
// another from its top, one per entry, after taking away the copies an earlier call made; the
// copies are active, named `cell` and their index ("StepCell_0").
std::vector<engine::Transform*> LayCells(engine::Transform* box, std::string_view cell, size_t count,
                                         bool across = true);
// Fills `box` (holding an inactive "Reward" cell with "Icon" and "Count") with one copy per reward.
void FillRewardBox(engine::Transform* box, const MergeRewardList& rewards);

class UIEnergyBoosterInfo : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIEnergyBoosterInfo"; }
  bool ftueMode = false;
  static UIEnergyBoosterInfo* ShowTip();
  static UIEnergyBoosterInfo* ShowFTUEMode();
  void OnHideOver() override;
  // Where the tutorial's effect flew to when the window closed (tests and the effect).
  engine::Vector3 flewTo{};
  bool flew = false;
};

// What the managers ask of the windows.
class OfferWindows {
 public:
  static void RefreshShopIfVisible();
  static void OpenWeeklyGift(std::string_view type, bool popSub);
  static void CloseWeeklyGift();
  static void OpenBattlePass();
  // The piggy bank window of its level: the full bank at the last level, else the buy window.
  static void OpenPiggyBank();
};

}  // namespace lk
