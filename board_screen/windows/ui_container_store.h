// The container store's window: one row per generator group in the store's order, on a
// recycling list. A row puts a retired generator in, takes a stored one out onto the board, opens
// the chain's information and claims the one-time diamond reward for storing it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board_screen/windows/container_store_seams.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RecyclingScrollRect;
class Transform;
}  // namespace engine

namespace lk {

class ScrollCellPool;

class UIContainerStore : public UIWindow {
 public:
  static constexpr const char* kTag = "UIContainerStore";
  static constexpr const char* kRewardClip = "Ani_Diamond _bubble";

  class UIItemCell {
   public:
    explicit UIItemCell(engine::Transform* cell);
    void Refresh(int32_t groupId);
    void OnClickTip();
    void OnClickIn();
    void OnClickOut();
    void OnClickReward();

    engine::Image* m_imageIcon = nullptr;
    engine::GameObject* m_imageUnknow = nullptr;
    engine::Button* m_buttonTip = nullptr;
    engine::GameObject* m_imageNew = nullptr;
    engine::Button* m_buttonIn = nullptr;
    engine::Button* m_buttonOut = nullptr;
    engine::Button* m_buttonReward = nullptr;
    engine::Image* m_imageReward = nullptr;
    int32_t m_groupId = -1;
  };

  UIContainerStore();
  ~UIContainerStore() override;
  std::string GetUIName() override { return "UIContainerStore"; }

  // The row object of a recycled cell (made on first use and kept) refreshed with group `index`;
  // an index outside the list is ignored.
  void OnScrollItemCell(engine::GameObject* cell, int index);
  const std::vector<int32_t>& Items() const { return m_items; }
  engine::RecyclingScrollRect* ListView() const { return m_itemListView; }
  // The row shown for `groupId`, or none while it is scrolled away.
  UIItemCell* RowOf(int32_t groupId);
  size_t RowObjectCount() const { return m_itemCells.size(); }

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

 private:
  engine::Button* m_buttonClose = nullptr;
  engine::RecyclingScrollRect* m_itemListView = nullptr;
  std::unordered_map<engine::Transform*, std::unique_ptr<UIItemCell>> m_itemCells;
  std::vector<int32_t> m_items;
  std::unique_ptr<ScrollCellPool> m_pool;
};

}  // namespace lk
