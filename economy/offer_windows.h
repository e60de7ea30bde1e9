// The offer windows. They share one base that shows the offer's goods, its price and its timer
// and sends its buy button to the shop; each offer adds what it needs on top.
//
// Template parts (all optional): "BtnBuy", "BtnClose", "TxtPrice", "TxtTime", "TxtGoods".
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "board/config/merge_reward.h"
#include "engine/object.h"
#include "engine/ui_text.h"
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

class UIBattlePass : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIBattlePass"; }
  std::string TimeText() override;
  void OnPreShow() override;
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

class UIInfiniteReward : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIInfiniteReward"; }
  std::string TimeText() override;
  void OnPreShow() override;
  void OnBuy() override;
};

class UIEnergyBooster : public UIOfferWindow {
 public:
  std::string GetUIName() override { return "UIEnergyBooster"; }
  void OnPreShow() override;
  void OnBuy() override;
  void OnBackKey() override;
};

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
