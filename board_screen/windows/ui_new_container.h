// The generator popups of the board screen. UINewContainer and UINewContainerFirst greet a
// generator level the player has just reached for the first time: the level, what it produces and
// each product's share of production against the level below (the first level of a chain has no
// level below, so every product is new). UIMaxContainer shows a retiring chain's top generator and
// leads on to UINewChain, the retired generator beside the new chain's, which hands over to the
// reward popup when the change left rewards waiting.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/config/merge_data.h"
#include "framework/seams.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

// The reward pipeline as UINewChain needs it. Unprovided: nothing waits, the popup just closes.
class INewChainRewards {
 public:
  virtual ~INewChainRewards() = default;
  virtual bool HasReward() = 0;
  // The reward popup, popped in place of the current popup.
  virtual void ShowPop() = 0;
};
LK_SEAM(INewChainRewards, "reward pipeline");

// The arithmetic behind the product entries, kept apart from the window so it can be checked alone.
namespace generator_shares {

// Each weight's share in whole percent, rounded up; 0 for every entry when the weights add up to 0.
std::vector<int32_t> RoundedUp(const MergeData::ProductList& products);
// The first entry with the largest share takes up the difference, so the shares add up to 100.
void FixToHundred(std::vector<int32_t>& shares, const std::vector<bool>& counted);
// The shares at this level (fixed to 100 when `fix`), and per product the share the level below
// gave it (0 when the level below is no generator or does not produce it; fixed to 100 over the
// products it does produce when `fix`).
struct Shares {
  std::vector<int32_t> current, earlier;
};
Shares Compute(const MergeData::ProductList& products, const MergeData::ProductList* below, bool fix);
// How many of `n` products stand in the first and the second row of entries.
std::pair<int32_t, int32_t> Rows(int32_t n);

}  // namespace generator_shares

class UINewContainerBase : public UIWindow {
 public:
  enum class Type : int32_t { Up = 0, Normal = 1, Down = 2 };
  struct GenerateItem {
    engine::Image* bg = nullptr;
    engine::Image* icon = nullptr;
    engine::Transform* trans = nullptr;
    engine::Transform* upTrans = nullptr;
    engine::Transform* downTrans = nullptr;
    engine::Transform* normalTrans = nullptr;
    engine::Transform* newTrans = nullptr;
    engine::Text* upText = nullptr;
    engine::Text* downText = nullptr;
    engine::Text* normalText = nullptr;
    Type type = Type::Normal;
    engine::GameObject* effect = nullptr;
    int32_t end = 0;
    bool isNew = false;
  };
  static constexpr const char* kNewBg = "c_newcontainer_inside";
  static constexpr const char* kKeptBg = "c_newcontainer_inside_0";

  void SetData(int32_t groupId, int32_t mergeLevel) {
    this->groupId = groupId;
    this->mergeLevel = mergeLevel;
  }
  // Read by tests and by nothing else.
  const std::vector<GenerateItem>& Row(int32_t row) const { return row == 0 ? itemGroup1 : itemGroup2; }
  bool RowShown(int32_t row) const;

 protected:
  explicit UINewContainerBase(int32_t perRow, bool fixShares) : m_perRow(perRow), m_fixShares(fixShares) {}
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnPreHide() override;
  // Stays open: the player answers it with its button.
  void OnBackKey() override {}
  virtual void RefreshItem(GenerateItem& item, int32_t id, int32_t start, int32_t end);

  engine::Image* mainIcon = nullptr;
  engine::Text* levelText = nullptr;
  std::array<engine::Transform*, 2> itemHor{};
  std::vector<GenerateItem> itemGroup1, itemGroup2;
  engine::Button* closeBtn = nullptr;
  engine::GameObject* effectMidIdle = nullptr;
  int32_t groupId = 0;
  int32_t mergeLevel = 0;

 private:
  int32_t m_perRow;
  bool m_fixShares;
};

class UINewContainer : public UINewContainerBase {
 public:
  static constexpr float kCountSeconds = 0.5f;
  UINewContainer() : UINewContainerBase(5, true) {}
  std::string GetUIName() override { return "UINewContainer"; }
  bool Clicked = false;

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void RefreshItem(GenerateItem& item, int32_t id, int32_t start, int32_t end) override;

 private:
  void OnClick();
};

class UINewContainerFirst : public UINewContainerBase {
 public:
  UINewContainerFirst() : UINewContainerBase(4, false) {}
  std::string GetUIName() override { return "UINewContainerFirst"; }

 protected:
  void OnCreate() override;
};

class UIMaxContainer : public UIWindow {
 public:
  std::string GetUIName() override { return "UIMaxContainer"; }
  void SetData(int32_t groupId, int32_t mergeLevel) {
    this->groupId = groupId;
    this->mergeLevel = mergeLevel;
  }

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnPreHide() override;
  // Leads on to the new chain, in place of this popup.
  void OnBackKey() override;

 private:
  engine::Image* mainIcon = nullptr;
  engine::Button* closeBtn = nullptr;
  engine::GameObject* effectMidIdle = nullptr;
  int32_t groupId = 0;
  int32_t mergeLevel = 0;
};

class UINewChain : public UIWindow {
 public:
  std::string GetUIName() override { return "UINewChain"; }
  void SetIcon(int32_t oldGroupId, int32_t oldMergeLevel, int32_t newGroupId, int32_t newMergeLevel) {
    this->oldGroupId = oldGroupId;
    this->oldMergeLevel = oldMergeLevel;
    this->newGroupId = newGroupId;
    this->newMergeLevel = newMergeLevel;
  }

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

 private:
  engine::Button* m_closeBtn = nullptr;
  engine::Button* m_claimBtn = nullptr;
  engine::Button* m_underBtn = nullptr;
  engine::Image* m_image = nullptr;
  engine::Image* m_oldImg = nullptr;
  int32_t newGroupId = 0, newMergeLevel = 0, oldGroupId = 0, oldMergeLevel = 0;
};

}  // namespace lk
