// The reward popup the reward pipeline opens: a dimmed window with a title, an optional gift box
// and one cell per kind of reward ("x" and the amount under an icon) laid out in up to five rows.
// A tap opens the box first, when there is one, and lets the cells jump out; the next tap claims:
// the window closes at once and the cells fly away, currencies into the currency panel and items
// to the task strip's gift button or the HUD. The last landing resets the pipeline and runs the
// caller's callback. Nothing is credited here: the pipeline credited everything before it opened.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/math.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class Image;
class LegacyAnimation;
class Text;
class Transform;
class GameObject;
}  // namespace engine

namespace lk {

class UINewItem : public UIWindowManager::UIWindow {
 public:
  static constexpr const char* kTag = "UINewItem";
  static constexpr int kRowGroups = 5;
  static constexpr int kMaxCells = 25;

  enum class ETitle : int32_t { Default = 0, Reward = 1, VipPrivilege = 2 };
  static const char* TitleSprite(ETitle title);

  struct RewardData {
    int32_t coins = 0;
    int32_t diamonds = 0;
    int32_t exp = 0;
    int32_t star = 0;
    int32_t heart = 0;
    std::vector<int32_t> items;
    bool available = true;
  };

  // One cell of the layout: what it shows, before it is bound to a scene object.
  struct CellSpec {
    MergeReward::RewardType rewardType = MergeReward::RewardType::Coin;
    int32_t count = 0;
    int32_t mergeId = 0;
  };

  class NewItemObj {
   public:
    explicit NewItemObj(engine::Transform* trans);
    engine::Transform* trans = nullptr;
    engine::Image* m_img = nullptr;
    engine::Text* m_text = nullptr;
    int32_t count = 0;
    MergeReward::RewardType rewardType = MergeReward::RewardType::Coin;

    void SetExp(int32_t c) { Set(MergeReward::RewardType::Exp, "s_showexp", c); }
    void SetHeart(int32_t c) { Set(MergeReward::RewardType::Heart, "s_showenergy", c); }
    void SetCoin(int32_t c) { Set(MergeReward::RewardType::Coin, "s_showcoin", c); }
    void SetDiamond(int32_t c) { Set(MergeReward::RewardType::Diamond, "s_showdiamond", c); }
    void SetStar(int32_t c) { Set(MergeReward::RewardType::Star, "c_build_1", c); }
    void SetItem(int32_t mergeId, int32_t c);
    void SetActive(bool active);
    void HideText();
    void SetParent(engine::Transform* parent);
    bool IsActive() const;

   private:
    void Set(MergeReward::RewardType type, const std::string& sprite, int32_t c);
  };

  // The cells of a presentation in display order: experience, energy, coins, diamonds, stars,
  // then one cell per distinct merge id in order of first appearance with its number of entries.
  static std::vector<CellSpec> BuildCells(const RewardData& data);
  // Cells per row for n cells (n of 1 to 25).
  static std::vector<int> SplitRows(int n);

  std::string GetUIName() override { return "UINewItem"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnPreHide() override;
  void OnHideOver() override;
  void OnUpdate() override;
  // The back key does what a tap does: it opens the box, or claims.
  void OnBackKey() override;

  // Set-up, in the order the pipeline calls them.
  UINewItem& FlyBox(engine::Transform* flyBox);
  UINewItem& BoxId(int32_t id);
  UINewItem& BoxType(int32_t type);
  UINewItem& SetTitle(ETitle title);
  UINewItem& SetItems(int32_t coins, int32_t diamond, int32_t exp, int32_t star, int32_t energy,
                      const std::vector<int32_t>& rewards);
  UINewItem& OnGetRewardComplete(std::function<void()> action);
  UINewItem& RefreshResource(bool refreshRes);
  UINewItem& NeedFlyEffect(bool need);

  // The x and y of the standing box's world position.
  engine::Vector2 GetRewardBoxPos() const;

  // The tap on "Board".
  void PlayRewardsAnimation();

  // Read by tests.
  const std::vector<NewItemObj>& Items() const { return m_items; }
  int32_t TotalGetCount() const { return m_totalGetCount; }
  bool IsFromBox() const { return m_isFromBox; }
  bool IsBoxFlying() const { return m_isBoxFlying; }
  ETitle CurrentTitle() const { return m_title; }
  engine::Transform* RowGroup(int index) const { return m_horGroup[index]; }
  const std::vector<engine::Transform*>& AimObjs() const { return m_aimObj; }

  engine::Button* getBtn = nullptr;
  int32_t boxType = 0;

 private:
  void RefreshRewardPos();
  void RefreshBox();
  void Claim();
  bool PlayFlyEffect();
  void CloseWindow();
  NewItemObj& CellAt(size_t k);
  engine::Transform* AimAt(size_t k);

  std::vector<NewItemObj> m_items;
  std::vector<engine::Transform*> m_aimObj;
  std::array<engine::Transform*, kRowGroups> m_horGroup{};
  engine::GameObject* defaultObject = nullptr;
  engine::GameObject* defauleAimObject = nullptr;
  engine::Text* tapToContinue = nullptr;
  std::function<void()> m_onGetRewardComplete;
  int32_t m_totalGetCount = 0;
  bool m_isFromBox = false;
  bool m_isBoxFlying = false;
  bool m_needPlayFly = true;
  int32_t m_boxId = 0;
  engine::Transform* m_flyBoxTrans = nullptr;
  engine::GameObject* m_mask = nullptr;
  engine::Transform* m_box = nullptr;
  engine::Image* m_boxClose = nullptr;
  engine::Image* m_boxOpen1 = nullptr;
  engine::Image* m_boxOpen2 = nullptr;
  engine::Image* m_boxOpen3 = nullptr;
  engine::Transform* m_flyBox = nullptr;
  engine::Image* m_flyBoxIcon = nullptr;
  engine::Image* m_flyBoxOpen = nullptr;
  engine::Image* m_flyBoxTop = nullptr;
  engine::Image* Title = nullptr;
  engine::Transform* idleEffect = nullptr;
  engine::LegacyAnimation* m_boxAnim = nullptr;
  engine::GameObject* m_boxIdleEffect = nullptr;
  engine::GameObject* m_flyBoxIdleEffect = nullptr;
  bool m_refreshRes = false;
  bool m_nextFrameRebuild = false;
  std::unique_ptr<RewardData> rewardData;
  ETitle m_title = ETitle::Default;
};

}  // namespace lk
