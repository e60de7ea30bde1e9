// The one road by which every feature pays the player. Each reward handed to Append is credited to
// its store in the same call (refresh off) and added to a running display total; presenting the
// totals in the reward popup is optional, so a cut presentation loses nothing. Show opens the
// popup with the totals and the options set through the chained setters; the popup calls Finished
// at the end of its claim, which resets the pipeline. A caller that presents the rewards its own
// way calls Finished right after Append.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "board/config/reward_pipeline.h"
#include "hud/ui_new_item.h"
#include "ui/ui_window_manager.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace lk {

enum class RewardFlow : int32_t { None = 0, HasSavedToLocal = 1, PlayAnimation = 2, Success = 3 };

class GameRewardManager : public IGameRewardManager {
 public:
  static constexpr const char* kTag = "GameRewardManager";
  static constexpr const char* kNoSource = "没有设置奖励来源!";
  static constexpr const char* kValueOnly = "该方法仅支持值类型的奖励,请检查调用.";
  static constexpr const char* kTwice = "不要在OnAllComplete中继续调用OnAllComplete!";
  static constexpr const char* kIdleAnim = "RewardIdleAnim";

  static inline GameRewardManager* Instance = nullptr;

  // The first instance registers itself (also as the board's reward seam); a later one does not.
  GameRewardManager();
  ~GameRewardManager() override;
  GameRewardManager(const GameRewardManager&) = delete;
  GameRewardManager& operator=(const GameRewardManager&) = delete;

  RewardFlow Flow() const { return m_flow; }
  void SetFlow(RewardFlow flow) { m_flow = flow; }

  // Crediting.
  GameRewardManager& Append(const MergeReward& reward, std::string_view sources) override;
  GameRewardManager& Append(MergeReward::RewardType type, int32_t count, std::string_view sources);
  GameRewardManager& AppendStars(int32_t count, std::string_view sources);
  GameRewardManager& AppendMoney(int32_t count, std::string_view sources);
  GameRewardManager& AppendHeart(int32_t count, std::string_view sources);
  GameRewardManager& AppendExp(int32_t count, std::string_view sources);
  GameRewardManager& AppendCoins(int32_t count, std::string_view sources);
  GameRewardManager& AppendItem(const MergeReward& reward, std::string_view sources);
  // Stars are not looked at: a stars-only presentation counts as empty.
  bool HasReward() const;

  // Popup options; each keeps its value until the next reset (the box style survives resets).
  GameRewardManager& OnAllComplete(std::function<void()> action);
  GameRewardManager& BoxId(int32_t boxId) override;
  GameRewardManager& BoxType(int32_t type);
  GameRewardManager& FlyBox(engine::Transform* fromBox);
  GameRewardManager& NeedPlayFlyEffect(bool need);
  GameRewardManager& SetTitle(UINewItem::ETitle titleId);
  GameRewardManager& RefreshResources(bool refreshRes);

  // Presentation and end.
  void Show(UIWindowManager::WindowMode mode);
  void ShowByIdleAnim(engine::GameObject* rewardObj);
  void Finished();

  int32_t GetCoins() const { return m_coins; }
  int32_t GetDiamonds() const { return m_diamonds; }
  const std::vector<int32_t>& GetMergeItems() const { return m_mergeItems; }
  UINewItem* GetRewardWindow();

  // Read by tests and by the popup's callers.
  int32_t Exp() const { return m_exp; }
  int32_t Heart() const { return m_heart; }
  int32_t Stars() const { return m_star; }
  int32_t CurrentBoxId() const { return m_boxId; }
  int32_t CurrentBoxType() const { return m_boxType; }
  UINewItem::ETitle TitleId() const { return m_titleId; }
  bool NeedFlyEffect() const { return m_needFlyEffect; }
  bool RefreshRes() const { return m_refreshRes; }
  bool HasCallback() const { return static_cast<bool>(m_onComplete); }

 private:
  static void CheckSource(std::string_view sources);
  // Runs the completion callback while it is still held, so that a callback arming a second one
  // meets the refusal; then clears it unless the callback stored another.
  void CallComplete();
  void ResetFields();

  RewardFlow m_flow = RewardFlow::None;
  int32_t m_coins = 0;
  int32_t m_diamonds = 0;
  int32_t m_exp = 0;
  int32_t m_heart = 0;
  int32_t m_star = 0;
  std::vector<int32_t> m_mergeItems;
  int32_t m_boxId = 0;
  engine::Transform* m_flyBox = nullptr;
  int32_t m_boxType = 0;
  bool m_needFlyEffect = true;
  UINewItem::ETitle m_titleId = UINewItem::ETitle::Default;
  bool m_refreshRes = true;
  std::function<void()> m_onComplete;
};

}  // namespace lk
