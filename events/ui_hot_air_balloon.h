// The hot-air balloon's offer: the one or two items the balloon carries, for diamonds (a price
// that follows their value) or for a rewarded advert. Taking them pays them to the board once,
// writes the save and removes the balloon; too few diamonds open an offer or the shop over it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIHotAirBalloon : public UIWindow {
 public:
  static constexpr const char* kSource = "HotAirBalloon";
  static constexpr int32_t kBoxId = 10;
  static constexpr int32_t kBoxType = 1;

  std::string GetUIName() override { return "UIHotAirBalloon"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnHideOver() override {}
  void OnBackKey() override;

  void SetItem(const std::vector<int32_t>& items) { itemList = items; }
  int32_t GetCost() const { return Cost(itemList); }
  // ceil(Σ weight × sell value × diamondTime); the weight is 1 under the new value tables, else the
  // difficulty of the item's chain.
  static int32_t Cost(const std::vector<int32_t>& items);
  // ceil(weighted value × diamondTime).
  static int32_t PriceOf(double weightedValue, float diamondTime);
  // "Level n" of a merge id (levels count from 0 in ids, from 1 on screen).
  static std::string LevelText(int32_t mergeId);
  void OnBuy();
  void OnAds();
  // Pays the items on offer, once.
  void OnWatched();

  engine::Button* m_closeBtn = nullptr;
  engine::Button* m_adsBtn = nullptr;
  engine::Button* m_underBtn = nullptr;
  engine::Button* m_buyBtn = nullptr;
  engine::Image* m_image = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* cost = nullptr;
  std::array<engine::Image*, 2> m_imageGroup{};
  std::array<engine::Text*, 2> levelTexts{};
  engine::Transform* m_imgTrans = nullptr;
  std::array<engine::Transform*, 2> m_imgTransGroup{};
  std::vector<int32_t> itemList;
  int32_t m_adsResult = -1;
};

}  // namespace lk
