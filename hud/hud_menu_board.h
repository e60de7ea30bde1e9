// The HUD's menu page (page 1): a header of five tabs over two views. The room list shows every
// room of the home, the last one on top, with its picture, name, number and state (locked, being
// built with its progress, finished), a button to visit it and a mark on the room in view; once
// every room is finished a "coming soon" entry heads it. The collection book shows, for each chain
// of a category, one card with a slot per merge level and whether the player has met it; a level
// met for the first time holds a claim box worth one diamond. Dots count the boxes waiting.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/material.h"
#include "engine/math.h"
#include "framework/seams.h"
#include "ui/scroll_cell_pool.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RecyclingScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace lk {

// The collection book's chain lists and claim counts (slots in state 2, counted only while the
// collection rewards are switched on). Unprovided: the book has no chains and every dot is hidden.
class IItemManual {
 public:
  enum class Category : int32_t { Total = 0, Normal = 1, Container = 2, Gift = 3, Booster = 4 };
  virtual ~IItemManual() = default;
  virtual std::vector<int32_t> Groups(Category category) = 0;
  virtual int32_t Count(Category category) = 0;
  // Registers the one listener of claim changes (OnClaimDataChange).
  virtual void SetOnClaimDataChange(std::function<void()> listener) = 0;
};
LK_SEAM(IItemManual, "collection book");

class HudMenuBoard {
 public:
  static constexpr const char* kTag = "HudMenuBoard";
  enum class MenuBoardViewType : int32_t { Room = 0, Item = 1, Container = 2, Gift = 3, Booster = 4, Max = 5 };
  static constexpr std::array<const char*, 5> kViewNames{"Room", "Item", "Container", "Gift", "Booster"};
  static constexpr engine::Color ColorGrey{0.7f, 0.7f, 0.7f, 0.65f};

  struct RoomItem {
    engine::Transform* trans = nullptr;
    engine::Image* roomImg = nullptr;
    engine::Text* roomName = nullptr;
    engine::Text* roomId = nullptr;
    engine::Image* progress = nullptr;
    engine::Text* progressText = nullptr;
    engine::Button* btn = nullptr;
    engine::Transform* progressTrans = nullptr;
    engine::Transform* completeTrans = nullptr;
    engine::Image* lockTrans = nullptr;
    engine::Transform* loading = nullptr;
    engine::Button* selectedBtn = nullptr;
    engine::Image* m_boardTop = nullptr;
    engine::Image* m_boardBottom = nullptr;
    engine::Transform* m_lockImg = nullptr;
    int32_t roomIndex = -1;

    void RefreshView(int32_t roomIndex, bool finishObj);
  };

  struct MergeItem {
    engine::Transform* transform = nullptr;
    engine::Image* imageArrow = nullptr;
    engine::Image* imageIcon = nullptr;
    engine::Image* imageBg = nullptr;
    engine::Text* m_textId = nullptr;
    engine::Button* m_buttonReward = nullptr;
    int32_t m_groupId = 0;
    int32_t m_maxLevel = 0;
    int32_t index = 0;

    void Show(int32_t chain, int32_t maxLevel);
    void ClaimReward();
  };

  struct ManualItem {
    engine::Transform* m_trans = nullptr;
    engine::Text* m_title = nullptr;
    std::array<MergeItem, 16> mergeItems;
    int32_t m_group = 0;

    void Refresh(int32_t chain);
  };

  // Once, when the HUD is built; `hud` is the HUD object, `board` its menu page.
  static void OnCreate(engine::Transform* hud, engine::Transform* board);
  // Each frame while the HUD shows page 1.
  static void OnUpdate();
  static void RefreshBookDot();
  static void OnClickHead(int32_t index);
  static void ChangeMenuBoardView(MenuBoardViewType type);
  static void ShowRoomView();
  static void ShowManualView(MenuBoardViewType type);
  static void OnRoomObjCellScroll(engine::GameObject* cell, int32_t index);
  static void OnScrollManual(engine::GameObject* cell, int32_t index);
  static void OnViewRoom(int32_t roomIndex);
  static void OnRoomChange(int32_t roomIndex);
  static std::string IntToRomanNum(int32_t num);
  // The room number as the product build writes it.
  static std::string RoomNumberText(int32_t k);

  static void ResetForTests();

  static inline engine::Transform* trans = nullptr;
  static inline std::array<engine::Button*, 5> m_buttons{};
  static inline std::array<engine::Image*, 5> m_selectedImg{};
  static inline engine::Transform* m_roomViewTrans = nullptr;
  static inline engine::RecyclingScrollRect* m_roomScroll = nullptr;
  static inline engine::MaterialPtr imageGrey;
  static inline engine::Color colorBrown{164 / 255.0f, 85 / 255.0f, 0, 1};
  static inline engine::Color colorGrey{121 / 255.0f, 117 / 255.0f, 152 / 255.0f, 1};
  static inline engine::Transform* effect_Progress = nullptr;
  static inline engine::Transform* effect_Select = nullptr;
  static inline int32_t m_addFinishItem = 0;
  static inline bool m_needRefreshNextFrame = false;
  static inline engine::Transform* m_manualView = nullptr;
  static inline engine::RecyclingScrollRect* m_manualScroll = nullptr;
  static inline std::vector<int32_t> m_normalGroups, m_containerGroups, m_giftGroups, m_boosterGroups;
  static inline std::vector<int32_t> m_currentGroups;
  static inline std::array<engine::Transform*, 5> m_dots{};  // book, item, container, gift, booster
  static inline std::array<engine::Text*, 5> m_dotTexts{};
  static inline bool needRefresh = false;
  static inline MenuBoardViewType m_type = MenuBoardViewType::Room;

  // One record per list cell object, made on its first fill (keyed by the object's id).
  static inline std::unordered_map<uint32_t, RoomItem> m_roomItems;
  static inline std::unordered_map<uint32_t, ManualItem> m_manualItems;

 private:
  static void FillVisibleRooms();
  // Refills the list and scrolls it so that `first` is the top row.
  static void RefillFrom(engine::RecyclingScrollRect* list, int32_t count, int32_t first);
  static int32_t RoomCellCount();
  static inline std::unique_ptr<ScrollCellPool> m_roomPool, m_manualPool;
};

}  // namespace lk
