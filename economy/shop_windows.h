// The out-of-energy window and the shop.
//
// UIGetMoreHeart holds two boards, "FreeUserView" for players who never paid and "PaidUserView"
// for the others; each board has "BoardBuy/BuyBtn" (diamonds for hearts), "BoardBuy/FreeBtn"
// (shown instead of the buy button when the price is "0") and "BoardAds/AdsBtn" (hearts for a
// rewarded advert at the point "GetMoreHeart").
//
// UIShopView is the shop's content, hosted by the UIShop window and by the HUD's shop page; its
// sections are built under the given transform inside a scroll view. The host's inactive
// "RowPrice" (a DiscountGroup over "TxtPrice" and "Discount/TxtDiscount") shows each store price;
// without it a row's price is a plain text.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "economy/economy_settings.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "ui/ui_window.h"

namespace lk {

class UIGetMoreHeart : public UIWindow {
 public:
  static constexpr const char* kAdsPoint = "GetMoreHeart";
  static constexpr const char* kPurchaseSource = "GetMoreHeart";

  std::string GetUIName() override { return "UIGetMoreHeart"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

  // The next show of the board makes the energy purchase free.
  void SetFreeChance();
  bool IsPaidUser() const;
  // The board shown now: "FreeUserView" or "PaidUserView".
  const std::string& BoardName() const { return m_board; }
  const std::string& PriceText() const { return m_priceText; }
  int32_t AdsAmount() const;

  void OnBuy();
  void OnFree();
  void OnAds();

 private:
  const HeartConfig::HeartBoard& Board() const;
  void FillBoard();
  std::string m_board = "FreeUserView";
  std::string m_priceText;
  bool m_free = false;
};

class UIShopView {
 public:
  enum class PopFrom : int32_t { UIShop = 0, HUDShopBoard = 1 };
  using AddClick = std::function<void(engine::Button*, std::function<void()>)>;

  // Trace keys of the shop page.
  static constexpr const char* kOpenTrace = "ShopOpen";
  static constexpr const char* kTimeTrace = "ShopTime";

  void Init(PopFrom from, engine::Transform* transform, AddClick addClick);
  // Rebuilds the open sections; within a moment of a tap on a row, once the tap has settled.
  void Refresh(bool extraView = false);
  void Update();
  void SetTop();
  static void OnShowPage();
  static void OnClosePage();

  PopFrom From() const { return m_from; }
  // The section objects built, in order ("DailyDeals", "FlashSales", "Packs", "Offers").
  std::vector<std::string> Sections() const;
  engine::ScrollRect* Scroll() const { return m_scroll.get(); }
  const std::string& FlashTimeText() const { return m_flashTime; }
  void BuyFlashSale(int32_t slot);

  // What a row shows: the goods' picture, what the player gets and what it costs.
  struct Row {
    std::string icon;
    std::string name;
    std::string price;
    // A store price's discounted counterpart, shown instead to a discount user; empty for a price
    // in diamonds, coins or adverts.
    std::string discount;
  };
  // A product's row: its localised title (with the count when it is one kind of goods), the
  // picture of its first good and the store's price in the player's currency (the catalogue's
  // dollar price while the store has none), normal and discounted.
  static Row ProductRow(const ShopSettingData::ShopProduct& product);

 private:
  engine::GameObject* Section(const char* name);
  engine::Button* AddButton(engine::GameObject* section, const std::string& name, std::function<void()> action,
                            const Row& row);
  engine::Text* AddText(engine::GameObject* section, const std::string& name, const std::string& text);
  void LayOut();
  // kRowWidth is the widest a row gets.
  static constexpr float kRowWidth = 880, kButtonHeight = 110, kTextHeight = 56, kGap = 18;
  float m_rowWidth = kRowWidth;
  // How long after a tap on a row the rows stay where they are: a rebuild asked for meanwhile (a
  // claimed deal, a finished order) waits, so the second tap of a double tap lands on the row the
  // first one hit rather than on the row that would have moved in under it.
  static constexpr double kSettleSeconds = 0.5;
  void Build();
  bool Settling() const;

  PopFrom m_from = PopFrom::UIShop;
  engine::Ref<engine::GameObject> m_root;
  engine::Ref<engine::ScrollRect> m_scroll;
  engine::Ref<engine::GameObject> m_content;
  // The host's inactive "RowPrice": a store price with its DiscountGroup, copied into each row.
  engine::Ref<engine::GameObject> m_priceTemplate;
  engine::Ref<engine::Text> m_flashTimeText;
  std::string m_flashTime;
  AddClick m_addClick;
  double m_lastTap = -1e9;
  bool m_rebuildDue = false;
  static inline double m_openTime = -1;
};

class UIShop : public UIWindow {
 public:
  std::string GetUIName() override { return "UIShop"; }
  UIShopView shopView;
  void OnCreate() override;
  void OnPreShow() override;
  void OnHideOver() override;
  void OnBackKey() override;
  void OnUpdate() override { shopView.Update(); }
  void SetTop() { shopView.SetTop(); }
  void Refresh() { shopView.Refresh(); }
};

}  // namespace lk
