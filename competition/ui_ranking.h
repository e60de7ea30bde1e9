// The seasonal ranking's windows: UIRanking (title, countdown, progress cells with their rewards,
// the season leaderboard with the player's pinned row, the reward bubble and the name-and-head
// panel; closing it after the season's end pays what is due) and UIRankingInfo, the help pages.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "competition/ranking_manager.h"
#include "competition/ranking_name_panel.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/message_center.h"
#include "ui/cut_alpha_image.h"
#include "ui/number_drawer.h"
#include "ui/scroll_cell_pool.h"
#include "ui/ui_window_manager.h"

namespace lk {

class UIRanking : public UIWindowManager::UIWindow {
 public:
  std::string GetUIName() override { return "UIRanking"; }

  struct ProgressCellUI {
    engine::GameObject* root = nullptr;
    CutAlphaImage* icon = nullptr;
    engine::Image* iconImage = nullptr;
    engine::Text* rewardCount = nullptr;
    engine::Transform* needClaim = nullptr;
    engine::Transform* hasClaimed = nullptr;
    int32_t index = 0;
  };
  struct RankingCellUI {
    engine::GameObject* root = nullptr;
    engine::Image *bg = nullptr, *scoreBg = nullptr, *rankBg = nullptr, *headImg = nullptr, *scoreIcon = nullptr,
                  *boxImg = nullptr;
    engine::Text *rankTxt = nullptr, *userNameTxt = nullptr, *scoreTxt = nullptr;
    NumberDrawer* scoreDrawer = nullptr;  // writes the score into its text when the row has one
    int32_t index = 0;                    // the rank shown
    void Bind(engine::GameObject* cell);
    void Refresh(const RankingManager::RankingUser& row, int32_t rank, const std::optional<std::string>& box,
                 bool isSelf, bool ranked, const std::string& scoreIcon);
  };

  void OnBackKey() override;
  void OnHelp();
  void HideTips();
  bool IsShowTips() const { return isShowTips; }
  void OnClickProgressReward(int32_t index);
  void OnClickRankingReward(int32_t rank, engine::Transform* at);
  void OnScrollRankingCell(engine::GameObject* cell, int32_t index);
  void RefreshData();
  void RefreshProgressRewards();
  void RefreshRanking();
  // The end-of-season claim; `onFinish` closes the window.
  void TryAutoClaimAllRewards(const std::function<void()>& onFinish);

  // Looks for tests.
  RankingNamePanel& NamePanel() { return m_namePanel; }
  const std::vector<ProgressCellUI>& ProgressCells() const { return m_progressCells; }
  engine::RecyclingScrollRect* List() const { return m_list; }
  engine::GameObject* PinnedRow() const { return m_self.root; }
  const RankingCellUI* RowOf(engine::GameObject* cell) const;
  // Places the pinned row now (the frame's tick does it after cells were filled).
  void PlacePinnedRow();

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnPreHide() override;
  void OnHideOver() override;
  void OnUpdate() override;
  // A window dropped while shown (its state unloading) leaves no handler behind.
  void OnDestroy() override;

 private:
  void BuildProgress();
  void SetBar();
  void FillBubble(const MergeRewardList& rewards);
  void OpenBubble(engine::Transform* at);
  void Close();

  RankingManager* m_manager = nullptr;
  engine::Transform *m_progressRoot = nullptr, *m_weeklyGrid = nullptr, *m_weeklyCell = nullptr,
                    *m_placeholder = nullptr;
  engine::Image *m_bar = nullptr, *m_progressIcon = nullptr;
  engine::Text* m_barText = nullptr;
  std::vector<ProgressCellUI> m_progressCells;
  engine::RecyclingScrollRect* m_list = nullptr;
  std::unique_ptr<ScrollCellPool> m_pool;
  std::map<engine::GameObject*, RankingCellUI> m_rows;
  RankingCellUI m_self;
  engine::Transform *m_selfTop = nullptr, *m_selfBottom = nullptr;
  engine::Transform *m_rankingRoot = nullptr, *m_noRankingRoot = nullptr, *m_waitingRoot = nullptr;
  engine::Text *m_title = nullptr, *m_refreshCd = nullptr, *m_cdFinish = nullptr;
  engine::Transform *m_tipsRoot = nullptr, *m_tipsDetail = nullptr, *m_tipsGrid = nullptr, *m_tipsCell = nullptr;
  RankingNamePanel m_namePanel;
  bool isNeedRefreshSelf = false;
  bool isShowTips = false;
  double m_time = 0;
  MessageCenter::MessageNoParam m_onConnected;
};

class UIRankingInfo : public UIWindowManager::UIWindow {
 public:
  std::string GetUIName() override { return "UIRankingInfo"; }
  void SetData(const std::string& img1, const std::string& img2);
  void OnBackKey() override;

 protected:
  void OnCreate() override;
  void OnPreShow() override;

 private:
  engine::GameObject* m_continue = nullptr;
  engine::Image *m_info1 = nullptr, *m_info2 = nullptr;
};

// Gives the manager the game's windows, toast and HUD refresh.
void InstallRankingViews(RankingManager& manager);

}  // namespace lk
